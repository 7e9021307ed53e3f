#include "picture/fonts.h"

#include <string>
#include <string_view>

#include "common/fail.h"

namespace tav {

namespace {

constexpr std::string_view small_font_text =
#include "sign_font_small.inc"  // IWYU pragma: keep
    ;

constexpr std::string_view big_font_text =
#include "sign_font_big.inc"  // IWYU pragma: keep
    ;

// The pixel a character of the glyph text stands for, or -1 for none.
int pixel_of(char c) {
    if (c == '.') return transparent_index;
    if (c == '#') return 191;
    if (c >= '0' && c <= '9') return 176 + (c - '0');
    if (c >= 'a' && c <= 'e') return 186 + (c - 'a');
    return -1;
}

struct glyph_text {
    char ch = 0;
    int topoffset = 0;
    std::vector<std::string_view> rows;
};

// Splits a font text into its blocks: "char C top N", then the pixel rows up
// to a blank line.
std::vector<glyph_text> split_blocks(std::string_view text) {
    std::vector<glyph_text> blocks;
    bool in_block = false;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty()) {
            in_block = false;
        } else if (!in_block) {
            TAV_ASSERT("picture", line.size() >= 12 && line.substr(0, 5) == "char " &&
                                      line.substr(6, 5) == " top ");
            glyph_text g;
            g.ch = line[5];
            g.topoffset = std::stoi(std::string(line.substr(11)));
            blocks.push_back(g);
            in_block = true;
        } else {
            blocks.back().rows.push_back(line);
        }
    }
    return blocks;
}

picture make_glyph(const glyph_text& g) {
    pixel_block block;
    block.width = static_cast<int>(g.rows.front().size());
    block.height = static_cast<int>(g.rows.size());
    block.stride = block.width;
    for (std::string_view row : g.rows) {
        TAV_ASSERT("picture", static_cast<int>(row.size()) == block.width);
        for (char c : row) {
            int pixel = pixel_of(c);
            TAV_ASSERT("picture", pixel >= 0);
            block.pixels.push_back(static_cast<unsigned char>(pixel));
        }
    }
    picture p;
    bool made = encode_picture(block, 0, g.topoffset, false, p, "glyph");
    TAV_ASSERT("picture", made);
    return p;
}

// Turns a font text into glyph_count pictures.  With a `fallback`, characters
// without a block of their own get its glyph; without one every character
// must have a block.
std::vector<picture> build_font(std::string_view text, char fallback) {
    std::vector<glyph_text> blocks = split_blocks(text);
    std::vector<picture> glyphs(glyph_count);
    std::vector<bool> drawn(glyph_count, false);
    for (const glyph_text& g : blocks) {
        int index = static_cast<unsigned char>(g.ch) - first_glyph_char;
        TAV_ASSERT("picture", index >= 0 && index < glyph_count && !g.rows.empty());
        glyphs[static_cast<std::size_t>(index)] = make_glyph(g);
        drawn[static_cast<std::size_t>(index)] = true;
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (drawn[i]) continue;
        const std::size_t from = static_cast<std::size_t>(fallback - first_glyph_char);
        TAV_ASSERT("picture", fallback != 0 && drawn[from]);
        glyphs[i] = glyphs[from];
    }
    return glyphs;
}

}  // namespace

void init_fonts(sign_fonts& fonts) {
    fonts.small = build_font(small_font_text, 0);
    fonts.big = build_font(big_font_text, '0');
}

const picture* find_glyph(const sign_fonts& fonts, int font, int c) {
    const std::vector<picture>& glyphs = font == 0 ? fonts.small : fonts.big;
    if (c < first_glyph_char || c > last_glyph_char || glyphs.size() != glyph_count) return nullptr;
    return &glyphs[static_cast<std::size_t>(c - first_glyph_char)];
}

}  // namespace tav
