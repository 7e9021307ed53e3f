/*
 * Tests the chunk walk and the pixel conversion separately, without a PNG decoder. The walk's
 * tests build whole files in memory from lists of chunks, with CRCs from a bitwise routine that
 * shares no code with png_crc, and compare the png_chunks that comes back. The png_image tests
 * skip the walk: they fill in png_chunks and png_pixels by hand, one row high, and look at the
 * resulting indices. Most cases sit in tables whose text is printed when one fails.
 */
#include "picture/png_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "picture/colour_match.h"
#include "picture/palette.h"
#include "support/picture_fixtures.h"

namespace tav {
namespace {

using bytes = std::vector<unsigned char>;

// The CRC bit by bit, as the PNG format defines it.
uint32_t crc_by_bits(const bytes& in) {
    // Being independent of the tables, it can serve both as the reference for png_crc and as the
    // source of the CRCs in the files built here.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : in) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

bytes of(const std::string& s) {
    return {s.begin(), s.end()};
}

void put_be32(bytes& out, uint32_t v) {
    // The shifts run 24, 16, 8, 0 and the cast keeps the low 8 bits of each, so the highest byte
    // goes out first.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// One chunk as a test states it. The length and CRC are left out because png_file works them out,
// and wrong_crc defaults to false so that a type and its data are enough.
struct chunk {
    std::string type;
    bytes data;
    bool wrong_crc = false;
};

bytes be32(uint32_t v) {
    bytes out;
    put_be32(out, v);
    return out;
}

// Builds tRNS data: one value makes the 2 bytes of a grey key, three make the 6 of an RGB key, and
// other counts make a chunk of the wrong length.
bytes be16s(std::initializer_list<uint16_t> values) {
    bytes out;
    for (uint16_t v : values) {
        out.push_back(static_cast<unsigned char>(v >> 8));
        out.push_back(static_cast<unsigned char>(v));
    }
    return out;
}

// The values are not checked, so that the tests can also write headers the walk must refuse. The
// three zeros are compression, filter and interlace, which bring the data to 13 bytes.
bytes ihdr(uint32_t width, uint32_t height, int depth, int colour_type) {
    bytes out = be32(width);
    put_be32(out, height);
    out.insert(out.end(), {static_cast<unsigned char>(depth),
                           static_cast<unsigned char>(colour_type), 0, 0, 0});
    return out;
}

bytes grab(int32_t left, int32_t top) {
    // The casts keep the two's complement bits: -3 is written as FF FF FF FD, which the walk casts
    // back to int32_t.
    bytes out = be32(static_cast<uint32_t>(left));
    put_be32(out, static_cast<uint32_t>(top));
    return out;
}

// The signature and the chunks, each with its CRC (a wrong one when asked).
bytes png_file(const std::vector<chunk>& chunks) {
    bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const chunk& c : chunks) {
        // The length counts the data alone, while the CRC below covers type and data, so the two
        // are joined in body first.
        put_be32(out, static_cast<uint32_t>(c.data.size()));
        bytes body = of(c.type);
        body.insert(body.end(), c.data.begin(), c.data.end());
        out.insert(out.end(), body.begin(), body.end());
        // Flipping one bit of the right CRC makes sure that the stored one differs from it.
        put_be32(out, crc_by_bits(body) ^ (c.wrong_crc ? 1u : 0u));
    }
    return out;
}

const chunk rgb_header{"IHDR", ihdr(2, 2, 8, png_rgb)};
const chunk pixels{"IDAT", of("zlib data, never inflated by the walk")};
const chunk end{"IEND", {}};

// A file of an RGB header, the chunks before the pixels, the pixels, the
// chunks after them, and IEND.
bytes rgb_file(std::vector<chunk> before, std::vector<chunk> after = {}) {
    // Both lists keep their order, which matters to the cases about the first tRNS and the last
    // grAb.
    std::vector<chunk> all = {rgb_header};
    all.insert(all.end(), before.begin(), before.end());
    all.push_back(pixels);
    all.insert(all.end(), after.begin(), after.end());
    all.push_back(end);
    return png_file(all);
}

TEST(png_crc, agrees_with_the_bitwise_definition_at_every_length) {
    EXPECT_EQ(png_crc(of("123456789")), 0xCBF43926u);  // the standard check value
    EXPECT_EQ(png_crc(of("IEND")), 0xAE426082u);       // as every PNG file ends
    bytes in;
    // Compared before the byte is added, so n is the length: 0 to 79 bytes. That covers the empty
    // input, the byte-by-byte tail alone, and each remainder of 0 to 7 after up to nine steps of
    // eight.
    for (int n = 0; n < 80; ++n) {
        EXPECT_EQ(png_crc(in), crc_by_bits(in)) << n << " bytes";
        // The cast wraps the value at 256, so the bytes vary and a mix-up between two tables would
        // show.
        in.push_back(static_cast<unsigned char>(n * 37 + 11));
    }
}

TEST(walk_png_chunks, reads_the_header) {
    const png_chunks c =
        walk_png_chunks(png_file({{"IHDR", ihdr(320, 200, 16, png_rgba)}, pixels, end}));
    EXPECT_EQ(c.damage, "");
    EXPECT_EQ(c.header.width, 320u);
    EXPECT_EQ(c.header.height, 200u);
    EXPECT_EQ(c.header.bit_depth, 16);
    EXPECT_EQ(c.header.colour_type, png_rgba);
}

TEST(walk_png_chunks, takes_the_offsets_of_the_last_grab_of_8_bytes) {
    // The lists go before and after the IDAT chunk, since the position of a grAb must make no
    // difference. Negative and extreme values check that the sign survives; lengths of 4 and 12
    // bytes check that only 8 will do.
    struct {
        const char* what;
        std::vector<chunk> before, after;
        bool has_grab;
        int32_t left, top;
    } cases[] = {
        {"none", {}, {}, false, 0, 0},
        {"before the pixels", {{"grAb", grab(5, 7)}}, {}, true, 5, 7},
        {"after the pixels", {}, {{"grAb", grab(-3, -20)}}, true, -3, -20},
        {"the extremes", {{"grAb", grab(-32768, 32767)}}, {}, true, -32768, 32767},
        {"the last of two", {{"grAb", grab(1, 2)}}, {{"grAb", grab(3, 4)}}, true, 3, 4},
        {"4 bytes: ignored", {{"grAb", bytes(4, 0)}}, {}, false, 0, 0},
        {"12 bytes: ignored", {{"grAb", bytes(12, 1)}}, {}, false, 0, 0},
        {"a wrong CRC: ignored", {{"grAb", grab(5, 7), true}}, {}, false, 0, 0},
        {"a wrong CRC after a good one",
         {{"grAb", grab(5, 7)}},
         {{"grAb", grab(9, 9), true}},
         true,
         5,
         7},
    };
    for (const auto& c : cases) {
        const png_chunks walked = walk_png_chunks(rgb_file(c.before, c.after));
        // Even the ignored chunks must leave the file readable, because grAb is ancillary.
        EXPECT_EQ(walked.damage, "") << c.what;
        EXPECT_EQ(walked.has_grab, c.has_grab) << c.what;
        EXPECT_EQ(walked.grab_left, c.left) << c.what;
        EXPECT_EQ(walked.grab_top, c.top) << c.what;
    }
}

TEST(walk_png_chunks, takes_the_first_usable_trns_before_the_pixels) {
    const chunk palette{"PLTE", bytes(4 * 3, 9)};  // 4 entries
    using colour = std::optional<std::array<uint16_t, 3>>;
    // Alpha is what a paletted file should yield and key what a grey or RGB file should; the one
    // that does not apply stays empty. A case with both empty expects the chunk to be passed over.
    struct {
        const char* what;
        int colour_type;
        std::vector<chunk> before, after;
        bytes alpha;
        colour key;
    } cases[] = {
        {"grey", png_grey, {{"tRNS", be16s({0x0132})}}, {}, {}, colour{{0x132, 0x132, 0x132}}},
        {"RGB", png_rgb, {{"tRNS", be16s({1, 2, 0xFFFF})}}, {}, {}, colour{{1, 2, 0xFFFF}}},
        {"paletted", png_paletted, {palette, {"tRNS", {0, 128}}}, {}, {0, 128}, {}},
        {"paletted, one alpha for each entry",
         png_paletted,
         {palette, {"tRNS", {1, 2, 3, 4}}},
         {},
         {1, 2, 3, 4},
         {}},
        {"paletted, more alphas than entries",
         png_paletted,
         {palette, {"tRNS", bytes(5, 0)}},
         {},
         {},
         {}},
        {"paletted, before the palette", png_paletted, {{"tRNS", {0}}, palette}, {}, {}, {}},
        {"after the pixels", png_grey, {}, {{"tRNS", be16s({7})}}, {}, {}},
        {"grey of the wrong length", png_grey, {{"tRNS", be16s({7, 7})}}, {}, {}, {}},
        {"RGB of the wrong length", png_rgb, {{"tRNS", be16s({7})}}, {}, {}, {}},
        {"grey and alpha", png_grey_alpha, {{"tRNS", be16s({7})}}, {}, {}, {}},
        {"RGBA", png_rgba, {{"tRNS", be16s({1, 2, 3})}}, {}, {}, {}},
        {"the first of two",
         png_grey,
         {{"tRNS", be16s({7})}, {"tRNS", be16s({8})}},
         {},
         {},
         colour{{7, 7, 7}}},
        {"a wrong CRC, then a good one",
         png_grey,
         {{"tRNS", be16s({7}), true}, {"tRNS", be16s({8})}},
         {},
         {},
         colour{{8, 8, 8}}},
        {"an unusable one, then a good one",
         png_grey,
         {{"tRNS", be16s({7, 7})}, {"tRNS", be16s({8})}},
         {},
         {},
         colour{{8, 8, 8}}},
    };
    for (const auto& c : cases) {
        // 16 bits is allowed for all the colour types used here but paletted, which takes 8 at
        // most. Any other choice could make the walk stop at the header.
        const int depth = c.colour_type == png_paletted ? 8 : 16;
        std::vector<chunk> all = {{"IHDR", ihdr(2, 2, depth, c.colour_type)}};
        all.insert(all.end(), c.before.begin(), c.before.end());
        all.push_back(pixels);
        all.insert(all.end(), c.after.begin(), c.after.end());
        all.push_back(end);
        const png_chunks walked = walk_png_chunks(png_file(all));
        EXPECT_EQ(walked.damage, "") << c.what;
        // Checked in the paletted cases whatever becomes of tRNS: the 12 bytes of PLTE count as 4
        // entries even when tRNS came before them.
        EXPECT_EQ(walked.palette_entries, c.colour_type == png_paletted ? 4u : 0u) << c.what;
        EXPECT_EQ(walked.palette_alpha, c.alpha) << c.what;
        EXPECT_EQ(walked.transparent_colour, c.key) << c.what;
    }
}

TEST(walk_png_chunks, names_the_damage_that_makes_a_file_unreadable) {
    // 8 bytes of signature, 25 of IHDR, 20 of grAb, then IDAT and the 12 of IEND. The cuts below
    // are measured from these sizes: 14 off the end takes IEND and half of the CRC of IDAT, and 12
    // takes IEND alone.
    const bytes whole = rgb_file({{"grAb", grab(1, 2)}});
    auto cut = [&](std::size_t size) {
        return bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    };
    // After a good header comes a chunk with only 8 bytes: enough for its length and type to be
    // read, so the length itself is refused before the walk compares it with what is left of the
    // file.
    bytes huge = png_file({rgb_header});
    put_be32(huge, 0x80000000u);
    huge.insert(huge.end(), {'I', 'D', 'A', 'T', 0, 0, 0, 0});
    // The expected texts are compared whole, so they also pin down which check speaks first when a
    // file fails more than one.
    struct {
        const char* what;
        bytes file;
        const char* damage;
    } cases[] = {
        {"only the signature", cut(8), "the file ends early"},
        {"cut inside the header", cut(20), "the file ends early"},
        {"cut inside a chunk's CRC", cut(whole.size() - 14), "the file ends early"},
        {"no IEND", cut(whole.size() - 12), "the file ends early"},
        {"a length past 2^31", huge, "PNG unsigned integer out of range"},
        {"the header's CRC wrong", png_file({{"IHDR", ihdr(2, 2, 8, png_rgb), true}, pixels, end}),
         "IHDR: CRC error"},
        {"the pixels' CRC wrong", png_file({rgb_header, {"IDAT", bytes(9, 1), true}, end}),
         "IDAT: CRC error"},
        {"the palette's CRC wrong",
         png_file({rgb_header, {"PLTE", bytes(3, 1), true}, pixels, end}), "PLTE: CRC error"},
        {"IEND's CRC wrong", png_file({rgb_header, pixels, {"IEND", {}, true}}), "IEND: CRC error"},
        {"an unknown critical chunk", rgb_file({{"ABCD", bytes(2, 0)}}),
         "ABCD: unhandled critical chunk"},
        {"a type that is no word", rgb_file({{"AB1D", bytes(2, 0)}}),
         "AB[31]D: invalid chunk type"},
        {"a chunk before the header", png_file({{"teXt", of("a")}, rgb_header, pixels, end}),
         "teXt: missing IHDR"},
        {"two headers", png_file({rgb_header, rgb_header, pixels, end}), "IHDR: out of place"},
        {"a header of 12 bytes", png_file({{"IHDR", bytes(12, 1)}, pixels, end}),
         "Invalid IHDR data"},
        {"no width", png_file({{"IHDR", ihdr(0, 2, 8, png_rgb)}, pixels, end}),
         "Invalid IHDR data"},
        {"RGB of 4 bits", png_file({{"IHDR", ihdr(2, 2, 4, png_rgb)}, pixels, end}),
         "Invalid IHDR data"},
        {"paletted of 16 bits", png_file({{"IHDR", ihdr(2, 2, 16, png_paletted)}, pixels, end}),
         "Invalid IHDR data"},
        {"colour type 5", png_file({{"IHDR", ihdr(2, 2, 8, 5)}, pixels, end}), "Invalid IHDR data"},
    };
    for (const auto& c : cases) EXPECT_EQ(walk_png_chunks(c.file).damage, c.damage) << c.what;
}

TEST(walk_png_chunks, passes_over_what_a_reader_may_ignore) {
    struct {
        const char* what;
        bytes file;
    } cases[] = {
        {"an ancillary chunk of a wrong CRC", rgb_file({{"teXt", of("a"), true}})},
        {"an unknown ancillary chunk", rgb_file({{"zzZz", bytes(3, 0)}})},
        {"anything after IEND",
         [] {
             bytes f = rgb_file({});
             f.insert(f.end(), {'j', 'u', 'n', 'k'});
             return f;
         }()},
    };
    for (const auto& c : cases) EXPECT_EQ(walk_png_chunks(c.file).damage, "") << c.what;
}

// ------------------------------------------------------------ png_image

png_chunks chunks_of(uint32_t width, int depth, int colour_type) {
    png_chunks c;
    // One row high, so that a test can index the picture's pixels by x alone, without the stride.
    c.header = {width, 1, depth, colour_type};
    return c;
}

// Four samples make a pixel: red, green, blue and alpha, so eight values are a row of two pixels.
png_pixels rgba16_row(std::initializer_list<uint16_t> samples) {
    png_pixels p;
    p.samples = png_samples::rgba16;
    p.row_bytes = samples.size() * 2;
    p.rows.resize(p.row_bytes);
    // Copied in the host's byte order, which is how png_image reads 16-bit samples; the big-endian
    // order of the file is the decoder's matter.
    std::memcpy(p.rows.data(), std::data(samples), p.row_bytes);
    return p;
}

TEST(png_image, rounds_16_bit_samples_to_the_nearest_8_bit_value) {
    // v * 255 / 65535 to the nearest, at the step from grey 3 to grey 4,
    // which the game's palette draws with different entries: 899 is 3.498 and
    // 900 is 3.502 (truncating would make both 3, rounding at 128 both 4).
    ASSERT_NE(nearest_palette_index(3, 3, 3), nearest_palette_index(4, 4, 4));
    // 257 is 65535 / 255, so 3 * 257 and 4 * 257 stand for greys 3 and 4 exactly, and the other
    // samples lie between them.
    struct {
        uint16_t sample;
        unsigned char grey;
    } cases[] = {{3 * 257, 3}, {899, 3}, {900, 4}, {1023, 4}, {4 * 257, 4}};
    for (const auto& c : cases) {
        const png_pixels p = rgba16_row({c.sample, c.sample, c.sample, 0xFFFF});
        const image_file image = png_image(chunks_of(1, 16, png_grey), {}, p);
        EXPECT_EQ(wadtest::image_of(image.block),
                  (std::vector<unsigned char>{nearest_palette_index(c.grey, c.grey, c.grey)}))
            << c.sample;
    }
    // Alpha rounds alike: 32767 is 127.498, see-through; 32768 is 127.502,
    // which rounds to 128, opaque.
    struct {
        uint16_t alpha;
        bool clear;
    } alphas[] = {{0, true}, {32640, true}, {32767, true}, {32768, false}, {65535, false}};
    for (const auto& c : alphas) {
        const png_pixels p = rgba16_row({0, 0, 0, c.alpha});
        // Colour type and depth play no part for rgba16 samples without a tRNS colour, so the
        // alpha alone decides here.
        const image_file image = png_image(chunks_of(1, 16, png_rgba), {}, p);
        EXPECT_EQ(image.block.pixels[0] == transparent_index, c.clear) << c.alpha;
    }
}

TEST(png_image, compares_the_trns_colour_at_the_files_own_depth) {
    // A case with empty pixels gets its row built in the loop below; the 16-bit cases bring their
    // own. Clear says for each pixel whether it should be see-through, and its size is also the
    // picture's width.
    struct {
        const char* what;
        int depth, colour_type;
        std::array<uint16_t, 3> key;
        png_pixels pixels;
        std::vector<bool> clear;
    } cases[] = {
        // 0x1234 and 0x1235 round alike; only the first is the key.
        {"16-bit grey",
         16,
         png_grey,
         {0x1234, 0x1234, 0x1234},
         rgba16_row({0x1234, 0x1234, 0x1234, 0xFFFF, 0x1235, 0x1235, 0x1235, 0xFFFF}),
         {true, false}},
        {"16-bit RGB",
         16,
         png_rgb,
         {1, 2, 3},
         rgba16_row({1, 2, 3, 0xFFFF, 1, 2, 4, 0xFFFF}),
         {true, false}},
        // A 2-bit grey of 2 is 170 when scaled; a key of 6 has 2 as its low bits.
        {"2-bit grey", 2, png_grey, {6, 6, 6}, {}, {false, false, true, false}},
        // An 8-bit grey key is taken by its low 8 bits.
        {"8-bit grey", 8, png_grey, {0x0132, 0x0132, 0x0132}, {}, {false, false, true, false}},
    };
    // Not const, because the loop fills in the missing rows.
    for (auto& c : cases) {
        if (c.pixels.rows.empty()) {
            c.pixels.samples = png_samples::rgba8;
            // Four opaque greys, of which the third is the key as key_colour scales or cuts it: 6
            // & 3 = 2 becomes 170 at 2 bits, and 0x0132 becomes 0x32 at 8 bits. With alpha 255
            // throughout, nothing but the key can clear a pixel.
            for (int v : {0, 85, c.depth == 2 ? 170 : 0x32, 255}) {
                const auto grey = static_cast<unsigned char>(v);
                c.pixels.rows.insert(c.pixels.rows.end(), {grey, grey, grey, 255});
            }
            c.pixels.row_bytes = c.pixels.rows.size();
        }
        png_chunks chunks =
            chunks_of(static_cast<uint32_t>(c.clear.size()), c.depth, c.colour_type);
        chunks.transparent_colour = c.key;
        const image_file image = png_image(chunks, {}, c.pixels);
        // An assertion rather than an expectation, since the loop after it indexes the pixels up
        // to this width.
        ASSERT_EQ(image.block.width, static_cast<int>(c.clear.size())) << c.what;
        for (std::size_t x = 0; x < c.clear.size(); ++x)
            EXPECT_EQ(image.block.pixels[x] == transparent_index, c.clear[x]) << c.what << " " << x;
    }
}

TEST(png_image, paletted_pixels_keep_the_games_indices_or_are_matched_entry_by_entry) {
    // Only the first 16 of the game's colours: the test expects a shorter palette to count as the
    // game's too, as long as its entries agree.
    std::vector<png_colour> game;
    game.reserve(16);
    for (int i = 0; i < 16; ++i)
        game.push_back({game_palette[i][0], game_palette[i][1], game_palette[i][2]});
    const std::vector<png_colour> other = {{255, 255, 255}, {0, 255, 255}, {12, 200, 90}};
    // The samples are left at their default, indices, so png_image chooses between keeping and
    // matching by the palette it is given. Both ways are tried on the same row.
    png_pixels p;
    p.row_bytes = 5;
    p.rows = {0, 1, 2, 3, 15};  // 3 and 15 lie past the other palette: black
    png_chunks c = chunks_of(5, 8, png_paletted);
    EXPECT_EQ(wadtest::image_of(png_image(c, game, p).block), p.rows);
    // Index 3 is the first past the three entries of the other palette, and png_image takes such
    // an index as black.
    const unsigned char black = nearest_palette_index(0, 0, 0);
    EXPECT_EQ(
        wadtest::image_of(png_image(c, other, p).block),
        (std::vector<unsigned char>{4, 247, nearest_palette_index(12, 200, 90), black, black}));
    // The pixel of entry 2 changes to 247, the transparent index, although its colour was matched
    // before. Indices 3 and 15 lie past the alphas as well and stay opaque black.
    c.palette_alpha = {255, 255, 127};  // entry 2 see-through, the rest opaque
    EXPECT_EQ(wadtest::image_of(png_image(c, other, p).block),
              (std::vector<unsigned char>{4, 247, 247, black, black}));
}

TEST(png_size_problem, refuses_what_no_picture_can_be) {
    // The smallest size comes first, then each check in turn: no pixels, a side too long, too many
    // bytes. 32767 x 8192 appears twice because it fits at one byte a pixel and not at four.
    struct {
        uint32_t width, height;
        bool keeps_indices;
        const char* problem;
    } cases[] = {
        {1, 1, false, ""},
        {32767, 255, false, ""},
        {0, 5, false, "it has no pixels"},
        {32768, 1, false, "a size of 32768 X 1 (each side must be 1 to 32767)"},
        {1, 40000, false, "a size of 1 X 40000 (each side must be 1 to 32767)"},
        {32767, 8192, true, ""},  // 256 MiB of indices at most
        {32767, 8192, false, "it is too large to read"},
        {32767, 32767, true, "it is too large to read"},
    };
    // Depth and colour type are the same throughout, since png_size_problem looks only at the two
    // sides and the flag.
    for (const auto& c : cases)
        EXPECT_EQ(png_size_problem({c.width, c.height, 8, png_rgb}, c.keeps_indices), c.problem)
            << c.width << " x " << c.height;
}

}  // namespace
}  // namespace tav
