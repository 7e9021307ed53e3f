/*
 * Writes small picture files to a temporary directory, reads them with read_image and compares the
 * indices, the offsets and the printed text with what is expected. PNGs are built from a
 * png_picture by png_bytes, BMPs byte by byte by true_colour_bmp. For matched pictures the wanted
 * indices come from expected_index, which works on the colours that went into the file. Most cases
 * go through read_bytes, which captures both output streams, so a stray message fails a test as
 * surely as a wrong pixel. The refusal tests also require an empty block and a single warning
 * line.
 */
#include "picture/image_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/picture_fixtures.h"
#include "support/png_files.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using wadtest::image_of;
using wadtest::png_bytes;
using wadtest::png_picture;
using wadtest::temp_dir;
using wadtest::write_file;
using image = std::vector<unsigned char>;

// Alpha defaults to opaque, so colours can be listed with three values.
struct rgba {
    int r, g, b, a = 255;
};

// read_image of a file, with what it printed on either stream.
struct read_result {
    image_file picture;
    std::string out, err;
};

// Both captures must be ended before the next read, since the test library allows one capture per
// stream at a time.
read_result read_capturing(const std::string& path) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    read_result r;
    r.picture = read_image(path);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

// Writes `bytes` as `name` in `dir` and reads it back with read_image.
read_result read_bytes(const temp_dir& dir, const std::string& name, const std::string& bytes) {
    write_file(dir / name, bytes);
    return read_capturing((dir / name).string());
}

// The palette index a true-colour pixel should become.
unsigned char expected_index(const rgba& p) {
    // The limit lies between 127 and 128: a white pixel with alpha 127 becomes 247, with alpha 128
    // it becomes 4.
    return p.a < 128 ? 247 : wadtest::nearest_game_colour(p.r, p.g, p.b);
}

// Colours to match: palette colours (white at index 168 is a repeat of 4),
// pure cyan, colours next to it, and colours of no palette entry.
const std::vector<rgba> colours = {
    {0, 0, 0},       {255, 255, 255}, {0, 255, 255},   {0, 255, 254}, {1, 255, 255},
    {0, 0, 83},      {79, 0, 0},      {255, 123, 255}, {12, 200, 90}, {200, 13, 170},
    {128, 128, 128}, {3, 250, 10},    {250, 250, 5},   {40, 60, 200}, {255, 0, 1},
};

// `colours` laid out over a width x height picture, with alphas from `alphas`
// in turn.
std::vector<rgba> picture_of_colours(int width, int height, const std::vector<int>& alphas) {
    std::vector<rgba> out;
    // Pixels run row by row, and the two lists repeat at their own lengths. With the 15 colours
    // and six alphas, black gets the first alpha at pixel 0 and the fourth at pixel 15, so colours
    // meet differing alphas. `alphas` must not be empty, as its size is a divisor.
    for (int i = 0; i < width * height; ++i) {
        rgba p = colours[static_cast<std::size_t>(i) % colours.size()];
        p.a = alphas[static_cast<std::size_t>(i) % alphas.size()];
        out.push_back(p);
    }
    return out;
}

// ------------------------------------------------------------ paletted PNGs

