/*
 * Tests signs by comparing whole rendered blocks with blocks put together from stamps, that is,
 * glyphs at written-out positions. expect_sign renders the text, and expected_block draws the
 * stamps with the test support's own picture decoder, so the drawing code isn't checked against
 * itself. Colours go through translate_colour on both sides and are pinned by literal values in
 * separate tests. Further tests look at the segments parse_sign makes, the names and the warning
 * for missing characters, and draw_picture on small hand-made pictures.
 */
#include "picture/sign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/bmp.h"
#include "picture/palette.h"
#include "support/picture_decoder.h"
#include "support/picture_fixtures.h"
#include "support/temp_dir.h"

namespace tav {
namespace {

constexpr unsigned char T = transparent_index;

const sign_fonts& fonts() {
    return wadtest::ready_fonts();
}

pixel_block render(std::string_view text, int min_width = 0) {
    return render_sign(fonts(), options{}, "SIGN", min_width, text);
}

const picture& glyph(int font, char c) {
    return *find_glyph(fonts(), font, c);
}

// One glyph expected in a rendered block: its top left corner at x, y.
struct stamp {
    char c;
    int x, y;
    int font = 0;
    int colour = 0;
    int shade = 0;
};

// The block a sign must give: transparent, with each glyph's pixels (read
// back from its lump by the test's own decoder) at its place.
std::vector<unsigned char> expected_block(int width, int height, const std::vector<stamp>& stamps) {
    std::vector<unsigned char> out(static_cast<std::size_t>(width * height), T);
    for (const stamp& s : stamps) {
        wadtest::decoded_picture d = wadtest::decode_picture(picture_lump(glyph(s.font, s.c)));
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                unsigned char p = d.at(x, y);
                int bx = s.x + x, by = s.y + y;
                // Transparent pixels are skipped so that a stamp's empty corners don't erase a
                // neighbour, and pixels beyond the edges are dropped, as the drawing code clips
                // them.
                if (p == T || bx < 0 || by < 0 || bx >= width || by >= height) continue;
                out[static_cast<std::size_t>(by * width + bx)] =
                    translate_colour(p, s.colour, s.shade);
            }
    }
    return out;
}

void expect_sign(std::string_view text, int min_width, int width, int height,
                 const std::vector<stamp>& stamps) {
    pixel_block b = render(text, min_width);
    ASSERT_EQ(b.width, width) << text;
    ASSERT_EQ(b.height, height) << text;
    EXPECT_EQ(b.stride, width) << text;
    EXPECT_TRUE(b.pixels == expected_block(width, height, stamps)) << text;
}

// Five letters of 8 pixels are 40 wide, so the block is 64 and the first letter starts at (64 -
// 40) / 2 = 12. The height is 7 + 4 = 11, rounded up to 16.
TEST(render_sign, centres_hello_in_64_by_16) {
    std::vector<stamp> at_12 = {
        {'H', 12, 0}, {'E', 20, 0}, {'L', 28, 0}, {'L', 36, 0}, {'O', 44, 0}};
    expect_sign("HELLO", 0, 64, 16, at_12);
    expect_sign("hello", 0, 64, 16, at_12);
    sign_layout l = parse_sign(fonts(), "HELLO");
    ASSERT_EQ(l.segs.size(), 1u);
    EXPECT_EQ(l.segs[0].width, 40);
    EXPECT_EQ(l.line_height[0], 7);
}

TEST(render_sign, centres_against_the_minimum_width) {
    expect_sign("HELLO", 128, 128, 16,
                {{'H', 44, 0}, {'E', 52, 0}, {'L', 60, 0}, {'L', 68, 0}, {'O', 76, 0}});
}

TEST(render_sign, draws_doom_in_the_big_font) {
    sign_layout l = parse_sign(fonts(), "\\f1DOOM");
    ASSERT_EQ(l.segs.size(), 2u);
    EXPECT_EQ(l.segs[0].text, "");
    EXPECT_EQ(l.segs[0].width, 0);
    EXPECT_EQ(l.segs[1].text, "DOOM");
    EXPECT_EQ(l.segs[1].font, 1);
    EXPECT_EQ(l.segs[1].width, 15 + 15 + 15 + 16);
    EXPECT_EQ(l.line_height[0], 12);
    // 15 + 15 + 15 + 16 = 61 pixels in 64 leave 3, and the halved margin rounds down to 1. The
    // height is 12 + 4 = 16 exactly.
    expect_sign("\\f1DOOM", 0, 64, 16,
                {{'D', 1, 0, 1}, {'O', 16, 0, 1}, {'O', 31, 0, 1}, {'M', 46, 0, 1}});
}

TEST(render_sign, stacks_lines_each_centred_on_its_own) {
    sign_layout l = parse_sign(fonts(), "AB\\nC");
    EXPECT_EQ(l.line_width, (std::vector<int>{16, 8}));
    EXPECT_EQ(l.line_height, (std::vector<int>{7, 7}));
    // C is centred in the 16 pixels of the block: (16 - 8) / 2 = 4. Its row is the first line's
    // height plus the gap, 7 + 4 = 11.
    expect_sign("AB\\nC", 0, 16, 32, {{'A', 0, 0}, {'B', 8, 0}, {'C', 4, 11}});
}

TEST(render_sign, aligns_a_line_by_its_last_segment) {
    expect_sign("\\<AB", 0, 16, 16, {{'A', 0, 0}, {'B', 8, 0}});
    // The empty segment that the closing command opens still counts as the line's last, so it
    // moves the letters before it to the left.
    expect_sign("AB\\<", 64, 64, 16, {{'A', 0, 0}, {'B', 8, 0}});
    expect_sign("\\<AB\\>", 64, 64, 16, {{'A', 48, 0}, {'B', 56, 0}});
    // The second line begins with the right alignment carried over from the first and ends with
    // the left, while the first line keeps its own: A at 32 - 8 = 24, B at 0.
    expect_sign("\\>A\\nB\\<", 32, 32, 32, {{'A', 24, 0}, {'B', 0, 11}});
}

TEST(render_sign, lowers_the_full_stop_into_the_line) {
    // A 8 + . 4 + B 8 = 20 pixels in 32: offset 6; the stop fills rows 4 to 6.
    expect_sign("A.B", 0, 32, 16, {{'A', 6, 0}, {'.', 14, 4}, {'B', 18, 0}});
    pixel_block b = render("A.B");
    bool drawn_above = false, drawn_in = false;
    for (int y = 0; y < b.height; ++y)
        for (int x = 14; x < 18; ++x)
            if (b.pixels[static_cast<std::size_t>(y * b.width + x)] != T)
                (y < 4 || y > 6 ? drawn_above : drawn_in) = true;
    EXPECT_TRUE(drawn_in);
    EXPECT_FALSE(drawn_above);
}

TEST(render_sign, places_glyphs_by_vertical_alignment) {
    // The line is 12 high because of the big A, which is 14 wide; the small B is 7 high, the stop
    // 3 with a topoffset of -4. Bottom puts B at 12 - 7 = 5 and the stop at 12 - 3 = 9. Middle
    // puts B at 5 / 2 = 2 and the stop at 4 + (12 - 3 - 4) / 2 = 6.
    struct {
        const char* text;
        int width;
        std::vector<stamp> stamps;
    } cases[] = {
        {"\\f1A\\f0B", 32, {{'A', 5, 0, 1}, {'B', 19, 0}}},
        {"\\f1A\\f0\\vB", 32, {{'A', 5, 0, 1}, {'B', 19, 5}}},
        {"\\f1A\\f0\\-B", 32, {{'A', 5, 0, 1}, {'B', 19, 2}}},
        {"\\f1A\\f0.", 32, {{'A', 7, 0, 1}, {'.', 21, 4}}},
        {"\\f1A\\f0\\v.", 32, {{'A', 7, 0, 1}, {'.', 21, 9}}},
        {"\\f1A\\f0\\-.", 32, {{'A', 7, 0, 1}, {'.', 21, 6}}},
        // Glyphs as tall as the line stay where the top alignment puts them.
        {"\\vAB", 16, {{'A', 0, 0}, {'B', 8, 0}}},
    };
    for (auto& c : cases) expect_sign(c.text, 0, c.width, 16, c.stamps);
}

TEST(render_sign, empty_text_gives_one_empty_segment_in_1_by_4) {
    sign_layout l = parse_sign(fonts(), "");
    ASSERT_EQ(l.segs.size(), 1u);
    EXPECT_EQ(l.segs[0].width, 0);
    // Width 0 rounds up to 1, the smallest power of two, and height 0 plus the gap of 4 is 4.
    expect_sign("", 0, 1, 4, {});
}

TEST(render_sign, draws_in_the_colour_and_shade_in_force) {
    const picture& a = glyph(0, 'A');
    wadtest::decoded_picture d = wadtest::decode_picture(picture_lump(a));
    // "\bA": 8 pixels in 8, so the A stands at 0, 0.
    pixel_block blue = render("\\bA");
    bool saw_176 = false;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            if (d.at(x, y) == 176) {
                saw_176 = true;
                EXPECT_EQ(blue.pixels[static_cast<std::size_t>(y * blue.width + x)], 200);
            }
    EXPECT_TRUE(saw_176) << "the A has pixels of the brightest red";
    expect_sign("\\g\\5A", 0, 8, 16, {{'A', 0, 0, 0, 2, 5}});
    expect_sign("A\\yB", 0, 16, 16, {{'A', 0, 0}, {'B', 8, 0, 0, 5}});
}

TEST(parse_sign, gives_a_space_or_a_tab_a_6_pixel_blank) {
    for (const char* middle : {" ", "\t"}) {
        std::string text = std::string("A") + middle + "B";
        sign_layout l = parse_sign(fonts(), text);
        ASSERT_EQ(l.segs.size(), 1u) << text;
        EXPECT_EQ(l.segs[0].text, "A B") << text;
        EXPECT_EQ(l.segs[0].width, 8 + 6 + 8) << text;
        EXPECT_EQ(l.segs[0].length, 3) << text;
        EXPECT_TRUE(l.missing.empty()) << text;
        expect_sign(text, 0, 32, 16, {{'A', 5, 0}, {'B', 19, 0}});
    }
}

TEST(parse_sign, leaves_out_characters_the_fonts_lack_without_room) {
    // The bad sequences show how decoding resumes: each byte that begins nothing valid is an entry
    // of its own, flagged as a byte, and the bytes after it are tried afresh. So the three bytes
    // of the surrogate give three entries, and the B after C3 is still drawn.
    struct {
        const char* middle;
        std::vector<missing_char> missing;
    } cases[] = {
        {"^", {{'^'}}},
        {"_", {{'_'}}},
        {"`", {{'`'}}},
        {"{}", {{'{'}, {'}'}}},
        {"|~", {{'|'}, {'~'}}},
        {"\x7f", {{0x7F}}},
        {"\x01", {{0x01}}},
        {"\xc3\x89", {{0xC9}}},                      // É, two bytes one character
        {"\xc3\xb1\xc3\xb1", {{0xF1}}},              // ñ twice, named once
        {"\xe2\x82\xac", {{0x20AC}}},                // €
        {"\xf0\x9f\x98\x80", {{0x1F600}}},           // four bytes
        {"\x80", {{0x80, true}}},                    // a continuation byte alone
        {"\xff\xc9", {{0xFF, true}, {0xC9, true}}},  // Latin-1 bytes
        {"\xc3", {{0xC3, true}}},                    // a sequence cut short by the B
        {"\xc0\xaf", {{0xC0, true}, {0xAF, true}}},  // an overlong '/'
        {"\xed\xa0\x80", {{0xED, true}, {0xA0, true}, {0x80, true}}},      // a UTF-16 surrogate
        {"\xf4\x90\x80\x80", {{0xF4, true}, {0x90, true}, {0x80, true}}},  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        std::string text = std::string("A") + c.middle + "B";
        sign_layout l = parse_sign(fonts(), text);
        ASSERT_EQ(l.segs.size(), 1u) << text;
        EXPECT_EQ(l.segs[0].text, "AB") << text;
        EXPECT_EQ(l.segs[0].width, 8 + 8) << text;
        EXPECT_EQ(l.segs[0].length, 2) << text;
        EXPECT_EQ(l.missing, c.missing) << text;
        expect_sign(text, 0, 16, 16, {{'A', 0, 0}, {'B', 8, 0}});
    }
}

TEST(missing_char_name, shows_what_can_be_seen_and_codes_the_rest) {
    // 0xC9 appears twice, as a character and as a byte, and the flag alone decides between its
    // UTF-8 form and a hex value. The no-break space, the combining accent and the zero width
    // space are named by code, as they would be invisible in a message.
    struct {
        missing_char c;
        const char* name;
    } cases[] = {
        {{'^'}, "^"},
        {{0xC9}, "\xc3\x89"},
        {{0xF1}, "\xc3\xb1"},
        {{0x20AC}, "\xe2\x82\xac"},
        {{0x1F600}, "\xf0\x9f\x98\x80"},
        {{0x01}, "U+0001"},
        {{0x7F}, "U+007F"},
        {{0x85}, "U+0085"},
        {{0xA0}, "U+00A0"},
        {{0x301}, "U+0301"},
        {{0x200B}, "U+200B"},
        {{0xFEFF}, "U+FEFF"},
        {{0xE0001}, "U+E0001"},
        {{0xC9, true}, "byte 0xC9"},
        {{0x80, true}, "byte 0x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(missing_char_name(c.c), c.name) << c.name;
}

TEST(render_sign, warns_once_of_the_characters_left_out) {
    // Each case expects at most one message, even where the characters stand on two lines. The
    // widths follow from what is drawn: CAF and two blanks, with nothing for the missing
    // characters, are 24 + 12 = 36 pixels, so 64.
    struct {
        const char* text;
        const char* printed;
        int width;
    } cases[] = {
        {"CAF\xc3\x89 \xc3\xb1 \xe2\x82\xac",
         "Warning: sign of SIGN: the fonts have no \xc3\x89, \xc3\xb1, \xe2\x82\xac; left out\n",
         64},
        {"{A}{B}", "Warning: sign of SIGN: the fonts have no {, }; left out\n", 16},
        {"A\\{B\\n\xc9", "Warning: sign of SIGN: the fonts have no {, byte 0xC9; left out\n", 16},
        {"CAFE", "", 32},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        pixel_block b = render(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.text;
        EXPECT_EQ(b.width, c.width) << c.text;
    }
}

TEST(parse_sign, ignores_line_ends) {
    sign_layout l = parse_sign(fonts(), "A\r\nB\n");
    ASSERT_EQ(l.segs.size(), 1u);
    EXPECT_EQ(l.segs[0].text, "AB");
}

TEST(parse_sign, applies_each_command_to_a_new_segment) {
    struct expect {
        int colour = 0, shade = 0, font = 0, halign = 1, valign = 0, line = 0;
    };
    struct {
        const char* text;
        expect last;
    } cases[] = {
        {"\\r", {}},
        {"\\b", {.colour = 1}},
        {"\\G", {.colour = 2}},
        {"\\w", {.colour = 3}},
        {"\\S", {.colour = 4}},
        {"\\y", {.colour = 5}},
        {"\\0", {}},
        {"\\5", {.shade = 5}},
        {"\\7", {.shade = 7}},
        {"\\^", {}},
        {"\\-", {.valign = 1}},
        {"\\v", {.valign = 2}},
        {"\\V", {.valign = 2}},
        {"\\<", {.halign = 0}},
        {"\\|", {.halign = 1}},
        {"\\>", {.halign = 2}},
        {"\\f1", {.font = 1}},
        {"\\F9", {.font = 9}},
        {"\\f", {}},
        {"\\n", {.line = 1}},
        {"\\N", {.line = 1}},
    };
    for (auto& c : cases) {
        // The set-up gives colour, shade, font and both alignments values other than their
        // defaults, so that commands that set 0, such as \r, \0, \^ and \f, have something to
        // change.
        sign_layout l = parse_sign(fonts(), std::string("\\b\\3\\f2\\v\\<") + c.text);
        // Each command closes a segment: the first is empty and unchanged, the
        // sixth has the set-up attributes, the seventh the command's change.
        ASSERT_EQ(l.segs.size(), 7u) << c.text;
        const text_seg& s = l.segs.back();
        const text_seg& before = l.segs[5];
        EXPECT_EQ(before.colour, 1);
        EXPECT_EQ(before.shade, 3);
        EXPECT_EQ(before.font, 2);
        EXPECT_EQ(before.valign, 2);
        EXPECT_EQ(before.halign, 0);
        // Attributes the command does not change keep the values set up before it.
        expect want{before.colour, before.shade, before.font, before.halign, before.valign, 0};
        std::string cmd = c.text + 1;
        char k = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd[0])));
        // Starting from the values before the command and replacing the one field its letter
        // governs checks at once that the command acts and that it touches none of the other
        // attributes.
        if (std::string("RBGWSY").find(k) != std::string::npos) want.colour = c.last.colour;
        if (k >= '0' && k <= '7') want.shade = c.last.shade;
        if (k == 'F') want.font = c.last.font;
        if (k == '<' || k == '|' || k == '>') want.halign = c.last.halign;
        if (k == '^' || k == '-' || k == 'V') want.valign = c.last.valign;
        if (k == 'N') want.line = 1;
        EXPECT_EQ(s.colour, want.colour) << c.text;
        EXPECT_EQ(s.shade, want.shade) << c.text;
        EXPECT_EQ(s.font, want.font) << c.text;
        EXPECT_EQ(s.halign, want.halign) << c.text;
        EXPECT_EQ(s.valign, want.valign) << c.text;
        EXPECT_EQ(s.line, want.line) << c.text;
        EXPECT_EQ(s.text, "") << c.text;
    }
}

TEST(parse_sign, starts_a_segment_where_the_one_before_ended) {
    sign_layout l = parse_sign(fonts(), "AB\\bCD\\nE\\yF");
    ASSERT_EQ(l.segs.size(), 4u);
    // CD starts at 16, where AB ended; E is back at 0 after the \n, and F follows at 8. A colour
    // change doesn't break the line, so its width runs to the end of its last segment: 32 and 16.
    struct {
        int line, x, width;
        const char* text;
    } want[] = {{0, 0, 16, "AB"}, {0, 16, 16, "CD"}, {1, 0, 8, "E"}, {1, 8, 8, "F"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(l.segs[i].line, want[i].line) << i;
        EXPECT_EQ(l.segs[i].x, want[i].x) << i;
        EXPECT_EQ(l.segs[i].width, want[i].width) << i;
        EXPECT_EQ(l.segs[i].text, want[i].text) << i;
    }
    EXPECT_EQ(l.line_width, (std::vector<int>{32, 16}));
}

TEST(parse_sign, reads_f_without_a_digit_as_the_small_font_and_text) {
    sign_layout l = parse_sign(fonts(), "\\f1A\\fAB");
    ASSERT_EQ(l.segs.size(), 3u);
    EXPECT_EQ(l.segs[2].font, 0);
    EXPECT_EQ(l.segs[2].text, "AB");
    EXPECT_EQ(l.segs[2].width, 16);
    EXPECT_EQ(l.segs[1].width, 14);  // the big A
}

TEST(parse_sign, reads_a_character_after_a_backslash_once_as_text) {
    // A character behind a backslash that makes no command is added at once and not looked at
    // again. So the text \\n loses its first backslash, keeps the second as a character and then
    // reads a plain N, while \\\n ends in a real command. A lone backslash at the end is kept.
    // Behind a backslash, a line feed still vanishes and { still lacks a glyph.
    struct {
        const char* text;
        const char* seg_text;
    } cases[] = {
        {"\\qA", "QA"},    {"\\QA", "QA"}, {"\\8X", "8X"}, {"\\9", "9"},
        {"\\%", "%"},      {"\\\\", "\\"}, {"A\\", "A\\"}, {"\\\\n", "\\N"},
        {"\\\\\\n", "\\"}, {"\\ A", " A"}, {"\\\nA", "A"}, {"\\{", ""},
    };
    for (auto c : cases) {
        sign_layout l = parse_sign(fonts(), c.text);
        ASSERT_FALSE(l.segs.empty()) << c.text;
        EXPECT_EQ(l.segs[0].text, c.seg_text) << c.text;
        EXPECT_EQ(l.segs[0].length, static_cast<int>(std::string(c.seg_text).size())) << c.text;
    }
    // "\\\n" is an escaped backslash, then a new line.
    EXPECT_EQ(parse_sign(fonts(), "\\\\\\n").segs.size(), 2u);
}

TEST(render_sign, renders_long_signs_whole) {
    // The sizes: 1100 x 8 = 8800 pixels need 16384, 200 x 8 = 1600 need 2048, and 70 lines of 7 +
    // 4 rows are 770 and need 1024.
    struct {
        const char* what;
        std::string text;
        int width, height;
        std::vector<stamp> stamps;
    } cases[3];
    cases[0].what = "1100 segments";
    cases[0].width = 16384;
    cases[0].height = 16;
    for (int i = 0; i < 1100; ++i) {
        cases[0].text += "\\rA";
        cases[0].stamps.push_back({'A', (16384 - 8800) / 2 + 8 * i, 0});
    }
    cases[1].what = "200 characters in one segment";
    cases[1].text = std::string(200, 'O');
    cases[1].width = 2048;
    cases[1].height = 16;
    for (int i = 0; i < 200; ++i) cases[1].stamps.push_back({'O', (2048 - 1600) / 2 + 8 * i, 0});
    cases[2].what = "70 lines";
    cases[2].width = 8;
    cases[2].height = 1024;
    for (int i = 0; i < 70; ++i) {
        cases[2].text += i ? "\\nH" : "H";
        cases[2].stamps.push_back({'H', 0, 11 * i});
    }
    for (auto& c : cases) {
        expect_sign(c.text, 0, c.width, c.height, c.stamps);
    }
    // One more than the commands: the empty segment before the first \r.
    EXPECT_EQ(parse_sign(fonts(), cases[0].text).segs.size(), 1101u);
    EXPECT_EQ(parse_sign(fonts(), cases[1].text).segs[0].length, 200);
    EXPECT_EQ(parse_sign(fonts(), cases[2].text).line_height.size(), 70u);
}

TEST(render_sign, lists_the_segments_when_verbose) {
    options opts;
    opts.verbose = true;
    testing::internal::CaptureStdout();
    render_sign(fonts(), opts, "SIGN", 0, "\\bHi there");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\\BHI THERE text segments:\n"
              "0 0 0 0 0 0 \n"
              "1 0 0 58 1 8 HI THERE\n");
    testing::internal::CaptureStdout();
    render_sign(fonts(), options{}, "SIGN", 0, "\\bHi there");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(render_sign, a_sign_goes_through_a_bmp_file_into_a_picture_unchanged) {
    wadtest::temp_dir dir;
    std::string path = (dir / "TROOA1.BMP").string();
    pixel_block sign = render("\\yHELLO\\n\\f1\\bDOOM");
    write_bmp(sign, path);
    pixel_block read = read_bmp(path);
    picture p;
    ASSERT_TRUE(encode_picture(read, 3, 4, false, p, path));
    wadtest::decoded_picture d = wadtest::decode_picture(picture_lump(p));
    EXPECT_EQ(d.width, 64);
    EXPECT_EQ(d.height, 32);
    EXPECT_EQ(d.leftoffset, 3);
    EXPECT_EQ(d.topoffset, 4);
    EXPECT_EQ(d.pixels, sign.pixels);
}

TEST(translate_colour, maps_through_the_colour_table_and_the_shade) {
    // Pixels 176 to 191 go through a colour's ramp one by one, while 42 and 109 lie outside it and
    // both become 47 in red. Shades 0 to 7 of pixel 176 in red walk through the light maps, from
    // 176 to 2.
    struct {
        unsigned char pixel;
        int colour, shade;
        unsigned char drawn;
    } cases[] = {
        {176, 0, 0, 176}, {176, 0, 1, 178}, {176, 0, 2, 181}, {176, 0, 3, 184}, {176, 0, 4, 186},
        {176, 0, 5, 189}, {176, 0, 6, 47},  {176, 0, 7, 2},   {191, 0, 0, 47},  {190, 0, 0, 45},
        {42, 0, 0, 47},   {109, 0, 0, 47},  {176, 1, 0, 200}, {187, 1, 0, 206}, {188, 1, 0, 207},
        {44, 1, 0, 243},  {176, 2, 0, 112}, {191, 2, 0, 124}, {45, 2, 0, 124},  {176, 3, 0, 80},
        {191, 3, 0, 95},  {176, 4, 0, 96},  {47, 4, 0, 111},  {176, 5, 0, 4},   {177, 5, 0, 209},
        {191, 5, 0, 223},
    };
    for (auto c : cases)
        EXPECT_EQ(translate_colour(c.pixel, c.colour, c.shade), c.drawn)
            << int(c.pixel) << " colour " << c.colour << " shade " << c.shade;
    // Across the shades the colour table's entry goes through map 4 x shade.
    for (int shade = 0; shade < 8; ++shade)
        EXPECT_EQ(translate_colour(180, 3, shade), light_maps[4 * shade][84]) << shade;
}

TEST(draw_picture, writes_a_post_at_its_rows_below_y) {
    picture p;
    pixel_block column;
    column.width = column.stride = 1;
    column.height = 5;
    // The two transparent pixels on top make no post, so the single post starts at row 2. Drawn at
    // y = 3 it covers rows 5 to 7, and the 1s above it stay.
    column.pixels = {T, T, 7, 8, 9};
    ASSERT_TRUE(encode_picture(column, 0, 0, false, p, "X"));
    pixel_block b;
    b.width = b.stride = b.height = 16;
    b.pixels.assign(256, 1);
    draw_picture(b, p, 10, 3, false);
    std::vector<unsigned char> want(256, 1);
    want[5 * 16 + 10] = 7;
    want[6 * 16 + 10] = 8;
    want[7 * 16 + 10] = 9;
    EXPECT_EQ(b.pixels, want);
}

TEST(draw_picture, writes_every_stored_pixel_including_the_transparent_index) {
    picture p;
    p.width = 1;
    p.height = 4;
    // One column, so the posts begin at 8 + 4 = 12. The post starts at row 1 and has 3 pixels
    // between two fillers; 255 ends the column.
    p.coloffs = {12};
    p.posts = {1, 3, 0, T, 5, 6, 0, 255};
    pixel_block b;
    b.width = b.stride = 2;
    b.height = 4;
    b.pixels.assign(8, 1);
    draw_picture(b, p, 1, 0, false);
    // T overwrites the 1 at row 1: draw_picture copies what a post stores and doesn't test for the
    // transparent index.
    EXPECT_EQ(b.pixels, (std::vector<unsigned char>{1, 1, 1, T, 1, 5, 1, 6}));
}

TEST(draw_picture, clips_to_the_block) {
    picture p;
    pixel_block square;
    square.width = square.stride = square.height = 3;
    square.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(encode_picture(square, 0, 0, false, p, "X"));
    // The fifth byte of each row is padding and must stay 0, so a clip against the stride instead
    // of the width would show. At 2, 1 the top row 1 2 3 keeps its 1 and 2, and the 3 would fall
    // into the padding.
    struct {
        int x, y;
        std::vector<unsigned char> want;  // a 4 x 2 block with stride 5
    } cases[] = {
        {-1, -1, {5, 6, 0, 0, 0, 8, 9, 0, 0, 0}},
        {2, 1, {0, 0, 0, 0, 0, 0, 0, 1, 2, 0}},
        {3, -2, {0, 0, 0, 7, 0, 0, 0, 0, 0, 0}},
        {-3, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {4, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-100000, 100000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (auto& c : cases) {
        pixel_block b;
        b.width = 4;
        b.stride = 5;
        b.height = 2;
        b.pixels.assign(10, 0);
        draw_picture(b, p, c.x, c.y, false);
        EXPECT_EQ(b.pixels, c.want) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace tav
