/*
 * Checks the picture and flat imports and the writing of sign BMPs against real files in a
 * temporary directory. An import test puts an image file into a work_dir, builds a one-entry
 * table, runs the import through compile, and compares the printed text and the WAD entries that
 * come back, decoding pictures to their pixels and offsets. The work_dir has to be made before the
 * import runs, because the code under test uses relative paths. Loops make a new one for each
 * case, so that no file or folder left by one case can satisfy the next. Sign tests work the other
 * way round, reading the written BMP and comparing it with a fresh rendering.
 */
#include "compiler/graphic_import.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "picture/sign.h"
#include "support/import_run.h"
#include "support/picture_decoder.h"
#include "support/picture_fixtures.h"
#include "support/png_files.h"
#include "support/program_inputs.h"
#include "support/resource_files.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using wadtest::read_file;
using image = std::vector<unsigned char>;

using wadtest::compile;
using wadtest::compiled;
using wadtest::table_of;
using wadtest::work_dir;

// Takes the pixels top row first, although the file stores the bottom row first.
std::string bmp_file(int width, int height, const image& pixels) {
    return wadtest::bmp_bytes({width, height, pixels}, "");
}

// A paletted PNG with the game's palette, whose pixels are therefore kept as
// indices.  With `grab`, a grAb chunk holds those left and top offsets.
std::string png_file(int width, int height, const image& pixels,
                     std::optional<std::pair<int32_t, int32_t>> grab) {
    wadtest::png_picture p;
    p.width = width;
    p.height = height;
    p.colour_type = PNG_COLOR_TYPE_PALETTE;
    p.samples.assign(pixels.begin(), pixels.end());
    p.palette = wadtest::game_png_palette();
    p.grab = grab;
    return wadtest::png_bytes(p);
}

// A picture whose every pixel differs from its neighbours', with transparent
// ones sprinkled in.
image test_image(int width, int height) {
    // Opaque values step by 7 across and 31 down, so a shifted or transposed picture doesn't
    // compare equal. For width 5, row 0 is transparent, 7, 14, 21, 28 and row 1 is 31, 38, 45,
    // transparent, 59: the gap moves from row to row.
    image out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.push_back((x + 2 * y) % 5 == 0
                              ? transparent_index
                              : static_cast<unsigned char>((y * 31 + x * 7) % 240));
    return out;
}

// The import's result is dropped here; callers judge by the output and the WAD. Tests that need
// the result call import_picture themselves.
compiled import_sprite(const res_table& t, std::string& name, bool auto_offsets = false) {
    return compile([&](wad_writer& w) { import_picture(t, w, name, sprite_files, auto_offsets); });
}

// The cases pin down how a name and a path lead to a file. The bracket in VILE[1 becomes @ in the
// file name but stays in the lump name, and a DOS path must find its file whatever the case of its
// letters.
TEST(import_picture, finds_the_bmp_of_the_entry_and_names_the_lump_in_upper_case) {
    struct {
        const char* what;
        const char* entry_name;
        const char* entry_path;
        const char* name;  // as the build passes it
        const char* file;  // where the test puts it
        const char* lump;
    } cases[] = {
        {"default directory", "TROOA1", "", "TROOA1", "SPRITES/TROOA1.BMP", "TROOA1"},
        {"bracket in the name", "VILE[1", "", "VILE[1", "SPRITES/VILE@1.BMP", "VILE[1"},
        {"lower-case name", "troob1", "", "troob1", "SPRITES/TROOB1.BMP", "TROOB1"},
        {"path names a directory", "TROOA1", "ART", "TROOA1", "ART/TROOA1.BMP", "TROOA1"},
        {"DOS path in another case", "TROOA1", "art\\pics\\imp.bmp", "TROOA1", "ART/PICS/IMP.BMP",
         "TROOA1"},
    };
    image pixels = test_image(5, 3);
    for (auto c : cases) {
        work_dir w;
        w.put(c.file, bmp_file(5, 3, pixels));
        res_table t = table_of(c.entry_name, c.entry_path);
        std::string name = c.name;
        compiled r = import_sprite(t, name);
        // A picture that is made prints nothing.
        EXPECT_EQ(r.out, "") << c.what;
        // This has to be an ASSERT: entries[0] is read next and must exist.
        ASSERT_EQ(r.wad.entries.size(), 1u) << c.what;
        EXPECT_EQ(r.wad.entries[0].name, c.lump) << c.what;
        wadtest::decoded_picture d = wadtest::decode_picture(
            image(r.wad.entries[0].data.begin(), r.wad.entries[0].data.end()));
        EXPECT_EQ(d.width, 5) << c.what;
        EXPECT_EQ(d.height, 3) << c.what;
        EXPECT_EQ(d.pixels, pixels) << c.what;
    }
}