TEST(read_image, a_paletted_png_of_the_game_palette_keeps_its_indices) {
    // Indices whose colours repeat an earlier index (168 is white like 4, 240
    // the blue of 207) show that nothing was matched.
    const image game_indices = {0, 168, 4, 190, 240, 247, 255, 45, 208, 224, 191, 1};
    // The low bit depths use widths that don't fill whole bytes: 5 pixels of 4 bits take 20 bits
    // and 3 pixels of 2 bits take 6. The unused bits at the end of a row must not show up as
    // pixels.
    struct {
        const char* what;
        int colours;  // the first this many of the game palette
        int bit_depth;
        int width, height;
        image pixels;
        bool interlaced;
    } cases[] = {
        {"all 256 colours", 256, 8, 4, 3, game_indices, false},
        {"all 256 colours, interlaced", 256, 8, 3, 4, game_indices, true},
        {"the first 200 colours", 200, 8, 5, 1, {168, 190, 191, 4, 199}, false},
        {"16 colours of 4 bits",
         16,
         4,
         5,
         3,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15},
         false},
        {"4 colours of 2 bits", 4, 2, 3, 2, {3, 2, 1, 0, 1, 3}, false},
    };
    temp_dir dir;
    for (const auto& c : cases) {
        png_picture p;
        p.width = c.width;
        p.height = c.height;
        p.colour_type = PNG_COLOR_TYPE_PALETTE;
        p.bit_depth = c.bit_depth;
        // Shortened palettes must still pass for the game's, or white at 168 in the 200-colour
        // case would be matched to 4.
        p.palette = wadtest::game_png_palette(c.colours);
        p.samples.assign(c.pixels.begin(), c.pixels.end());
        p.interlaced = c.interlaced;
        read_result r = read_bytes(dir, "PIC.PNG", png_bytes(p));
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err, "") << c.what;
        EXPECT_EQ(r.picture.block.width, c.width) << c.what;
        EXPECT_EQ(r.picture.block.height, c.height) << c.what;
        // Rows are stored at a multiple of 4 bytes: width 5 gives stride 8, widths 3 and 4 give 4.
        // image_of is compared with width x height values, so the padding doesn't count.
        EXPECT_EQ(r.picture.block.stride, (c.width + 3) / 4 * 4) << c.what;
        EXPECT_EQ(image_of(r.picture.block), c.pixels) << c.what;
        EXPECT_FALSE(r.picture.has_offsets) << c.what;
    }
}

TEST(read_image, a_game_palette_png_keeps_its_indices_with_playpals_black_and_its_trns) {
    // PLAYPAL holds black at 247; a tRNS makes entries 5 and 6 (alpha 0 and
    // 127) see-through and leaves 4 (alpha 128) drawn.
    const image indices = {0, 4, 5, 6, 247, 168, 5, 200};
    // A tRNS list may be shorter than the palette, and entries past its end are opaque. The last
    // case gives six alphas, so index 5 becomes 247 while index 6 stays as it is.
    struct {
        const char* what;
        bool black_247;
        std::vector<png_byte> alpha;
        image want;
    } cases[] = {
        {"PLAYPAL's black at 247", true, {}, indices},
        {"tRNS", false, {255, 255, 255, 255, 128, 0, 127}, {0, 4, 247, 247, 247, 168, 247, 200}},
        {"PLAYPAL and tRNS",
         true,
         {255, 255, 255, 255, 255, 0},
         {0, 4, 247, 6, 247, 168, 247, 200}},
    };
    temp_dir dir;
    for (const auto& c : cases) {
        png_picture p;
        p.width = 4;
        p.height = 2;
        p.colour_type = PNG_COLOR_TYPE_PALETTE;
        p.palette = wadtest::game_png_palette();
        // The black at this entry must neither turn the picture into one to be matched nor make
        // its pixels black: index 247 stays 247.
        if (c.black_247) p.palette[247] = {0, 0, 0};
        p.palette_alpha = c.alpha;
        p.samples.assign(indices.begin(), indices.end());
        read_result r = read_bytes(dir, "PIC.PNG", png_bytes(p));
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(image_of(r.picture.block), c.want) << c.what;
    }
}

// ------------------------------------------------------------ other PNGs

