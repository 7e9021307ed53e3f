// The resource tables: the resource lines of one control file, one table per
// section, held between reading the file and building its WAD.
//
// The reader appends; the build walks tables in order and looks names up; the
// importers look a name up to find its path and numbers.  A name stands for
// its first line in a table: later lines of the same name are kept and listed
// but never found.  A line whose name stood in quotes is a lump of its own and
// is never found by name either: the build walks to it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "wad/lump_files.h"
#include "wad/name_index.h"

namespace tav {

// One recorded control line; each text is an exact copy of what the reader passed.
struct res_entry {
    bool asterisk = false;  // the line began with '*'
    bool quoted = false;    // its name stood in quotes: the line makes a lump of its own
    std::string name;       // as written, case kept
    std::string path;       // the parenthesised path, possibly empty
    std::string sign;       // the sign text, possibly empty
    int32_t num1 = 0;
    int32_t num2 = 0;
    std::string num1_text;  // the words num1 and num2 were read from, as written;
    std::string num2_text;  // empty when absent or not recorded
    // A patch placement's stepdir and colormap, and their words as written.
    int32_t num3 = 0;
    int32_t num4 = 0;
    std::string num3_text;
    std::string num4_text;
};

// The entries of one section in the order of the control lines, with an index
// from each name (first 8 characters, any case) to its first entry whose name
// is not quoted, so a lookup never scans the table.
struct res_table {
    std::vector<res_entry> entries;
    name_index first_of_name;
    // The quoted entries of each name, by the name's key, in line order.
    std::unordered_map<uint64_t, std::vector<int32_t>> quoted_of_name;

    int32_t count() const { return static_cast<int32_t>(entries.size()); }
};

// A section of another namespace than the sprites, patches and flats, whose
// header is its start marker ([HI_START]): its lines are lumps between that
// marker and the end marker of the same prefix (HI_END).
struct namespace_section {
    std::string start;   // the start marker, upper case
    std::string end;     // the end marker
    std::string folder;  // where its files stand by default, as an extraction writes them
    res_table table;
};

// The tables, named after the sections that fill them, and the namespace
// sections in the order their headers first appear.  A compile's tables
// start empty.
struct res_tables {
    res_table textures;  // also filled under [TEXTURE1]
    res_table levels;
    res_table sprites;
    res_table flats;
    res_table patches;
    res_table graphics;
    res_table musics;
    res_table sounds;
    res_table lumps;
    res_table texture2;
    res_table pnames;
    std::vector<namespace_section> namespaces;
};

// Appends one entry holding copies of the texts.
void add_res_entry(res_table& table, bool asterisk, std::string_view name, std::string_view path,
                   std::string_view sign, int32_t num1, int32_t num2,
                   std::string_view num1_text = {}, std::string_view num2_text = {});
void add_res_entry(res_table& table, res_entry entry);

// Index of the first entry whose name equals `name` over at most 8 characters,
// ignoring the case of a-z (DOOR does not match DOOR1; names that agree in
// their first 8 characters match), and is not quoted; -1 when there is none.
int32_t find_res_entry(std::string_view name, const res_table& table);

// The entries that make lumps of `name` where a name stands for its first
// line: that first entry, and every quoted entry of the name, in line order.
std::vector<int32_t> lines_of_name(const res_table& table, std::string_view name);

// A section of a control file, the table its lines fill, and the folder
// where the BMP files of its signs go by default (empty for a section whose
// signs are not drawn).
struct res_section {
    const char* name;  // its keyword, as between the brackets of its header
    res_table res_tables::*table;
    std::string_view sign_folder;
};

// The sections, in the order of the verbose listing.  TEXTURE1 is one more
// keyword of the textures section.
inline constexpr res_section res_sections[] = {
    {"TEXTURES", &res_tables::textures, patch_files.folder},
    {"LEVELS", &res_tables::levels, {}},
    {"SPRITES", &res_tables::sprites, sprite_files.folder},
    {"FLATS", &res_tables::flats, flat_files.folder},
    {"PATCHES", &res_tables::patches, patch_files.folder},
    {"GRAPHICS", &res_tables::graphics, graphic_files.folder},
    {"SOUNDS", &res_tables::sounds, {}},
    {"MUSICS", &res_tables::musics, {}},
    {"LUMPS", &res_tables::lumps, raw_lump_files.folder},
    {"TEXTURE2", &res_tables::texture2, patch_files.folder},
    {"PNAMES", &res_tables::pnames, {}},
};

// Writes the verbose listing of one table to `out` under `title`.
void dump_res_table(std::FILE* out, const res_table& table, const char* title);

// Writes the listing of every table, in the order of res_sections, each under
// its keyword in brackets, then of the namespace sections under their headers.
void dump_res_tables(std::FILE* out, const res_tables& t);

// Entries in all tables together.
int32_t res_entry_count(const res_tables& t);

// The section that a header selects: the one whose keyword (or TEXTURE1)
// `section` begins with, ignoring case.  `section` is the trimmed text between
// the brackets.  Null when no keyword matches.
const res_section* find_section(std::string_view section);

// The start marker that a header of no keyword names as a namespace section:
// `section` in upper case when it is a lump name ending in _START, of 1 to 8
// characters that are neither blanks nor control characters, and no sprite,
// patch or flat marker (S_START, SS_START, S1_START to S3_START, and so for P
// and F), which the sections [SPRITES], [PATCHES] and [FLATS] fill.  Empty
// for any other.
std::string namespace_start(std::string_view section);

// The folder where the files of a namespace section's lines stand by
// default: its marker's prefix (a doubled letter once: CC_START and C_START
// give C) as a file_stem (wad/lump_files.h), as an extraction names it.
std::string namespace_folder(std::string_view start);

// For a section name that selects no table: the section whose keyword it
// misses by one slip (a letter added, dropped, changed or doubled, two
// neighbours swapped, or the plural ending left off: PATCH for PATCHES), as
// the keyword to suggest; for a sprite, patch or flat start marker, the
// section of that namespace.  Null when no section, or more than one, is that
// close.
const res_section* near_section(std::string_view section);

// The table of find_section(section), else that of the namespace section the
// header names (added behind the others the first time it is asked for), or
// null: such lines are parsed but recorded nowhere.
res_table* table_for_section(res_tables& t, std::string_view section);

// False for a section that selects the levels table, whose lines are recorded
// with num1 and num2 as 0; true for every other section.
bool section_records_numbers(std::string_view section);

}  // namespace tav
