// The run-wide state: one record, created at start-up, passed by reference to
// every subsystem.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/options.h"
#include "picture/fonts.h"
#include "texture/texture.h"
#include "wad/classify.h"
#include "wad/wad_file.h"
#include "wad/wad_writer.h"

namespace tav {

// One input file, the base or the patch: the WAD as read, its texture set,
// and its levels and namespace ranges.
struct wad_input : wad_file {
    wad_tex tex;
    wad_scan scan;  // levels and namespace ranges of `dir`
};

struct run_state {
    options opts;
    wad_input base_wad;
    wad_input patch_wad;
    std::string out_name;  // as given, then with its extension
    wad_writer out_wad;
    wad_tex owt;  // the merged texture set
    sign_fonts fonts;
    int32_t resources_not_made = 0;  // by the compiles of this run, each with its warning
    // The patches the compiles found no file of and left to the base WAD;
    // not yet in resources_not_made, which counts those no input holds.
    std::vector<std::string> patches_left_to_base;
};

}  // namespace tav