TEST(read_image, other_pngs_are_matched_to_the_nearest_game_colours) {
    const std::vector<int> opaque = {255};
    // Holds both sides of the limit of 128 as well as the extremes, in an order that mixes
    // see-through and drawn pixels along a row.
    const std::vector<int> alphas = {255, 0, 127, 128, 200, 1};
    struct {
        const char* what;
        int colour_type;
        int bit_depth;
        int width, height;
        std::vector<rgba> pixels;  // grey pictures take the red value
        std::optional<rgba> transparent;
        bool interlaced = false;
    } cases[] = {
        {"RGB", PNG_COLOR_TYPE_RGB, 8, 5, 3, picture_of_colours(5, 3, opaque), {}},
        {"RGB of 16 bits", PNG_COLOR_TYPE_RGB, 16, 3, 5, picture_of_colours(3, 5, opaque), {}},
        {"RGB, interlaced",
         PNG_COLOR_TYPE_RGB,
         8,
         9,
         9,
         picture_of_colours(9, 9, opaque),
         {},
         true},
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, 5, 6, picture_of_colours(5, 6, alphas), {}},
        {"RGBA of 16 bits",
         PNG_COLOR_TYPE_RGB_ALPHA,
         16,
         6,
         5,
         picture_of_colours(6, 5, alphas),
         {}},
        {"RGB with a tRNS colour", PNG_COLOR_TYPE_RGB, 8, 5, 3, picture_of_colours(5, 3, opaque),
         rgba{12, 200, 90}},
        {"RGB of 16 bits with a tRNS colour", PNG_COLOR_TYPE_RGB, 16, 5, 3,
         picture_of_colours(5, 3, opaque), rgba{255, 255, 255}},
        {"grey",
         PNG_COLOR_TYPE_GRAY,
         8,
         6,
         1,
         {{0, 0, 0},
          {17, 17, 17},
          {100, 100, 100},
          {128, 128, 128},
          {201, 201, 201},
          {255, 255, 255}},
         {}},
        {"grey of 16 bits",
         PNG_COLOR_TYPE_GRAY,
         16,
         3,
         2,
         {{0, 0, 0}, {33, 33, 33}, {99, 99, 99}, {160, 160, 160}, {230, 230, 230}, {255, 255, 255}},
         {}},
        {"grey with a tRNS grey",
         PNG_COLOR_TYPE_GRAY,
         8,
         4,
         1,
         {{50, 50, 50}, {51, 51, 51}, {49, 49, 49}, {50, 50, 50}},
         rgba{50, 50, 50}},
        {"grey and alpha",
         PNG_COLOR_TYPE_GRAY_ALPHA,
         8,
         4,
         1,
         {{10, 10, 10, 0}, {90, 90, 90, 127}, {170, 170, 170, 128}, {250, 250, 250, 255}},
         {}},
    };
    temp_dir dir;
    for (const auto& c : cases) {
        png_picture p;
        p.width = c.width;
        p.height = c.height;
        p.colour_type = c.colour_type;
        p.bit_depth = c.bit_depth;
        p.interlaced = c.interlaced;
        // 16-bit samples of v * 257 scale back to v exactly.
        const unsigned scale = c.bit_depth == 16 ? 257 : 1;
        image want;
        for (const rgba& px : c.pixels) {
            // The PNG colour type is a set of bits. Grey and grey with alpha lack the colour bit
            // and take one sample for the shade; the other types here take three.
            const bool grey = !(c.colour_type & PNG_COLOR_MASK_COLOR);
            const bool alpha = c.colour_type & PNG_COLOR_MASK_ALPHA;
            for (int v : grey ? std::vector<int>{px.r} : std::vector<int>{px.r, px.g, px.b})
                p.samples.push_back(static_cast<unsigned>(v) * scale);
            // Alpha comes last among a pixel's samples, scaled to 16 bits like the others.
            if (alpha) p.samples.push_back(static_cast<unsigned>(px.a) * scale);
            // The colour a reader gets from the file: grey spreads over all three channels, and a
            // type without alpha is opaque whatever px.a says.
            const rgba seen = grey ? rgba{px.r, px.r, px.r, alpha ? px.a : 255}
                                   : rgba{px.r, px.g, px.b, alpha ? px.a : 255};
            // A tRNS colour is compared exactly, before any matching. In the grey case 50 becomes
            // 247, while 49 and 51 are matched as usual although they differ by only 1.
            const bool keyed = c.transparent && seen.r == c.transparent->r &&
                               (grey || (seen.g == c.transparent->g && seen.b == c.transparent->b));
            want.push_back(keyed ? 247 : expected_index(seen));
        }
        if (c.transparent) {
            // Grey files use the gray field and RGB files the other three, so filling all of them
            // serves both. The values need the same scale as the samples, because a tRNS colour is
            // given at the file's own bit depth.
            png_color_16 t{};
            t.red = static_cast<png_uint_16>(c.transparent->r * static_cast<int>(scale));
            t.green = static_cast<png_uint_16>(c.transparent->g * static_cast<int>(scale));
            t.blue = static_cast<png_uint_16>(c.transparent->b * static_cast<int>(scale));
            t.gray = t.red;
            p.transparent_colour = t;
        }
        read_result r = read_bytes(dir, "PIC.PNG", png_bytes(p));
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err, "") << c.what;
        EXPECT_EQ(r.picture.block.width, c.width) << c.what;
        EXPECT_EQ(r.picture.block.height, c.height) << c.what;
        EXPECT_EQ(image_of(r.picture.block), want) << c.what;
    }
}

