// End to end: control files whose pictures are PNG files, compiled by the
// built tav, and the picture lumps decoded independently.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/control_dir.h"
#include "support/picture_decoder.h"
#include "support/png_files.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

namespace fs = std::filesystem;
using wadtest::contains;
using wadtest::control_dir;
using wadtest::lump_of;
using wadtest::names_of;
using wadtest::parsed_wad;
using wadtest::picture_of;
using wadtest::png_bytes;
using wadtest::png_picture;
using wadtest::read_file;
using wadtest::temp_dir;
using names = std::vector<std::string>;
using image = std::vector<unsigned char>;
using offsets = std::optional<std::pair<int32_t, int32_t>>;

// A picture file together with the palette indices it should give.
struct png_file {
    std::string bytes;
    int width, height;
    image indices;  // top row first; 247 where nothing is drawn
};

// An RGBA picture of varied colours with a see-through pixel here and there.
png_file rgba_png(int width, int height, int seed, offsets grab = std::nullopt) {
    // The loop adds one RGBA sample group and one expected index per pixel, row by row from the
    // top, so the samples and the indices stay in step. The expected indices come from the test's
    // own colour search, not from tav, which makes them an independent check.
    png_picture p;
    p.width = width;
    p.height = height;
    p.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
    p.grab = grab;
    image want;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Different multipliers for x and y make neighbouring pixels differ, so a swapped row,
            // column or channel shows up. With seed 1 the pixel at x 2, y 1 is r = 53 + 74 = 127,
            // g = 11 + 71 = 82, b = 26 + 1 = 27.
            const int r = (seed * 53 + x * 37) % 256, g = (seed * 11 + y * 71) % 256,
                      b = (x * y * 13 + seed) % 256;
            // The two alphas lie on either side of the 128 used below: 40 gives index 247 and 255
            // gives a drawn colour. With seed 1 the see-through pixels are those where x + y is 4,
            // 9 and so on.
            const int a = (x + y + seed) % 5 == 0 ? 40 : 255;
            p.samples.insert(p.samples.end(), {unsigned(r), unsigned(g), unsigned(b), unsigned(a)});
            want.push_back(a < 128 ? 247 : wadtest::nearest_game_colour(r, g, b));
        }
    return {png_bytes(p), width, height, want};
}

// A picture of the game palette's own indices, kept as they are, repeated
// colours (168 is white like 4) included.
png_file game_palette_png(int width, int height, offsets grab = std::nullopt) {
    const image some = {168, 4, 190, 45, 240, 207, 0, 255, 100, 31};
    png_picture p;
    p.width = width;
    p.height = height;
    p.colour_type = PNG_COLOR_TYPE_PALETTE;
    p.palette = wadtest::game_png_palette();
    p.grab = grab;
    image want;
    // The ten indices repeat across row ends. A picture 64 wide starts row 1 at entry 64 % 10 = 4,
    // which is 240, while row 0 starts with 168, so rows in the wrong order are noticed.
    for (int i = 0; i < width * height; ++i)
        want.push_back(some[static_cast<std::size_t>(i) % some.size()]);
    // In a palette PNG the samples are the indices themselves, so the same list is both input and
    // expected result. Matching by colour instead could turn 168 into 4 and fail the pixel
    // comparison.
    p.samples.assign(want.begin(), want.end());
    return {png_bytes(p), width, height, want};
}

// Checks size and pixels only. A png_file does not carry its offsets, so a test that cares about
// them compares leftoffset and topoffset itself. The checks do not stop the test, and `what` tells
// which picture failed.
void expect_shows(const wadtest::decoded_picture& d, const png_file& f, const std::string& what) {
    EXPECT_EQ(d.width, f.width) << what;
    EXPECT_EQ(d.height, f.height) << what;
    EXPECT_EQ(d.pixels, f.indices) << what;
}

