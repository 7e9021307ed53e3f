// The two built-in sign fonts.
//
// Each font has a glyph picture for every character from "!" (33) to "]" (93).
// The small font draws each of them differently; the big one has its own
// glyphs for 1 to 9 and A to Z, and a zero for 0 and all the others.  Glyph
// pixels use the red ramp of the game palette (176 to 191, 191 the outline);
// the sign renderer translates them to the sign's colour.
#pragma once

#include <vector>

#include "picture/picture.h"

namespace tav {

inline constexpr int first_glyph_char = 33;  // "!"
inline constexpr int last_glyph_char = 93;   // "]"
inline constexpr int glyph_count = last_glyph_char - first_glyph_char + 1;

struct sign_fonts {
    // glyph_count pictures each, for the characters 33 to 93 in order;
    // leftoffset 0, topoffset the glyph's height above the line's top row.
    std::vector<picture> small;
    std::vector<picture> big;
};

// Makes the glyph pictures of both fonts ready.
void init_fonts(sign_fonts& fonts);

// The glyph of `c` in font `font` (0 small, anything else big), or null when
// `c` has none (outside 33 to 93) or the fonts have not been prepared.
const picture* find_glyph(const sign_fonts& fonts, int font, int c);

}  // namespace tav
