#include "picture/bmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/palette.h"
#include "support/picture_fixtures.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

using wadtest::get32;
using wadtest::read_file;
using wadtest::temp_dir;
using wadtest::write_file;

using wadtest::get16;

pixel_block block_of(int width, int height) {
    pixel_block b;
    b.width = b.stride = width;
    b.height = height;
    for (int i = 0; i < width * height; ++i)
        b.pixels.push_back(static_cast<unsigned char>(i * 7 + 1));
    return b;
}

using wadtest::image_of;

// A BMP file built field by field, so that tests can get every field wrong.
struct bmp_fields {
    int32_t width = 3;
    int32_t height = 2;  // negative: top row first
    int bits = 8;
    uint32_t compression = 0;
    uint32_t info_size = 40;
    int palette_entries = 256;
    std::string magic = "BM";
    int64_t data_offset = -1;       // -1: right behind the palette
    std::vector<std::string> rows;  // as stored in the file, first stored row first
    std::size_t cut = 0;            // bytes dropped from the end
};

std::string bmp_bytes(const bmp_fields& f) {
    std::string info;
    wadtest::put32(info, static_cast<int32_t>(f.info_size));
    wadtest::put32(info, f.width);
    wadtest::put32(info, f.height);
    info += std::string("\x01\x00", 2);
    info += static_cast<char>(f.bits);
    info += '\0';
    wadtest::put32(info, static_cast<int32_t>(f.compression));
    info.resize(f.info_size, '\0');
    std::string palette;
    for (int i = 0; i < f.palette_entries; ++i)
        palette += std::string{char(i), char(255 - i), 'x', 0};
    std::string pixels;
    for (const std::string& r : f.rows) pixels += r;
    std::size_t offset = f.data_offset >= 0 ? static_cast<std::size_t>(f.data_offset)
                                            : 14 + info.size() + palette.size();
    std::string out = f.magic;
    wadtest::put32(out, static_cast<int32_t>(offset + pixels.size()));
    wadtest::put32(out, 0);
    wadtest::put32(out, static_cast<int32_t>(offset));
    out += info + palette;
    if (out.size() < offset) out.resize(offset, '\0');
    out += pixels;
    out.resize(out.size() - f.cut);
    return out;
}

// Runs read_bmp, returning the block and what it printed.
std::pair<pixel_block, std::string> read_capturing(const std::string& path) {
    testing::internal::CaptureStdout();
    pixel_block b = read_bmp(path);
    return {b, testing::internal::GetCapturedStdout()};
}

TEST(write_bmp, writes_a_3_by_2_block_in_the_bmp_layout) {
    temp_dir dir;
    pixel_block b;
    b.width = b.stride = 3;
    b.height = 2;
    b.pixels = {1, 2, 3, 4, 5, 6};
    std::string path = (dir / "SIGN.BMP").string();
    write_bmp(b, path);
    std::string f = read_file(path);
    ASSERT_EQ(f.size(), 1078u + 8u);
    EXPECT_EQ(f.substr(0, 2), "BM");
    struct {
        std::size_t at;
        int32_t value;
    } fields32[] = {{2, 1086}, {10, 1078}, {14, 40}, {18, 3},   {22, 2},  {30, 0},
                    {34, 8},   {38, 0},    {42, 0},  {46, 256}, {50, 256}};
    for (auto c : fields32) EXPECT_EQ(get32(f, c.at), c.value) << "field at " << c.at;
    EXPECT_EQ(get16(f, 6), 0);
    EXPECT_EQ(get16(f, 8), 0);
    EXPECT_EQ(get16(f, 26), 1);
    EXPECT_EQ(get16(f, 28), 8);
    for (int i = 0; i < 256; ++i) {
        std::string quad = f.substr(54 + 4 * static_cast<std::size_t>(i), 4);
        std::string want = {char(game_palette[i][2]), char(game_palette[i][1]),
                            char(game_palette[i][0]), 0};
        EXPECT_EQ(quad, want) << "palette entry " << i;
    }
    // Bottom row first, each padded with one zero byte.
    EXPECT_EQ(f.substr(1078), std::string("\x04\x05\x06\x00\x01\x02\x03\x00", 8));
}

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
        EXPECT_EQ(read.stride, (w + 3) / 4 * 4);
        EXPECT_EQ(image_of(read), b.pixels) << w << "x" << h;
    }
}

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
    EXPECT_EQ(dir.files(), std::set<std::string>{"SIGN.BMP"});
    EXPECT_EQ(read_file(path).size(), 1078u + 4u);
}