TEST(png_compile, sprites_are_read_from_png_files_with_their_grab_offsets) {
    control_dir d(
        "[SPRITES]\n"
        "TROOA1\n"      // only SPRITES\TROOA1.PNG: its grAb offsets
        "TROOB1 5 6\n"  // the line's offsets win
        "TROOC1 0 7\n"  // one number given is enough to win
        "TROOD1\n");    // no grAb: 0, 0
    struct {
        const char* lump;
        png_file file;
        // The offsets the lump must have: the control line's if it gives them, else the grAb
        // chunk's, else 0, 0. TROOC1 pairs the line's 0 7 with a grAb of 11, 12 and must come out
        // as 0, 7, so a 0 on the line is not taken as a missing number.
        int left, top;
    } cases[] = {
        {"TROOA1", rgba_png(6, 5, 1, std::pair{-3, 30}), -3, 30},
        {"TROOB1", rgba_png(7, 4, 2, std::pair{-3, 30}), 5, 6},
        {"TROOC1", rgba_png(3, 9, 3, std::pair{11, 12}), 0, 7},
        {"TROOD1", rgba_png(5, 5, 4), 0, 0},
    };
    for (const auto& c : cases) d.put(std::string("SPRITES/") + c.lump + ".PNG", c.file.bytes);
    // The option is needed for the check of standard error below, because progress lines are
    // otherwise left out when standard error is not a terminal.
    auto r = d.run({"--progress"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_FALSE(contains(r.out, "Warning")) << r.out;
    EXPECT_TRUE(contains(r.err, "Inserted 4    SPRITES:   TROOD1\r")) << r.err;
    parsed_wad w = d.wad();
    EXPECT_EQ(names_of(w), (names{"SS_START", "TROOA1", "TROOB1", "TROOC1", "TROOD1", "SS_END"}));
    for (const auto& c : cases) {
        wadtest::decoded_picture p = picture_of(w, c.lump);
        expect_shows(p, c.file, c.lump);
        EXPECT_EQ(p.leftoffset, c.left) << c.lump;
        EXPECT_EQ(p.topoffset, c.top) << c.lump;
    }
    // The pictures were read where they are; nothing was written beside them.
    EXPECT_EQ(d.t.files(),
              (std::set<std::string>{"base.wad", "c.res", "c.WAD", "out.WAD", "SPRITES"}));
    EXPECT_EQ(d.files_in("SPRITES"),
              (std::set<std::string>{"TROOA1.PNG", "TROOB1.PNG", "TROOC1.PNG", "TROOD1.PNG"}));
    // The source files must also keep their bytes; the directory listing above would not notice
    // one rewritten under its own name.
    for (const auto& c : cases)
        EXPECT_EQ(read_file(d.t / "SPRITES" / (std::string(c.lump) + ".PNG")), c.file.bytes);
}

TEST(png_compile, a_path_naming_a_file_is_read_by_its_bytes_and_never_swapped_for_a_png) {
    control_dir d(
        "[SPRITES]\n"
        "TROOA1 (ART\\PIC.DAT)\n"      // a PNG under another name
        "TROOB1 (ART)\n"               // a directory: ART\TROOB1.BMP, else .PNG
        "TROOC1 (ART\\OTHER.BMP)\n"    // named a BMP: ART\OTHER.PNG is not looked at
        "TROOE1 (art\\lower.png)\n");  // found in any case
    png_file pic = game_palette_png(4, 6, std::pair{2, -3});
    png_file troob1 = rgba_png(5, 3, 7);
    png_file lower = rgba_png(2, 2, 8);
    d.put("ART/PIC.DAT", pic.bytes);
    d.put("ART/TROOB1.PNG", troob1.bytes);
    // A usable picture put there as bait: if tav tried .PNG in place of the missing OTHER.BMP,
    // TROOC1 would be made and the warning and lump list below would not match.
    d.put("ART/OTHER.PNG", rgba_png(4, 4, 9).bytes);
    // Stored in capitals while the control line says art\lower.png, so on a file system that tells
    // case apart the file is found only by a search that ignores case.
    d.put("ART/LOWER.PNG", lower.bytes);
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Warning: sprite TROOC1: found no ART\\OTHER.BMP; not made\n"))
        << r.out;
    EXPECT_TRUE(r.out.ends_with(wadtest::not_made_line(1))) << r.out;
    // The exact count makes an extra or repeated warning fail the test, which looking for the
    // expected message alone would not.
    EXPECT_EQ(wadtest::lines_with(r.out, "Warning"), 2u) << r.out;
    parsed_wad w = d.wad();
    EXPECT_EQ(names_of(w), (names{"SS_START", "TROOA1", "TROOB1", "TROOE1", "SS_END"}));
    wadtest::decoded_picture a = picture_of(w, "TROOA1");
    expect_shows(a, pic, "TROOA1");
    EXPECT_EQ(a.leftoffset, 2);
    EXPECT_EQ(a.topoffset, -3);
    expect_shows(picture_of(w, "TROOB1"), troob1, "TROOB1");
    expect_shows(picture_of(w, "TROOE1"), lower, "TROOE1");
    EXPECT_EQ(d.files_in("ART"),
              (std::set<std::string>{"PIC.DAT", "TROOB1.PNG", "OTHER.PNG", "LOWER.PNG"}));
}

TEST(png_compile, a_flat_from_a_png_must_be_64_by_64) {
    control_dir d("[FLATS]\nFLOOR1\nFLOOR2\nFLOOR3\n");
    png_file floor1 = rgba_png(64, 64, 5);
    png_file floor3 = game_palette_png(64, 64);
    d.put("FLATS/FLOOR1.PNG", floor1.bytes);
    // A valid PNG of the wrong size, so its size is the only ground for refusing it. It stands
    // between two good flats to show that the one after it is still made.
    d.put("FLATS/FLOOR2.PNG", rgba_png(32, 32, 6).bytes);
    d.put("FLATS/FLOOR3.PNG", floor3.bytes);
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Warning: FLATS\\FLOOR2.PNG is 32 x 32, a flat must be 64 x 64\n"))
        << r.out;
    EXPECT_TRUE(r.out.ends_with(wadtest::not_made_line(1))) << r.out;
    EXPECT_EQ(wadtest::lines_with(r.out, "Warning"), 2u) << r.out;
    parsed_wad w = d.wad();
    EXPECT_EQ(names_of(w), (names{"FF_START", "FLOOR1", "FLOOR3", "FF_END"}));
    // A flat is its 4096 indices row by row; a see-through pixel stays 247.
    EXPECT_EQ(lump_of(w, "FLOOR1").data, std::string(floor1.indices.begin(), floor1.indices.end()));
    EXPECT_EQ(lump_of(w, "FLOOR3").data, std::string(floor3.indices.begin(), floor3.indices.end()));
    EXPECT_EQ(lump_of(w, "FLOOR1").length, 4096);
}

TEST(png_compile, texture_patches_are_read_from_png_files) {
    control_dir d(
        "[TEXTURES]\n"
        "WALL 64 64\n"
        "*WALLP1 0 0\n"        // PATCHES\WALLP1.PNG
        "*WALLP2 8 0 (ART)\n"  // ART\WALLP2.PNG
        "[PATCHES]\n"
        "LISTED\n");  // not placed: its default file, PATCHES\LISTED.PNG
    png_file wallp1 = rgba_png(8, 10, 11, std::pair{40, 40});
    png_file wallp2 = game_palette_png(6, 7);
    png_file listed = rgba_png(3, 12, 12);
    d.put("PATCHES/WALLP1.PNG", wallp1.bytes);
    d.put("ART/WALLP2.PNG", wallp2.bytes);
    d.put("PATCHES/LISTED.PNG", listed.bytes);
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_FALSE(contains(r.out, "Warning")) << r.out;
    parsed_wad w = d.wad();
    // Patches placed in a texture come first, in the order they are placed, and the one named only
    // under [PATCHES] follows. PNAMES below must list them in the same order.
    EXPECT_EQ(names_of(w),
              (names{"TEXTURE1", "PNAMES", "PP_START", "WALLP1", "WALLP2", "LISTED", "PP_END"}));
    EXPECT_EQ(wadtest::parse_pnames(lump_of(w, "PNAMES").data),
              (names{"WALLP1", "WALLP2", "LISTED"}));
    struct {
        const char* patch;
        // A reference, not a copy: the three pictures above must outlive this table, which they do
        // as locals of the same test.
        const png_file& file;
    } cases[] = {{"WALLP1", wallp1}, {"WALLP2", wallp2}, {"LISTED", listed}};
    for (const auto& c : cases) {
        wadtest::decoded_picture p = picture_of(w, c.patch);
        expect_shows(p, c.file, c.patch);
        // A wall patch's origin, whatever a grAb chunk says.
        EXPECT_EQ(p.leftoffset, c.file.width / 2 - 1) << c.patch;
        // The origin follows from the picture's size alone, with whole-number division. WALLP1, 8
        // x 10, gets 8 / 2 - 1 = 3 and 10 - 5 = 5 despite its grAb of 40, 40; LISTED, 3 x 12, gets
        // 3 / 2 - 1 = 0 and 12 - 5 = 7.
        EXPECT_EQ(p.topoffset, c.file.height - 5) << c.patch;
    }
}

TEST(png_compile, an_unusable_png_is_reported_once_and_the_compile_goes_on) {
    control_dir d("[SPRITES]\nTROOA1\nTROOB1\n");
    png_file good = rgba_png(4, 4, 13);
    // Sixty bytes cover the 8-byte PNG signature, the 25-byte IHDR chunk and 27 bytes more. The
    // file therefore starts as a proper PNG and fails only when reading runs out of data.
    const std::string cut = rgba_png(20, 20, 14).bytes.substr(0, 60);
    d.put("SPRITES/TROOA1.PNG", cut);
    d.put("SPRITES/TROOB1.PNG", good.bytes);
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(r.out,
                         "Warning: SPRITES\\TROOA1.PNG is not a usable PNG file: the file ends "
                         "early\nWarning: SPRITES\\TROOA1.PNG not made\n"))
        << r.out;
    // Two lines, one resource.
    EXPECT_TRUE(r.out.ends_with(wadtest::not_made_line(1))) << r.out;
    EXPECT_EQ(wadtest::lines_with(r.out, "Warning"), 3u) << r.out;
    // libpng's default handlers print to standard error with its name in front, so this holds only
    // if tav reports the error in its own way.
    EXPECT_FALSE(contains(r.err, "libpng")) << r.err;
    parsed_wad w = d.wad();
    EXPECT_EQ(names_of(w), (names{"SS_START", "TROOB1", "SS_END"}));
    expect_shows(picture_of(w, "TROOB1"), good, "TROOB1");
}

// A PNG of rgba_png's pixels with one of its chunks changed.
std::string damaged_png(const std::function<void(std::vector<wadtest::png_chunk>&)>& damage) {
    // Builds a good PNG with a grAb of 3, 4, splits it into chunks, lets `damage` change the list
    // in place and joins the chunks again. Each caller thus makes one fault in an otherwise good
    // file.
    std::vector<wadtest::png_chunk> chunks =
        wadtest::png_chunks_of(rgba_png(6, 6, 21, std::pair{3, 4}).bytes);
    damage(chunks);
    return wadtest::png_of_chunks(chunks);
}

// Returns a reference into the vector so that the caller can change the chunk in place. It is
// valid only until chunks are inserted or removed.
wadtest::png_chunk& chunk_named(std::vector<wadtest::png_chunk>& chunks, const char* type) {
    return chunks[wadtest::png_chunk_index(chunks, type)];
}

TEST(png_compile, a_damaged_png_is_refused_by_its_damage_and_an_ancillary_chunk_passed_over) {
    using chunks = std::vector<wadtest::png_chunk>;
    struct {
        const char* what;
        std::string file;
        const char* reason;  // none: made, without the damaged chunk
    } cases[] = {
        {"cut inside the pixels", rgba_png(20, 20, 22).bytes.substr(0, 200), "the file ends early"},
        {"no IEND", damaged_png([](chunks& c) { c.pop_back(); }), "the file ends early"},
        {"the pixels' CRC wrong",
         damaged_png([](chunks& c) { chunk_named(c, "IDAT").wrong_crc = true; }),
         "IDAT: CRC error"},
        {"IEND's CRC wrong", damaged_png([](chunks& c) { c.back().wrong_crc = true; }),
         "IEND: CRC error"},
        {"an unknown critical chunk", damaged_png([](chunks& c) {
             // Goes in after the first chunk because a PNG must begin with IHDR. The capital A
             // marks the type as critical, so a reader that does not know it must refuse the file;
             // the small g of grAb marks a chunk that may be skipped.
             c.insert(c.begin() + 1, {"ABCD", "data"});
         }),
         "ABCD: unhandled critical chunk"},
        {"the compressed pixels' checksum wrong", damaged_png([](chunks& c) {
             // A zlib stream ends with a checksum of the unpacked data, so flipping a bit in the
             // last byte spoils that checksum and leaves the compressed pixels alone. The expected
             // message is not a CRC error, so the rebuilt chunk has to carry a CRC that matches
             // its changed data.
             std::string& z = chunk_named(c, "IDAT").data;
             z.back() = static_cast<char>(z.back() ^ 1);
         }),
         "IDAT: incorrect data check"},
        {"the grAb's CRC wrong",
         damaged_png([](chunks& c) { chunk_named(c, "grAb").wrong_crc = true; }), nullptr},
    };
    for (const auto& c : cases) {
        // A new directory for each case, so that no output of an earlier case can satisfy the
        // checks of a later one.
        control_dir d("[SPRITES]\nTROOA1\nTROOB1\n");
        png_file good = rgba_png(4, 4, 13);
        d.put("SPRITES/TROOA1.PNG", c.file);
        d.put("SPRITES/TROOB1.PNG", good.bytes);
        auto r = d.run();
        ASSERT_EQ(r.exit_code, 0) << c.what << "\n" << r.out;
        parsed_wad w = d.wad();
        if (c.reason) {
            // The reason and the "not made" line are matched as one string, so they must follow
            // each other directly and in this order.
            EXPECT_TRUE(
                contains(r.out, std::string("Warning: SPRITES\\TROOA1.PNG is not a usable PNG "
                                            "file: ") +
                                    c.reason + "\nWarning: SPRITES\\TROOA1.PNG not made\n"))
                << c.what << "\n"
                << r.out;
            // Two lines, one resource not made.
            EXPECT_TRUE(r.out.ends_with(wadtest::not_made_line(1))) << c.what << "\n" << r.out;
            EXPECT_EQ(wadtest::lines_with(r.out, "Warning"), 3u) << c.what << "\n" << r.out;
            EXPECT_EQ(names_of(w), (names{"SS_START", "TROOB1", "SS_END"})) << c.what;
        } else {
            // A damaged grAb is dropped silently: the sprite is made and no warning is printed.
            EXPECT_EQ(wadtest::lines_with(r.out, "Warning"), 0u) << c.what << "\n" << r.out;
            EXPECT_EQ(names_of(w), (names{"SS_START", "TROOA1", "TROOB1", "SS_END"})) << c.what;
            const wadtest::decoded_picture p = picture_of(w, "TROOA1");
            // The picture is built again without a grAb, which changes only the file's bytes. Size
            // 6 x 6 and seed 21 must match those in damaged_png, or the indices would differ.
            EXPECT_EQ(p.pixels, rgba_png(6, 6, 21).indices) << c.what;
            EXPECT_EQ(p.leftoffset, 0) << c.what;  // not the damaged chunk's 3, 4
            EXPECT_EQ(p.topoffset, 0) << c.what;
        }
        // Checked in both branches: whatever happens to TROOA1, the good sprite listed after it
        // must come out whole.
        expect_shows(picture_of(w, "TROOB1"), good, c.what);
    }
}

}  // namespace
