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
    wad_dir dir;          // empty unless the header is one read_wad_file takes
};

// The headers whose directory read_wad_file reads.
enum class wad_idents {
    iwad_or_pwad,  // any other header leaves the directory empty
    any,           // whatever the first four bytes, as long as there are twelve
};

// Reads the header of the open `in.file` and, for the headers `idents` takes,
// the directory into `in.dir` (initialised by the caller with its name rules),
// and maps the file.  With "IWAD" and "PWAD" only, any other header (a file
// too short for one, too) leaves the directory empty: the file counts as a WAD
// with no lumps.  False when the directory can't be read, or, with any
// header, when the file is too short for one.
bool read_wad_file(wad_file& in, wad_idents idents = wad_idents::iwad_or_pwad);

// True when the data of entry `e` lies inside the file.
bool lump_in_file(const wad_file& in, const dir_entry& e);

}  // namespace tav
