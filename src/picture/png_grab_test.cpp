/*
 * Checks the splicing on small PNG files assembled from chunk lists. One test compares whole files
 * and reads the offsets back through the chunk walk that the decoders use, one pins the new
 * chunk's exact bytes, and one goes through inputs that must give none. The pixel data is plain
 * text, which works because nothing here inflates it.
 */
#include "picture/png_grab.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "picture/png_format.h"
#include "support/png_files.h"

namespace tav {
namespace {

using wadtest::png_chunk;

std::vector<unsigned char> bytes_of(const std::string& s) {
    return {s.begin(), s.end()};
}

// Goes through unsigned so that negative offsets give their two's complement bytes: -12 becomes ff
// ff ff f4.
std::string be32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
            static_cast<char>(u)};
}

// 13 bytes of data, so the whole chunk takes 25. The explicit count of 5 keeps the zero bytes, at
// which a plain literal would end.
const png_chunk header{"IHDR", be32(16) + be32(24) + std::string("\x08\x03\0\0\0", 5)};
const png_chunk palette{"PLTE", std::string(12, '\x40')};
const png_chunk transparency{"tRNS", std::string(247, '\xff') + std::string(1, '\0')};
const png_chunk pixels{"IDAT", "zlib data, never inflated here"};
const png_chunk end{"IEND", ""};

TEST(with_grab_chunk, stands_right_before_the_first_idat_with_every_other_chunk_kept) {
    struct splice_case {
        const char* what;
        std::vector<png_chunk> chunks;
        grab_offsets grab;
    };
    const splice_case cases[] = {
        {"as libpng and WIC write a paletted file",
         {header, palette, transparency, pixels, end},
         {8, 23}},
        {"the pixels in several IDAT chunks",
         {header, palette, pixels, pixels, pixels, end},
         {-12, 70}},
        // A search for the bytes "IDAT" would stop inside the text.
        {"chunks of other kinds before and after the pixels, one holding IDAT as text",
         {header,
          {"sRGB", std::string(1, '\0')},
          palette,
          {"tEXt", std::string("Comment\0IDAT", 12)},
          pixels,
          {"tIME", std::string(7, '\x01')},
          end},
         {0, 0}},
        {"the largest and smallest offsets",
         {header, palette, pixels, end},
         {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}},
    };
    for (const splice_case& c : cases) {
        // The expected file is built from the chunk list, not from the output, so a grAb chunk in
        // the wrong place or any other changed byte shows up.
        std::vector<png_chunk> expected = c.chunks;
        expected.insert(expected.begin() +
                            static_cast<std::ptrdiff_t>(wadtest::png_chunk_index(c.chunks, "IDAT")),
                        png_chunk{"grAb", be32(c.grab.x) + be32(c.grab.y)});
        std::optional<std::vector<unsigned char>> out =
            with_grab_chunk(bytes_of(wadtest::png_of_chunks(c.chunks)), c.grab);
        // Ends the test on none, before `out` is dereferenced below.
        ASSERT_TRUE(out) << c.what;
        EXPECT_EQ(std::string(out->begin(), out->end()), wadtest::png_of_chunks(expected))
            << c.what;
        // Reading back checks that the walk accepts the result and takes left and top in the order
        // they were written, extremes and negatives included.
        const png_chunks read = walk_png_chunks(*out);
        EXPECT_EQ(read.damage, "") << c.what;
        EXPECT_TRUE(read.has_grab) << c.what;
        EXPECT_EQ(read.grab_left, c.grab.x) << c.what;
        EXPECT_EQ(read.grab_top, c.grab.y) << c.what;
    }
}

TEST(with_grab_chunk, writes_length_type_big_endian_offsets_and_their_crc) {
    const std::string file = wadtest::png_of_chunks({header, pixels, end});
    std::optional<std::vector<unsigned char>> out = with_grab_chunk(bytes_of(file), {-12, 70});
    ASSERT_TRUE(out);
    // 8 for the signature, 12 for the header chunk's length, type and CRC, and 13 for its data:
    // the new chunk starts at byte 33, where the IDAT chunk stood.
    const std::size_t at = 8 + 12 + header.data.size();
    // Must hold before the 20 bytes from `at` are taken out, or the iterators could pass the end.
    ASSERT_EQ(out->size(), file.size() + 20);
    // The CRC-32 of "grAb" and the 8 bytes, as zlib's crc32 gives it.
    EXPECT_EQ(std::string(out->begin() + static_cast<std::ptrdiff_t>(at),
                          out->begin() + static_cast<std::ptrdiff_t>(at + 20)),
              std::string("\0\0\0\x08grAb\xff\xff\xff\xf4\0\0\0\x46\xf0\x0e\x98\x44", 20));
}

TEST(with_grab_chunk, gives_none_where_the_walk_reaches_no_idat) {
    // The signature takes 8 bytes, the header chunk 25 and the palette chunk 24, so the palette
    // starts at byte 33 and IDAT at 57. The cuts below count from these.
    const std::string whole = wadtest::png_of_chunks({header, palette, pixels, end});
    struct refusal_case {
        const char* what;
        std::string file;
    };
    // The palette's length field says more than the file holds.
    std::string huge_length = whole;
    // Reads as 4294967280 where 66 bytes remain, so the walk stops. Added to 33 + 12 in 32 bits,
    // it would wrap to 29 and send the walk backwards.
    huge_length.replace(8 + 25, 4, "\xff\xff\xff\xf0");
    const refusal_case cases[] = {
        {"no bytes", ""},
        {"the signature alone", whole.substr(0, 8)},
        {"no IDAT chunk", wadtest::png_of_chunks({header, palette, end})},
        {"cut short inside the palette", whole.substr(0, 8 + 25 + 6)},
        {"cut short inside the IDAT chunk's length", whole.substr(0, 8 + 25 + 24 + 2)},
        {"a length past the end of the file", huge_length},
    };
    for (const refusal_case& c : cases)
        EXPECT_FALSE(with_grab_chunk(bytes_of(c.file), {1, 2})) << c.what;
}

}  // namespace
}  // namespace tav
