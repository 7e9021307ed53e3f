// Renders a sample of both sign fonts into an 8-bit BMP with the game
// palette: every character in every colour at shade 0, then a few words, on a
// grey ground so that the dark outline shows.
//
//     font_sample docs/font-sample.bmp
#include <cstdio>
#include <string>
#include <vector>

#include "common/fail.h"
#include "common/options.h"
#include "picture/bmp.h"
#include "picture/fonts.h"
#include "picture/sign.h"

namespace {

constexpr unsigned char ground = 104;  // a dark grey
constexpr int margin = 8;
constexpr int gap = 3;

// Every character with a glyph, a backslash written as the escape "\\".
std::string all_characters(int from, int to) {
    std::string text;
    for (int c = from; c <= to; ++c) {
        if (c == '\\') text += '\\';
        text += static_cast<char>(c);
    }
    return text;
}

// The rows down to the lowest drawn pixel.
int used_rows(const tav::pixel_block& b) {
    for (int y = b.height; y > 0; --y)
        for (int x = 0; x < b.width; ++x)
            if (b.pixels[static_cast<std::size_t>((y - 1) * b.stride + x)] !=
                tav::transparent_index)
                return y;
    return 0;
}

// Copies the drawn pixels of `sign` onto `page` at row `top`.
void paste(tav::pixel_block& page, const tav::pixel_block& sign, int top) {
    for (int y = 0; y < sign.height && top + y < page.height; ++y)
        for (int x = 0; x < sign.width && margin + x < page.width; ++x) {
            unsigned char p = sign.pixels[static_cast<std::size_t>(y * sign.stride + x)];
            if (p != tav::transparent_index)
                page.pixels[static_cast<std::size_t>((top + y) * page.stride + margin + x)] = p;
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: font_sample out.bmp\n");
        return 1;
    }
    try {
        tav::sign_fonts fonts;
        tav::init_fonts(fonts);
        tav::options opts;

        // One sign per line of the page, so that each shows its own colour
        // and font; blank rows below a line's glyphs are cut off.
        const char* colours = "rbgwsy";
        std::vector<std::string> lines;
        lines.reserve(8);
        for (int c = 0; c < 6; ++c)
            lines.push_back(std::string("\\") + colours[c] + all_characters(33, 93));
        lines.push_back("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG.");
        lines.push_back("\\yAMMO: 50/200  HEALTH 100%  \"KEY\" [BLUE], (TAG #7); A+B=C?");
        for (int c = 0; c < 6; ++c) {
            std::string colour = std::string("\\f1\\") + colours[c];
            lines.push_back(colour + all_characters(48, 57) + " " + all_characters(65, 77));
            lines.push_back(colour + all_characters(78, 90));
        }
        lines.push_back("\\f1" + all_characters(33, 47) + all_characters(58, 64) +
                        all_characters(91, 93));
        lines.push_back("\\f1DOOM II \\wHELL ON EARTH");
        lines.push_back("\\f1\\yMAP 07 \\gLEVEL COMPLETE \\f0\\wTHE SMALL FONT BESIDE IT");

        std::vector<tav::pixel_block> blocks;
        int width = 0, height = margin;
        for (const std::string& text : lines) {
            blocks.push_back(tav::render_sign(fonts, opts, "SAMPLE", 0, "\\<" + text));
            width = std::max(width, blocks.back().width + 2 * margin);
            height += used_rows(blocks.back()) + gap;
        }
        height += margin - gap;
        tav::pixel_block page;
        page.width = page.stride = width;
        page.height = height;
        page.pixels.assign(static_cast<std::size_t>(width * height), ground);
        int top = margin;
        for (const tav::pixel_block& b : blocks) {
            paste(page, b, top);
            top += used_rows(b) + gap;
        }
        tav::write_bmp(page, argv[1]);
    } catch (const tav::run_end& end) {
        return end.code;
    }
    return 0;
}