// The automatic offsets expected are width / 2 - 1 and height - 5 in whole numbers. 6 x 10 gives 3
// - 1 = 2 and 5, 7 x 9 gives 3 - 1 = 2 and 4, and 1 x 1 gives -1 and -4, so they may be negative.
// The 6 x 10 case also writes 10, -3 on its line, which must lose to the automatic ones.
TEST(import_picture, takes_the_offsets_from_the_entry_or_a_wall_patchs_origin) {
    struct {
        int width, height, num1, num2;
        bool auto_offsets;
        int left, top;
    } cases[] = {
        {3, 4, 10, -3, false, 10, -3}, {3, 4, 0, 0, false, 0, 0},  {6, 10, 10, -3, true, 2, 5},
        {7, 9, 0, 0, true, 2, 4},      {1, 1, 0, 0, true, -1, -4},
    };
    for (auto c : cases) {
        work_dir w;
        image pixels = test_image(c.width, c.height);
        w.put("SPRITES/TROOA1.BMP", bmp_file(c.width, c.height, pixels));
        res_table t = table_of("TROOA1", "", c.num1, c.num2);
        std::string name = "TROOA1";
        compiled r = import_sprite(t, name, c.auto_offsets);
        ASSERT_EQ(r.wad.entries.size(), 1u) << c.width << "x" << c.height;
        wadtest::decoded_picture d = wadtest::decode_picture(
            image(r.wad.entries[0].data.begin(), r.wad.entries[0].data.end()));
        EXPECT_EQ(d.leftoffset, c.left) << c.width << "x" << c.height;
        EXPECT_EQ(d.topoffset, c.top) << c.width << "x" << c.height;
        EXPECT_EQ(d.pixels, pixels) << c.width << "x" << c.height;
    }
}

// The order of precedence is automatic offsets, then numbers on the line, then the grAb chunk,
// then zero. The case with 5, 0 shows that the line's numbers count as a pair: its zero is not
// replaced by the chunk's -2.
TEST(import_picture, reads_a_png_and_takes_its_grab_offsets_when_the_line_gives_none) {
    struct {
        std::optional<std::pair<int, int>> numbers;  // written on the line
        bool auto_offsets;
        std::optional<std::pair<int32_t, int32_t>> grab;
        int left, top;
    } cases[] = {
        {std::nullopt, false, std::pair{3, -2}, 3, -2},
        {std::pair{0, 0}, false, std::pair{3, -2}, 0, 0},
        {std::pair{5, 6}, false, std::pair{3, -2}, 5, 6},
        {std::pair{5, 0}, false, std::pair{3, -2}, 5, 0},
        {std::nullopt, true, std::pair{3, -2}, 2, 5},
        {std::nullopt, false, std::nullopt, 0, 0},
    };
    // At 6 x 10 the automatic offsets are 2, 5, a pair that no other case expects, so a wrong
    // source of offsets can't pass by chance.
    image pixels = test_image(6, 10);
    for (auto& c : cases) {
        work_dir w;
        w.put("SPRITES/TROOA1.PNG", png_file(6, 10, pixels, c.grab));
        // The two calls differ in more than the values: numbers passed as 0, 0 count as written,
        // while leaving them out lets the grAb chunk through.
        res_table t = c.numbers ? table_of("TROOA1", "", c.numbers->first, c.numbers->second)
                                : table_of("TROOA1");
        const std::string what =
            (c.numbers ? std::to_string(c.numbers->first) + "," + std::to_string(c.numbers->second)
                       : std::string("no numbers")) +
            (c.auto_offsets ? ", auto" : "");
        std::string name = "TROOA1";
        compiled r = import_sprite(t, name, c.auto_offsets);
        EXPECT_EQ(r.out, "") << what;
        ASSERT_EQ(r.wad.entries.size(), 1u) << what;
        wadtest::decoded_picture d = wadtest::decode_picture(
            image(r.wad.entries[0].data.begin(), r.wad.entries[0].data.end()));
        EXPECT_EQ(d.leftoffset, c.left) << what;
        EXPECT_EQ(d.topoffset, c.top) << what;
        EXPECT_EQ(d.pixels, pixels) << what;
    }
}

