// Lump classification by name and by place in the directory: level markers and
// level data lumps, the sprite, patch and flat namespace markers, and the scan
// that turns a directory into its levels and namespace ranges.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wad/name_index.h"
#include "wad/wdir.h"

namespace tav {

// A run of directory entries: a level (marker and data lumps) or the inside of
// a namespace (without its markers).
struct lump_range {
    int32_t num = 0;    // level number, or namespace digit 0..3
    int32_t len = 0;    // end - start + 1
    int32_t start = 0;  // index of the first entry
    int32_t end = -1;   // index of the last entry; -1 while the run has no end

    bool empty() const { return start > end; }
};

// A level: its marker and the lumps that belong to it (the vanilla and
// Hexen-format data lumps, or TEXTMAP to ENDMAP), with its GL nodes wherever
// they stand in the file.
struct level_range : lump_range {
    std::string name;  // the marker's name
    lump_range gl;     // GL_ marker and GL_VERT ... GL_PVS; empty when none
};

// One block of a namespace: the entries between an XX_START marker and the
// XX_END marker after it.  `key` names the namespace as engines unite its
// blocks: the markers' prefix, a doubled letter taken once (SS_START and
// S_START both open "S").
struct namespace_block {
    std::string key;
    lump_range inside;  // without the markers
};

// What scan_wad finds in one input.  The range arrays are indexed by namespace
// digit: 0 is the main namespace's first block (S_START ... S_END), 1 to 3 the
// numbered sub-namespaces (S1_START ... S1_END).
struct wad_scan {
    std::vector<level_range> levels;
    std::array<lump_range, 4> sprite_ranges;
    std::array<lump_range, 4> flat_ranges;
    std::array<lump_range, 4> patch_ranges;
    std::vector<namespace_block> blocks;  // of every namespace, in file order
    std::vector<int32_t> block_of;        // per entry: the block it lies in or marks, else -1
    name_index loose_names;               // the first entry of each name outside every block
};

// The data lumps of a vanilla level, in their order after its name lump.
inline constexpr std::string_view level_data_lumps[] = {
    "THINGS", "VERTEXES", "LINEDEFS", "SIDEDEFS", "SECTORS",
    "SEGS",   "SSECTORS", "NODES",    "REJECT",   "BLOCKMAP",
};
// The entries of a vanilla level: its name lump and the data lumps.
inline constexpr int32_t level_lump_count = 1 + static_cast<int32_t>(std::size(level_data_lumps));

enum class namespace_kind { sprites, patches, flats };

// The key of a kind's blocks: "S", "P" or "F".
std::string_view namespace_key(namespace_kind kind);

// The name of a namespace marker: the main range's (`digit` 0: S_START,
// S_END) or a numbered sub-range's (1 to 3: S1_START ... S3_END).
const char* marker_name(namespace_kind kind, int digit, bool start);

// Patches and flats have numbered sub-ranges beside their main range; sprites not.
inline bool has_sub_ranges(namespace_kind kind) {
    return kind != namespace_kind::sprites;
}

// The namespace that a marker name opens (`suffix` "_START") or closes
// ("_END"): the prefix before the suffix, a doubled letter taken once; empty
// when the name does not end in the suffix.
std::string_view marker_key(std::string_view name, std::string_view suffix);

// The predicates take a terminated name of at most 8 characters.  A sprite
// marker is exactly S_START, SS_START, S1_START to S3_START (and the same
// with _END); the patch and flat markers likewise with P and F.
bool is_level_name(std::string_view name);  // ExMy or MAPxx
int level_number(std::string_view name);    // 0 when no level name
// The place of a level in the order levels are written: MAP01 to MAP99 are 1
// to 99, E1M1 to E9M9 100 to 180; none for any other name, which comes after.
std::optional<int> standard_level_rank(std::string_view name);
bool is_level_lump(std::string_view name);  // THINGS, VERTEXES, ... BLOCKMAP
bool is_sprite_start(std::string_view name);
bool is_sprite_end(std::string_view name);
bool is_patch_start(std::string_view name);
bool is_patch_end(std::string_view name);
bool is_flat_start(std::string_view name);
bool is_flat_end(std::string_view name);
bool is_marker(std::string_view name);       // any of the six above
int namespace_digit(std::string_view name);  // the digit before the first '_', else 0

// The marker of the GL nodes of the level `level`: GL_ and its name, or
// GL_LEVEL when that would pass the eight characters of a lump name.
std::string gl_marker_name(std::string_view level);

// Finds the levels and namespace ranges and blocks of `d`; with `verbose`,
// lists the levels and ranges on standard output.
void scan_wad(const wad_dir& d, wad_scan& scan, bool verbose);

// The first entry named `name` that lies in no namespace block, or -1.
int32_t find_outside_namespaces(std::string_view name, const wad_scan& scan);

}  // namespace tav
