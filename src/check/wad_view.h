// The checked WAD as an engine sees it: the whole file in memory, the names
// as the directory stores them, and lookups that find the last lump of a
// name, as an engine's do.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "wad/name_index.h"
#include "wad/wad_file.h"

namespace tav {

// What an engine uniting namespace blocks (a Boom-compatible one) puts in
// each namespace: the sprites of every S block, the flats of every F block,
// the colour maps of every C block; "global" is every lump outside the
// namespaces it unites, markers too.
enum class boom_space { global, sprites, flats, colormaps, other };

struct wad_view {
    const wad_file* file = nullptr;
    const unsigned char* bytes = nullptr;  // the whole file
    int64_t size = 0;
    std::vector<unsigned char> owned;  // the file's bytes where it could not be mapped
    std::vector<boom_space> space;     // per entry; empty unless made
    name_index last_of_name;           // the last entry of each name
    name_index last_global;            // ... outside the united namespaces
    name_index last_sprite;            // ... in the united sprite namespace
    name_index last_flat;              // ... in the united flat namespace
    name_index last_colormap;          // ... in the united colour-map namespace

    int32_t count() const { return file->dir.count(); }
    const dir_entry& entry(int32_t i) const {
        return file->dir.entries[static_cast<std::size_t>(i)];
    }
};

// Builds the view of the open, read `file`; its bytes come from the mapping,
// or are read once where there is none.  The namespaces a Boom-compatible
// engine unites, and their indexes, only with `united_spaces`.  False when
// the file can't be read.
bool make_wad_view(const wad_file& file, wad_view& view, bool united_spaces);

// The name of entry `i` in upper case, as lookups compare it.
std::string_view name_at(const wad_view& v, int32_t i);
// The 8 bytes of entry `i`'s name as the directory holds them.
const char* raw_name_at(const wad_view& v, int32_t i);

// The data of entry `i`; empty when it does not lie in the file.
std::span<const unsigned char> lump_data(const wad_view& v, int32_t i);
// True when the data of entry `i` lies in the file.
bool lump_readable(const wad_view& v, int32_t i);

// The last entry named `name` (at most 8 characters, any case), or -1; in a
// namespace index, the last of that namespace.
int32_t find_last(const name_index& ix, std::string_view name);

}  // namespace tav
