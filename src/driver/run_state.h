// The run-wide state: one record, created at start-up, passed by reference to
// every subsystem.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/options.h"
#include "picture/fonts.h"
#include "platform/background_writer.h"
#include "platform/host.h"
#include "texture/texture.h"
#include "wad/classify.h"
#include "wad/wdir.h"

namespace tav {

// One input file: the base or the patch.
struct wad_input {
    std::string name;       // as the program spells it, ending in ".WAD" once opened
    host::file_ptr file;    // null until opened
    host::mapped_file map;  // the whole file, where it could be mapped
    int64_t file_size = 0;
    wad_header header{};  // the first 12 bytes as read (zero where the file is shorter)
    wad_dir dir;          // empty unless the header is "IWAD" or "PWAD"
    wad_tex tex;
    wad_scan scan;  // levels and namespace ranges of `dir`
};

// Lump data not yet copied: adjacent lumps of one input are copied in one go.
struct pending_copy {
    wad_input* from = nullptr;
    int64_t offset = 0;
    int64_t length = 0;
};

// The output file, written under a temporary name until the run commits it.
struct wad_output {
    std::string name;
    host::temp_output file;
    host::background_writer writer;  // the lumps and the directory go through it
    wad_header header{};
    wad_dir dir;              // the lumps written so far
    int64_t data_offset = 0;  // where the next lump's data begins
    pending_copy pending;     // counted in data_offset, not yet written
    std::vector<unsigned char> copy_buffer;
};

struct run_state {
    options opts;
    wad_input base_wad;
    wad_input patch_wad;
    wad_output out_wad;
    wad_tex owt;  // the merged texture set
    sign_fonts fonts;
};

}  // namespace tav
