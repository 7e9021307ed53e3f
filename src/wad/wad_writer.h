// Writing a WAD: a provisional header, each lump's data in the order the
// lumps are added, the directory, and the header once more with the
// directory's place.  The merge and the resource compiler each write theirs
// through one of these; both can be open at once.
//
// The writer owns its file, and every byte goes through its background
// stream.  The file is written under a temporary name and takes its real name
// only in wad_finish; a writer destroyed before that (a run that ended early)
// removes its file, so no partial WAD is left and an older file of that name
// stays as it was.  A write error ends the run with exit code 2.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/background_writer.h"
#include "platform/host.h"
#include "wad/wad_file.h"
#include "wad/wdir.h"

namespace tav {

struct wad_writer {
    // Lump data not yet copied: adjacent lumps of one input go in one piece.
    struct pending_copy {
        const wad_file* from = nullptr;
        int64_t offset = 0;
        int64_t length = 0;
    };

    std::string name;        // the final name, for messages
    bool pad_lumps = false;  // each lump padded with zeros to a multiple of 4
    // The file may not grow past this: a WAD addresses its lumps with 32-bit offsets.
    int64_t size_limit = std::numeric_limits<int32_t>::max();
    host::temp_output file;
    host::background_writer stream;  // destroyed before `file`
    wad_dir dir;                     // the lumps written so far
    int64_t data_offset = 0;         // where the next lump's data begins
    pending_copy pending;            // counted in data_offset, not yet written
    std::vector<unsigned char> copy_buffer;
    int64_t mapped_since_drop = 0;  // bytes copied from a mapping since its pages were dropped
};

// Creates the file `name` (under its temporary name) and writes the
// provisional header.  The directory takes names by `rules` and keeps no
// index.  False when the file can't be created.
bool wad_create(wad_writer& w, std::string_view name, name_rules rules, bool pad_lumps);

// Appends a lump made in memory and its entry.  A lump that would take the
// file past its size limit ends the run.
void wad_write_lump(wad_writer& w, std::string_view name, std::span<const unsigned char> data);

// Appends the data of entry `index` of `from` and an entry named `out_name`
// (the entry's own name when empty).  Data that lies outside its file ends the
// run, as does a read that fails.  The data may be copied later, together
// with the lumps that follow it in `from`: `from` must stay open until
// wad_flush_copies, wad_finish, or a lump of another source.
void wad_copy_lump(wad_writer& w, const wad_file& from, int32_t index,
                   std::string_view out_name = {});

// Copies every lump data still pending.
void wad_flush_copies(wad_writer& w);

// Appends an entry of length 0 at the current offset.
void wad_add_marker(wad_writer& w, std::string_view name);

// Writes the directory and the final header ("IWAD" with `iwad`, else
// "PWAD"), closes the file and gives it its real name.
void wad_finish(wad_writer& w, bool iwad);

}  // namespace tav
