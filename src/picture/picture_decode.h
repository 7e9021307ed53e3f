// Reading picture lumps back into pixels, as the engines draw them.
#pragma once

#include <optional>
#include <span>

#include "picture/picture.h"

namespace tav {

struct decoded_picture {
    pixel_block block;  // transparent_index where no post lies; stride == width
    int leftoffset = 0;
    int topoffset = 0;
    bool uses_transparent_index = false;  // a post holds the index 247 as a colour
};

// Decodes a picture lump, or gives none when the lump is no picture: a
// header whose width or height is not 1 to 32767, a column offset outside
// the lump, a column that runs past its end, or a post that reaches below
// the picture.  Posts are read as the engines that draw tall pictures read
// them: a post whose start byte is at most the start row of the post before
// it starts that many rows below it; any other start byte is the row itself.
// Where posts overlap, the later one is drawn over the earlier.
std::optional<decoded_picture> decode_picture(std::span<const unsigned char> lump);

}  // namespace tav
