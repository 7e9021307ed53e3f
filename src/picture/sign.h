// Signs: short texts drawn with the built-in fonts into a pixel block.
//
// A sign's text is read character by character; a backslash and a command
// letter start a new segment that changes one attribute:
//   \r \b \g \w \s \y   colour red, blue, green, white, silver, yellow
//   \0 to \7            shade (0 brightest)
//   \^ \- \v            glyphs at the top, middle or bottom of their line
//   \< \| \>            line left, centred or right
//   \f and a digit      font: 0 small, 1 to 9 big (\f alone: small)
//   \n                  new line
// Letters are drawn in upper case; a backslash before any other character is
// dropped and that character is ordinary text, so "\\" draws a backslash.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/options.h"
#include "picture/fonts.h"
#include "picture/picture.h"

namespace tav {

// A stretch of one line drawn with one set of attributes.
struct text_seg {
    int colour = 0;    // 0 to 5: r b g w s y
    int shade = 0;     // 0 to 7
    int font = 0;      // 0 small, anything else big
    int halign = 1;    // 0 left, 1 centre, 2 right
    int valign = 0;    // 0 top, 1 middle, 2 bottom
    int line = 0;      // from 0
    int x = 0;         // pixel position within the line
    int length = 0;    // characters in `text`
    int width = 0;     // pixels
    std::string text;  // upper case; a blank for every character without a glyph
};

// A parsed sign: its segments in order, and for each line from 0 to the last
// segment's line the largest x + width of its segments and the height of its
// tallest glyph.  There is always at least one segment.
struct sign_layout {
    std::vector<text_seg> segs;
    std::vector<int> line_width;
    std::vector<int> line_height;
};

// The width in pixels of a character without a glyph (a space, say).
inline constexpr int blank_width = 6;

sign_layout parse_sign(const sign_fonts& fonts, std::string_view text);

// Renders the sign into a W x H block (stride W) filled with the transparent
// index wherever no glyph pixel lies.  W is the smallest power of two that is
// at least `min_width` and the widest line; H the smallest that is at least
// the sum of every line's height plus 4.  With `opts.verbose` the segments are
// listed on standard output.
pixel_block render_sign(const sign_fonts& fonts, const options& opts, int min_width,
                        std::string_view text);

// The palette index to draw for glyph pixel `pixel` in `colour` (0 to 5) at
// `shade` (0 to 7).
unsigned char translate_colour(unsigned char pixel, int colour, int shade);

// Copies every stored pixel of `pic` into the block with the picture's top
// left corner at column x, row y (the picture's own offsets are not applied),
// through translate_colour when `translate` is set.  Pixels that fall outside
// the block's width and height are left out.
void draw_picture(pixel_block& block, const picture& pic, int x, int y, bool translate,
                  int colour = 0, int shade = 0);

}  // namespace tav