TEST(read_image, a_paletted_png_of_another_palette_is_matched_colour_by_colour) {
    // Entry 1 is white, which the game palette has at 4 and 168; entry 2 is
    // pure cyan and entry 3 next to it.  By tRNS entries 5 and 6 (alpha 0 and
    // 127) are see-through and entry 4 (alpha 128) is not.
    const std::vector<png_color> palette = {{12, 200, 90}, {255, 255, 255}, {0, 255, 255},
                                            {0, 255, 254}, {79, 0, 0},      {255, 0, 0},
                                            {200, 13, 170}};
    const std::vector<png_byte> alpha = {255, 255, 255, 255, 128, 0, 127};
    const image indices = {0, 1, 2, 3, 4, 5, 6, 6, 5, 1, 0, 2};
    // The same file is read with and without tRNS, so entries 5 and 6 are matched by colour in one
    // case and become 247 in the other.
    struct {
        const char* what;
        bool with_alpha;
    } cases[] = {{"no tRNS", false}, {"tRNS", true}};
    temp_dir dir;
    for (const auto& c : cases) {
        png_picture p;
        p.width = 4;
        p.height = 3;
        p.colour_type = PNG_COLOR_TYPE_PALETTE;
        p.palette = palette;
        if (c.with_alpha) p.palette_alpha = alpha;
        p.samples.assign(indices.begin(), indices.end());
        image want;
        for (unsigned char i : indices) {
            const png_color& e = palette[i];
            // Without tRNS each entry counts as opaque. With it, entry 4 has alpha 128 and is
            // still matched by its colour.
            want.push_back(expected_index({e.red, e.green, e.blue, c.with_alpha ? alpha[i] : 255}));
        }
        read_result r = read_bytes(dir, "PIC.PNG", png_bytes(p));
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(image_of(r.picture.block), want) << c.what;
        // Guards the direct indexing below. With width 4 the stride is 4 as well, so the 3 rows
        // hold 12 bytes without padding and pixels[1] is the second pixel.
        ASSERT_EQ(r.picture.block.pixels.size(), 12u) << c.what;
        EXPECT_EQ(r.picture.block.pixels[1], 4) << c.what;  // the first white
        EXPECT_EQ(r.picture.block.pixels[2], 247) << c.what;
        EXPECT_NE(r.picture.block.pixels[3], 247) << c.what;
    }
}

TEST(read_image, a_grab_chunk_gives_the_offsets) {
    // A grAb chunk holds two 32-bit numbers, so only a length of 8 is accepted; 4 and 12 are
    // passed over without a warning and the picture is still read. One case puts the chunk behind
    // the pixel data, so a reader can't stop looking for it once the pixels are done.
    struct {
        std::optional<std::pair<int32_t, int32_t>> grab;
        bool after_pixels;
        std::size_t length;
        bool read;
    } cases[] = {
        {std::pair{5, 7}, false, 8, true},   {std::pair{-3, -20}, false, 8, true},
        {std::pair{0, 0}, false, 8, true},   {std::pair{-32768, 32767}, false, 8, true},
        {std::pair{12, -1}, true, 8, true},  {std::nullopt, false, 8, false},
        {std::pair{5, 7}, false, 4, false},  // malformed: ignored
        {std::pair{5, 7}, false, 12, false},
    };
    temp_dir dir;
    for (const auto& c : cases) {
        png_picture p;
        p.width = 2;
        p.height = 2;
        // Four RGB pixels: black, white, dark blue and dark red. The blue stands at 207 and again
        // at 240, and the match takes the first.
        p.samples = {0, 0, 0, 255, 255, 255, 0, 0, 83, 79, 0, 0};
        p.grab = c.grab;
        p.grab_after_pixels = c.after_pixels;
        p.grab_length = c.length;
        read_result r = read_bytes(dir, "PIC.PNG", png_bytes(p));
        const std::string what = c.grab ? std::to_string(c.grab->first) + "," +
                                              std::to_string(c.grab->second) + " in " +
                                              std::to_string(c.length) + " bytes"
                                        : "no grAb";
        EXPECT_EQ(r.out, "") << what;
        EXPECT_EQ(image_of(r.picture.block), (image{0, 4, 207, 45})) << what;
        EXPECT_EQ(r.picture.has_offsets, c.read) << what;
        // The cases with `read` set all have a grab value, so it can be dereferenced here.
        if (c.read) {
            EXPECT_EQ(r.picture.left, c.grab->first) << what;
            EXPECT_EQ(r.picture.top, c.grab->second) << what;
        }
    }
}

