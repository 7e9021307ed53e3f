// PNG files of palette indices, as an extraction writes its pictures.
#pragma once

#include <optional>
#include <vector>

#include "picture/picture.h"

namespace tav {

// The left and top offsets a picture is drawn from, in the grAb chunk that
// DOOM's editors and ports read.
struct grab_offsets {
    int x = 0;
    int y = 0;
};

// True when this build writes PNG files.
bool png_writer_available();

// An 8-bit paletted PNG file of the block in the game palette, with index 247
// transparent (a tRNS chunk) and, when given, the offsets in a grAb chunk
// before the pixels.  None when the build has no PNG support.
std::optional<std::vector<unsigned char>> png_file_bytes(const pixel_block& block,
                                                         std::optional<grab_offsets> grab);

}  // namespace tav
