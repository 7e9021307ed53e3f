// The texture lumps PNAMES and TEXTURE1-TEXTURE3 and their in-memory model.
//
// PNAMES: a 32-bit count, then that many 8-byte patch names; a name's position
// is its patch index.  TEXTUREn: a 32-bit count N, N 32-bit offsets from the
// start of the lump, and the definitions: a 22-byte header (name, masked,
// width, height, coldir, patchcount) followed by patchcount 10-byte placements
// (originx, originy, patch, stepdir, colormap).  All integers little-endian.
//
// Everything written follows one layout: the definitions follow the offset
// table directly, in list order, without gaps.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wad/wad_writer.h"
#include "wad/wdir.h"

namespace tav {

inline constexpr int32_t tex_header_size = 22;
inline constexpr int32_t tex_patch_size = 10;

// One patch placement, as stored.
struct tex_patch {
    int16_t originx = 0;
    int16_t originy = 0;
    int16_t patch = 0;  // index into the set's pnames
    int16_t stepdir = 1;
    int16_t colormap = 0;
};

// One texture definition: the stored header fields, then the placements.  The
// stored patchcount is the size of `patches`.
struct tex_def {
    char name[8] = {};   // NUL-padded; no terminator when 8 characters long
    int32_t masked = 0;  // held and written as 0
    int16_t width = 0;
    int16_t height = 0;
    int32_t coldir = 0;  // held and written as 0
    std::vector<tex_patch> patches;

    int16_t patchcount() const { return static_cast<int16_t>(patches.size()); }
};

// The definitions of one TEXTUREn lump, in list order.  The lump's offset
// table follows from the layout and is made as the lump is written.
struct tex_list {
    std::vector<tex_def> textures;

    int32_t count() const { return static_cast<int32_t>(textures.size()); }
};

// The patch names: slot i at byte 8 * i of one block, which is the body of a
// PNAMES lump.  `first_of_name` holds the first slot of each name (case
// ignored), so lookups never scan the list.
struct pname_list {
    std::vector<char> patchname;
    name_index first_of_name;

    int32_t count() const { return static_cast<int32_t>(patchname.size() / 8); }
};

// A texture set.  Patch indices in all three lists refer to its own pnames.
struct wad_tex {
    tex_list t1, t2, t3;
    pname_list pnames;
};

// The name field of a definition or a slot as text of at most 8 characters.
std::string_view name8(const char* field);

// Empties the set.
void init_wad_tex(wad_tex& wt);

// The name at `index` (at most 8 characters), or "" when there is none.
std::string pname_at(const pname_list& pl, int32_t index);
// The first index whose name equals `name` ignoring case over 8 characters,
// or -1.
int32_t find_pname(const pname_list& pl, std::string_view name);
// Appends the first 8 characters of `name` unless a slot already equals it.
void add_pname(pname_list& pl, std::string_view name);
// Appends the first 8 characters of `name` as a new slot, even when the list
// holds it already (lookups keep finding the first).  Returns the first slot
// of the name.
int32_t append_pname(pname_list& pl, std::string_view name);

// Appends a copy of `td` to `ol`.  Unless `keep_indices`, each placement's
// patch becomes xidx[patch]: a patch with no entry there ends the run.
void add_texture(tex_list& ol, const tex_def& td, bool keep_indices,
                 std::span<const int32_t> xidx = {});

// Fill the set's pnames, and t1, t2, t3, from the lumps PNAMES and TEXTURE1 to
// TEXTURE3 of the open WAD `f` with directory `dir`.  A missing lump gives an
// empty list.  A damaged lump (a negative count, counts, offsets or
// placements beyond the lump, a lump beyond the file) ends the run with a
// message naming the lump and `file_name`.
void read_pnames(const wad_dir& dir, std::FILE* f, wad_tex& wt, std::string_view file_name);
void read_textures(const wad_dir& dir, std::FILE* f, wad_tex& wt, std::string_view file_name);

// The bytes of the set's TEXTURE1 lump (from its TEXTURE1 list), laid out with
// the definitions behind the offset table in list order; nothing when that
// list is empty.
std::vector<unsigned char> texture1_lump(const wad_tex& t);
// The same for any one list: the bytes of its TEXTUREn lump.
std::vector<unsigned char> texture_list_lump(const tex_list& l);
// The bytes of the set's PNAMES lump, or nothing when it holds no names.
std::vector<unsigned char> pnames_lump(const wad_tex& t);

// Which of the lumps write_texture_lumps wrote.
struct texture_lumps_written {
    bool texture1 = false;
    bool texture2 = false;
    bool pnames = false;
};

// Writes the set's TEXTURE1, its TEXTURE2 (from its TEXTURE2 list, which only
// a compile fills: a merge unites every list in TEXTURE1) and then its PNAMES
// to `out`, each only when it is not empty: the texture lumps of a merged or
// a compiled WAD.
texture_lumps_written write_texture_lumps(wad_writer& out, const wad_tex& t);

// The number of texture definitions in all three lists, and of patch names.
long definition_count(const wad_tex& t);
long pname_count(const wad_tex& t);

// Prints the set's names and the definitions that have placements
// (diagnostic).
void dump_wad_tex(const wad_tex& wt);

}  // namespace tav
