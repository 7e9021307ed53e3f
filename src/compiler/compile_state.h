// What one compile of a control file works with: the run's options and sign
// fonts, and the nine resource tables the reader fills and the build reads.
#pragma once

#include "common/options.h"
#include "compiler/res_tables.h"
#include "picture/fonts.h"

namespace tav {

struct compile_state {
    const options& opts;
    const sign_fonts& fonts;
    res_tables tables;
};

}  // namespace tav
