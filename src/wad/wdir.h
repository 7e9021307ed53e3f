// The WAD format and the in-memory directory.
//
// A WAD is a 12-byte header, the lumps' data, and a directory of 16-byte
// entries (offset, length, 8-character name).  Lumps are found only through
// the directory; directory order is meaningful (levels, namespaces), and a
// lookup by name finds the first entry of that name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "wad/lump_name.h"
#include "wad/name_index.h"

namespace tav {

// The first 12 bytes of a WAD.
struct wad_header {
    char ident[4];        // "IWAD" or "PWAD", not terminated
    uint32_t lump_count;  // number of directory entries
    int32_t dir_offset;   // file offset of the first directory entry
};
inline constexpr std::size_t wad_header_size = 12;

// One directory entry, laid out as on disk so the array is written in one piece.
struct dir_entry {
    int32_t offset;
    int32_t length;  // 0 for a marker
    char name[8];    // NUL-padded; no terminator when 8 characters long
};
static_assert(sizeof(dir_entry) == 16);

// A directory.  Entries stand in the order they were added and are never
// removed or reordered; every stored name is in normal form (upper case, marker
// spelling fixed, NUL-padded).  An indexed directory holds in `first_of_name`
// the index of each name's first entry, so a lookup never scans it; a
// directory that is only written (the output's) keeps no index.
struct wad_dir {
    std::vector<dir_entry> entries;  // capacity kept a multiple of 256
    name_rules rules;
    bool indexed = true;
    name_index first_of_name;

    int32_t count() const { return static_cast<int32_t>(entries.size()); }
};

void dir_init(wad_dir& d, name_rules rules = {}, bool indexed = true);

// dir_find for the name of a stored entry (of any directory of the run), whose
// field in normal form is its own lookup key.
int32_t dir_find_entry(const dir_entry& e, const wad_dir& d);

// Starts loading what dir_find_entry(e, d) will look at.
void dir_prefetch_entry(const dir_entry& e, const wad_dir& d);

// Appends an entry with `name` in normal form.
void dir_add(wad_dir& d, int32_t offset, int32_t length, std::string_view name);

// Index of the first entry whose name equals `name` over at most 8
// characters, ignoring the case of a-z; -1 when there is none.
int32_t dir_find(std::string_view name, const wad_dir& d);

wad_header read_header_bytes(const unsigned char bytes[wad_header_size]);
void write_header_bytes(const wad_header& h, unsigned char bytes[wad_header_size]);

// Reads the directory that `header` describes from `f` into the empty `d`.
// True when the whole directory was read; false when it can't lie in the file
// or a read comes back short.
bool read_dir(const wad_header& header, wad_dir& d, std::FILE* f);

// The directory's entries in the on-disk format.
std::vector<unsigned char> dir_bytes(const wad_dir& d);

// Prints the directory (diagnostic).
void dump_dir(const wad_dir& d);

// The name of an entry, without its NUL padding.
std::string_view entry_name(const dir_entry& e);

}  // namespace tav