// The lines of `text`, without their line ends.
std::vector<std::string> lines_of(const std::string& text) {
    // "a\nb" and "a\nb\n" both give two lines, and an empty text gives none. The final line end is
    // lost, so a caller that cares has to check it in the text.
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        // A last line without a line end runs to the end of the text; the step past it then ends
        // the loop.
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Each case must leave the WAD empty, but the result tells the reasons apart: none for a name the
// table lacks, not_made for a picture that failed.
TEST(import_picture, adds_nothing_for_a_missing_or_unusable_bmp) {
    // This is the beginning of the next string too. It stands for the line that gives the reason,
    // whose wording the test leaves open, and the other for the closing line.
    const std::string refused = "Warning: SPRITES\\TROOA1.BMP ";
    const std::string not_made = "Warning: SPRITES\\TROOA1.BMP not made";
    // A case gives either the whole output in printed or, with a null there, the beginning of each
    // line. In the case of the line's own missing file, a good SPRITES/TROOA1.BMP is present and
    // must not be used instead. The last case has a readable file, but 40000 is above 32767, the
    // most a picture's signed 16-bit offset can hold; the encoder refuses it, so the warning names
    // the lump and not the file.
    struct {
        const char* what;
        const char* table_name;
        const char* entry_path;
        std::optional<std::string> file;       // SPRITES/TROOA1.BMP
        bool directory;                        // SPRITES/TROOA1.BMP is a directory
        const char* printed;                   // exactly, when given
        std::vector<std::string> line_starts;  // else: how each line printed begins
        import_result result;
        int left = 0;  // the line's left offset
    } cases[] = {
        {"missing",
         "TROOA1",
         "",
         std::nullopt,
         false,
         "Warning: sprite TROOA1: found neither SPRITES\\TROOA1.BMP nor SPRITES\\TROOA1.PNG; not "
         "made\n",
         {},
         import_result::not_made},
        {"missing in a directory of the line",
         "TROOA1",
         "SPRITES",
         std::nullopt,
         false,
         "Warning: sprite TROOA1: found neither SPRITES\\TROOA1.BMP nor SPRITES\\TROOA1.PNG; not "
         "made\n",
         {},
         import_result::not_made},
        {"a file of the line missing",
         "TROOA1",
         "ART\\IMP.BMP",
         bmp_file(2, 2, test_image(2, 2)),
         false,
         "Warning: sprite TROOA1: found no ART\\IMP.BMP; not made\n",
         {},
         import_result::not_made},
        {"not in the table",
         "TROOA2",
         "",
         bmp_file(2, 2, test_image(2, 2)),
         false,
         "",
         {},
         import_result::none},
        {"no BMP",
         "TROOA1",
         "",
         "GIF89a",
         false,
         nullptr,
         {refused, not_made},
         import_result::not_made},
        {"a directory",
         "TROOA1",
         "",
         std::nullopt,
         true,
         "Warning: sprite TROOA1: can't read SPRITES\\TROOA1.BMP; not made\n",
         {},
         import_result::not_made},
        {"offsets a picture can't hold",
         "TROOA1",
         "",
         bmp_file(1, 256, test_image(1, 256)),
         false,
         nullptr,
         {"Warning: TROOA1 "},
         import_result::not_made,
         40000},
    };
    for (auto& c : cases) {
        work_dir w;
        if (c.file) w.put("SPRITES/TROOA1.BMP", *c.file);
        if (c.directory) fs::create_directories(w.dir / "SPRITES" / "TROOA1.BMP");
        // The folder exists in every case, so "missing" means that the file is absent, not its
        // directory. The call does nothing when an earlier line has made it.
        fs::create_directories(w.dir / "SPRITES");
        res_table t = table_of(c.table_name, c.entry_path, c.left);
        std::string name = "TROOA1";
        // No case expects made, so an import that left the result unset would fail the comparison.
        import_result result = import_result::made;
        compiled r = compile(
            [&](wad_writer& out) { result = import_picture(t, out, name, sprite_files, false); });
        EXPECT_EQ(result, c.result) << c.what;
        if (c.printed) {
            EXPECT_EQ(r.out, c.printed) << c.what;
        } else {
            std::vector<std::string> lines = lines_of(r.out);
            // The counts must agree before line_starts is indexed by line. As these cases expect
            // at least one line, this also guarantees that back() below has a character to read.
            ASSERT_EQ(lines.size(), c.line_starts.size()) << c.what << ": " << r.out;
            for (std::size_t i = 0; i < lines.size(); ++i)
                EXPECT_EQ(lines[i].rfind(c.line_starts[i], 0), 0u) << c.what << ": " << r.out;
            EXPECT_EQ(r.out.back(), '\n') << c.what;
        }
        EXPECT_TRUE(r.wad.entries.empty()) << c.what;
    }
}

compiled import_floor(const res_table& t, std::string& name) {
    return compile([&](wad_writer& w) { import_flat(t, w, name, flat_files); });
}

TEST(import_flat, takes_the_64_by_64_block_top_row_first) {
    work_dir w;
    image pixels;
    // 251 doesn't divide evenly into rows of 64, so the rows start with different values: 0, 64,
    // 128, 192, then 256 % 251 = 5. The last row starts with 4032 % 251 = 16, so a flat stored
    // upside down would fail on its first byte.
    for (int i = 0; i < 64 * 64; ++i) pixels.push_back(static_cast<unsigned char>(i % 251));
    w.put("FLATS/FLOOR0_1.BMP", bmp_file(64, 64, pixels));
    // The table has the name in upper case and the import gets it in lower case, so the lookup
    // must ignore case as well.
    res_table t = table_of("FLOOR0_1");
    std::string name = "floor0_1";
    compiled r = import_floor(t, name);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.wad.entries.size(), 1u);
    EXPECT_EQ(r.wad.entries[0].name, "FLOOR0_1");
    ASSERT_EQ(r.wad.entries[0].data.size(), 4096u);
    // The top-left pixel is the first byte of the last row stored in the file.
    EXPECT_EQ(static_cast<unsigned char>(r.wad.entries[0].data[0]), pixels[0]);
    EXPECT_EQ(r.wad.entries[0].data, std::string(pixels.begin(), pixels.end()));
}

