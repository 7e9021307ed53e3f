/*
 * Checks write_bmp against the bytes the BMP layout calls for, and read_bmp against files put
 * together field by field, so that a mistake shared by reader and writer cannot cancel itself out.
 * In the table-driven tests a case's bmp_fields go through bmp_bytes and write_file into a
 * temp_dir, and read_capturing returns the block together with what was printed. The printed text
 * counts as part of the result: a good file prints nothing, while a refused or missing one gives a
 * message and an empty block with stride 0. Pixels are compared through image_of, top row first
 * and without the fill that the stride adds.
 */
#include "picture/bmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/palette.h"
#include "support/picture_fixtures.h"
#include "support/png_files.h"
#include "support/resource_files.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

using wadtest::get32;
using wadtest::read_file;
using wadtest::temp_dir;
using wadtest::write_file;

using wadtest::get16;

// Makes a block with no fill between its rows, so its pixels can be compared directly with what
// image_of returns. Stepping by 7, which shares no factor with 256, gives 256 different values
// before the first repeats, so swapped rows or shifted pixels show up in a comparison.
pixel_block block_of(int width, int height) {
    pixel_block b;
    b.width = b.stride = width;
    b.height = height;
    // The values run 1, 8, 15 and so on, and the cast wraps them at 256: pixel 36 is 253, pixel 37
    // is 260 and is kept as 4.
    for (int i = 0; i < width * height; ++i)
        b.pixels.push_back(static_cast<unsigned char>(i * 7 + 1));
    return b;
}

using wadtest::image_of;

using wadtest::bmp_bytes;
using wadtest::bmp_fields;
using wadtest::byte_string;
using wadtest::packed_row;

// Runs read_bmp, returning the block and what it printed.
std::pair<pixel_block, std::string> read_capturing(const std::string& path) {
    // Google Test allows one capture of stdout at a time, so each start needs its
    // GetCapturedStdout before the next read. That is why the block is kept in a variable and the
    // capture ended in the return.
    testing::internal::CaptureStdout();
    pixel_block b = read_bmp(path);
    return {b, testing::internal::GetCapturedStdout()};
}

// A width of 3 is the smallest that shows the fill beside more than one pixel: each row takes 4
// bytes, so the pixels take 8. They start at 14 + 40 + 256 * 4 = 1078, which makes the whole file
// 1086 bytes, the value expected at offset 2.
TEST(write_bmp, writes_a_3_by_2_block_in_the_bmp_layout) {
    temp_dir dir;
    pixel_block b;
    b.width = b.stride = 3;
    b.height = 2;
    b.pixels = {1, 2, 3, 4, 5, 6};
    std::string path = (dir / "SIGN.BMP").string();
    write_bmp(b, path);
    std::string f = read_file(path);
    // Stops the test here when the size is off, because the reads below use fixed offsets and
    // substr throws when its start lies past the end.
    ASSERT_EQ(f.size(), 1078u + 8u);
    EXPECT_EQ(f.substr(0, 2), "BM");
    struct {
        std::size_t at;
        int32_t value;
    } fields32[] = {{2, 1086}, {10, 1078}, {14, 40}, {18, 3},   {22, 2},  {30, 0},
                    {34, 8},   {38, 0},    {42, 0},  {46, 256}, {50, 256}};
    // The fields are read from the raw bytes and not through read_bmp, so an offset that both
    // sides had wrong would still fail.
    for (auto c : fields32) EXPECT_EQ(get32(f, c.at), c.value) << "field at " << c.at;
    EXPECT_EQ(get16(f, 6), 0);
    EXPECT_EQ(get16(f, 8), 0);
    EXPECT_EQ(get16(f, 26), 1);
    EXPECT_EQ(get16(f, 28), 8);
    for (int i = 0; i < 256; ++i) {
        // Palette entries start at 54, behind the two headers, and take 4 bytes each: entry 2 is
        // at 62. Their order is blue, green, red, zero, the reverse of game_palette's, hence the
        // indices 2, 1, 0 below.
        std::string quad = f.substr(54 + 4 * static_cast<std::size_t>(i), 4);
        std::string want = {char(game_palette[i][2]), char(game_palette[i][1]),
                            char(game_palette[i][0]), 0};
        EXPECT_EQ(quad, want) << "palette entry " << i;
    }
    // Bottom row first, each padded with one zero byte.
    EXPECT_EQ(f.substr(1078), std::string("\x04\x05\x06\x00\x01\x02\x03\x00", 8));
}

