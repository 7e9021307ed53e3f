#include "picture/picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/picture_decoder.h"
#include "support/picture_fixtures.h"

namespace tav {
namespace {

constexpr unsigned char T = transparent_index;

pixel_block block_of(int width, int height, std::vector<unsigned char> pixels, int stride = 0) {
    pixel_block b;
    b.width = width;
    b.height = height;
    b.stride = stride ? stride : width;
    b.pixels = std::move(pixels);
    return b;
}

picture encoded(const pixel_block& b, int left = 0, int top = 0, bool auto_offsets = false) {
    picture p;
    EXPECT_TRUE(encode_picture(b, left, top, auto_offsets, p, "TEST"));
    return p;
}

using wadtest::image_of;

TEST(encode_picture, writes_the_posts_of_each_column) {
    struct {
        const char* what;
        pixel_block block;
        std::vector<int32_t> coloffs;
        std::vector<unsigned char> posts;
    } cases[] = {
        {"transparent 2 x 2", block_of(2, 2, {T, T, T, T}), {16, 17}, {255, 255}},
        {"1 x 3 with a hole", block_of(1, 3, {5, T, 6}), {12}, {0, 1, 0, 5, 0, 2, 1, 0, 6, 0, 255}},
        {"opaque 1 x 4", block_of(1, 4, {1, 2, 3, 4}), {12}, {0, 4, 0, 1, 2, 3, 4, 0, 255}},
        {"two columns",
         block_of(2, 2, {T, 9, 8, T}),
         {16, 22},
         {1, 1, 0, 8, 0, 255, 0, 1, 0, 9, 0, 255}},
        {"post reaching the bottom after a hole",
         block_of(1, 4, {T, T, 7, 7}),
         {12},
         {2, 2, 0, 7, 7, 0, 255}},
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
    EXPECT_EQ(d.pixels, image_of(b));
}

TEST(encode_picture, decodes_back_to_the_block) {
    // Patterns with many short posts, long runs, and the tallest height the
    // format holds; the column data of the checkerboard is well over 256 KiB.
    struct {
        const char* what;
        int width, height;
        unsigned char (*pixel)(int x, int y);
        int posts;
    } cases[] = {
        {"checkerboard 2000 x 200", 2000, 200,
         [](int x, int y) -> unsigned char {
             return (x + y) % 2 ? T : static_cast<unsigned char>(x % 200);
         },
         2000 * 100},
        {"opaque 3 x 255", 3, 255,
         [](int x, int y) -> unsigned char { return static_cast<unsigned char>(x + y % 240); }, 3},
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
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) b.pixels.push_back(c.pixel(x, y));
        picture p = encoded(b);
        wadtest::decoded_picture d = wadtest::decode_picture(picture_lump(p));
        EXPECT_EQ(d.pixels, b.pixels) << c.what;
        EXPECT_EQ(d.post_count, c.posts) << c.what;
        EXPECT_EQ(p.posts.size(), p.posts.capacity()) << c.what << ": column data not trimmed";
    }
}

TEST(encode_picture, refuses_what_the_format_cannot_hold) {
    struct {
        const char* what;
        int width, height, left, top;
        const char* reason;
    } cases[] = {
        {"256 rows", 1, 256, 0, 0, "256 rows high"},
        {"1000 rows", 2, 1000, 0, 0, "1000 rows high"},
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
        EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
        EXPECT_EQ(p.width, 0) << c.what;
        EXPECT_TRUE(p.coloffs.empty() && p.posts.empty()) << c.what;
    }
}

TEST(encode_picture, accepts_the_largest_sizes_the_format_holds) {
    for (auto [w, h] : {std::pair{32767, 1}, std::pair{1, 255}}) {
        pixel_block b =
            block_of(w, h, std::vector<unsigned char>(static_cast<std::size_t>(w * h), 3));
        picture p = encoded(b);
        EXPECT_EQ(wadtest::decode_picture(picture_lump(p)).pixels, b.pixels);
    }
}

TEST(encode_picture, refuses_a_block_with_missing_rows) {
    pixel_block b = block_of(4, 3, std::vector<unsigned char>(4 * 2 + 3, 1));
    picture p;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(encode_picture(b, 0, 0, false, p, "X"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("incomplete"), std::string::npos);
}

TEST(picture_lump, holds_the_header_offsets_and_posts_as_stored) {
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

}  // namespace
}  // namespace tav