// The sizes miss 64 x 64 by one in either direction and by half, in one dimension or both, so
// neither a smaller nor a larger image may be padded or cropped.
TEST(import_flat, adds_nothing_for_a_bmp_of_another_size_or_none) {
    struct {
        int width, height;
    } sizes[] = {{32, 32}, {64, 32}, {64, 65}, {65, 64}, {63, 64}};
    for (auto s : sizes) {
        work_dir w;
        w.put("FLATS/FLOOR0_1.BMP", bmp_file(s.width, s.height, test_image(s.width, s.height)));
        res_table t = table_of("FLOOR0_1");
        std::string name = "FLOOR0_1";
        compiled r = import_floor(t, name);
        char want[128];
        std::snprintf(want, sizeof want,
                      "Warning: FLATS\\FLOOR0_1.BMP is %d x %d, a flat must be 64 x 64\n", s.width,
                      s.height);
        EXPECT_EQ(r.out, want);
        EXPECT_TRUE(r.wad.entries.empty()) << s.width << "x" << s.height;
    }
    // The second part runs in a new directory without even a FLATS folder; the warning must then
    // name both files that were tried.
    work_dir w;
    res_table t = table_of("FLOOR0_1");
    std::string name = "FLOOR0_1";
    import_result result = import_result::made;
    compiled r = compile([&](wad_writer& out) { result = import_flat(t, out, name, flat_files); });
    EXPECT_EQ(r.out,
              "Warning: flat FLOOR0_1: found neither FLATS\\FLOOR0_1.BMP nor FLATS\\FLOOR0_1.PNG; "
              "not made\n");
    EXPECT_EQ(result, import_result::not_made);
    EXPECT_TRUE(r.wad.entries.empty());
}

