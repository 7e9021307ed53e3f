#include "picture/colour_match.h"

#include <pthread.h>

#include <array>
#include <memory>
#include <new>
#include <vector>

#include "picture/palette.h"
#include "picture/picture.h"

namespace tav {

namespace {

// The colour space is cut into 32 x 32 x 32 cells of 8 x 8 x 8 colours.  For
// each cell, made on its first use, the entries that can be nearest to some
// colour in it: those whose least distance to the cell is no more than the
// smallest greatest distance of any entry.  A lookup then compares a handful
// of entries instead of 256.
constexpr int cell_bits = 3;
constexpr int cell_side = 1 << cell_bits;
constexpr int cells_per_axis = 256 / cell_side;

int axis_distance_min(int c, int lo) {
    int hi = lo + cell_side - 1;
    return c < lo ? lo - c : (c > hi ? c - hi : 0);
}

int axis_distance_max(int c, int lo) {
    int hi = lo + cell_side - 1;
    return c - lo > hi - c ? c - lo : hi - c;
}

int squared(int v) {
    return v * v;
}

std::vector<unsigned char> cell_candidates(int cell) {
    int lo[3] = {(cell >> 10) * cell_side, ((cell >> 5) & 31) * cell_side, (cell & 31) * cell_side};
    int least_greatest = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        if (i == transparent_index) continue;
        int d = 0;
        for (int a = 0; a < 3; ++a) d += squared(axis_distance_max(game_palette[i][a], lo[a]));
        if (d < least_greatest) least_greatest = d;
    }
    std::vector<unsigned char> out;
    for (int i = 0; i < 256; ++i) {
        if (i == transparent_index) continue;
        int d = 0;
        for (int a = 0; a < 3; ++a) d += squared(axis_distance_min(game_palette[i][a], lo[a]));
        if (d <= least_greatest) out.push_back(static_cast<unsigned char>(i));
    }
    return out;
}

int distance(int i, uint8_t r, uint8_t g, uint8_t b) {
    return squared(game_palette[i][0] - r) + squared(game_palette[i][1] - g) +
           squared(game_palette[i][2] - b);
}

bool is_transparent_cyan(uint8_t r, uint8_t g, uint8_t b) {
    return r == 0 && g == 255 && b == 255;
}

}  // namespace

namespace {

// The lookup's tables, one set a thread, made on first use: pictures may be
// decoded on several threads at once.
struct lookup_tables {
    static constexpr std::size_t cache_size = 1 << 16;
    std::array<uint32_t, cache_size> cached_colour{};  // colour + 1; 0 is empty
    std::array<unsigned char, cache_size> cached_index{};
    std::array<std::vector<unsigned char>, cells_per_axis * cells_per_axis * cells_per_axis> cells;
    std::array<bool, cells_per_axis * cells_per_axis * cells_per_axis> made{};
};

// The calling thread's tables.  They hang from a pthread key, whose
// destructor frees them when the thread ends, and not from a thread_local
// with a destructor: mingw-w64 frees a thread_local's storage before it runs
// the destructor, and tav.exe's picture threads crashed as they ended.
lookup_tables& thread_tables() {
    static const pthread_key_t key = [] {
        pthread_key_t made{};
        const int failed = pthread_key_create(&made, [](void* tables) {
            std::unique_ptr<lookup_tables> ending(static_cast<lookup_tables*>(tables));
        });
        if (failed != 0) throw std::bad_alloc();
        return made;
    }();
    auto* tables = static_cast<lookup_tables*>(pthread_getspecific(key));
    if (tables == nullptr) {
        auto made = std::make_unique<lookup_tables>();
        if (pthread_setspecific(key, made.get()) == 0)
            tables = made.release();
        else
            throw std::bad_alloc();
    }
    return *tables;
}

}  // namespace

unsigned char nearest_palette_index(uint8_t r, uint8_t g, uint8_t b) {
    if (is_transparent_cyan(r, g, b)) return transparent_index;
    lookup_tables& t = thread_tables();
    // Pictures repeat their colours: the answers for recent colours are kept
    // in a direct-mapped cache in front of the cells.
    const uint32_t colour = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
    const std::size_t slot = ((colour * 0x9E3779B1u) >> 16) & (lookup_tables::cache_size - 1);
    if (t.cached_colour[slot] == colour + 1) return t.cached_index[slot];

    std::size_t cell =
        static_cast<std::size_t>((r >> cell_bits) << 10 | (g >> cell_bits) << 5 | (b >> cell_bits));
    if (!t.made[cell]) {
        t.cells[cell] = cell_candidates(static_cast<int>(cell));
        t.made[cell] = true;
    }
    unsigned char best = 0;
    int best_distance = 1 << 30;
    // Candidates stand in index order, so the first of equal distances wins.
    for (unsigned char i : t.cells[cell]) {
        int d = distance(i, r, g, b);
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    t.cached_colour[slot] = colour + 1;
    t.cached_index[slot] = best;
    return best;
}

unsigned char nearest_palette_index_by_search(uint8_t r, uint8_t g, uint8_t b) {
    if (is_transparent_cyan(r, g, b)) return transparent_index;
    unsigned char best = 0;
    int best_distance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        if (i == transparent_index) continue;
        int d = distance(i, r, g, b);
        if (d < best_distance) {
            best_distance = d;
            best = static_cast<unsigned char>(i);
        }
    }
    return best;
}

std::array<unsigned char, 256> game_indices_of(std::span<const rgb_colour> colours) {
    std::array<unsigned char, 256> out{};
    if (colours.empty() || is_game_palette(colours)) {
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>(i);
        return out;
    }
    const unsigned char black = nearest_palette_index(0, 0, 0);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = i < colours.size()
                     ? nearest_palette_index(colours[i][0], colours[i][1], colours[i][2])
                     : black;
    return out;
}

}  // namespace tav
