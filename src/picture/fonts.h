// The two built-in sign fonts.
#pragma once

namespace tav {

struct sign_fonts {};

// Makes the glyph pictures of both fonts ready.
void init_fonts(sign_fonts& fonts);

}  // namespace tav
