// BMP run-length compression (BI_RLE8 and BI_RLE4): the pixel data as pairs
// of bytes, stored rows bottom row first.  A pair of a count n > 0 and a value
// is n pixels of that value (RLE4: of its two halves in turn, the high one
// first); a pair of 0 and a code 0 ends a row, 1 ends the picture, 2 moves the
// pen right and up by the two bytes that follow, and 3 to 255 is that many
// pixels stored as they are, their bytes padded to an even count.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "picture/picture.h"

namespace tav {

// Draws the compressed pixels `data` (`bits` 8 for RLE8, 4 for RLE4) into
// `block`, whose width, height and stride are set and whose rows are top row
// first, turning each pixel value into a game index by `to_game`.  Pixels
// the data skips are left as they are.  Returns why the data is damaged (a
// run past the end of its row, a run or a move past the end of the picture,
// or an end before the end-of-picture code); nothing when it is whole.
std::optional<std::string_view> decode_bmp_rle(std::span<const unsigned char> data, int bits,
                                               const std::array<unsigned char, 256>& to_game,
                                               pixel_block& block);

}  // namespace tav
