/*
 * Tests decode_picture in two ways. Lumps built by hand, with picture_of laying header, offset
 * table and column bytes together, pin down where posts land, what the header gives and which
 * lumps are refused. Random blocks sent through encode_picture and picture_lump then have to come
 * back pixel for pixel, which ties the decoder to the encoder.
 */
#include "picture/picture_decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tav {
namespace {

using bytes = std::vector<unsigned char>;

// Low byte first, as the lump stores it; a negative value comes out in two's complement, so -3
// becomes the bytes 253, 255.
void put16(bytes& b, int v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(bytes& b, int64_t v) {
    put16(b, static_cast<int>(v & 0xFFFF));
    put16(b, static_cast<int>((v >> 16) & 0xFFFF));
}

// A picture lump of the given header whose columns are the given bytes,
// each column's offset pointing at its bytes laid back to back.
bytes picture_of(int width, int height, int left, int top, const std::vector<bytes>& columns) {
    bytes b;
    put16(b, width);
    put16(b, height);
    put16(b, left);
    put16(b, top);
    // The first column lies right behind the header and the table: at byte 12 for one column, at
    // byte 16 for two.
    std::size_t at = 8 + 4 * columns.size();
    for (const bytes& c : columns) {
        put32(b, static_cast<int64_t>(at));
        at += c.size();
    }
    for (const bytes& c : columns) b.insert(b.end(), c.begin(), c.end());
    return b;
}

// Gives one column as text, a character per row, so that a failed comparison shows where the posts
// fell. Indices 0 to 25 come out as letters.
std::string column_of(const decoded_picture& d, int x) {
    std::string s;
    for (int y = 0; y < d.block.height; ++y) {
        unsigned char v = d.block.pixels[static_cast<std::size_t>(y * d.block.stride + x)];
        s += v == transparent_index ? '.' : static_cast<char>('a' + v);
    }
    return s;
}

TEST(decode_picture, draws_posts_where_their_start_rows_say) {
    struct column_case {
        const char* what;
        int height;
        bytes column;
        std::string drawn;  // top to bottom; '.' transparent, 'a' + index else
    };
    // In the last case the second post lands at row 254 + 100 = 354, so rows 255 to 353 stay
    // transparent and its two pixels fill rows 354 and 355, the last of the 356.
    const column_case cases[] = {
        {"empty column", 3, {255}, "..."},
        {"one post", 4, {1, 2, 0, 0, 1, 0, 255}, ".ab."},
        {"two posts", 5, {0, 1, 0, 2, 0, 3, 2, 0, 3, 4, 0, 255}, "c..de"},
        {"later post drawn over an earlier one", 3, {0, 2, 0, 0, 0, 0, 1, 1, 0, 5, 0, 255}, "af."},
        // Tall pictures: a start byte not above the last post's start row counts from it.
        {"tall: 0 after row 200 is row 200 again",
         202,
         {200, 1, 0, 1, 0, 0, 2, 0, 2, 3, 0, 255},
         std::string(200, '.') + "cd"},
        {"tall: 254, then 100 counts from 254",
         356,
         {254, 1, 0, 1, 0, 100, 2, 0, 2, 3, 0, 255},
         std::string(254, '.') + "b" + std::string(99, '.') + "cd"},
    };
    for (const column_case& c : cases) {
        std::optional<decoded_picture> d =
            decode_picture(picture_of(1, c.height, 0, 0, {c.column}));
        // Stops the test here on none, since the next lines dereference d.
        ASSERT_TRUE(d) << c.what;
        EXPECT_EQ(column_of(*d, 0), c.drawn) << c.what;
        EXPECT_FALSE(d->uses_transparent_index) << c.what;
    }
}

TEST(decode_picture, reads_the_header_and_tells_247_drawn_as_a_colour) {
    std::optional<decoded_picture> d =
        decode_picture(picture_of(2, 1, -3, 70, {{0, 1, 0, 247, 0, 255}, {255}}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->block.width, 2);
    EXPECT_EQ(d->block.height, 1);
    EXPECT_EQ(d->leftoffset, -3);
    EXPECT_EQ(d->topoffset, 70);
    // In the block this pixel looks the same as an undrawn one; only the flag tells that a post
    // drew it.
    EXPECT_TRUE(d->uses_transparent_index);
}

TEST(decode_picture, gives_none_for_what_is_no_picture) {
    struct refused {
        const char* what;
        bytes lump;
    };
    bytes past_end = picture_of(1, 4, 0, 0, {{0, 1, 0, 5, 0, 255}});
    past_end.resize(past_end.size() - 1);  // the column's 255 cut off
    bytes bad_offset = picture_of(1, 4, 0, 0, {{255}});
    // Byte 8 is the low byte of the first column's offset. It changes from 12 to 200, while the
    // lump is 13 bytes long.
    bad_offset[8] = 200;
    // Each lump is meant to fail at one check. The cut-short post, for instance, claims 8 rows in
    // a picture of 9, so it passes the height check and fails because only 2 of its pixel bytes
    // are there.
    const refused cases[] = {
        {"shorter than a header", {1, 0, 1, 0, 0, 0}},
        {"width 0", picture_of(0, 4, 0, 0, {})},
        {"negative height", picture_of(1, -4, 0, 0, {{255}})},
        {"offset table cut short", bytes{2, 0, 1, 0, 0, 0, 0, 0, 16, 0, 0, 0}},
        {"column offset outside the lump", bad_offset},
        {"column without its end", past_end},
        {"post below the picture", picture_of(1, 2, 0, 0, {{1, 2, 0, 5, 5, 0, 255}})},
        {"post pixels cut short", picture_of(1, 9, 0, 0, {{0, 8, 0, 1, 2}})},
    };
    for (const refused& c : cases) EXPECT_FALSE(decode_picture(c.lump)) << c.what;
}

TEST(decode_picture, gives_back_what_the_encoder_wrote) {
    // The fixed seed gives the same blocks on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        pixel_block b;
        b.width = 1 + static_cast<int>(random() % 40);
        b.height = 1 + static_cast<int>(random() % 200);
        // Rounds the width up to a multiple of 4, so 5 columns get a stride of 8 and most widths
        // leave padding that the encoder has to skip.
        b.stride = (b.width + 3) / 4 * 4;
        b.pixels.assign(static_cast<std::size_t>(b.stride * b.height), 0);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                unsigned r = static_cast<unsigned>(random() % 4);
                // About a quarter of the pixels are transparent, which breaks the columns into
                // many short posts. The others are 0 to 246, so none of them turns into
                // transparent_index by chance.
                b.pixels[static_cast<std::size_t>(y * b.stride + x)] =
                    r == 0 ? transparent_index : static_cast<unsigned char>(random() % 247);
            }
        picture p;
        ASSERT_TRUE(encode_picture(b, 5, -2, false, p, "TEST"));
        std::optional<decoded_picture> d = decode_picture(picture_lump(p));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->leftoffset, 5);
        EXPECT_EQ(d->topoffset, -2);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                ASSERT_EQ(d->block.pixels[static_cast<std::size_t>(y * d->block.stride + x)],
                          b.pixels[static_cast<std::size_t>(y * b.stride + x)])
                    << "round " << round << " at " << x << "," << y;
    }
}

}  // namespace
}  // namespace tav