// The other side of the row fill: 64 is already a multiple of 4, so a writer that added a full 4
// bytes of fill to such rows would make the file 256 bytes too long.
TEST(write_bmp, writes_rows_without_fill_when_the_width_is_a_multiple_of_4) {
    temp_dir dir;
    pixel_block b = block_of(64, 64);
    std::string path = (dir / "FLAT.BMP").string();
    write_bmp(b, path);
    std::string f = read_file(path);
    ASSERT_EQ(f.size(), 1078u + 4096u);
    EXPECT_EQ(get32(f, 34), 4096);
    // The first stored row is the block's last.
    EXPECT_EQ(f.substr(1078, 64),
              std::string(reinterpret_cast<const char*>(b.pixels.data()) + 63 * 64, 64));
}

// The widths leave every remainder by 4 (1, 2, 3 and 0), so each possible amount of fill is
// written and read back. The pixels survive unchanged because the file carries the game's palette,
// for which game_indices_of maps each value to itself.
TEST(write_bmp, reads_back_what_it_wrote) {
    temp_dir dir;
    for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 5}, std::pair{3, 2}, std::pair{5, 3},
                        std::pair{7, 7}, std::pair{64, 64}, std::pair{129, 3}}) {
        pixel_block b = block_of(w, h);
        std::string path = (dir / "PIC.BMP").string();
        write_bmp(b, path);
        auto [read, out] = read_capturing(path);
        EXPECT_EQ(out, "") << w << "x" << h;
        EXPECT_EQ(read.width, w);
        EXPECT_EQ(read.height, h);
        // The block that comes back has its rows rounded up to 4 bytes, unlike the one written:
        // width 129 gives 132 / 4 * 4 = 132. So the strides differ while the pictures are equal.
        EXPECT_EQ(read.stride, (w + 3) / 4 * 4);
        EXPECT_EQ(image_of(read), b.pixels) << w << "x" << h;
    }
}

// The 99s lie between the width and the stride and must not reach the file. The stride equals the
// padded row length here, so a writer that copied whole strides would produce a file of the right
// size with 99s where zeros belong.
TEST(write_bmp, takes_rows_by_the_blocks_stride) {
    temp_dir dir;
    pixel_block b;
    b.width = 2;
    b.stride = 4;
    b.height = 2;
    b.pixels = {1, 2, 99, 99, 3, 4, 99, 99};
    std::string path = (dir / "P.BMP").string();
    write_bmp(b, path);
    EXPECT_EQ(read_file(path).substr(1078), std::string("\x03\x04\x00\x00\x01\x02\x00\x00", 8));
}