TEST(bmp_paths, a_path_the_user_wrote_is_used_as_written) {
    // Several directories, and characters that lump names rewrite.
    temp_dir dir;
    std::filesystem::create_directories(dir / "ART" / "WALLS");
    std::string base = dir.path.string();
    for (const char* rel : {"\\ART\\WALLS\\DOOR.BMP", "\\ART\\[X].BMP", "/ART/WALLS/A]B.BMP"}) {
        std::string path = base + rel;
        pixel_block b = block_of(3, 3);
        write_bmp(b, path);
        std::string native = path;
        std::replace(native.begin(), native.end(), '\\', '/');
        EXPECT_TRUE(std::filesystem::exists(native)) << rel;
        auto [read, out] = read_capturing(path);
        EXPECT_EQ(out, "") << rel;
        EXPECT_EQ(image_of(read), b.pixels) << rel;
    }
}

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

TEST(read_bmp, takes_pixels_as_indices_whatever_the_files_palette) {
    temp_dir dir;
    std::string mine = (dir / "MINE.BMP").string();
    std::string theirs = (dir / "THEIRS.BMP").string();
    pixel_block b = block_of(5, 2);
    write_bmp(b, mine);
    bmp_fields f;
    f.width = 5;
    f.rows = {
        std::string(reinterpret_cast<const char*>(b.pixels.data()) + 5, 5) + std::string(3, '\0'),
        std::string(reinterpret_cast<const char*>(b.pixels.data()), 5) + std::string(3, '\0')};
    write_file(theirs, bmp_bytes(f));
    EXPECT_EQ(image_of(read_bmp(mine)), image_of(read_bmp(theirs)));
}

TEST(read_bmp, refuses_what_is_no_usable_bmp) {
    temp_dir dir;
    std::string path = (dir / "BAD.BMP").string();
    const std::vector<std::string> two_rows = {std::string("def\0", 4), std::string("abc\0", 4)};
    struct {
        const char* what;
        bmp_fields f;
        const char* reason;
    } cases[] = {
        {"16-bit",
         {.bits = 16, .rows = {std::string(8, 'x'), std::string(8, 'x')}},
         "16 bits per pixel"},
        {"4-bit", {.bits = 4, .rows = two_rows}, "4 bits per pixel"},
        {"RLE8", {.compression = 1, .rows = two_rows}, "compression"},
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
        EXPECT_EQ(out.rfind("Warning: " + path + " is not a usable BMP: ", 0), 0u)
            << c.what << ": " << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << c.what << ": " << out;
        EXPECT_EQ(out.find('\n'), out.size() - 1) << c.what << ": " << out;
    }
}

TEST(read_bmp, refuses_files_shorter_than_the_headers) {
    temp_dir dir;
    std::string path = (dir / "SHORT.BMP").string();
    std::string whole = bmp_bytes({.rows = {std::string("def\0", 4), std::string("abc\0", 4)}});
    for (std::size_t size : {0u, 2u, 14u, 17u, 20u, 53u}) {
        write_file(path, whole.substr(0, size));
        auto [b, out] = read_capturing(path);
        EXPECT_EQ(b.stride, 0) << size;
        EXPECT_NE(out.find("Warning: " + path + " is not a usable BMP"), std::string::npos)
            << size << ": " << out;
    }
}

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