// ------------------------------------------------------------ true-colour BMPs

// An uncompressed BMP of 24 or 32 bits: blue, green, red (and a fourth byte)
// per pixel, rows padded to 4 bytes, bottom row first unless `top_down`.
std::string true_colour_bmp(int width, int height, int bits, bool top_down,
                            const std::vector<rgba>& pixels) {
    const int bytes = bits / 8;
    // Rounds a row up to 4 bytes: 3 pixels of 24 bits are 9 bytes and take 12, 5 pixels are 15 and
    // take 16. Rows of 32 bits never need padding.
    const int32_t row = (width * bytes + 3) / 4 * 4;
    // The pixels follow the 14-byte file header and the 40-byte info header directly, at byte 54,
    // as true colour needs no palette.
    const int32_t data_offset = 14 + 40;
    std::string out = "BM";
    wadtest::put32(out, data_offset + row * height);
    wadtest::put32(out, 0);
    wadtest::put32(out, data_offset);
    wadtest::put32(out, 40);
    wadtest::put32(out, width);
    // A negative height is how a BMP says that its top row comes first.
    wadtest::put32(out, top_down ? -height : height);
    wadtest::put16(out, 1);
    wadtest::put16(out, static_cast<int16_t>(bits));
    // The rest of the info header: no compression, the size of the pixel data, the resolution
    // across and down, and two colour counts of 0.
    for (int32_t v : {0, row * height, 2835, 2835, 0, 0}) wadtest::put32(out, v);
    for (int i = 0; i < height; ++i) {
        // `pixels` starts at the top row, so a bottom-up file of 5 rows begins with y = 4.
        const int y = top_down ? i : height - 1 - i;
        std::string r;
        for (int x = 0; x < width; ++x) {
            const rgba& p = pixels[static_cast<std::size_t>(y * width + x)];
            r += {char(p.b), char(p.g), char(p.r)};
            if (bytes == 4) r += char(p.a);
        }
        // Fills the row with zeros up to its padded length, without which each later row would be
        // read from the wrong place.
        r.resize(static_cast<std::size_t>(row), '\0');
        out += r;
    }
    return out;
}

TEST(read_image, true_colour_bmps_are_matched_to_the_nearest_game_colours) {
    // A fourth byte of 0 has two meanings. If it is 0 in every pixel, the file has no alpha and is
    // opaque; if some pixel has another value, 0 means see-through.
    const std::vector<int> no_alpha = {0};
    const std::vector<int> alphas = {255, 0, 127, 128, 200, 1};
    struct {
        const char* what;
        int bits;
        bool top_down;
        int width, height;
        std::vector<int> fourth_bytes;
    } cases[] = {
        {"24 bits, bottom row first", 24, false, 3, 5, {255}},
        {"24 bits, top row first", 24, true, 5, 3, {255}},
        {"32 bits, every fourth byte 0: opaque", 32, false, 3, 5, no_alpha},
        {"32 bits, top row first, fourth bytes 0: opaque", 32, true, 5, 3, no_alpha},
        {"32 bits of alpha, bottom row first", 32, false, 3, 5, alphas},
        {"32 bits of alpha, top row first", 32, true, 6, 2, alphas},
    };
    temp_dir dir;
    for (const auto& c : cases) {
        std::vector<rgba> pixels = picture_of_colours(c.width, c.height, c.fourth_bytes);
        // In the cases with `alphas` the second pixel has a fourth byte of 0 and should become
        // 247, while under no_alpha the same byte leaves it opaque. The 24-bit files have no
        // fourth byte at all.
        const bool alpha = c.bits == 32 && c.fourth_bytes != no_alpha;
        image want;
        for (rgba p : pixels) want.push_back(expected_index({p.r, p.g, p.b, alpha ? p.a : 255}));
        read_result r = read_bytes(dir, "PIC.BMP",
                                   true_colour_bmp(c.width, c.height, c.bits, c.top_down, pixels));
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.picture.block.width, c.width) << c.what;
        EXPECT_EQ(r.picture.block.height, c.height) << c.what;
        EXPECT_EQ(r.picture.block.stride, (c.width + 3) / 4 * 4) << c.what;
        EXPECT_EQ(image_of(r.picture.block), want) << c.what;
        EXPECT_FALSE(r.picture.has_offsets) << c.what;
    }
}