TEST(write_bmp, reports_a_file_it_cannot_create_and_leaves_nothing) {
    temp_dir dir;
    // The directory MISSING is never created, so opening the file has to fail. The empty listing
    // below also shows that no directory was made on the way.
    std::string path = (dir / "MISSING" / "SIGN.BMP").string();
    testing::internal::CaptureStdout();
    write_bmp(block_of(2, 2), path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot open " + path + " for write\n");
    EXPECT_TRUE(dir.files().empty());
}

TEST(write_bmp, replaces_an_older_file_and_leaves_no_temporary_file) {
    temp_dir dir;
    std::string path = (dir / "SIGN.BMP").string();
    write_file(path, "old");
    write_bmp(block_of(4, 1), path);
    // Comparing the whole set of names catches a leftover under whatever name it might have.
    EXPECT_EQ(dir.files(), std::set<std::string>{"SIGN.BMP"});
    // One row of 4 pixels needs no fill, so 1078 + 4 is the complete new file, with nothing of the
    // old content before or after it.
    EXPECT_EQ(read_file(path).size(), 1078u + 4u);
}

TEST(bmp_paths, a_path_the_user_wrote_is_used_as_written) {
    // Several directories, and characters that lump names rewrite.
    temp_dir dir;
    // The directories must exist beforehand, as write_bmp reports a missing one instead of
    // creating it.
    std::filesystem::create_directories(dir / "ART" / "WALLS");
    std::string base = dir.path.string();
    for (const char* rel : {"\\ART\\WALLS\\DOOR.BMP", "\\ART\\[X].BMP", "/ART/WALLS/A]B.BMP"}) {
        std::string path = base + rel;
        pixel_block b = block_of(3, 3);
        write_bmp(b, path);
        std::string native = path;
        // Where a backslash is an ordinary character in a file name, a path used without
        // conversion would create one oddly named file in the wrong place, and reading it back by
        // the same path would still succeed. Looking for the file by its forward-slash path rules
        // that out.
        std::replace(native.begin(), native.end(), '\\', '/');
        EXPECT_TRUE(std::filesystem::exists(native)) << rel;
        auto [read, out] = read_capturing(path);
        EXPECT_EQ(out, "") << rel;
        EXPECT_EQ(image_of(read), b.pixels) << rel;
    }
}

// Every case stores the same 3 x 2 picture, so one set of expectations serves them all. A height
// of -2 marks rows stored top first, and the block must still report 2. In the 16-colour case the
// pixels 'a' to 'f' are 97 to 102, past the end of the table, and are kept because a table that is
// the start of the game's palette leaves all values alone.
TEST(read_bmp, reads_bottom_up_and_top_down_files_with_any_header_the_format_allows) {
    temp_dir dir;
    std::string path = (dir / "IN.BMP").string();
    // The picture: rows "abc" over "def" (top first).
    struct {
        const char* what;
        bmp_fields f;
    } cases[] = {
        {"bottom-up", {.rows = {std::string("def\0", 4), std::string("abc\0", 4)}}},
        {"top-down", {.height = -2, .rows = {std::string("abc\0", 4), std::string("def\0", 4)}}},
        {"V4 header",
         {.info_size = 108, .rows = {std::string("def\0", 4), std::string("abc\0", 4)}}},
        {"V5 header, top-down",
         {.height = -2,
          .info_size = 124,
          .rows = {std::string("abc\0", 4), std::string("def\0", 4)}}},
        {"16-colour palette",
         {.palette_entries = 16, .rows = {std::string("def\0", 4), std::string("abc\0", 4)}}},
        {"gap before the pixels",
         {.data_offset = 2000, .rows = {std::string("def\0", 4), std::string("abc\0", 4)}}},
        {"pixel data behind the end of the image",
         {.rows = {std::string("def\0", 4), std::string("abc\0", 4), "tail"}}},
    };
    for (auto& c : cases) {
        write_file(path, bmp_bytes(c.f));
        auto [b, out] = read_capturing(path);
        EXPECT_EQ(out, "") << c.what;
        EXPECT_EQ(b.width, 3) << c.what;
        EXPECT_EQ(b.height, 2) << c.what;
        EXPECT_EQ(b.stride, 4) << c.what;
        EXPECT_EQ(image_of(b), (std::vector<unsigned char>{'a', 'b', 'c', 'd', 'e', 'f'}))
            << c.what;
    }
}

// Matching by colour would damage these pixels: 168 would become 4, the lower index of the same
// white, and an entry 247 stored as black would become an opaque black. The tables here must
// therefore be recognised as the game's own, even when short or when they differ at 247.
TEST(read_bmp, a_colour_table_of_the_game_palette_keeps_the_pixel_values) {
    // 168 repeats the white of 4, 247 is transparent: nothing may be matched.
    const std::string values = byte_string({168, 4, 247, 0, 176, 200, 255, 1});
    std::vector<rgb_colour> playpal;  // the game's own PLAYPAL holds black at 247
    playpal.reserve(256);
    for (int i = 0; i < 256; ++i)
        playpal.push_back({game_palette[i][0], game_palette[i][1], game_palette[i][2]});
    playpal[247] = {0, 0, 0};
    struct {
        const char* what;
        bmp_fields f;
    } cases[] = {
        {"the whole game palette", {}},
        {"PLAYPAL, black at 247", {.colours = playpal}},
        {"its first 16 colours", {.palette_entries = 16, .colours_used = 16}},
        {"its first 2 colours, counted by room", {.palette_entries = 2}},
    };
    temp_dir dir;
    std::string path = (dir / "IN.BMP").string();
    for (auto& c : cases) {
        c.f.width = 4;
        // The first four values are the top row, so they are stored second. A width of 4 needs no
        // fill.
        c.f.rows = {values.substr(4), values.substr(0, 4)};
        write_file(path, bmp_bytes(c.f));
        auto [b, out] = read_capturing(path);
        EXPECT_EQ(out, "") << c.what;
        EXPECT_EQ(image_of(b), std::vector<unsigned char>(values.begin(), values.end())) << c.what;
    }
}

// The same eight pixels, 0 to 7, are read in four encodings and must give the same indices, which
// shows that the colour table is applied alike to plain and compressed data. Values 6 and 7 have
// no entry in the table of 6 and become black.
TEST(read_bmp, another_colour_table_is_matched_colour_by_colour) {
    // Red, green, blue, pure cyan, white and a colour of no game entry, then
    // values past the table's count of 6.
    const std::vector<rgb_colour> theirs = {{255, 0, 0},   {0, 255, 0},     {0, 0, 255},
                                            {0, 255, 255}, {255, 255, 255}, {12, 200, 90}};
    std::vector<unsigned char> want;
    want.reserve(theirs.size() + 2);
    for (const rgb_colour& c : theirs)
        want.push_back(wadtest::nearest_game_colour(c[0], c[1], c[2]));
    const unsigned char black = wadtest::nearest_game_colour(0, 0, 0);
    want.insert(want.end(), {black, black});
    // These fixed indices check the expectations themselves, which come from a helper: were the
    // helper wrong, the comparisons below would prove little. Cyan must give the transparent
    // index, and white the lower of its two equal entries, 4 and not 168.
    ASSERT_EQ(want[0], 176);
    ASSERT_EQ(want[2], 200);
    ASSERT_EQ(want[3], transparent_index);
    ASSERT_EQ(want[4], 4);  // the first white

    const std::vector<int> values = {0, 1, 2, 3, 4, 5, 6, 7};
    struct {
        const char* what;
        int bits;
        uint32_t compression;
        std::vector<std::string> rows;
    } cases[] = {
        {"8 bits", 8, 0, {packed_row(values, 8)}},
        {"4 bits", 4, 0, {packed_row(values, 4)}},
        {"RLE8", 8, 1, {byte_string({0, 8, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1})}},
        {"RLE4", 4, 2, {byte_string({0, 8, 0x01, 0x23, 0x45, 0x67, 0, 0, 0, 1})}},
    };
    temp_dir dir;
    std::string path = (dir / "IN.BMP").string();
    for (auto& c : cases) {
        write_file(path, bmp_bytes({.width = 8,
                                    .height = 1,
                                    .bits = c.bits,
                                    .compression = c.compression,
                                    .palette_entries = 6,
                                    .colours = theirs,
                                    .rows = c.rows}));
        auto [b, out] = read_capturing(path);
        EXPECT_EQ(out, "") << c.what;
        EXPECT_EQ(image_of(b), want) << c.what;
    }
    // The header's count of 6 ends the table, though 256 entries follow.
    write_file(path, bmp_bytes({.width = 8,
                                .height = 1,
                                .colours = theirs,
                                .colours_used = 6,
                                .rows = {packed_row(values, 8)}}));
    EXPECT_EQ(image_of(read_bmp(path)), want);
    // Two colours of 1 bit: black and white.
    write_file(path, bmp_bytes({.width = 9,
                                .height = 1,
                                .bits = 1,
                                .palette_entries = 2,
                                .colours = {{0, 0, 0}, {255, 255, 255}},
                                .rows = {packed_row({1, 0, 0, 1, 1, 1, 0, 0, 1}, 1)}}));
    // The table is not the start of the game's palette, so it is matched: bit 1 is white and
    // becomes 4, not 1. With 9 pixels the last one is the top bit of a second byte, so reading
    // must carry on across the byte boundary.
    EXPECT_EQ(image_of(read_bmp(path)), (std::vector<unsigned char>{4, 0, 0, 4, 4, 4, 0, 0, 4}));
}

// A width of 11 ends inside a byte at both depths: 5 and a half bytes at 4 bits, 1 byte and 3 bits
// at 1 bit. The bits left over must not become pixels. The bottom row is not the top one reversed
// or repeated, so rows in the wrong order fail.
TEST(read_bmp, reads_1_and_4_bit_pixels_from_the_high_bits_down_in_either_row_order) {
    // 11 pixels over 2 rows, top row first; values that a 1-bit file can hold
    // come from the game palette's first two colours.
    const std::vector<int> top4 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15};
    const std::vector<int> bottom4 = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 0};
    const std::vector<int> top1 = {1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1};
    const std::vector<int> bottom1 = {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1};
    struct {
        const char* what;
        int bits;
        bool top_down;
        std::vector<int> top, bottom;
    } cases[] = {
        {"4 bits, bottom-up", 4, false, top4, bottom4},
        {"4 bits, top-down", 4, true, top4, bottom4},
        {"1 bit, bottom-up", 1, false, top1, bottom1},
        {"1 bit, top-down", 1, true, top1, bottom1},
    };
    temp_dir dir;
    std::string path = (dir / "IN.BMP").string();
    for (auto& c : cases) {
        bmp_fields f{.width = 11, .height = c.top_down ? -2 : 2, .bits = c.bits};
        // 16 entries for 4 bits and 2 for 1 bit, the full range a pixel can hold.
        f.palette_entries = 1 << c.bits;
        f.rows = {packed_row(c.top, c.bits), packed_row(c.bottom, c.bits)};
        // The rows were listed top first, and a file with a positive height stores the bottom one
        // first.
        if (!c.top_down) std::swap(f.rows[0], f.rows[1]);
        write_file(path, bmp_bytes(f));
        auto [b, out] = read_capturing(path);
        EXPECT_EQ(out, "") << c.what;
        EXPECT_EQ(b.width, 11) << c.what;
        EXPECT_EQ(b.height, 2) << c.what;
        // The stride counts unpacked pixels, one byte each, whatever the depth in the file: 11
        // rounds up to 12.
        EXPECT_EQ(b.stride, 12) << c.what;
        std::vector<unsigned char> want(c.top.begin(), c.top.end());
        want.insert(want.end(), c.bottom.begin(), c.bottom.end());
        EXPECT_EQ(image_of(b), want) << c.what;
    }
}

