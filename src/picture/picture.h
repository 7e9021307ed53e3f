// The game's column picture format, and pixel blocks.
//
// A picture lump is an 8-byte header (width, height, leftoffset, topoffset,
// signed 16-bit each), one 32-bit offset per column counted from the start of
// the lump, and the columns' post lists.  A post is: start row, pixel count n,
// a filler byte, n palette indices top to bottom, a filler byte (written as
// the first and the last pixel, as the IWADs have them); a column's list
// ends with the byte 255.  Transparent pixels are not stored.
//
// The vanilla column drawer indexes a post's pixels modulo 128, so no post
// holds more than 128 rows.  A start byte is the row counted from the top;
// in the tall-picture form that source ports read, a start byte at most the
// previous post's start row counts from that row instead, which reaches rows
// below 254.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tav {

// The palette index that means "no pixel" in a pixel block.
inline constexpr unsigned char transparent_index = 247;

// The largest picture the format can hold: both sides are signed 16-bit
// fields.  Posts start at rows 0 to max_vanilla_post_start in a picture that
// vanilla engines draw right (a start byte of 255 ends the column); a post
// lower down needs the tall form.
inline constexpr int max_picture_height = 32767;
inline constexpr int max_picture_width = 32767;
inline constexpr int max_post_rows = 128;
inline constexpr int max_vanilla_post_start = 254;

// An 8-bit image of palette indices: `height` rows of `stride` bytes, top row
// first, of which the first `width` bytes of each row are the image.
struct pixel_block {
    std::vector<unsigned char> pixels;
    int stride = 0;
    int width = 0;
    int height = 0;
};

// A picture in memory: the header fields, the column offsets (already counted
// from the start of the lump) and the column data exactly as it follows the
// offset table in the lump.
struct picture {
    int16_t width = 0;
    int16_t height = 0;
    int16_t leftoffset = 0;
    int16_t topoffset = 0;
    std::vector<int32_t> coloffs;
    std::vector<unsigned char> posts;
};

// Fills `p` from the block: each run of opaque pixels becomes posts of at most
// 128 rows, each starting where the last ended.  A column whose posts all start
// at rows 0 to 254 is written as vanilla engines read it; a picture with a
// post lower down is written in the tall form, with one warning that names
// `name`.  With `auto_offsets` the offsets become width / 2 - 1 and
// height - 5 (the origin a wall patch is usually drawn from); otherwise the
// given ones are used.  A block the format can't hold (taller or wider than
// 32767, offsets outside 16 bits, a lump past 2 GiB) is refused with a warning
// that names `name`, and false is returned with `p` left empty.
bool encode_picture(const pixel_block& block, int leftoffset, int topoffset, bool auto_offsets,
                    picture& p, std::string_view name);

// The byte length of the picture's lump.
int32_t picture_size(const picture& p);

// The whole lump as it is stored in a WAD.
std::vector<unsigned char> picture_lump(const picture& p);

}  // namespace tav
