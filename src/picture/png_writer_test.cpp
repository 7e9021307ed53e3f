/*
 * Encodes a small pixel block as a PNG file and checks the result in two ways: decode_image reads
 * the indices and offsets back, and a search of the raw bytes finds the tRNS chunk. A last test
 * hands over a block without width and expects png_write_error. The message it expects names
 * libpng, so the tests fit a build that writes through that library.
 */
#include "picture/png_writer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "picture/image_file.h"

namespace tav {
namespace {

pixel_block sample_block() {
    pixel_block b;
    b.width = 5;
    b.height = 3;
    b.stride = 8;  // rows wider than the picture: only `width` bytes of each are written
    // The padding columns hold 99, a value that no picture pixel has (the largest index below 247
    // is 16 * 2 + 4 = 36), so padding taken for pixels shows up in the comparison.
    b.pixels.assign(static_cast<std::size_t>(b.stride * b.height), 99);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            b.pixels[static_cast<std::size_t>(y * b.stride + x)] =
                (x + y) % 4 == 0 ? transparent_index : static_cast<unsigned char>(16 * y + x);
    return b;
}

TEST(png_file_bytes, gives_back_the_indices_and_offsets_as_the_compiler_reads_them) {
    ASSERT_EQ(png_writer_problem(), "");
    struct offsets_case {
        const char* what;
        std::optional<grab_offsets> grab;
    };
    const offsets_case cases[] = {
        {"no grAb", std::nullopt},
        {"grAb", grab_offsets{-12, 70}},
    };
    const pixel_block b = sample_block();
    for (const offsets_case& c : cases) {
        std::vector<unsigned char> png = png_file_bytes(b, c.grab);
        image_file back = decode_image(png, "TEST.PNG");
        ASSERT_EQ(back.block.width, b.width) << c.what;
        ASSERT_EQ(back.block.height, b.height) << c.what;
        // Each side is indexed by its own stride, since the decoded block need not have the 8-byte
        // rows of the sample.
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                EXPECT_EQ(back.block.pixels[static_cast<std::size_t>(y * back.block.stride + x)],
                          b.pixels[static_cast<std::size_t>(y * b.stride + x)])
                    << c.what << " at " << x << "," << y;
        EXPECT_EQ(back.has_offsets, c.grab.has_value()) << c.what;
        if (c.grab) {
            EXPECT_EQ(back.left, c.grab->x);
            EXPECT_EQ(back.top, c.grab->y);
        }
    }
}

TEST(png_file_bytes, marks_index_247_transparent_and_only_it) {
    std::vector<unsigned char> png = png_file_bytes(sample_block(), std::nullopt);
    const std::string bytes(png.begin(), png.end());
    std::size_t trns = bytes.find("tRNS");
    ASSERT_NE(trns, std::string::npos);
    // The chunk's length stands before its name: 248 alpha values, the last 0.
    EXPECT_EQ(bytes.substr(trns - 4, 4), std::string("\0\0\0\xf8", 4));
    for (std::size_t i = 0; i < 247; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[trns + 4 + i]), 255);
    // By the PNG standard, palette entries beyond the end of tRNS are opaque, so 248 values also
    // settle the indices 248 to 255.
    EXPECT_EQ(bytes[trns + 4 + 247], '\0');
}

// A picture libpng refuses (no width) is an error that names libpng's reason,
// not a file.
TEST(png_file_bytes, throws_libpngs_reason_when_it_writes_nothing) {
    pixel_block empty;
    empty.height = 3;
    try {
        png_file_bytes(empty, std::nullopt);
        FAIL() << "no error";
    } catch (const png_write_error& e) {
        // libpng's own words, which vary with its version ("Invalid IHDR data").
        const std::string what = e.what();
        EXPECT_TRUE(what.starts_with("libpng won't write a PNG file: ")) << what;
        EXPECT_NE(what, "libpng won't write a PNG file: out of memory");
    }
}

}  // namespace
}  // namespace tav
