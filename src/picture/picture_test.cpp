/*
 * Checks the picture encoder in three ways: against column bytes written out by hand, by decoding
 * the finished lump and comparing its pixels and post places, and against the pictures of an
 * installed IWAD. block_of() and columns_of() build the input, and encoded() runs the encoder
 * where it is expected to succeed. Tests that care about messages capture stdout around the call
 * and compare or search the text. The limits they circle around are 128 rows to a post, row 254 as
 * the lowest plain start, and 32767 as the largest width or height.
 */
#include "picture/picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/picture_decoder.h"
#include "support/picture_fixtures.h"
#include "support/resource_files.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

// Marks a hole in a column. Opaque pixels in the patterns below must not take this value, or the
// expected posts would no longer hold.
constexpr unsigned char T = transparent_index;

// Pixels run row by row from the top, so {T, 9, 8, T} at 2 x 2 puts T over 8 in the left column. A
// stride of 0 stands for rows without padding. The number of pixels is not checked against the
// size, which lets a test build an incomplete block.
pixel_block block_of(int width, int height, std::vector<unsigned char> pixels, int stride = 0) {
    pixel_block b;
    b.width = width;
    b.height = height;
    b.stride = stride ? stride : width;
    b.pixels = std::move(pixels);
    return b;
}

// A refusal is recorded with EXPECT, as ASSERT can't be used in a function that returns a value.
// The test then fails but goes on with whatever the picture holds.
picture encoded(const pixel_block& b, int left = 0, int top = 0, bool auto_offsets = false) {
    picture p;
    EXPECT_TRUE(encode_picture(b, left, top, auto_offsets, p, "TEST"));
    return p;
}

using wadtest::image_of;

// The one line a picture written in the tall form draws.
std::string tall_warning(const std::string& name, int height) {
    // Tests compare the captured output with this for equality, so the text, down to the newline,
    // has to change together with the encoder's message.
    return "Warning: " + name + " needs the tall-picture form for its " + std::to_string(height) +
           " rows: vanilla engines draw it wrongly, source ports draw it right\n";
}

// Offsets count from the start of the lump, past 8 header bytes and 4 bytes per column. A post is
// its start row, its length, a filler, the pixels and a filler, and 255 ends the column. In "two
// columns" the left one holds 8 at row 1, stored as 1, 1, 8, 8, 8, 255; that is 6 bytes from
// offset 16, so the right one starts at 22.
TEST(encode_picture, writes_the_posts_of_each_column) {
    struct {
        const char* what;
        pixel_block block;
        std::vector<int32_t> coloffs;
        std::vector<unsigned char> posts;
    } cases[] = {
        {"transparent 2 x 2", block_of(2, 2, {T, T, T, T}), {16, 17}, {255, 255}},
        // The fillers around a post's pixels repeat its first and its last pixel.
        {"1 x 3 with a hole", block_of(1, 3, {5, T, 6}), {12}, {0, 1, 5, 5, 5, 2, 1, 6, 6, 6, 255}},
        {"opaque 1 x 4", block_of(1, 4, {1, 2, 3, 4}), {12}, {0, 4, 1, 1, 2, 3, 4, 4, 255}},
        {"two columns",
         block_of(2, 2, {T, 9, 8, T}),
         {16, 22},
         {1, 1, 8, 8, 8, 255, 0, 1, 9, 9, 9, 255}},
        {"post reaching the bottom after a hole",
         block_of(1, 4, {T, T, 7, 3}),
         {12},
         {2, 2, 7, 7, 3, 3, 255}},
        {"no rows", block_of(3, 0, {}), {20, 21, 22}, {255, 255, 255}},
        {"no columns", block_of(0, 5, {}), {}, {}},
    };
    for (auto& c : cases) {
        picture p = encoded(c.block);
        EXPECT_EQ(p.width, c.block.width) << c.what;
        EXPECT_EQ(p.height, c.block.height) << c.what;
        EXPECT_EQ(p.coloffs, c.coloffs) << c.what;
        EXPECT_EQ(p.posts, c.posts) << c.what;
        EXPECT_EQ(picture_size(p), static_cast<int32_t>(8 + 4 * c.coloffs.size() + c.posts.size()))
            << c.what;
    }
}

