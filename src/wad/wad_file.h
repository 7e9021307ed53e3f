// A WAD opened for reading: its stream, its mapping where the host allows one,
// its header and its directory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/host.h"
#include "wad/wdir.h"

namespace tav {

// The stream and the mapping are shared: a writer copying lumps from the file
// holds on to them until the data is written.
struct wad_file {
    std::string name;                              // as the program spells it, for messages
    std::shared_ptr<std::FILE> file;               // null until opened
    std::shared_ptr<const host::mapped_file> map;  // the whole file, where it could be mapped
    int64_t file_size = 0;
    wad_header header{};  // the first 12 bytes as read (zero where the file is shorter)
    wad_dir dir;          // empty unless the header is "IWAD" or "PWAD"
};

// Reads the header of the open `in.file` and, for "IWAD" and "PWAD", the
// directory into `in.dir` (initialised by the caller with its name rules), and
// maps the file.  Any other header leaves the directory empty: the file counts
// as a WAD with no lumps.  False when the directory can't be read.
bool read_wad_file(wad_file& in);

// True when the data of entry `e` lies inside the file.
bool lump_in_file(const wad_file& in, const dir_entry& e);

}  // namespace tav