// Pixels that no run draws must come out as the transparent index. In the case with a move, on 4 x
// 3, 7 lands at the bottom left, the row end puts the pen at the start of the middle row, and the
// move by 2 and 1 takes it to column 2 of the top row, where 8 is drawn; the other ten stay
// transparent.
TEST(read_bmp, reads_compressed_runs_and_leaves_the_pixels_they_skip_transparent) {
    constexpr int t = transparent_index;
    struct {
        const char* what;
        int bits;
        int width, height;
        // The whole stream, with stored runs filled to an even number of bytes. Runs may cover a
        // row's fill as well: a width of 3 at 8 bits is stored as 4 bytes, so a run of 4 is
        // accepted and its last pixel dropped. A width of 5 at 4 bits also takes 4 bytes, which is
        // room for 8 pixels.
        std::string data;
        std::vector<unsigned char> want;  // top row first
    } cases[] = {
        {"RLE8 repeated and stored pixels, the stored ones padded",
         8,
         5,
         2,
         byte_string({2, 9, 0, 3, 1, 2, 3, 0, 0, 0, 5, 4, 0, 1}),
         {4, 4, 4, 4, 4, 9, 9, 1, 2, 3}},
        {"RLE8 rows ended early, a move, the picture ended early",
         8,
         4,
         3,
         byte_string({1, 7, 0, 0, 0, 2, 2, 1, 1, 8, 0, 1}),
         {t, t, 8, t, t, t, t, t, 7, t, t, t}},
        {"RLE8 run to the end of the last row, no row end before the picture's",
         8,
         3,
         1,
         byte_string({3, 5, 0, 1}),
         {5, 5, 5}},
        {"RLE8 whole stored rows, their fill dropped",
         8,
         3,
         2,
         byte_string({4, 6, 0, 0, 0, 4, 1, 2, 3, 0, 0, 0, 0, 1}),
         {1, 2, 3, 6, 6, 6}},
        {"RLE4 whole stored rows, their fill dropped",
         4,
         5,
         2,
         byte_string({8, 0x12, 0, 0, 0, 8, 0x34, 0x56, 0x70, 0, 0, 0, 0, 1}),
         {3, 4, 5, 6, 7, 1, 2, 1, 2, 1}},
        {"RLE4 halves in turn, odd counts, stored pixels padded",
         4,
         5,
         2,
         byte_string({5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 2, 0xAB, 0, 1}),
         {3, 4, 5, 10, 11, 1, 2, 1, 2, 1}},
        {"RLE4 a move over a row, and a long stored run",
         4,
         6,
         3,
         byte_string({0, 2, 0, 2, 0, 6, 0x01, 0x23, 0x45, 0, 0, 1}),
         {0, 1, 2, 3, 4, 5, t, t, t, t, t, t, t, t, t, t, t, t}},
    };
    temp_dir dir;
    std::string path = (dir / "IN.BMP").string();
    for (auto& c : cases) {
        // Compressed data has no fixed row length, so the stream goes in as a single element of
        // rows. The compression field must fit the depth, 1 with 8 bits and 2 with 4, as read_bmp
        // refuses the other pairings.
        write_file(path, bmp_bytes({.width = c.width,
                                    .height = c.height,
                                    .bits = c.bits,
                                    .compression = c.bits == 8 ? 1u : 2u,
                                    .rows = {c.data}}));
        auto [b, out] = read_capturing(path);
        EXPECT_EQ(out, "") << c.what;
        EXPECT_EQ(b.width, c.width) << c.what;
        EXPECT_EQ(b.height, c.height) << c.what;
        EXPECT_EQ(image_of(b), c.want) << c.what;
    }
}

