// What one compile of a control file works with: the run's options and sign
// fonts, and the nine resource tables the reader fills and the build reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/options.h"
#include "compiler/res_tables.h"
#include "picture/fonts.h"

namespace tav {

struct compile_state {
    const options& opts;
    const sign_fonts& fonts;
    res_tables tables;
    // The resources the build left out, each with a warning: a file missing
    // or unusable, a name its section can't use.  Counted once a resource,
    // however many lines it drew.
    int32_t not_made = 0;
    // The patches whose picture files are not there: a merge takes them from
    // its other WAD, so they count as not made only where no input holds them.
    std::vector<std::string> left_to_base;
};

}  // namespace tav
