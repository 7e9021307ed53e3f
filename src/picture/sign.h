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
// The text is UTF-8.  A space or a tab is a 6-pixel blank; a character the
// fonts lack (any other but "!" to "]" and the lower-case letters) takes no
// room and is left out.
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
    std::string text;  // upper case; a blank for each space or tab
};

// A character of a sign's text that the fonts lack: a Unicode code point, or
// a byte that begins no valid UTF-8 sequence.
struct missing_char {
    char32_t code = 0;
    bool bad_byte = false;

    bool operator==(const missing_char&) const = default;
};

// A parsed sign: its segments in order, and for each line from 0 to the last
// segment's line the largest x + width of its segments and the height of its
// tallest glyph.  There is always at least one segment.  `missing` holds each
// character left out for want of a glyph once, in the order met.
struct sign_layout {
    std::vector<text_seg> segs;
    std::vector<int> line_width;
    std::vector<int> line_height;
    std::vector<missing_char> missing;
};

// The width in pixels of a space or a tab.
inline constexpr int blank_width = 6;

sign_layout parse_sign(const sign_fonts& fonts, std::string_view text);

// How a warning names a character the fonts lack: the character itself in
// UTF-8; "U+" and its code in hex when it shows nothing by itself (a control
// character, a space of another width, a combining mark); "byte 0x" and its
// value for a byte that is no UTF-8.
std::string missing_char_name(const missing_char& c);

// Renders the sign of resource `name` into a W x H block (stride W) filled
// with the transparent index wherever no glyph pixel lies.  W is the smallest
// power of two that is at least `min_width` and the widest line; H the
// smallest that is at least the sum of every line's height plus 4.  Characters
// the fonts lack draw one warning that names each of them.  With
// `opts.verbose` the segments are listed on standard output.
pixel_block render_sign(const sign_fonts& fonts, const options& opts, std::string_view name,
                        int min_width, std::string_view text);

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
