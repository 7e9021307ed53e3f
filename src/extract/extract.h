// Extraction: a WAD written out as files and one control file that the
// resource compiler reads back into the same lumps.
//
// The control file names every lump in the section of its class, in the
// order of the lumps within their class, namespace and level; each lump's
// file is in the default folder of its class.  A lump whose file would not
// give its bytes back as the compiler reads it is written as it is, with a
// line that copies it as it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "run/run_state.h"

namespace tav {

struct extract_summary {
    int32_t lumps = 0;                         // lumps written to files
    int32_t levels = 0;                        // of them, levels (a file each)
    std::vector<std::string> raw;              // converted by their class, kept raw instead
    std::vector<std::string> pixel_identical;  // pictures whose posts are laid out otherwise
};

// Writes the lumps of `in` (read, with its directory scanned) and the
// control file `control` (a file name) into `folder` (a path for the
// system), which exists and is empty; pictures and flats as PNG files with
// `png` (the build must have PNG support), else as BMP files.  A write
// error ends the run.
extract_summary extract_wad(const wad_input& in, const std::filesystem::path& folder,
                            const std::string& control, bool png);

}  // namespace tav
