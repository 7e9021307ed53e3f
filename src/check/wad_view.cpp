/*
 * Builds an in-memory view of a WAD and answers name and data lookups on it. make_wad_view first
 * settles where the bytes live, then indexes the directory by name, and on request sorts the
 * entries into united namespaces with an index for four of them. The lookups at the end rely on
 * that work, so they need a view that make_wad_view has filled, and the wad_file behind it must
 * outlive the view.
 */
#include "check/wad_view.h"

#include <algorithm>
#include <cstdio>

#include "wad/lump_name.h"

namespace tav {

namespace {

// The namespaces that a Boom-compatible engine unites at start-up, in the
// order it unites them, by their markers' prefix: each is every lump between
// a start marker and the next end marker, in any block of the file; a start
// marker without an end takes every lump after it.  A marker's first letter
// may be doubled (SS_START, FF_END).
struct united_space {
    std::string_view prefix;
    boom_space space;
};
// The order decides who owns a lump inside overlapping blocks: the earliest row that claims it
// keeps it.
constexpr united_space united_namespaces[] = {{"S", boom_space::sprites},
                                              {"F", boom_space::flats},
                                              {"C", boom_space::colormaps},
                                              {"B", boom_space::other},
                                              {"HI", boom_space::other}};

// The exact length test rejects names that merely begin and end alike: SP_START has 8 characters,
// not the 7 of S_START, and dropping its first letter leaves P_START, which fails too.
bool is_united_marker(std::string_view name, std::string_view prefix, std::string_view suffix) {
    auto is = [&](std::string_view n) {
        return n.size() == prefix.size() + suffix.size() && n.starts_with(prefix) &&
               n.ends_with(suffix);
    };
    return is(name) ||
           (prefix.size() == 1 && !name.empty() && name[0] == prefix[0] && is(name.substr(1)));
}

void mark_united_spaces(wad_view& view) {
    view.space.assign(static_cast<std::size_t>(view.count()), boom_space::global);
    // Remembers markers across passes, so that an S_START standing between F_START and F_END stays
    // global when the F pass reaches it.
    std::vector<bool> marker(static_cast<std::size_t>(view.count()), false);
    for (const united_space& u : united_namespaces) {
        // Reset for each prefix, since a block left open runs to the end of the directory.
        bool inside = false;
        for (int32_t i = 0; i < view.count(); ++i) {
            std::string_view name = name_at(view, i);
            auto at = static_cast<std::size_t>(i);
            if (is_united_marker(name, u.prefix, "_START")) {
                inside = true;
                marker[at] = true;
            } else if (is_united_marker(name, u.prefix, "_END")) {
                inside = false;
                marker[at] = true;
            } else if (inside && view.space[at] == boom_space::global && !marker[at]) {
                view.space[at] = u.space;
            }
        }
    }
}

bool read_whole_file(const wad_file& file, std::vector<unsigned char>& out) {
    std::FILE* f = file.file.get();
    // The size is known, so one read suffices; a short read counts as failure.
    if (!f || file.file_size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return false;
    out.resize(static_cast<std::size_t>(file.file_size));
    return std::fread(out.data(), 1, out.size(), f) == out.size();
}

}  // namespace

bool make_wad_view(const wad_file& file, wad_view& view, bool united_spaces) {
    view.file = &file;
    if (file.map) {
        view.bytes = file.map->data();
        view.size = file.map->size();
    } else {
        if (!read_whole_file(file, view.owned)) return false;
        // Points into the view's own vector, so a copy of the view would still refer to the
        // original's buffer.
        view.bytes = view.owned.data();
        view.size = static_cast<int64_t>(view.owned.size());
    }
    int32_t n = view.count();
    // Walked from the end, the first position stored under a name is its last.
    index_reserve(view.last_of_name, static_cast<std::size_t>(n));
    for (int32_t i = n - 1; i >= 0; --i)
        index_add_first(view.last_of_name, lump_name_key(name_at(view, i)), i);
    if (!united_spaces) return true;

    mark_united_spaces(view);
    struct space_index {
        boom_space space;
        name_index* index;
    };
    // Lumps in the "other" space get no index here, so only last_of_name finds them.
    const space_index indexes[] = {{boom_space::global, &view.last_global},
                                   {boom_space::sprites, &view.last_sprite},
                                   {boom_space::flats, &view.last_flat},
                                   {boom_space::colormaps, &view.last_colormap}};
    for (const space_index& x : indexes)
        index_reserve(*x.index, static_cast<std::size_t>(
                                    std::count(view.space.begin(), view.space.end(), x.space)));
    for (int32_t i = n - 1; i >= 0; --i)
        for (const space_index& x : indexes)
            if (view.space[static_cast<std::size_t>(i)] == x.space)
                index_add_first(*x.index, lump_name_key(name_at(view, i)), i);
    return true;
}

std::string_view name_at(const wad_view& v, int32_t i) {
    return entry_name(v.entry(i));
}

// Directory entries take 16 bytes with the name at byte 8: with the directory at 12, entry 2 has
// its name at 12 + 32 + 8 = 52.
const char* raw_name_at(const wad_view& v, int32_t i) {
    // The directory lies in the file: read_wad_file made sure of it.
    return reinterpret_cast<const char*>(v.bytes) + v.file->header.dir_offset + 16 * int64_t{i} + 8;
}

// An empty lump passes whatever its offset, as no byte of it is read. The sum is taken in 64 bits
// because offset and length together can exceed 32. The index must be valid.
bool lump_readable(const wad_view& v, int32_t i) {
    const dir_entry& e = v.entry(i);
    return e.length >= 0 &&
           (e.length == 0 || (e.offset >= 0 && e.offset + int64_t{e.length} <= v.size));
}

// Accepts the -1 of a failed find_last and gives an empty span. The span borrows the view's bytes.
std::span<const unsigned char> lump_data(const wad_view& v, int32_t i) {
    if (i < 0 || i >= v.count() || !lump_readable(v, i)) return {};
    const dir_entry& e = v.entry(i);
    if (e.length == 0) return {};
    return {v.bytes + e.offset, static_cast<std::size_t>(e.length)};
}

int32_t find_last(const name_index& ix, std::string_view name) {
    return index_find(ix, lump_name_key(name));
}

}  // namespace tav
