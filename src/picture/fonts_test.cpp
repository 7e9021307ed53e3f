/*
 * Checks the glyphs that init_fonts builds from the font texts, and how find_glyph hands them out.
 * Sizes and offsets are read straight from the picture, while tests of the drawing encode the
 * glyph as a lump and decode it again to look at single pixels. Tests of finished glyphs share the
 * fixture's prepared fonts; the last test makes an empty sign_fonts of its own.
 */
#include "picture/fonts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/picture_decoder.h"
#include "support/picture_fixtures.h"

namespace tav {
namespace {

struct glyph_size {
    int width, height, topoffset;
};

// The pointer comparison in the find_glyph tests needs every call to return the same object.
const sign_fonts& fonts() {
    return wadtest::ready_fonts();
}

// Dereferences the glyph without a check, so `c` must lie in 33 to 93.
wadtest::decoded_picture decoded(int font, int c) {
    return wadtest::decode_picture(picture_lump(*find_glyph(fonts(), font, c)));
}

TEST(init_fonts, gives_the_small_font_its_sizes_and_topoffsets) {
    // A negative topoffset lowers the glyph. The full stop starts 4 rows down and is 3 high, so it
    // ends at row 7, level with the 7-row letters; the comma gets there with 3 + 4.
    const std::map<std::string, glyph_size> groups = {
        {".", {4, 3, -4}},
        {",", {4, 4, -3}},
        {"'", {4, 4, 0}},
        {"!:;I", {4, 7, 0}},
        {"+=", {5, 5, -1}},
        {"1<>[]", {5, 7, 0}},
        {"-", {6, 3, -2}},
        {"\"", {7, 4, 0}},
        {"#()*/45SVZ\\", {7, 7, 0}},
        {"$", {7, 8, 0}},
        {"&0236789?ABCDEFGHJKLNOPRTUY", {8, 7, 0}},
        {"Q", {8, 8, 0}},
        {"%MWX", {9, 7, 0}},
        {"@", {9, 8, 0}},
    };
    std::map<int, glyph_size> by_char;
    for (const auto& [chars, size] : groups)
        for (char c : chars) by_char[static_cast<unsigned char>(c)] = size;
    for (int c = first_glyph_char; c <= last_glyph_char; ++c) {
        // Must come before by_char[c], which would insert a size of zeros for a character that no
        // group lists.
        ASSERT_TRUE(by_char.count(c)) << "no size given for " << static_cast<char>(c);
        const glyph_size size = by_char[c];
        const picture* g = find_glyph(fonts(), 0, c);
        ASSERT_NE(g, nullptr) << static_cast<char>(c);
        EXPECT_EQ(g->width, size.width) << static_cast<char>(c);
        EXPECT_EQ(g->height, size.height) << static_cast<char>(c);
        EXPECT_EQ(g->topoffset, size.topoffset) << static_cast<char>(c);
        EXPECT_EQ(g->leftoffset, 0) << static_cast<char>(c);
    }
}

TEST(init_fonts, gives_the_big_font_its_sizes) {
    std::map<char, int> widths = {{'1', 11}};
    for (char c : std::string("02345678")) widths[c] = 14;
    widths['9'] = 14;
    const std::map<std::string, int> letters = {
        {"I", 6},      {"L", 11},         {"FT", 12},      {"C", 13},
        {"AEPSV", 14}, {"BDHKNOQRX", 15}, {"GJMUWYZ", 16},
    };
    for (const auto& [chars, w] : letters)
        for (char c : chars) widths[c] = w;
    for (int c = first_glyph_char; c <= last_glyph_char; ++c) {
        const picture* g = find_glyph(fonts(), 1, c);
        ASSERT_NE(g, nullptr) << c;
        bool letter = c >= 'A' && c <= 'Z';
        // A character that is not in the map borrows the zero's glyph and so its size: "!" is
        // expected to be 14 wide and 16 high.
        int width = widths.count(static_cast<char>(c)) ? widths[static_cast<char>(c)] : 14;
        EXPECT_EQ(g->width, width) << static_cast<char>(c);
        EXPECT_EQ(g->height, letter ? 12 : 16) << static_cast<char>(c);
        EXPECT_EQ(g->topoffset, 0) << static_cast<char>(c);
        EXPECT_EQ(g->leftoffset, 0) << static_cast<char>(c);
    }
}

TEST(init_fonts, draws_the_other_big_characters_as_the_zero) {
    const std::vector<unsigned char> zero = picture_lump(*find_glyph(fonts(), 1, '0'));
    // These are the 25 characters left of the 61 once 10 digits and 26 letters are taken away.
    for (char c : std::string("!\"#$%&'()*+,-./:;<=>?@[\\]"))
        EXPECT_EQ(picture_lump(*find_glyph(fonts(), 1, c)), zero) << c;
}

TEST(init_fonts, draws_every_glyph_differently) {
    for (int font : {0, 1}) {
        std::map<std::vector<unsigned char>, char> seen;
        for (int c = first_glyph_char; c <= last_glyph_char; ++c) {
            // The big font's borrowed zeros are equal by design and would collide in `seen`, so
            // only characters with a glyph of their own are compared.
            bool own = font == 0 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
            if (!own) continue;
            // emplace leaves an existing entry alone and returns it, so `at` names the earlier
            // character with the same pixels.
            auto [at, added] = seen.emplace(decoded(font, c).pixels, static_cast<char>(c));
            EXPECT_TRUE(added) << "font " << font << ": " << static_cast<char>(c) << " looks like "
                               << at->second;
        }
    }
}

// A solid face in the red ramp, every face pixel enclosed by face or by the
// dark outline 191, so that a glyph reads on any ground.
TEST(init_fonts, glyphs_are_a_red_face_inside_a_dark_outline) {
    for (int font : {0, 1})
        for (int c = first_glyph_char; c <= last_glyph_char; ++c) {
            wadtest::decoded_picture d = decoded(font, c);
            int face = 0, outline = 0;
            for (int y = 0; y < d.height; ++y)
                for (int x = 0; x < d.width; ++x) {
                    unsigned char p = d.at(x, y);
                    if (p == transparent_index) continue;
                    ASSERT_GE(p, 176) << static_cast<char>(c);
                    ASSERT_LE(p, 191) << static_cast<char>(c);
                    // Outline pixels skip the neighbour check, since they may touch transparent
                    // ground or the picture's edge.
                    if (p == 191) {
                        ++outline;
                        continue;
                    }
                    ++face;
                    // Diagonal neighbours count too. A face pixel at x = 0 fails, because its
                    // neighbour at -1 is outside; testing `inside` first keeps d.at within the
                    // picture.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            int nx = x + dx, ny = y + dy;
                            bool inside = nx >= 0 && ny >= 0 && nx < d.width && ny < d.height;
                            EXPECT_TRUE(inside && d.at(nx, ny) != transparent_index)
                                << "font " << font << " " << static_cast<char>(c) << " at " << x
                                << "," << y;
                        }
                }
            EXPECT_GT(face, 0) << static_cast<char>(c);
            EXPECT_GT(outline, 0) << static_cast<char>(c);
        }
}

TEST(find_glyph, has_none_outside_33_to_93) {
    for (int c : {0, 32, 94, 97, 122, 127, 200, -5}) {
        EXPECT_EQ(find_glyph(fonts(), 0, c), nullptr) << c;
        EXPECT_EQ(find_glyph(fonts(), 3, c), nullptr) << c;
    }
    // Compares addresses, not pixels: any font number but 0 selects the same big glyphs.
    EXPECT_EQ(find_glyph(fonts(), 7, 'A'), find_glyph(fonts(), 1, 'A'));
}

TEST(find_glyph, has_none_before_the_fonts_are_prepared) {
    // Both vectors are empty, so their size differs from glyph_count and even a character in range
    // gives null.
    sign_fonts unprepared;
    EXPECT_EQ(find_glyph(unprepared, 0, 'A'), nullptr);
    EXPECT_EQ(find_glyph(unprepared, 1, '0'), nullptr);
}

}  // namespace
}  // namespace tav