// A transparent column still costs its end byte, so the 2 x 2 case takes 8 + 2 * 4 + 2 = 18. The
// 11 is two posts of 5 bytes for one pixel each, plus the end byte; the 9 is 4 pixels with 4 bytes
// around them, plus the end byte.
TEST(picture_size, counts_header_offsets_and_column_data) {
    struct {
        pixel_block block;
        int32_t size;
    } cases[] = {
        {block_of(2, 2, {T, T, T, T}), 18},
        {block_of(1, 3, {5, T, 6}), 8 + 4 + 11},
        {block_of(1, 4, {1, 2, 3, 4}), 8 + 4 + 9},
        {block_of(0, 0, {}), 8},
    };
    for (auto& c : cases) {
        picture p = encoded(c.block);
        EXPECT_EQ(picture_size(p), c.size);
        EXPECT_EQ(picture_lump(p).size(), static_cast<std::size_t>(c.size));
    }
}

// With auto_offsets the 7 and 9 passed in are ignored: left becomes width / 2 - 1 in whole numbers
// and top becomes height - 5, so 64 x 128 gives 31 and 123, and 1 x 1 gives -1 and -4. Without it
// the given offsets are kept, negative ones included.
TEST(encode_picture, chooses_offsets) {
    struct {
        int width, height, left, top;
        bool auto_offsets;
        int want_left, want_top;
    } cases[] = {
        {64, 128, 7, 9, true, 31, 123},    {1, 1, 7, 9, true, -1, -4},
        {3, 2, 7, 9, true, 0, -3},         {64, 128, 7, 9, false, 7, 9},
        {4, 4, -20, -30, false, -20, -30},
    };
    for (auto c : cases) {
        pixel_block b =
            block_of(c.width, c.height,
                     std::vector<unsigned char>(static_cast<std::size_t>(c.width * c.height), 1));
        picture p = encoded(b, c.left, c.top, c.auto_offsets);
        // Offsets are read back from the lump rather than from p, so their signed storage is
        // tested as well.
        wadtest::decoded_picture d = wadtest::decode_picture(picture_lump(p));
        EXPECT_EQ(d.leftoffset, c.want_left) << c.width << "x" << c.height;
        EXPECT_EQ(d.topoffset, c.want_top) << c.width << "x" << c.height;
    }
}

TEST(encode_picture, never_reads_the_bytes_past_the_width) {
    // Rows padded to 4 bytes; the padding holds opaque values that must not
    // appear in the picture.
    pixel_block b = block_of(3, 2, {1, T, 3, 99, T, 5, 6, 99}, 4);
    wadtest::decoded_picture d = wadtest::decode_picture(picture_lump(encoded(b)));
    EXPECT_EQ(d.width, 3);
    // The block's own pixels can't serve here: they are 8 bytes with the padding, while the
    // decoded picture has 6.
    EXPECT_EQ(d.pixels, image_of(b));
}

TEST(encode_picture, decodes_back_to_the_block) {
    // Patterns with many short posts, long runs split into posts, and pixels
    // at the lowest row a plain start byte reaches; the column data of the
    // checkerboard is well over 256 KiB.
    struct {
        const char* what;
        int width, height;
        unsigned char (*pixel)(int x, int y);
        // Posts in the whole picture. A checkerboard column of 200 rows has 100 lone pixels; 255
        // opaque rows split into 128 and 127, two posts in each of 3 columns; the stripes leave
        // out rows 4, 9, 14, 19, 24 and 29 of 33, which makes 7 runs a column.
        int posts;
    } cases[] = {
        {"checkerboard 2000 x 200", 2000, 200,
         [](int x, int y) -> unsigned char {
             // Even columns are opaque on even rows and odd columns on odd rows. Each takes 100
             // posts of 5 bytes and an end byte, so the 2000 columns come to 1,002,000 bytes and
             // their offsets need far more than 16 bits.
             return (x + y) % 2 ? T : static_cast<unsigned char>(x % 200);
         },
         2000 * 100},
        {"opaque 3 x 255", 3, 255,
         [](int x, int y) -> unsigned char { return static_cast<unsigned char>(x + y % 240); }, 6},
        {"stripes 17 x 33", 17, 33,
         [](int x, int y) -> unsigned char {
             return y % 5 == 4 ? T : static_cast<unsigned char>(x * 3);
         },
         17 * 7},
        {"lone pixel at the bottom of 255 rows", 1, 255,
         [](int, int y) -> unsigned char { return y == 254 ? 42 : T; }, 1},
    };
    for (auto& c : cases) {
        pixel_block b;
        b.width = b.stride = c.width;
        b.height = c.height;
        // Rows form the outer loop because a block is stored row by row; swapping the loops would
        // transpose the pattern.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) b.pixels.push_back(c.pixel(x, y));
        picture p = encoded(b);
        wadtest::decoded_picture d = wadtest::decode_picture(picture_lump(p));
        EXPECT_EQ(d.pixels, b.pixels) << c.what;
        EXPECT_EQ(d.post_count, c.posts) << c.what;
        // The picture leaves encoded() without being copied, so this capacity is the one
        // encode_picture left behind.
        EXPECT_EQ(p.posts.size(), p.posts.capacity()) << c.what << ": column data not trimmed";
    }
}