// The limits are those of the stored row, not of the width: at 4 bits a row of 4 pixels has room
// for 8, so a run of 9, or of 6 and then 3, is the first to fail. Two row ends leave the pen just
// above the 2 rows, which is still allowed; a run or a third row end from there is refused.
TEST(read_bmp, damaged_compressed_runs_give_one_warning_and_no_picture) {
    const std::string past_row = "a compressed run goes past the end of a row";
    const std::string past_picture = "a compressed run goes past the end of the picture";
    const std::string ends_early = "its compressed pixels end before the end-of-bitmap code";
    struct {
        const char* what;
        int bits;
        std::string data;  // for a picture of 4 x 2
        // A reference to one of the strings above, which outlive the table.
        const std::string& reason;
    } cases[] = {
        {"RLE8 repeated run past the row", 8, byte_string({5, 1, 0, 1}), past_row},
        {"RLE8 run after a partial row", 8, byte_string({3, 1, 2, 1, 0, 1}), past_row},
        {"RLE8 stored run past the row", 8, byte_string({0, 5, 1, 2, 3, 4, 5, 0, 0, 1}), past_row},
        // The stored rows of 4 pixels are 4 bytes: 4 pixels at 8 bits, 8 at 4.
        {"RLE4 run past the stored row", 4, byte_string({9, 0x12, 0, 1}), past_row},
        {"RLE4 runs past the stored row", 4, byte_string({6, 0x12, 3, 0x12, 0, 1}), past_row},
        {"RLE4 stored run past the stored row", 4,
         byte_string({0, 9, 0x12, 0x34, 0x56, 0x78, 0x90, 0, 0, 1}), past_row},
        {"RLE8 run above the top row", 8, byte_string({0, 0, 0, 0, 1, 1, 0, 1}), past_picture},
        {"a row end above the top row", 8, byte_string({0, 0, 0, 0, 0, 0, 0, 1}), past_picture},
        {"a move past the right side", 8, byte_string({0, 2, 5, 0, 0, 1}), past_picture},
        {"RLE4 a move past the stored row", 4, byte_string({0, 2, 9, 0, 0, 1}), past_picture},
        {"a move above the top row", 8, byte_string({0, 2, 0, 3, 0, 1}), past_picture},
        {"no end-of-bitmap code", 8, byte_string({4, 1, 0, 0, 4, 2, 0, 0}), ends_early},
        {"no data at all", 8, "", ends_early},
        {"half a pair", 8, byte_string({4, 1, 0}), ends_early},
        {"a cut move", 8, byte_string({0, 2, 1}), ends_early},
        {"a cut stored run", 8, byte_string({0, 4, 1, 2, 3}), ends_early},
        {"a cut RLE4 stored run", 4, byte_string({0, 4, 0x12}), ends_early},
    };
    temp_dir dir;
    std::string path = (dir / "BAD.BMP").string();
    for (auto& c : cases) {
        write_file(path, bmp_bytes({.width = 4,
                                    .height = 2,
                                    .bits = c.bits,
                                    .compression = c.bits == 8 ? 1u : 2u,
                                    .rows = {c.data}}));
        auto [b, out] = read_capturing(path);
        // Comparing the entire output, not just searching it, shows that one warning was printed
        // and nothing else.
        EXPECT_EQ(out, "Warning: " + path + " is not a usable BMP: " + c.reason + "\n") << c.what;
        EXPECT_EQ(b.stride, 0) << c.what;
        EXPECT_EQ(b.width, 0) << c.what;
        EXPECT_EQ(b.height, 0) << c.what;
        // Several cases draw valid runs before the damage, such as the 3 pixels ahead of a run of
        // 2 that overshoots. None of that may be returned as half a picture.
        EXPECT_TRUE(b.pixels.empty()) << c.what;
    }
}