// ------------------------------------------------------------ told by contents

TEST(read_image, the_first_bytes_decide_the_format_not_the_name) {
    png_picture p;
    p.width = 2;
    p.height = 1;
    p.samples = {255, 255, 255, 0, 255, 255};
    // The same white and cyan as in the PNG's samples, so that both formats must give the indices
    // 4 and 247.
    const std::vector<rgba> pixels = {{255, 255, 255}, {0, 255, 255}};
    // The misleading names pair each format with the other's extension; the remaining two have one
    // that says nothing, or none.
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"PIC.BMP", png_bytes(p)},
        {"PIC.DAT", png_bytes(p)},
        {"PIC.PNG", true_colour_bmp(2, 1, 24, false, pixels)},
        {"PIC", true_colour_bmp(2, 1, 24, false, pixels)},
    };
    temp_dir dir;
    for (const auto& c : cases) {
        read_result r = read_bytes(dir, c.name, c.bytes);
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(image_of(r.picture.block), (image{4, 247})) << c.name;
    }
}

// ------------------------------------------------------------ refusals

TEST(read_image, a_truncated_png_gives_one_warning_and_no_picture) {
    png_picture p;
    p.width = 40;
    p.height = 30;
    // Noise, so that most of the file is pixel data.
    uint32_t noise = 1;
    for (int i = 0; i < 40 * 30 * 3; ++i) {
        noise = noise * 1103515245u + 12345u;
        p.samples.push_back(noise >> 16 & 0xFF);
    }
    const std::string whole = png_bytes(p);
    // Cut behind the signature, inside the header, inside the pixels and in
    // the closing chunk.
    const std::size_t cuts[] = {8, 20, whole.size() / 2, whole.size() - 6};
    temp_dir dir;
    const std::string path = (dir / "CUT.PNG").string();
    for (std::size_t cut : cuts) {
        read_result r = read_bytes(dir, "CUT.PNG", whole.substr(0, cut));
        EXPECT_EQ(r.out, "Warning: " + path + " is not a usable PNG file: the file ends early\n")
            << cut << " bytes";
        EXPECT_EQ(r.err, "") << cut << " bytes";
        // Rows decoded before the cut must not be handed out as part of a picture.
        EXPECT_EQ(r.picture.block.stride, 0) << cut << " bytes";
        EXPECT_TRUE(r.picture.block.pixels.empty()) << cut << " bytes";
    }
}

TEST(read_image, a_damaged_png_gives_one_warning_and_no_picture) {
    png_picture p;
    p.width = 4;
    p.height = 4;
    p.samples.assign(4 * 4 * 3, 90);
    std::string bytes = png_bytes(p);
    // The signature takes 8 bytes, the chunk's length and type 4 each and the header data 13, so
    // the checksum starts at byte 29. The header's values themselves stay intact.
    bytes[29] = static_cast<char>(bytes[29] ^ 0x55);  // the header's checksum
    temp_dir dir;
    const std::string path = (dir / "BAD.PNG").string();
    read_result r = read_bytes(dir, "BAD.PNG", bytes);
    const std::string prefix = "Warning: " + path + " is not a usable PNG file: ";
    // Only the start of the message is compared, which leaves the wording of the reason open.
    EXPECT_TRUE(r.out.starts_with(prefix)) << r.out;
    // The 1 is for the newline, so the reason must have at least one character.
    EXPECT_GT(r.out.size(), prefix.size() + 1) << r.out;  // a reason is given
    // The first newline is also the last character, so exactly one line was printed.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.picture.block.stride, 0);
}

