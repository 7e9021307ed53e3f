#include "picture/colour_match.h"

#include <array>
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

unsigned char nearest_palette_index(uint8_t r, uint8_t g, uint8_t b) {
    if (is_transparent_cyan(r, g, b)) return transparent_index;
    static std::array<std::vector<unsigned char>, cells_per_axis * cells_per_axis * cells_per_axis>
        cells;
    static std::array<bool, cells_per_axis * cells_per_axis * cells_per_axis> made{};
    int cell = (r >> cell_bits) << 10 | (g >> cell_bits) << 5 | (b >> cell_bits);
    if (!made[static_cast<std::size_t>(cell)]) {
        cells[static_cast<std::size_t>(cell)] = cell_candidates(cell);
        made[static_cast<std::size_t>(cell)] = true;
    }
    unsigned char best = 0;
    int best_distance = 1 << 30;
    // Candidates stand in index order, so the first of equal distances wins.
    for (unsigned char i : cells[static_cast<std::size_t>(cell)]) {
        int d = distance(i, r, g, b);
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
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

}  // namespace tav