// Each case breaks one property of a file that would otherwise be read, and the reason must name
// it. The two huge cases fail differently: uncompressed rows of 32767 x 32767 can be seen not to
// fit in the file, but two bytes of compressed data can claim any size, so only a limit on the
// picture itself stops them.
TEST(read_bmp, refuses_what_is_no_usable_bmp) {
    temp_dir dir;
    std::string path = (dir / "BAD.BMP").string();
    const std::vector<std::string> two_rows = {std::string("def\0", 4), std::string("abc\0", 4)};
    struct {
        const char* what;
        bmp_fields f;
        // A part of the expected message, enough to show that the file was refused for this reason
        // and not for another.
        const char* reason;
    } cases[] = {
        {"16-bit",
         {.bits = 16, .rows = {std::string(8, 'x'), std::string(8, 'x')}},
         "16 bits per pixel"},
        {"2-bit", {.bits = 2, .rows = two_rows}, "2 bits per pixel (1, 4, 8, 24 or 32 are read)"},
        {"RLE8 at 4 bits", {.bits = 4, .compression = 1, .rows = two_rows}, "compression method 1"},
        {"RLE4 at 8 bits", {.compression = 2, .rows = two_rows}, "compression method 2"},
        {"RLE8 top-down",
         {.height = -2, .compression = 1, .rows = {byte_string({0, 1})}},
         "compressed rows stored top row first"},
        {"RLE8 claiming a huge picture",
         {.width = 32767, .height = 32767, .compression = 1, .rows = {byte_string({0, 1})}},
         "it is too large to read"},
        {"OS/2 header", {.info_size = 12, .rows = two_rows}, "info header of 12 bytes"},
        {"not BM", {.magic = "MB", .rows = two_rows}, "BM"},
        {"width 0", {.width = 0, .rows = two_rows}, "size of 0 X 2"},
        {"negative width", {.width = -3, .rows = two_rows}, "size of -3 X 2"},
        {"height 0", {.height = 0, .rows = two_rows}, "size of 3 X 0"},
        {"too wide", {.width = 40000, .height = 1, .rows = {std::string(40000, 'x')}}, "32767"},
        {"too tall", {.width = 1, .height = -40000, .rows = two_rows}, "32767"},
        {"pixels cut short", {.rows = two_rows, .cut = 1}, "inside the file"},
        {"pixels outside the file",
         {.data_offset = 5000, .rows = two_rows, .cut = 4000},
         "inside the file"},
        {"pixels inside the header", {.data_offset = 20, .rows = two_rows}, "inside the file"},
        {"huge size claimed",
         {.width = 32767, .height = 32767, .rows = two_rows},
         "inside the file"},
    };
    for (auto& c : cases) {
        write_file(path, bmp_bytes(c.f));
        auto [b, out] = read_capturing(path);
        EXPECT_EQ(b.width, 0) << c.what;
        EXPECT_EQ(b.height, 0) << c.what;
        EXPECT_EQ(b.stride, 0) << c.what;
        EXPECT_TRUE(b.pixels.empty()) << c.what;
        // With a start of 0, rfind can match only at the very beginning, so this tests that the
        // output starts with the warning.
        EXPECT_EQ(out.rfind("Warning: " + path + " is not a usable BMP: ", 0), 0u)
            << c.what << ": " << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << c.what << ": " << out;
        // The first line break is also the last character, so the warning is a single line.
        EXPECT_EQ(out.find('\n'), out.size() - 1) << c.what << ": " << out;
    }
}