TEST(read_image, a_png_wider_than_a_picture_can_be_is_refused_with_one_warning) {
    temp_dir dir;
    // The limit is the largest signed 16-bit number: 32767 is read in full and 32768, one more, is
    // refused.
    struct {
        int width;
        bool usable;
    } cases[] = {{32767, true}, {32768, false}, {40000, false}};
    for (const auto& c : cases) {
        png_picture p;
        p.width = c.width;
        p.height = 1;
        p.colour_type = PNG_COLOR_TYPE_GRAY;
        // Zero samples are black, so the wide picture should come out as index 0 throughout.
        p.samples.assign(static_cast<std::size_t>(c.width), 0);
        const std::string path = (dir / "WIDE.PNG").string();
        read_result r = read_bytes(dir, "WIDE.PNG", png_bytes(p));
        EXPECT_EQ(r.err, "") << c.width;
        if (c.usable) {
            EXPECT_EQ(r.out, "") << c.width;
            EXPECT_EQ(r.picture.block.width, c.width);
            // The stride of this row is 32768, one byte more than its width, and image_of must
            // leave that byte out.
            EXPECT_EQ(image_of(r.picture.block), image(static_cast<std::size_t>(c.width), 0));
        } else {
            const std::string prefix = "Warning: " + path + " is not a usable PNG file: ";
            EXPECT_TRUE(r.out.starts_with(prefix)) << r.out;
            EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
            EXPECT_EQ(r.picture.block.stride, 0) << c.width;
        }
    }
}

TEST(read_image, a_file_that_is_neither_bmp_nor_png_is_refused) {
    png_picture p;
    p.samples = {1, 2, 3};
    const std::string png = png_bytes(p);
    // Each of these is stored under a .BMP name, which must not help it. Two bytes are the fewest
    // that this refusal covers.
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"text", "hello, world\n"},
        {"a GIF", std::string("GIF89a\x01\x00\x01\x00", 10)},
        {"a PNG signature with one byte wrong", "\x89PNG\r\n\x1a\x0b" + png.substr(8)},
        {"two bytes", "PK"},
    };
    temp_dir dir;
    const std::string path = (dir / "ODD.BMP").string();
    for (const auto& c : cases) {
        read_result r = read_bytes(dir, "ODD.BMP", c.bytes);
        EXPECT_EQ(r.out, "Warning: " + path +
                             " is not a usable picture: it is neither a BMP nor a PNG file\n")
            << c.what;
        EXPECT_EQ(r.err, "") << c.what;
        EXPECT_EQ(r.picture.block.stride, 0) << c.what;
    }
}

TEST(read_image, tells_a_missing_or_unreadable_file_from_one_read_and_prints_nothing_for_it) {
    // The block is empty in all three cases, so `file` is what tells a caller whether a warning
    // has been printed already.
    struct {
        const char* what;
        const char* name;
        file_state state;
        bool warned;  // the file was read and its warning printed
    } cases[] = {
        {"no such file", "NONE.PNG", file_state::not_found, false},
        {"a directory", "DIR.BMP", file_state::unreadable, false},
        {"read, but no picture", "ODD.BMP", file_state::read, true},
    };
    for (const auto& c : cases) {
        temp_dir dir;
        // A directory exists but can't be read as a file, whatever permissions the test runs with.
        fs::create_directory(dir / "DIR.BMP");
        write_file(dir / "ODD.BMP", "neither");
        read_result r = read_capturing((dir / c.name).string());
        EXPECT_EQ(r.picture.file, c.state) << c.what;
        EXPECT_EQ(r.picture.block.stride, 0) << c.what;
        EXPECT_EQ(r.out.empty(), !c.warned) << c.what << ": " << r.out;
        EXPECT_EQ(r.err, "") << c.what;
    }
}

}  // namespace
}  // namespace tav
