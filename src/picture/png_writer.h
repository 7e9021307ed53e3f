// PNG files of palette indices, as an extraction writes its pictures: through
// libpng (png_writer.cpp), through the Windows Imaging Component in tav.exe
// (png_writer_wic.cpp), or not at all in a build with neither
// (png_writer_none.cpp).  The build compiles the one that fits.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "picture/png_grab.h"

namespace tav {

// Why this TAV writes no PNG files, or empty when it writes them: a build
// without PNG support, or a Windows whose imaging component makes no PNG
// encoder.  Asked once before an extraction into PNG files.
std::string png_writer_problem();

// Why the encoder made no PNG file, as one message line's text ("libpng won't
// write a PNG file: REASON").  Thrown rather than printed, since the pictures
// are encoded on worker threads: the run prints the first one only.
struct png_write_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An 8-bit paletted PNG file of the block in the game palette, with index 247
// transparent (a tRNS chunk) and, when given, the offsets in a grAb chunk
// before the pixels.  Throws png_write_error when the encoder fails or the
// build has no PNG support.
std::vector<unsigned char> png_file_bytes(const pixel_block& block,
                                          std::optional<grab_offsets> grab);

}  // namespace tav