TEST(encode_picture, refuses_what_the_format_cannot_hold) {
    struct {
        const char* what;
        int width, height, left, top;
        // Searched for as a part of the message; the first case spells out the whole reason and
        // the others just the part that tells them apart.
        const char* reason;
    } cases[] = {
        {"32768 rows", 1, 32768, 0, 0, "it is 32768 rows high, and a picture holds at most 32767"},
        {"40000 rows", 2, 40000, 0, 0, "40000 rows high"},
        {"32768 columns", 32768, 1, 0, 0, "32768 columns wide"},
        {"left offset", 1, 1, 40000, 0, "offsets"},
        {"top offset", 1, 1, 0, -40000, "offsets"},
    };
    for (auto c : cases) {
        pixel_block b = block_of(
            c.width, c.height,
            std::vector<unsigned char>(
                static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height), 1));
        picture p;
        // Old contents are put in first, so that the checks at the end show a refusal empties the
        // picture instead of leaving it as it was.
        p.width = 9;
        p.posts = {1, 2, 3};
        testing::internal::CaptureStdout();
        bool made = encode_picture(b, c.left, c.top, false, p, "SPRITES\\BIG.BMP");
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(made) << c.what;
        EXPECT_NE(out.find("Warning: SPRITES\\BIG.BMP can't be made a picture: "),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        // The first newline being the last character means a single line was printed.
        EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
        EXPECT_EQ(p.width, 0) << c.what;
        EXPECT_TRUE(p.coloffs.empty() && p.posts.empty()) << c.what;
    }
}

TEST(encode_picture, accepts_the_largest_sizes_the_format_holds) {
    for (auto [w, h] : {std::pair{32767, 1}, std::pair{1, 255}, std::pair{2, 32767}}) {
        pixel_block b =
            block_of(w, h, std::vector<unsigned char>(static_cast<std::size_t>(w * h), 3));
        testing::internal::CaptureStdout();
        picture p = encoded(b);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(wadtest::decode_picture(picture_lump(p)).pixels, b.pixels);
        // These blocks are opaque, so their height alone decides: 256 rows make posts at 0 and
        // 128, both within reach of a plain start byte, while a 257th row would need a post at
        // 256.
        EXPECT_EQ(out, h > 256 ? tall_warning("TEST", h) : "") << w << " x " << h;
    }
}

TEST(encode_picture, refuses_a_block_with_missing_rows) {
    // A 4 x 3 block needs 12 pixels and this one has 11, so even a single missing byte in the last
    // row must be noticed.
    pixel_block b = block_of(4, 3, std::vector<unsigned char>(4 * 2 + 3, 1));
    picture p;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(encode_picture(b, 0, 0, false, p, "X"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("incomplete"), std::string::npos);
}

TEST(picture_lump, holds_the_header_offsets_and_posts_as_stored) {
    // Width and height differ, and so do the offsets in size and sign, so that swapped fields or a
    // lost sign would show.
    picture p = encoded(block_of(2, 3, {1, T, 2, 3, T, 4}), 5, -6);
    std::vector<unsigned char> lump = picture_lump(p);
    EXPECT_EQ(static_cast<int32_t>(lump.size()), picture_size(p));
    wadtest::decoded_picture d = wadtest::decode_picture(lump);
    EXPECT_EQ(d.width, 2);
    EXPECT_EQ(d.height, 3);
    EXPECT_EQ(d.leftoffset, 5);
    EXPECT_EQ(d.topoffset, -6);
    EXPECT_EQ(d.pixels, (std::vector<unsigned char>{1, T, 2, 3, T, 4}));
}

// A picture of `width` equal columns of `height` rows, opaque in the rows
// [from, to) of `runs`, each pixel telling its row.
struct row_range {
    int from, to;
};

pixel_block columns_of(int width, int height, const std::vector<row_range>& runs) {
    pixel_block b =
        block_of(width, height,
                 std::vector<unsigned char>(
                     static_cast<std::size_t>(width) * static_cast<std::size_t>(height), T));
    // The values repeat after 240 rows rather than 256, so a post misplaced by 254 or 256 rows
    // still gives different pixels, off by 14 or 16.
    for (const row_range& r : runs)
        for (int y = r.from; y < r.to; ++y)
            for (int x = 0; x < width; ++x)
                b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)] = static_cast<unsigned char>(y % 240);
    return b;
}