// The name given here is SIGN, while make_sign_bmp gets the lump's name. Comparing the two blocks
// works only as long as the name has no effect on how the text is drawn.
pixel_block rendered(std::string_view sign, int min_width = 0) {
    return render_sign(wadtest::ready_fonts(), options{}, "SIGN", min_width, sign);
}

// Repeats the wording of make_sign_bmp with its line end, since callers compare the whole output;
// a change of the message has to be made here too.
std::string info_line(const char* name, const pixel_block& b) {
    char line[128];
    std::snprintf(line, sizeof line, "Info: Created %s as %d X %d patch resource\n", name, b.width,
                  b.height);
    return line;
}

// Makes the sign BMP, checking its message and that `file` holds the sign.
void expect_sign_bmp(std::string_view tag, const char* name, std::string_view path,
                     const fs::path& file, const char* what) {
    std::string out = wadtest::printed(
        [&] { make_sign_bmp(wadtest::ready_fonts(), options{}, tag, 0, name, path, "HELLO"); });
    pixel_block want = rendered("HELLO");
    EXPECT_EQ(out, info_line(name, want)) << what;
    // In a helper, ASSERT returns only from the helper: the test that called it goes on with its
    // next case.
    ASSERT_TRUE(fs::is_regular_file(file)) << what << ": " << file;
    wadtest::indexed_image b = wadtest::read_bmp_image(read_file(file));
    EXPECT_EQ(b.width, want.width) << what;
    EXPECT_EQ(b.height, want.height) << what;
    EXPECT_EQ(b.pixels, wadtest::image_of(want)) << what;
}

// TEXTURES shares the PATCHES folder, and tags match in any case of letters.
TEST(make_sign_bmp, writes_the_sign_into_the_directory_of_its_section) {
    struct {
        const char* tag;
        const char* dir;
    } cases[] = {
        {"[TEXTURES]", "PATCHES"}, {"[PATCHES]", "PATCHES"}, {"[GRAPHICS]", "GRAPHICS"},
        {"[SPRITES]", "SPRITES"},  {"[FLATS]", "FLATS"},     {"[LUMPS]", "LUMPS"},
        {"[sprites]", "SPRITES"},  {"[Flats]", "FLATS"},
    };
    for (auto c : cases) {
        work_dir w;
        expect_sign_bmp(c.tag, "TROOA1", "", w.dir / c.dir / "TROOA1.BMP", c.tag);
        // The set must hold the one folder and nothing else, so a sign that also left something
        // beside it would fail.
        EXPECT_EQ(w.dir.files(), std::set<std::string>{c.dir}) << c.tag;
    }
}

TEST(sign_bmp_name, names_the_file_and_makes_the_sections_directory) {
    struct {
        const char* tag;
        const char* name;
        const char* file;
    } cases[] = {
        {"[SPRITES]", "VILE[1", "SPRITES\\VILE@1.BMP"},
        {"[TEXTURES]", "DOOR2_1", "PATCHES\\DOOR2_1.BMP"},
        {"[GRAPHICS]", "M_DOOM", "GRAPHICS\\M_DOOM.BMP"},
    };
    for (auto c : cases) {
        work_dir w;
        // The call is also the action under test: it creates the folder that the check below looks
        // for.
        EXPECT_EQ(sign_bmp_name(c.tag, c.name, ""), c.file) << c.tag;
        std::string dir(c.file, std::string_view(c.file).find('\\'));
        EXPECT_TRUE(fs::is_directory(w.dir / dir)) << c.tag;
    }
}

