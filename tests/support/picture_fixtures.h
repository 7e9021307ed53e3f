// Test-only helpers around the program's pixel blocks and fonts.
#pragma once

#include <vector>

#include "picture/fonts.h"
#include "picture/picture.h"

namespace wadtest {

// The block's image, row by row, without the bytes past `width`.
inline std::vector<unsigned char> image_of(const tav::pixel_block& b) {
    std::vector<unsigned char> out;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            out.push_back(b.pixels[static_cast<std::size_t>(y * b.stride + x)]);
    return out;
}

// Both sign fonts, made once for all tests.
inline const tav::sign_fonts& ready_fonts() {
    static const tav::sign_fonts fonts = [] {
        tav::sign_fonts made;
        tav::init_fonts(made);
        return made;
    }();
    return fonts;
}

}  // namespace wadtest