using posts = std::vector<wadtest::post_place>;

// `count` posts of `rows` rows from `first` on, `step` apart.
posts evenly(int first, int count, int rows, int step) {
    // With rows of 0 it gives the empty posts that step down a gap: evenly(254, 128, 0, 254) ends
    // at row 32512, one step of 254 above row 32766.
    posts out;
    for (int k = 0; k < count; ++k) out.push_back({first + k * step, rows});
    return out;
}

// The left operand is taken by value and extended, so neither list passed in is changed.
posts operator+(posts a, const posts& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A start byte greater than the previous post's start is a row of its own; one not greater counts
// down from that start. As 255 ends a column, a step is at most 254, and from a start above row
// 254 no more than that start. So a post at 200 reaches row 600 through an empty post at 400, and
// a run at 509 needs empty posts at 254 and 508.
TEST(encode_picture, splits_runs_and_reaches_low_rows_through_the_tall_form) {
    // Where every post starts at rows 0 to 254, the picture is written as
    // vanilla engines read it, however tall; below that, start bytes count
    // from the previous post, with empty posts to step down through gaps.
    struct {
        const char* what;
        int height;
        std::vector<row_range> runs;
        // Runs are cut every 128 rows, except from row 127 when more pixels follow: a full post
        // would end at row 255, with no post at 254 to count from. The first post then takes 127
        // rows and the next starts at 254, as in {127, 127}, {254, 2}. With nothing below, {127,
        // 128} stays whole.
        posts want;
        // Depends on where posts start, not on the height: a pixel at row 254 of 300 needs no tall
        // form, while one at row 255 does.
        bool tall;
    } cases[] = {
        {"128 rows", 128, {{0, 128}}, {{0, 128}}, false},
        {"129 rows", 129, {{0, 129}}, {{0, 128}, {128, 1}}, false},
        {"200 rows, as TITLEPIC", 200, {{0, 200}}, {{0, 128}, {128, 72}}, false},
        {"254 rows", 254, {{0, 254}}, {{0, 128}, {128, 126}}, false},
        {"255 rows", 255, {{0, 255}}, {{0, 128}, {128, 127}}, false},
        {"256 rows, a sky", 256, {{0, 256}}, {{0, 128}, {128, 128}}, false},
        {"257 rows", 257, {{0, 257}}, {{0, 128}, {128, 128}, {256, 1}}, true},
        {"510 rows", 510, {{0, 510}}, evenly(0, 3, 128, 128) + posts{{384, 126}}, true},
        {"32767 rows", 32767, {{0, 32767}}, evenly(0, 255, 128, 128) + posts{{32640, 127}}, true},
        {"a pixel at row 254", 300, {{254, 255}}, {{254, 1}}, false},
        {"a pixel at row 255", 300, {{255, 256}}, {{254, 0}, {255, 1}}, true},
        {"128 rows from row 127, nothing below", 300, {{127, 255}}, {{127, 128}}, false},
        {"129 rows from row 127", 300, {{127, 256}}, {{127, 127}, {254, 2}}, false},
        {"383 rows from row 127", 510, {{127, 510}}, {{127, 127}, {254, 128}, {382, 128}}, true},
        {"128 rows from row 127, then a pixel at row 299",
         300,
         {{127, 255}, {299, 300}},
         {{127, 127}, {254, 1}, {299, 1}},
         true},
        {"254 transparent rows on top", 300, {{254, 300}}, {{254, 46}}, false},
        {"255 transparent rows on top", 300, {{255, 300}}, {{254, 0}, {255, 45}}, true},
        {"256 transparent rows on top", 300, {{256, 300}}, {{254, 0}, {256, 44}}, true},
        {"a run from row 508", 600, {{508, 600}}, {{254, 0}, {508, 92}}, true},
        {"a run from row 509", 600, {{509, 600}}, {{254, 0}, {508, 0}, {509, 91}}, true},
        {"a long run from row 600",
         1000,
         {{600, 1000}},
         posts{{254, 0}, {508, 0}} + evenly(600, 3, 128, 128) + posts{{984, 16}},
         true},
        {"a gap of 255 rows below a post at the top",
         300,
         {{0, 10}, {265, 270}},
         {{0, 10}, {254, 0}, {265, 5}},
         true},
        {"a gap from row 210 to row 600",
         700,
         {{200, 210}, {600, 610}},
         {{200, 10}, {400, 0}, {600, 10}},
         true},
        {"a pixel at the bottom of 32767 rows",
         32767,
         {{32766, 32767}},
         evenly(254, 128, 0, 254) + posts{{32766, 1}},
         true},
        {"no pixels", 300, {}, {}, false},
    };
    for (auto& c : cases) {
        pixel_block b = columns_of(2, c.height, c.runs);
        picture p;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(encode_picture(b, 0, 0, false, p, "COLUMN")) << c.what;
        std::string out = testing::internal::GetCapturedStdout();
        wadtest::decoded_picture d = wadtest::decode_picture(picture_lump(p));
        EXPECT_EQ(d.pixels, b.pixels) << c.what;
        // Both columns are the same, so the second one shows that counting from the previous post
        // begins anew with each column.
        EXPECT_EQ(d.posts, (std::vector<posts>{c.want, c.want})) << c.what;
        EXPECT_EQ(d.tall_form, c.tall) << c.what;
        // Both columns may need the tall form, yet the warning is expected once for the picture.
        EXPECT_EQ(out, c.tall ? tall_warning("COLUMN", c.height) : "") << c.what;
    }
}

TEST(encode_picture, decodes_mixed_tall_columns_back_exactly) {
    // Runs and gaps of lengths around the limits, in every order: each
    // column must come back pixel for pixel, in posts of at most 128 rows
    // that follow each other down a run (128 rows each but the run's last,
    // and but a post from row 127, which may have 127), with the tall form
    // used exactly where a post starts below row 254.
    const int lengths[] = {1, 2, 126, 127, 128, 129, 253, 254, 255, 256, 383, 509, 510, 511};
    // A fixed seed gives the same columns on each run, so a failure can be repeated. The
    // multiplication is meant to wrap at 32 bits.
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // The high half is used because the low bits of such a generator repeat after short
        // periods.
        return (seed >> 16) % n;
    };
    for (int height : {256, 300, 511, 1000, 4000}) {
        constexpr int width = 60;
        pixel_block b = block_of(
            width, height, std::vector<unsigned char>(static_cast<std::size_t>(width * height)));
        for (int x = 0; x < width; ++x) {
            bool on = next(2) == 0;
            for (int y = 0; y < height;) {
                // A stretch that would pass the bottom is cut there, so a column's last run or gap
                // may have a length not in the list.
                int end = std::min(height, y + lengths[next(std::size(lengths))]);
                for (; y < end; ++y)
                    b.pixels[static_cast<std::size_t>(y * width + x)] =
                        on ? static_cast<unsigned char>(next(247)) : T;
                // Switching after each stretch keeps two runs from merging into one longer than
                // the list intends.
                on = !on;
            }
        }
        picture p;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(encode_picture(b, 0, 0, false, p, "MIXED")) << height;
        std::string out = testing::internal::GetCapturedStdout();
        wadtest::decoded_picture d = wadtest::decode_picture(picture_lump(p));
        ASSERT_EQ(d.pixels, b.pixels) << height;
        // Worked out from the decoded posts, empty ones included, to have something to hold the
        // tall_form flag and the warning against.
        bool low_start = false;
        for (int x = 0; x < width; ++x) {
            const posts& col = d.posts[static_cast<std::size_t>(x)];
            for (std::size_t i = 0; i < col.size(); ++i) {
                const wadtest::post_place& post = col[i];
                EXPECT_LE(post.rows, 128) << height << " column " << x << " post " << i;
                low_start = low_start || post.start > 254;
                // A post followed right below by the next one is a full one.
                std::size_t n = i + 1;
                while (n < col.size() && col[n].rows == 0) ++n;
                // Empty posts carry no pixels and are passed over. A post with a gap or nothing
                // below it ends its run, and may be shorter than 128 rows.
                if (n < col.size() && col[n].start == post.start + post.rows) {
                    // The one short post allowed inside a run ends at 127 + 127 = 254, the last
                    // row where the next can start with a plain byte.
                    EXPECT_TRUE(post.rows == 128 || (post.start == 127 && post.rows == 127))
                        << height << " column " << x << " post " << i << " at " << post.start
                        << " of " << post.rows;
                }
            }
        }
        EXPECT_EQ(d.tall_form, low_start) << height;
        EXPECT_EQ(out, low_start ? tall_warning("MIXED", height) : "") << height;
    }
}