// Without a folder the result is the bare file name, still with @ for the bracket, and nothing may
// be created. The empty tag also exercises the bracket stripping on a text with no characters.
TEST(sign_bmp_name, a_section_whose_signs_are_not_drawn_has_no_directory) {
    for (const char* tag : {"[LEVELS]", "[SOUNDS]", "[MUSICS]", "[FOO]", ""}) {
        work_dir w;
        EXPECT_EQ(sign_bmp_name(tag, "VILE[1", ""), "VILE@1.BMP") << tag;
        EXPECT_TRUE(w.dir.files().empty()) << tag;
    }
}

// On a file system that tells cases apart, the existing folder must be found and reused; a second
// one named SPRITES would show up in the final set.
TEST(make_sign_bmp, uses_a_section_directory_that_exists_in_another_case) {
    work_dir w;
    fs::create_directories(w.dir / "sprites");
    expect_sign_bmp("[SPRITES]", "TROOA1", "", w.dir / "sprites" / "TROOA1.BMP", "sprites");
    EXPECT_EQ(w.dir.files(), std::set<std::string>{"sprites"});
}

// A path without an extension is a directory and gets the sign's name added, while one ending in
// .BMP is the file itself. Directories match in any case, but a new file keeps the spelling of the
// path, as in ART/sign.bmp.
TEST(make_sign_bmp, writes_into_the_paths_directory_or_to_the_path_itself) {
    struct {
        const char* path;
        const char* existing_dir;  // made before, if any
        const char* file;          // native, relative
    } cases[] = {
        {"ART", "ART", "ART/TROOA1.BMP"},
        {"art", "ART", "ART/TROOA1.BMP"},
        {"SIGN.BMP", nullptr, "SIGN.BMP"},
        {"art\\sign.bmp", "ART", "ART/sign.bmp"},
    };
    for (auto c : cases) {
        work_dir w;
        if (c.existing_dir) fs::create_directories(w.dir / c.existing_dir);
        expect_sign_bmp("[SPRITES]", "TROOA1", c.path, w.dir / c.file, c.path);
        // The tag is [SPRITES] throughout, yet a given path must keep its default folder from
        // being made.
        EXPECT_FALSE(fs::exists(w.dir / "SPRITES")) << c.path;
    }
}

// The sign and the import work out the file separately from the same entry; the test fails if
// their rules for names and folders drift apart.
TEST(make_sign_bmp, gives_a_bmp_that_the_sprite_import_reads_back) {
    struct {
        const char* path;
        const char* existing_dir;
    } cases[] = {{"", nullptr}, {"ART", "ART"}, {"SIGN.BMP", nullptr}};
    pixel_block sign = rendered("HELLO");
    for (auto c : cases) {
        work_dir w;
        if (c.existing_dir) fs::create_directories(w.dir / c.existing_dir);
        res_table t;
        add_res_entry(t, 0, "TROOA1", c.path, "HELLO", 5, -7);
        std::string name = "TROOA1";
        compiled r = compile([&](wad_writer& out) {
            const res_entry& e = t.entries[0];
            // The sign has to be written first: the import right after it reads the file that this
            // call makes.
            make_sign_bmp(wadtest::ready_fonts(), options{}, "[SPRITES]", 0, e.name, e.path,
                          e.sign);
            import_picture(t, out, name, sprite_files, false);
        });
        // The import adds no output of its own, so the sign's message is all there is.
        EXPECT_EQ(r.out, info_line("TROOA1", sign)) << c.path;
        ASSERT_EQ(r.wad.entries.size(), 1u) << c.path;
        EXPECT_EQ(r.wad.entries[0].name, "TROOA1");
        wadtest::decoded_picture d = wadtest::decode_picture(
            image(r.wad.entries[0].data.begin(), r.wad.entries[0].data.end()));
        EXPECT_EQ(d.width, sign.width) << c.path;
        EXPECT_EQ(d.height, sign.height) << c.path;
        // The offsets come from the entry's 5, -7, which only the import uses; the sign is drawn
        // without them.
        EXPECT_EQ(d.leftoffset, 5) << c.path;
        EXPECT_EQ(d.topoffset, -7) << c.path;
        EXPECT_EQ(d.pixels, wadtest::image_of(sign)) << c.path;
    }
}

}  // namespace
}  // namespace tav