TEST(read_bmp, refuses_files_shorter_than_the_headers) {
    temp_dir dir;
    std::string path = (dir / "SHORT.BMP").string();
    std::string whole = bmp_bytes({.rows = {std::string("def\0", 4), std::string("abc\0", 4)}});
    // The cuts fall at an empty file, after the magic, after the 14-byte file header, inside and
    // just behind the 4-byte size of the info header, and one byte short of the 54 bytes that both
    // headers take.
    for (std::size_t size : {0u, 2u, 14u, 17u, 20u, 53u}) {
        write_file(path, whole.substr(0, size));
        auto [b, out] = read_capturing(path);
        EXPECT_EQ(b.stride, 0) << size;
        EXPECT_NE(out.find("Warning: " + path + " is not a usable BMP"), std::string::npos)
            << size << ": " << out;
    }
}

// A missing file gives the same empty block as a damaged one, so the message is what tells the two
// apart.
TEST(read_bmp, reports_a_missing_file) {
    temp_dir dir;
    std::string path = (dir / "NONE.BMP").string();
    auto [b, out] = read_capturing(path);
    EXPECT_EQ(out, "Warning: " + path + " not supplied as .BMP, must be base resource\n");
    EXPECT_EQ(b.stride, 0);
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.height, 0);
}

}  // namespace
}  // namespace tav