TEST(encode_picture, lays_out_the_iwad_pictures_as_they_stand) {
    // Freedoom's pictures are laid out as this encoder writes them: each run
    // of a column in posts of 128 rows and the rest.  Encoding the pixels of
    // every one must give its posts, TITLEPIC's (0, 128) and (128, 72) in
    // every column among them.
    const char* iwad = "/usr/share/games/doom/freedoom2.wad";
    // The path is fixed, so on a machine without Freedoom there the test is skipped rather than
    // failed.
    if (!std::filesystem::exists(iwad)) GTEST_SKIP() << iwad << " is missing";
    wadtest::parsed_wad w = wadtest::parse_wad(wadtest::read_file(iwad));
    const std::set<std::string> level_lumps(wadtest::level_lump_names.begin(),
                                            wadtest::level_lump_names.end());
    int compared = 0, full_posts = 0;
    std::vector<posts> titlepic;
    // Flats, between F_START and F_END, are bare pixels without a header, so their first bytes
    // must not be read as a width and height.
    bool in_flats = false;
    for (const wadtest::entry& e : w.entries) {
        if (e.name == "F_START" || e.name == "F_END") in_flats = e.name == "F_START";
        // No picture of the IWAD is larger than 1024 x 1024.
        if (in_flats || level_lumps.contains(e.name) || e.data.size() < 8 ||
            wadtest::get16(e.data, 0) <= 0 || wadtest::get16(e.data, 0) > 1024 ||
            wadtest::get16(e.data, 2) <= 0 || wadtest::get16(e.data, 2) > 1024)
            continue;
        wadtest::decoded_picture d;
        // Lumps carry no type, so decoding is the last sieve: what passes the size check but can't
        // be decoded is left out of the comparison.
        try {
            d = wadtest::decode_picture({e.data.begin(), e.data.end()}, /*packed=*/false);
        } catch (const std::exception&) {
            continue;  // not a picture
        }
        picture p;
        ASSERT_TRUE(encode_picture(block_of(d.width, d.height, d.pixels), d.leftoffset, d.topoffset,
                                   false, p, e.name))
            << e.name;
        wadtest::decoded_picture mine = wadtest::decode_picture(picture_lump(p));
        EXPECT_EQ(mine.pixels, d.pixels) << e.name;
        EXPECT_EQ(mine.posts, d.posts) << e.name;
        // Equal posts could still sit in lumps of different lengths, if one shared column data or
        // held spare bytes; this rules that out.
        EXPECT_EQ(picture_lump(p).size(), e.data.size()) << e.name;
        if (e.name == "TITLEPIC") titlepic = mine.posts;
        ++compared;
        for (const posts& col : d.posts)
            for (const wadtest::post_place& post : col) full_posts += post.rows == 128;
    }
    // Without these counts the test would also pass if the filters above let nothing through.
    EXPECT_GT(compared, 2000);
    // Five full screens of 320 columns, each column with at least one post of 128 rows, make 1600.
    EXPECT_GT(full_posts, 320 * 5) << "TITLEPIC, INTERPIC, HELP, CREDIT and BOSSBACK";
    // If no TITLEPIC was compared, titlepic is still empty and this fails.
    EXPECT_EQ(titlepic, std::vector<posts>(320, posts{{0, 128}, {128, 72}}));
}

}  // namespace
}  // namespace tav
