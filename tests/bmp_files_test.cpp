// End to end: control files whose pictures are BMP files of every kind the
// compiler reads (paletted at 1, 4 and 8 bits, run-length compressed, in the
// game palette or another), compiled by the built tav, and the picture lumps
// read back independently; and the offsets a line writes against a PNG's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/control_dir.h"
#include "support/picture_decoder.h"
#include "support/png_files.h"
#include "support/resource_files.h"
#include "support/wad_builder.h"

namespace {

using wadtest::bmp_bytes;
using wadtest::bmp_fields;
using wadtest::byte_string;
using wadtest::contains;
using wadtest::control_dir;
using wadtest::names_of;
using wadtest::packed_row;
using wadtest::parsed_wad;
using wadtest::picture_of;
using names = std::vector<std::string>;
using image = std::vector<unsigned char>;

constexpr unsigned char t = 247;  // where the picture has no pixel

// One sprite's BMP file and the palette indices its lump must hold.
struct sprite_case {
    const char* lump;
    const char* what;
    // Rows stand here in file order, so a bottom-up file lists its bottom row first, the reverse
    // of want. The cases leave out the height when it is 2 and the bits when they are 8.
    bmp_fields file;
    image want;  // top row first
};

// Compiles the sprites of `cases` from SPRITES\NAME.BMP and checks every
// lump's size and pixels.
void expect_sprites(const std::vector<sprite_case>& cases) {
    // All sprites go through one compile, each on a control line of its own without offsets. One
    // broken case therefore fails the whole group at the exit code, and r.out tells why.
    std::string control = "[SPRITES]\n";
    for (const sprite_case& c : cases) control += std::string(c.lump) + "\n";
    control_dir d(control);
    for (const sprite_case& c : cases)
        d.put(std::string("SPRITES/") + c.lump + ".BMP", bmp_bytes(c.file));
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // Correct pixels aren't enough: none of these files may cause a warning.
    EXPECT_FALSE(contains(r.out, "Warning")) << r.out;
    parsed_wad w = d.wad();
    // The sprites must come out in the control file's order, between the two markers that the
    // compiler adds by itself.
    names want_names = {"SS_START"};
    for (const sprite_case& c : cases) want_names.push_back(c.lump);
    want_names.push_back("SS_END");
    EXPECT_EQ(names_of(w), want_names);
    for (const sprite_case& c : cases) {
        wadtest::decoded_picture p = picture_of(w, c.lump);
        // A negative height in a BMP means that its rows are stored top-down. The lump's height is
        // the absolute value, so -2 gives 2.
        const int height = c.file.height < 0 ? -c.file.height : c.file.height;
        EXPECT_EQ(p.width, c.file.width) << c.what;
        EXPECT_EQ(p.height, height) << c.what;
        EXPECT_EQ(p.pixels, c.want) << c.what;
    }
}

TEST(bmp_compile, a_bmp_in_another_palette_order_is_matched_colour_by_colour) {
    // The file's colour table: blue, cyan, red, green, as an image program
    // orders the colours it finds.  Top row red, green, blue, cyan; bottom
    // row green, red, cyan, blue.
    const std::vector<tav::rgb_colour> theirs = {
        {0, 0, 255}, {0, 255, 255}, {255, 0, 0}, {0, 255, 0}};
    // Indices into the file's own table: 2, 3, 0, 1 reads red, green, blue, cyan. They differ from
    // the game palette's indices for these colours, so keeping them unmatched would show.
    const std::vector<int> top = {2, 3, 0, 1}, bottom = {3, 2, 1, 0};
    const unsigned char red = wadtest::nearest_game_colour(255, 0, 0);
    const unsigned char green = wadtest::nearest_game_colour(0, 255, 0);
    const unsigned char blue = wadtest::nearest_game_colour(0, 0, 255);
    // The expected indices come from a helper, so two of them are pinned to known numbers. A
    // helper that picked wrong colours would otherwise go unnoticed.
    ASSERT_EQ(red, 176);
    ASSERT_EQ(blue, 200);
    // Cyan, the colour 0, 255, 255, becomes transparent, so t stands at the end of the top row and
    // third in the bottom row.
    const image want = {red, green, blue, t, green, red, t, blue};
    // A full table whose other entries are black, as a BMP3 writer fills it.
    std::vector<tav::rgb_colour> padded = theirs;
    padded.resize(256, {0, 0, 0});

    // One picture stored five ways, then one of two colours. In the RLE8 data, 0, 4 announces four
    // stored pixels 3, 2, 1, 0, the bottom row; 0, 0 ends the row; four runs of one pixel give 2,
    // 3, 0, 1; and 0, 1 ends the bitmap. In the RLE4 data each byte holds two pixels, so 0x32,
    // 0x10 is the same bottom row, and a run of 2 with 0x23 gives 2, 3. In the 1-bit case the
    // table is red, blue, so the bits 0, 1, 1, 0 read red, blue, blue, red.
    std::vector<sprite_case> cases = {
        {"TROOA1",
         "8 bits, 4 colours",
         {.width = 4,
          .palette_entries = 4,
          .colours = theirs,
          .colours_used = 4,
          .rows = {packed_row(bottom, 8), packed_row(top, 8)}},
         want},
        {"TROOB1",
         "8 bits, 256 colours",
         {.width = 4, .colours = padded, .rows = {packed_row(bottom, 8), packed_row(top, 8)}},
         want},
        {"TROOC1",
         "RLE8",
         {.width = 4,
          .compression = 1,
          .palette_entries = 4,
          .colours = theirs,
          .rows = {byte_string({0, 4, 3, 2, 1, 0, 0, 0, 1, 2, 1, 3, 1, 0, 1, 1, 0, 0, 0, 1})}},
         want},
        {"TROOD1",
         "4 bits",
         {.width = 4,
          .bits = 4,
          .palette_entries = 16,
          .colours = padded,
          .rows = {packed_row(bottom, 4), packed_row(top, 4)}},
         want},
        {"TROOE1",
         "RLE4",
         {.width = 4,
          .bits = 4,
          .compression = 2,
          .palette_entries = 4,
          .colours = theirs,
          .rows = {byte_string({0, 4, 0x32, 0x10, 0, 0, 2, 0x23, 2, 0x01, 0, 1})}},
         want},
        {"TROOF1",
         "1 bit, red and blue",
         {.width = 4,
          .bits = 1,
          .palette_entries = 2,
          .colours = {{255, 0, 0}, {0, 0, 255}},
          .rows = {packed_row({1, 0, 0, 1}, 1), packed_row({0, 1, 1, 0}, 1)}},
         {red, blue, blue, red, blue, red, red, blue}},
    };
    expect_sprites(cases);
}

TEST(bmp_compile, bmps_of_1_4_and_8_bits_compressed_or_not_keep_the_game_palettes_indices) {
    // 168 repeats the white of 4 and 247 is transparent: the indices are kept,
    // not matched.  Pixels a compressed file skips are transparent.
    const std::vector<int> top4 = {15, 0, 3, 12, 9}, bottom4 = {1, 2, 4, 8, 7};
    // Nine pixels of 1 bit run one bit into a second byte.
    const std::vector<int> top1 = {1, 0, 0, 1, 1, 0, 1, 1, 1},
                           bottom1 = {0, 1, 1, 1, 0, 0, 0, 0, 1};
    // Joins two rows, the top one first. The bottom-up and top-down files of a depth list their
    // rows in opposite order, yet both must give this same image.
    auto image_of = [](const std::vector<int>& a, const std::vector<int>& b) {
        image out(a.begin(), a.end());
        out.insert(out.end(), b.begin(), b.end());
        return out;
    };
    // TROOA1 ends its bottom row after three pixels, which leaves two transparent, and its five
    // stored pixels are followed by a filler byte to an even length. In TROOB1, after two pixels
    // of 45, the code 0, 2, 1, 1 moves one right and one up, so 176 lands in column 3 of the
    // middle row. TROOH1 has rows of 4 pixels for a width of 3, and the extra one is dropped
    // without a warning. In TROOC1 a run of 5 with 0x12 alternates 1, 2, 1, 2, 1.
    std::vector<sprite_case> cases = {
        {"TROOA1",
         "RLE8 runs, stored pixels, a row ended early",
         {.width = 5,
          .compression = 1,
          .rows = {byte_string({3, 168, 0, 0, 0, 5, 4, 247, 100, 200, 1, 0, 0, 1})}},
         {4, 247, 100, 200, 1, 168, 168, 168, t, t}},
        {"TROOB1",
         "RLE8 a move and an early end",
         {.width = 4,
          .height = 3,
          .compression = 1,
          .rows = {byte_string({2, 45, 0, 2, 1, 1, 1, 176, 0, 1})}},
         {t, t, t, t, t, t, t, 176, 45, 45, t, t}},
        {"TROOH1",
         "RLE8 of whole stored rows, as ImageMagick writes an odd width",
         {.width = 3,
          .compression = 1,
          .rows = {byte_string({4, 9, 0, 0, 2, 100, 2, 0, 0, 0, 0, 1})}},
         {100, 100, 0, 9, 9, 9}},
        {"TROOC1",
         "RLE4",
         {.width = 5,
          .bits = 4,
          .compression = 2,
          .palette_entries = 16,
          .rows = {byte_string({5, 0x12, 0, 0, 0, 3, 0xF0, 0x30, 1, 0xC9, 0, 1})}},
         {15, 0, 3, 12, t, 1, 2, 1, 2, 1}},
        {"TROOD1",
         "4 bits, bottom-up",
         {.width = 5,
          .bits = 4,
          .palette_entries = 16,
          .rows = {packed_row(bottom4, 4), packed_row(top4, 4)}},
         image_of(top4, bottom4)},
        {"TROOE1",
         "4 bits, top-down",
         {.width = 5,
          .height = -2,
          .bits = 4,
          .palette_entries = 16,
          .rows = {packed_row(top4, 4), packed_row(bottom4, 4)}},
         image_of(top4, bottom4)},
        {"TROOF1",
         "1 bit, bottom-up",
         {.width = 9,
          .bits = 1,
          .palette_entries = 2,
          .rows = {packed_row(bottom1, 1), packed_row(top1, 1)}},
         image_of(top1, bottom1)},
        {"TROOG1",
         "1 bit, top-down",
         {.width = 9,
          .height = -2,
          .bits = 1,
          .palette_entries = 2,
          .rows = {packed_row(top1, 1), packed_row(bottom1, 1)}},
         image_of(top1, bottom1)},
    };
    expect_sprites(cases);
}

TEST(bmp_compile, a_damaged_compressed_bmp_is_reported_once_and_makes_no_lump) {
    // These texts must equal the compiler's own wording, as the whole warning line is compared
    // further down.
    const std::string past_row = "a compressed run goes past the end of a row";
    const std::string past_picture = "a compressed run goes past the end of the picture";
    const std::string ends_early = "its compressed pixels end before the end-of-bitmap code";
    // A and B put 6 pixels into a row of 4, B after three stored ones. C ends both rows and then
    // draws on a third. D moves 5 to the right, which counts as leaving the picture, not the row.
    // E fills both rows but has no end code. F announces four stored 4-bit pixels, two bytes, and
    // has only one.
    struct {
        const char* lump;
        int bits;
        std::string data;  // for a picture of 4 x 2
        std::string reason;
    } cases[] = {
        {"TROOA1", 8, byte_string({6, 1, 0, 1}), past_row},
        {"TROOB1", 4, byte_string({0, 3, 0x12, 0x30, 6, 0x45, 0, 1}), past_row},
        {"TROOC1", 8, byte_string({0, 0, 0, 0, 2, 9, 0, 1}), past_picture},
        {"TROOD1", 8, byte_string({0, 2, 5, 0, 0, 1}), past_picture},
        {"TROOE1", 8, byte_string({4, 1, 0, 0, 4, 2}), ends_early},
        {"TROOF1", 4, byte_string({0, 4, 0x12}), ends_early},
    };
    std::string control = "[SPRITES]\n";
    for (const auto& c : cases) control += std::string(c.lump) + "\n";
    control += "TROOG1\n";  // whole: the compile goes on past the damaged ones
    control_dir d(control);
    // The bit depth also picks the compression: 1 is RLE8 and 2 is RLE4.
    for (const auto& c : cases)
        d.put(std::string("SPRITES/") + c.lump + ".BMP",
              bmp_bytes({.width = 4,
                         .bits = c.bits,
                         .compression = c.bits == 8 ? 1u : 2u,
                         .rows = {c.data}}));
    d.put(
        "SPRITES/TROOG1.BMP",
        bmp_bytes({.width = 4, .compression = 1, .rows = {byte_string({4, 9, 0, 0, 4, 8, 0, 1})}}));
    auto r = d.run();
    // A damaged picture only causes a warning, so the compile still succeeds and writes the WAD.
    ASSERT_EQ(r.exit_code, 0) << r.out;
    for (const auto& c : cases) {
        const std::string warning = std::string("Warning: SPRITES\\") + c.lump +
                                    ".BMP is not a usable BMP: " + c.reason + "\n";
        // The search text goes without its newline, as it is looked for within single lines. The
        // check after this one includes the newline, so nothing may follow the reason.
        EXPECT_EQ(wadtest::lines_with(r.out, warning.substr(0, warning.size() - 1)), 1u)
            << c.lump << ":\n"
            << r.out;
        EXPECT_TRUE(contains(r.out, warning)) << r.out;
    }
    // The total equals the number of damaged files, so the sound TROOG1 is not reported and no
    // file is reported for a second reason.
    EXPECT_EQ(wadtest::lines_with(r.out, "is not a usable BMP"), std::size(cases)) << r.out;
    parsed_wad w = d.wad();
    // A damaged sprite leaves no entry at all, not even an empty one.
    EXPECT_EQ(names_of(w), (names{"SS_START", "TROOG1", "SS_END"}));
    // The file stores its bottom row of 9s first, so the 8s come out on top.
    EXPECT_EQ(picture_of(w, "TROOG1").pixels, (image{8, 8, 8, 8, 9, 9, 9, 9}));
}

TEST(bmp_compile, offsets_written_on_the_line_win_over_a_pngs_grab_chunk) {
    // Every picture's grAb chunk says 8, 14.
    control_dir d(
        "[SPRITES]\n"
        "STIMA0 0 0 (sprites)\n"
        "STIMB0 (sprites)\n"
        "STIMC0 0 (sprites)\n"
        "STIMD0 -3 5 (sprites)\n"
        "[GRAPHICS]\n"
        "M_DOOM 0 0\n"
        "M_SKULL1\n");
    // A line without numbers takes the chunk's 8, 14. One number is enough to set the chunk aside:
    // STIMC0 gives only a left offset of 0, and its top becomes 0, not 14. Zeros written out count
    // as offsets too, as for STIMA0 and M_DOOM. The lines that name (sprites) take their files
    // from that directory, the others from the section's own.
    struct {
        const char* lump;
        const char* file;
        int left, top;
    } cases[] = {
        {"STIMA0", "sprites/STIMA0.PNG", 0, 0},  {"STIMB0", "sprites/STIMB0.PNG", 8, 14},
        {"STIMC0", "sprites/STIMC0.PNG", 0, 0},  {"STIMD0", "sprites/STIMD0.PNG", -3, 5},
        {"M_DOOM", "GRAPHICS/M_DOOM.PNG", 0, 0}, {"M_SKULL1", "GRAPHICS/M_SKULL1.PNG", 8, 14},
    };
    wadtest::png_picture p;
    p.width = 3;
    p.height = 2;
    p.colour_type = PNG_COLOR_TYPE_PALETTE;
    p.palette = wadtest::game_png_palette();
    p.samples = {1, 2, 3, 4, 5, 6};
    // Both values differ from zero and from every offset written in the control file, so it is
    // clear which source an offset came from.
    p.grab = std::pair{8, 14};
    const std::string png = wadtest::png_bytes(p);
    for (const auto& c : cases) d.put(c.file, png);
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_FALSE(contains(r.out, "Warning")) << r.out;
    parsed_wad w = d.wad();
    for (const auto& c : cases) {
        const std::string& lump = wadtest::required(w, c.lump);
        // The picture header holds four 16-bit numbers, with the left offset at byte 4 and the top
        // offset at byte 6. Both reads need at least 8 bytes.
        ASSERT_GE(lump.size(), 8u) << c.lump;
        EXPECT_EQ(wadtest::get16(lump, 4), c.left) << c.lump;
        EXPECT_EQ(wadtest::get16(lump, 6), c.top) << c.lump;
        // The samples are indices into the game palette and must come through unchanged, whichever
        // offsets are used.
        EXPECT_EQ(picture_of(w, c.lump).pixels, (image{1, 2, 3, 4, 5, 6})) << c.lump;
    }
}

}  // namespace
