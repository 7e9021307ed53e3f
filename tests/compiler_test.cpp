// End-to-end tests of the resource compiler: control files compiled by the
// built tav as base or patch input, the WADs they leave, and the messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/control_dir.h"
#include "support/picture_decoder.h"
#include "support/resource_files.h"
#include "support/run_tav.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

using wadtest::sound_lump;
using wadtest::wave_file;

namespace fs = std::filesystem;
using wadtest::contains;
using wadtest::control_dir;
using wadtest::lump_of;
using wadtest::names_of;
using wadtest::parse_wad;
using wadtest::parsed_wad;
using wadtest::picture_of;
using wadtest::read_file;
using wadtest::run_tav;
using wadtest::temp_dir;
using wadtest::write_file;
using names = std::vector<std::string>;

// For inputs that have to be readable WADs but whose content does not matter.
const std::string empty_wad = wadtest::wad_bytes({});

// Summary lines end in a fixed run of spaces before the newline, and the tests compare that run
// exactly.
std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// The pixel the BMP files of these tests hold at x, y: never 247, which a
// picture leaves out.
unsigned char pixel_at(int x, int y, int seed) {
    // The remainder keeps values in 0 to 199. With seed 1, the pixel at x 2, y 1 is 1 + 2 + 7 =
    // 10. Rows step by 7 and columns by 1, so a picture with its axes swapped does not match, and
    // another seed shifts the values.
    return static_cast<unsigned char>((seed + x + 7 * y) % 200);
}

// An 8-bit BMP of the pixels pixel_at gives; its palette does not matter, as
// the compiler keeps an 8-bit BMP's indices.
std::string bmp_file(int width, int height, int seed = 1) {
    return wadtest::bmp_bytes(
        wadtest::make_image(width, height, [seed](int x, int y) { return pixel_at(x, y, seed); }),
        "");
}

using wadtest::level_lump_names;

// A level WAD holding `marker` and its ten data lumps, then a second level
// that must not be copied.
std::string level_wad(const std::string& marker) {
    std::vector<wadtest::lump> lumps = wadtest::level_lumps(marker);
    lumps.push_back({"MAP31", ""});
    // This THINGS has data of its own, so an import that reads on into the second level shows in
    // the content as well as in the names.
    lumps.push_back({"THINGS", "other level"});
    return wadtest::wad_bytes(lumps);
}

// A level as compiled: its name, then the ten data lumps.
names level_entries(const std::string& name) {
    names out = {name};
    out.insert(out.end(), level_lump_names.begin(), level_lump_names.end());
    return out;
}

// The progress lines of the compile, each with its '\r'; the merge's own
// begin with "Merged".
names compile_progress(const std::string& err) {
    names lines;
    for (std::size_t at = 0; at < err.size();) {
        std::size_t end = err.find('\r', at);
        // Text after the last '\r' forms a final piece: `end` becomes the last index, substr takes
        // the rest, and `at` then equals the size, which ends the loop.
        if (end == std::string::npos) end = err.size() - 1;
        std::string line = err.substr(at, end + 1 - at);
        if (line.starts_with("Inserted ")) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The search resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// True when the picture shows the image of bmp_file(width, height, seed).
bool shows_bmp(const wadtest::decoded_picture& p, int width, int height, int seed) {
    // The size is compared first, which keeps p.at within the picture in the loops below.
    if (p.width != width || p.height != height) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (p.at(x, y) != pixel_at(x, y, seed)) return false;
    return true;
}

// ---------------------------------------------------------------- the build

TEST(compile_build, comments_and_blank_lines_give_a_header_and_an_empty_directory) {
    // Covers a comment at the margin and an indented one, an empty line, one of blanks only, and
    // an asterisk with nothing or just a comment after it, with both kinds of line end. None of
    // them may count as a resource.
    control_dir d("; nothing but comments\r\n\r\n  \t\n   ; indented comment\n*\n* ; note\n");
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // A bare header: the identifier, a count of 0 and a directory offset of 12, which is the
    // header's own size. The length is passed because the literal contains zero bytes, at the
    // first of which the string would otherwise end.
    EXPECT_EQ(d.compiled_bytes(), std::string("PWAD\0\0\0\0\x0c\0\0\0", 12));
    EXPECT_TRUE(contains(r.out, "Info: Control lines read sucessfully: 0\n")) << r.out;
    // CH is 12 in hexadecimal with an H for the base: the directory begins right after the header.
    EXPECT_TRUE(contains(r.out, "Info: Inserted 0 Directory Entries at CH\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "Info: Control file converted to wad: c.WAD\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "Warning")) << r.out;
    EXPECT_FALSE(contains(r.out, "Error")) << r.out;
    EXPECT_TRUE(compile_progress(r.err).empty()) << r.err;
    EXPECT_EQ(d.t.files(), (std::set<std::string>{"base.wad", "c.res", "c.WAD", "out.WAD"}));
}

// One row for each kind of import step. The summary goes to standard output and the progress to
// standard error, and their wording and padding differ from step to step, so they are compared
// character by character.
TEST(compile_build, each_step_prints_its_progress_and_summary_lines) {
    struct file {
        const char* name;
        std::string bytes;
    };
    struct {
        const char* what;
        const char* control;
        // Put beside the control file before the run; a name with a slash goes into a
        // subdirectory.
        std::vector<file> files;
        std::string summary;
        const char* first_progress;
        const char* last_progress;
        // Progress can follow the catalogue rather than the control file: the two lumps of the
        // first row give 7 lines, ending with a DEMO4 nobody asked for. One level gives 99 + 81 =
        // 180 lines, from MAP01 to MAP99 and then E1M1 to E9M9.
        std::size_t progress_count;  // 0: not checked (a whole sound or music group)
    } cases[] = {
        {"lumps",
         "[LUMPS]\nENDOOM (E.TXT)\nPLAYPAL (E.TXT)\n",
         {{"E.TXT", "abc"}},
         "Info: Inserted 2 LUMPS" + blanks(10) + "\n",
         "Inserted 1 LUMPS:  PLAYPAL\r",
         "Inserted 2 LUMPS:    DEMO4\r",
         7},
        {"levels",
         "[LEVELS]\nMAP01 (L.WAD)\n",
         {{"L.WAD", level_wad("E3M3")}},
         "Info: Inserted 1  LEVELS" + blanks(7) + "\n",
         "Inserted 1  LEVELS: MAP01\r",
         "Inserted 1  LEVELS:  E9M9\r",
         99 + 81},
        {"midi lumps",
         "[LUMPS]\nGENMIDI (E.TXT)\n",
         {{"E.TXT", "abc"}},
         "Info: Inserted 1 MIDI LUMPS" + blanks(18) + "\n",
         "Inserted 1 MIDI LUMPS:  GENMIDI\r",
         "Inserted 1 MIDI LUMPS:   DMXGUS\r",
         3},
        {"wave sounds",
         "[SOUNDS]\nDSPISTOL (P.WAV)\n",
         {{"P.WAV", wave_file("xyz")}},
         "Info: Inserted 1 SOUNDS" + blanks(17) + "\n",
         "Inserted 1   SOUNDS: DSPISTOL\r",
         "Inserted 1   SOUNDS:  DSMETAL\r",
         0},
        {"raw sounds of the second block",
         "[SOUNDS]\nDPDSHTGN (P.TXT)\n",
         {{"P.TXT", "pc"}},
         "Info: Inserted 1 SOUNDS" + blanks(18) + "\n",
         "Inserted 1   SOUNDS: DPDSHTGN\r",
         "Inserted 1   SOUNDS:  DSRADIO\r",
         0},
        {"musics",
         "[MUSICS]\nD_RUNNIN (E.TXT)\n",
         {{"E.TXT", "abc"}},
         "Info: Inserted 1 MUSICS" + blanks(17) + "\n",
         "Inserted 1  MUSICS: D_RUNNIN\r",
         "Inserted 1  MUSICS:  D_BUNNY\r",
         0},
        {"graphics",
         "[GRAPHICS]\nHELP (A.BMP)\n",
         {{"A.BMP", bmp_file(3, 2)}},
         "Info: Inserted 1 GRAPHICS" + blanks(20) + "\n",
         "Inserted 1   GRAPHICS:     HELP\r",
         "Inserted 1   GRAPHICS: WIA20502\r",
         0},
        // Sprites print after every entry, also one whose picture is missing.
        {"sprites",
         "[SPRITES]\nTROOA1 (A.BMP)\nTROOB1 (NONE.BMP)\n",
         {{"A.BMP", bmp_file(3, 2)}},
         "Info: Inserted 1 SPRITES" + blanks(20) + "\n",
         "Inserted 1    SPRITES:   TROOA1\r",
         "Inserted 1    SPRITES:   TROOB1\r",
         2},
        // Patches print only when written; a path under [PATCHES] is ignored.
        {"patches",
         "[PATCHES]\nWALLP1 (NONE.BMP)\nNOPIC\nWALLP2\n",
         {{"PATCHES/WALLP1.BMP", bmp_file(4, 4)}, {"PATCHES/WALLP2.BMP", bmp_file(2, 2)}},
         "Info: Inserted 2 PATCHES" + blanks(18) + "\n",
         "Inserted 1    PATCHES:   WALLP1\r",
         "Inserted 2    PATCHES:   WALLP2\r",
         2},
        {"flats",
         "[FLATS]\nFLOOR1 (F.BMP)\n",
         {{"F.BMP", bmp_file(64, 64)}},
         "Info: Inserted 1 FLATS" + blanks(19) + "\n",
         "Inserted 1   FLATS:   FLOOR1\r",
         "Inserted 1   FLATS:   FLOOR1\r",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        control_dir d(c.control);
        for (const file& f : c.files) d.put(f.name, f.bytes);
        // The patches row lists NOPIC without a picture, so the base has to supply it for the
        // merge to succeed. The other rows are not affected.
        d.base_patches({"NOPIC"});
        auto r = d.run({"--progress"});
        ASSERT_EQ(r.exit_code, 0) << r.out;
        EXPECT_TRUE(contains(r.out, c.summary)) << r.out;
        // The merge reports on the same stream; its lines are filtered out here, so front() and
        // back() belong to the compile.
        names progress = compile_progress(r.err);
        ASSERT_FALSE(progress.empty()) << r.err;
        EXPECT_EQ(progress.front(), c.first_progress);
        EXPECT_EQ(progress.back(), c.last_progress);
        if (c.progress_count) {
            EXPECT_EQ(progress.size(), c.progress_count);
        }
        // Progress lines end in '\r' and overwrite one another on a terminal; a newline would
        // leave one of them standing.
        EXPECT_FALSE(contains(r.err, "\n")) << r.err;
    }
}

// Each entry here lacks its file. That is a warning and not an error, so the compile and the merge
// still finish with exit code 0.
TEST(compile_build, a_step_that_adds_nothing_prints_no_progress_and_no_summary) {
    control_dir d("[LUMPS]\nENDOOM\n[SPRITES]\nTROOA1\n[FLATS]\nFLOOR1\n");
    auto r = d.run({"--progress"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Warning: lump ENDOOM: found no LUMPS\\ENDOOM.LMP; not made\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out,
                         "Warning: sprite TROOA1: found neither SPRITES\\TROOA1.BMP nor "
                         "SPRITES\\TROOA1.PNG; not made\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out,
                         "Warning: flat FLOOR1: found neither FLATS\\FLOOR1.BMP nor "
                         "FLATS\\FLOOR1.PNG; not made\n"))
        << r.out;
    // The directory line and the texture lines only.
    EXPECT_EQ(occurrences(r.out, "Info: Inserted "), 1u) << r.out;
    // The sprite and flat steps report after an entry even when it failed, with a count of 0. The
    // lump step stays silent when nothing was inserted.
    EXPECT_EQ(compile_progress(r.err),
              (names{"Inserted 0    SPRITES:   TROOA1\r", "Inserted 0   FLATS:   FLOOR1\r"}));
    // A listed entry is enough for the marker pair to be written, even if no picture could be made
    // for it.
    EXPECT_EQ(names_of(d.wad()), (names{"SS_START", "SS_END", "FF_START", "FF_END"}));
}

// Every class, listed out of catalogue order.
const char* const every_class =
    "; every class, listed out of catalogue order\n"
    "[FLATS]\n"
    "FLOOR1 (ART\\FLOOR1.BMP)\n"
    "[SPRITES]\n"
    "trooa1 5 6 (ART)\n"
    "[GRAPHICS]\n"
    "TITLEPIC (ART\\TITLE.BMP)\n"
    "HELP1 (ART\\TITLE.BMP)\n"
    "[SOUNDS]\n"
    "DSRADIO (SND\\R.WAV)\n"
    "DPPISTOL (SND\\P.TXT)\n"
    "DSPISTOL (SND\\P.WAV)\n"
    "[MUSICS]\n"
    "D_E1M1 (MUS\\E.MUS)\n"
    "D_RUNNIN (MUS\\R.MUS)\n"
    "[LUMPS]\n"
    "DMXGUS (L\\G.LMP)\n"
    "GENMIDI (L\\GM.LMP)\n"
    "ENDOOM (L\\E.TXT)\n"
    "PLAYPAL (L\\P.LMP)\n"
    "[LEVELS]\n"
    "E1M1 (LEVELS\\L.WAD)\n"
    "MAP40 (LEVELS\\L.WAD)\n"
    "MAP02 (LEVELS\\L.WAD)\n"
    "[TEXTURES]\n"
    "WALL 16 8\n"
    "*WALLP1 0 0 (ART)\n";

// The files that every_class names.
void put_every_class_files(const control_dir& d) {
    // Each picture has a size and seed of its own, so two files mixed up would show. The flat is
    // 64 x 64 because no other size is accepted.
    d.put("ART/FLOOR1.BMP", bmp_file(64, 64, 9));
    // The sprite's line gives only the directory ART and the name in lower case; the file is found
    // as the name in that directory with .BMP added.
    d.put("ART/TROOA1.BMP", bmp_file(3, 2, 2));
    d.put("ART/TITLE.BMP", bmp_file(5, 3, 3));
    d.put("ART/WALLP1.BMP", bmp_file(8, 8, 4));
    d.put("SND/R.WAV", wave_file("radio"));
    d.put("SND/P.TXT", "dp pistol");
    d.put("SND/P.WAV", wave_file("pistol"));
    d.put("MUS/E.MUS", "MUS e1m1");
    d.put("MUS/R.MUS", "MUS runnin");
    d.put("L/G.LMP", "gus");
    d.put("L/GM.LMP", "genmidi");
    d.put("L/E.TXT", "endoom");
    d.put("L/P.LMP", "palette!");
    // E2M2 is no level the control file asks for, so a marker copied from the source instead of
    // renamed would be seen.
    d.put("LEVELS/L.WAD", level_wad("E2M2"));
}

// The directory expected for every_class. Markers are passed in because a PWAD and an IWAD differ
// in nothing else here. MAPxx levels come before ExMy ones, and the sounds form two groups with
// the musics between them, which is why DSRADIO follows D_E1M1.
names every_class_order(const names& sprite_start, const names& sprite_end,
                        const names& patch_start, const names& patch_end, const names& flat_start,
                        const names& flat_end) {
    names out = {"PLAYPAL", "ENDOOM"};
    for (const char* level : {"MAP02", "MAP40", "E1M1"}) {
        names l = level_entries(level);
        out.insert(out.end(), l.begin(), l.end());
    }
    for (const char* n : {"TEXTURE1", "PNAMES", "GENMIDI", "DMXGUS", "DPPISTOL", "DSPISTOL",
                          "D_RUNNIN", "D_E1M1", "DSRADIO", "TITLEPIC", "HELP1"})
        out.push_back(n);
    // A marker argument can hold several names, since an IWAD nests numbered pairs inside the
    // outer one.
    auto add = [&](const names& part) { out.insert(out.end(), part.begin(), part.end()); };
    add(sprite_start);
    out.push_back("TROOA1");
    add(sprite_end);
    add(patch_start);
    out.push_back("WALLP1");
    add(patch_end);
    add(flat_start);
    out.push_back("FLOOR1");
    add(flat_end);
    return out;
}

TEST(compile_build, output_follows_the_catalogue_and_each_lump_holds_its_file) {
    control_dir d(every_class);
    put_every_class_files(d);
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    parsed_wad w = d.wad();
    EXPECT_EQ(w.ident, "PWAD");
    EXPECT_EQ(names_of(w), every_class_order({"SS_START"}, {"SS_END"}, {"PP_START"}, {"PP_END"},
                                             {"FF_START"}, {"FF_END"}));
    // Texture and patch lines both count, headers and comments do not: 1 flat, 1 sprite, 2
    // graphics, 3 sounds, 2 musics, 4 lumps, 3 levels and 2 lines under [TEXTURES] make 18.
    EXPECT_TRUE(contains(r.out, "Info: Control lines read sucessfully: 18\n")) << r.out;
    char directory_line[64];
    // The expected line is built from the WAD itself: the number of entries, and the directory
    // offset that the header stores at byte 8, in hexadecimal.
    std::snprintf(directory_line, sizeof directory_line,
                  "Info: Inserted %zu Directory Entries at %XH\n", w.entries.size(),
                  static_cast<unsigned>(wadtest::get32(d.compiled_bytes(), 8)));
    EXPECT_TRUE(contains(r.out, directory_line)) << r.out;

    struct {
        const char* lump;
        std::string data;
    } raw[] = {
        {"PLAYPAL", "palette!"},          {"ENDOOM", "endoom"},
        {"GENMIDI", "genmidi"},           {"DMXGUS", "gus"},
        {"DPPISTOL", "dp pistol"},        {"DSPISTOL", sound_lump("pistol")},
        {"D_RUNNIN", "MUS runnin"},       {"D_E1M1", "MUS e1m1"},
        {"DSRADIO", sound_lump("radio")}, {"SEGS", wadtest::level_lumps("E2M2")[5].data},
    };
    // Lumps are copied byte for byte, while the WAV files are turned into sound lumps first. SEGS
    // stands at index 5 of the source level; the three levels share one source file, so it makes
    // no difference which SEGS is found.
    for (const auto& c : raw) EXPECT_EQ(lump_of(w, c.lump).data, c.data) << c.lump;

    // Levels: the requested name, then the source's data lumps, nothing of its second level.
    std::size_t map02 = 2;
    // Entry 2 follows PLAYPAL and ENDOOM. A level marker is a name without data.
    EXPECT_EQ(w.entries[map02].length, 0);
    // Index 0 is the source's own marker, which gave way to MAP02, so the comparison starts at 1.
    std::vector<wadtest::lump> level = wadtest::level_lumps("E2M2");
    for (std::size_t i = 1; i < level.size(); ++i)
        EXPECT_EQ(w.entries[map02 + i].data, level[i].data) << level[i].name;

    wadtest::decoded_picture sprite = picture_of(w, "TROOA1");
    EXPECT_TRUE(shows_bmp(sprite, 3, 2, 2));
    // The two numbers on a sprite's control line become its offsets; the graphic below has no
    // numbers and gets 0, 0.
    EXPECT_EQ(sprite.leftoffset, 5);
    EXPECT_EQ(sprite.topoffset, 6);
    wadtest::decoded_picture title = picture_of(w, "TITLEPIC");
    EXPECT_TRUE(shows_bmp(title, 5, 3, 3));
    EXPECT_EQ(title.leftoffset, 0);
    EXPECT_EQ(title.topoffset, 0);
    // A patch takes the offsets a wall patch is drawn from.
    wadtest::decoded_picture patch = picture_of(w, "WALLP1");
    EXPECT_TRUE(shows_bmp(patch, 8, 8, 4));
    // An 8 x 8 patch gets 8 / 2 - 1 = 3 on the left and 8 - 5 = 3 on top. The 0 0 on its control
    // line is the place in the texture and must not end up here.
    EXPECT_EQ(patch.leftoffset, 3);
    EXPECT_EQ(patch.topoffset, 3);

    // A flat has no header: 64 rows of 64 indices from the top down, 4096 bytes in all.
    std::string flat;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) flat += static_cast<char>(pixel_at(x, y, 9));
    EXPECT_EQ(lump_of(w, "FLOOR1").data, flat);
}

TEST(compile_build, iwad_option_writes_iwad_and_single_letter_markers) {
    control_dir d(every_class);
    put_every_class_files(d);
    auto r = d.run({"/I"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    parsed_wad w = d.wad();
    EXPECT_EQ(w.ident, "IWAD");
    // The patch and the flat land inside the first numbered pair; pairs 2 and 3 are written empty.
    // Sprites have the outer pair alone.
    EXPECT_EQ(names_of(w),
              every_class_order({"S_START"}, {"S_END"}, {"P_START", "P1_START"},
                                {"P1_END", "P2_START", "P2_END", "P3_START", "P3_END", "P_END"},
                                {"F_START", "F1_START"},
                                {"F1_END", "F2_START", "F2_END", "F3_START", "F3_END", "F_END"}));
}

// Starts from the full directory and takes away what the option excludes, so a class that is lost
// by accident fails the comparison just like one that stays.
TEST(compile_build, a_class_left_out_by_the_options_is_not_built) {
    const names all = every_class_order({"SS_START"}, {"SS_END"}, {"PP_START"}, {"PP_END"},
                                        {"FF_START"}, {"FF_END"});
    names levels = {"MAP02", "MAP40", "E1M1"};
    // The data lumps have the same names in all three levels, and the filter below goes by name,
    // so one copy of the list removes them from every level.
    levels.insert(levels.end(), level_lump_names.begin(), level_lump_names.end());
    // -L also takes the MIDI lumps, which stand apart from the other lumps in the WAD. -T takes
    // TEXTURE1 and PNAMES together, and -S, -P and -F take the markers along with the pictures.
    struct {
        const char* option;
        names left_out;
    } cases[] = {
        {"-L", {"PLAYPAL", "ENDOOM", "GENMIDI", "DMXGUS"}},
        {"-W", levels},
        {"-T", {"TEXTURE1", "PNAMES"}},
        {"-E", {"DPPISTOL", "DSPISTOL", "DSRADIO"}},
        {"-M", {"D_RUNNIN", "D_E1M1"}},
        {"-G", {"TITLEPIC", "HELP1"}},
        {"-S", {"SS_START", "TROOA1", "SS_END"}},
        {"-P", {"PP_START", "WALLP1", "PP_END"}},
        {"-F", {"FF_START", "FLOOR1", "FF_END"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        control_dir d(every_class);
        put_every_class_files(d);
        d.base_patches({"WALLP1"});  // the merge needs it when the compile leaves it out
        auto r = d.run({c.option});
        ASSERT_EQ(r.exit_code, 0) << r.out;
        names expected = all;
        std::erase_if(expected, [&](const std::string& n) {
            return std::find(c.left_out.begin(), c.left_out.end(), n) != c.left_out.end();
        });
        EXPECT_EQ(names_of(d.wad()), expected);
    }
}

// Walks the directory in order and works out where each lump has to begin. This shows that there
// are neither gaps nor overlaps, and that the order of the data is the order of the entries.
TEST(compile_build, lumps_start_on_multiples_of_4_with_zero_padding) {
    control_dir d(every_class);
    put_every_class_files(d);
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    std::string bytes = d.compiled_bytes();
    parsed_wad w = parse_wad(bytes);
    int32_t next = 12;  // where the next lump belongs
    for (const wadtest::entry& e : w.entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.offset, next);
        // Rounds up to a multiple of 4: a length of 5 takes 8 bytes, while 8 and 0 stay as they
        // are.
        int32_t padded = (e.length + 3) / 4 * 4;
        EXPECT_EQ(bytes.substr(static_cast<std::size_t>(e.offset + e.length),
                               static_cast<std::size_t>(padded - e.length)),
                  std::string(static_cast<std::size_t>(padded - e.length), '\0'));
        next = e.offset + padded;
    }
    // The directory starts where the next lump would have, and with 16 bytes an entry it ends the
    // file; nothing may follow it.
    EXPECT_EQ(wadtest::get32(bytes, 8), next);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(next) + 16 * w.entries.size());
    // Lumps of every length modulo 4 were written.
    std::set<int32_t> tails;
    for (const wadtest::entry& e : w.entries) tails.insert(e.length % 4);
    // Without this check the padding test could pass on lumps that happen to need no padding.
    EXPECT_EQ(tails, (std::set<int32_t>{0, 1, 2, 3}));
}

// The second run finds the WADs of the first and the drawn CREDIT.BMP already in place, and must
// neither stumble over them nor take anything else from them.
TEST(compile_build, compiling_twice_gives_the_same_bytes) {
    control_dir d(every_class);
    put_every_class_files(d);
    // Replaces the control file to add a sign, so the drawing of signs is covered too. The section
    // [GRAPHICS] is thereby opened a second time.
    d.put("c.res", std::string(every_class) + "[GRAPHICS]\nCREDIT = HELLO\n");
    auto first = d.run();
    ASSERT_EQ(first.exit_code, 0) << first.out;
    std::string compiled = d.compiled_bytes();
    std::string merged = read_file(d.t / "out.WAD");
    auto second = d.run();
    ASSERT_EQ(second.exit_code, 0) << second.out;
    EXPECT_EQ(d.compiled_bytes(), compiled);
    EXPECT_EQ(read_file(d.t / "out.WAD"), merged);
    EXPECT_EQ(second.out, first.out);
}

TEST(compile_build, empty_sprite_table_writes_no_markers_and_unsupplied_patches_keep_theirs) {
    control_dir d("[PATCHES]\nNOPIC\n");
    d.base_patches({"NOPIC"});
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(
        r.out, "Warning: PATCHES\\NOPIC.BMP not supplied as .BMP, must be base resource\n"))
        << r.out;
    // No sprite was listed, so there are no sprite markers. One patch was listed, which is enough
    // for PNAMES and for the patch markers, even though its picture stays in the base.
    EXPECT_EQ(names_of(d.wad()), (names{"PNAMES", "PP_START", "PP_END"}));
    // A patch summary would have blanks after the class name; with nothing inserted there must be
    // none.
    EXPECT_FALSE(contains(r.out, "PATCHES  ")) << r.out;
}

// Fixes the order of three steps: the ordinary lumps are imported, then the signs of the section
// are drawn, then the MIDI lumps are imported. Both BMP files exist afterwards, but only the later
// import could find its own.
TEST(compile_build, lump_signs_are_drawn_after_the_lumps_and_before_the_midi_lumps) {
    control_dir d("[LUMPS]\nENDOOM (E.BMP) = EARLY\nGENMIDI (G.BMP) = LATE\n");
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // ENDOOM was looked for before its sign was drawn; GENMIDI after.
    EXPECT_TRUE(contains(r.out, "Warning: lump ENDOOM: found no E.BMP; not made\n")) << r.out;
    ASSERT_TRUE(d.exists("E.BMP"));
    ASSERT_TRUE(d.exists("G.BMP"));
    parsed_wad w = d.wad();
    EXPECT_EQ(names_of(w), names{"GENMIDI"});
    // A lump is copied without conversion, so the BMP file itself becomes the data, down to its
    // "BM" at the start.
    EXPECT_EQ(w.entries[0].data, read_file(d.t / "G.BMP"));
    EXPECT_EQ(w.entries[0].data.substr(0, 2), "BM");
}

TEST(compile_build, a_sign_is_drawn_into_the_bmp_its_import_reads) {
    control_dir d(
        "[SPRITES]\nSIGNA0 4 5 = HI\n[FLATS]\nFLATSIGN (F.BMP) = X\n[GRAPHICS]\nCREDIT = OK\n");
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    parsed_wad w = d.wad();
    // The flat's sign was drawn but has the wrong size, so FLATSIGN is missing between its
    // markers. The rest of the WAD is still written.
    EXPECT_EQ(names_of(w), (names{"CREDIT", "SS_START", "SIGNA0", "SS_END", "FF_START", "FF_END"}));
    // A sign without a path goes to the default file in the folder of its class; one with a path
    // goes exactly there.
    for (const char* file : {"SPRITES/SIGNA0.BMP", "F.BMP", "GRAPHICS/CREDIT.BMP"})
        EXPECT_TRUE(d.exists(file)) << file;
    wadtest::decoded_picture sign = picture_of(w, "SIGNA0");
    EXPECT_GT(sign.width, 0);
    EXPECT_EQ(sign.leftoffset, 4);
    EXPECT_EQ(sign.topoffset, 5);
    // A sign is not a 64 x 64 flat.
    EXPECT_TRUE(contains(r.out, "a flat must be 64 x 64")) << r.out;
}

TEST(compile_build, a_fatal_import_leaves_the_older_wad_and_no_temporary_file) {
    control_dir d("[LUMPS]\nENDOOM (E.TXT)\n[LEVELS]\nMAP01\n");
    d.put("E.TXT", "endoom");
    d.put("c.WAD", "older c.WAD");
    // Four bytes cannot hold the 12-byte header. The level step comes after the lumps, so ENDOOM
    // has already been imported when the compile stops.
    d.put("LEVELS/MAP01.WAD", "PWAD");
    auto r = d.run();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(
        r.out, "Fatal: Can't read level: LEVELS\\MAP01.WAD is too short for a WAD header\n"))
        << r.out;
    EXPECT_EQ(d.compiled_bytes(), "older c.WAD");
    // There is no out.WAD either: a failed compile ends the program before the merge.
    EXPECT_EQ(d.t.files(),
              (std::set<std::string>{"base.wad", "c.res", "c.WAD", "E.TXT", "LEVELS"}));
}

// Opening the output has to come first. If signs were drawn earlier, a run that cannot succeed
// would leave files behind.
TEST(compile_build, a_wad_that_cannot_be_created_is_fatal_before_anything_is_built) {
    control_dir d("[GRAPHICS]\nCREDIT = SIGN\n");
    fs::create_directory(d.t / "c.WAD");  // stands where the WAD would go
    auto r = d.run();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.out.ends_with("Fatal: Cannot create output file: c.WAD\n")) << r.out;
    EXPECT_TRUE(compile_progress(r.err).empty()) << r.err;
    EXPECT_TRUE(fs::is_directory(d.t / "c.WAD"));
    // No GRAPHICS folder appeared, which shows that the sign was not drawn.
    EXPECT_EQ(d.t.files(), (std::set<std::string>{"base.wad", "c.res", "c.WAD"}));
}

// ---------------------------------------------------------------- textures

TEST(compile_textures, texture_lines_give_texture1_and_pnames) {
    control_dir d(
        "[TEXTURES]\n"
        "BARE 64 32\n"         // followed directly by another texture: no placements
        "SIGNED 40 16 = HI\n"  // its sign is its first patch, at 0,0
        "*WALLP1 8 4\n"
        "*WALLP2 -3 32767\n"  // the farthest offset the format holds
        "WIDE 32767 128\n"    // the widest texture it holds
        "*WALLP1 1 2\n"       // the same patch again: one PNAMES slot
        "LAST 16 16\n"        // no patches, no sign: not written
        "[PATCHES]\n"
        "EXTRA\n"     // after every name of the textures
        "WALLP2\n");  // named already: keeps its place
    d.put("PATCHES/WALLP1.BMP", bmp_file(4, 4));
    // These two have no BMP, so their pictures must come from the base for the merge to find them.
    d.base_patches({"WALLP2", "EXTRA"});
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // The four are SIGNED, which is the sign's own patch, WALLP1, WALLP2 and EXTRA. The repeated
    // WALLP1 and WALLP2 add nothing.
    EXPECT_TRUE(contains(r.out, "Info: 4 Non-duplicate patchnames found\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "Info: 3 textures built\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "Info: Inserted TEXTURE1\nInfo: Inserted PNAMES\n")) << r.out;
    parsed_wad w = d.wad();
    // Only pictures that could be imported stand between the markers. WALLP2 and EXTRA appear in
    // PNAMES alone.
    EXPECT_EQ(names_of(w), (names{"TEXTURE1", "PNAMES", "PP_START", "SIGNED", "WALLP1", "PP_END"}));
    // Names keep the order of first use, textures before [PATCHES]. The placements in TEXTURE1
    // refer to this order by index, so a change to it would put the wrong patches on walls.
    EXPECT_EQ(wadtest::parse_pnames(lump_of(w, "PNAMES").data),
              (names{"SIGNED", "WALLP1", "WALLP2", "EXTRA"}));
    // A 4-byte count and 8 bytes for each name, 36 in total.
    EXPECT_EQ(lump_of(w, "PNAMES").length, 4 + 8 * 4);

    const std::string& texture1 = lump_of(w, "TEXTURE1").data;
    // 122 bytes: a 4-byte count; for each of three textures a 4-byte offset and a 22-byte header;
    // 10 bytes for each of four placements, three in SIGNED and one in WIDE.
    EXPECT_EQ(texture1.size(), 4u + 26 * 3 + 10 * 4);
    std::vector<wadtest::texture> defs = wadtest::parse_textures(texture1);
    // A placement holds x, y and the index into PNAMES, then two fields that are 1 and 0
    // throughout. WALLP1 has index 1 in both SIGNED and WIDE.
    std::vector<wadtest::texture> expected = {
        {"BARE", 64, 32, {}},
        {"SIGNED", 40, 16, {{0, 0, 0, 1, 0}, {8, 4, 1, 1, 0}, {-3, 32767, 2, 1, 0}}},
        {"WIDE", 32767, 128, {{1, 2, 1, 1, 0}}},
    };
    EXPECT_EQ(defs, expected);
    // The sign's picture was left where the patch step reads it.
    EXPECT_TRUE(d.exists("PATCHES/SIGNED.BMP"));
    // The sign must at least span the 40 columns of its texture.
    EXPECT_GE(picture_of(w, "SIGNED").width, 40);
}

// With no patch names there is nothing to put into PNAMES, so the lump is left out instead of
// being written empty.
TEST(compile_textures, texture_lines_alone_give_no_pnames) {
    control_dir d("[TEXTURE1]\nONE 8 8\nTWO 16 16\nTHREE 32 32\n");
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    parsed_wad w = d.wad();
    EXPECT_EQ(names_of(w), names{"TEXTURE1"});
    // THREE is missing: a texture without patches is kept when another texture line follows it,
    // but not when it is the last one.
    EXPECT_EQ(wadtest::parse_textures(lump_of(w, "TEXTURE1").data),
              (std::vector<wadtest::texture>{{"ONE", 8, 8, {}}, {"TWO", 16, 16, {}}}));
    EXPECT_TRUE(contains(r.out, "Info: 0 Non-duplicate patchnames found\n")) << r.out;
}

TEST(compile_textures, patch_lines_before_the_first_texture_are_named_but_not_placed) {
    control_dir d("[TEXTURES]\n*EARLY 1 2\n*LATER 3 4\nWALL 16 16\n*WALLP1 5 6\n");
    d.base_patches({"EARLY", "LATER", "WALLP1"});
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // One warning for each of the two stray lines and none for WALLP1, which has a texture to
    // belong to.
    for (const char* p : {"EARLY", "LATER"})
        EXPECT_EQ(occurrences(r.out, std::string("Warning: patch ") + p), 1u) << r.out;
    EXPECT_EQ(occurrences(r.out, "Warning: patch "), 2u) << r.out;
    parsed_wad w = d.wad();
    EXPECT_EQ(wadtest::parse_pnames(lump_of(w, "PNAMES").data),
              (names{"EARLY", "LATER", "WALLP1"}));
    // The stray names already took slots 0 and 1 of PNAMES, so WALLP1 is placed by index 2.
    EXPECT_EQ(wadtest::parse_textures(lump_of(w, "TEXTURE1").data),
              (std::vector<wadtest::texture>{{"WALL", 16, 16, {{5, 6, 2, 1, 0}}}}));
}

TEST(compile_textures, the_first_textures_line_of_a_patch_decides_its_picture) {
    control_dir d(
        "[TEXTURES]\n"
        "WALL 64 64\n"
        "*DOORP1 0 0 (ART\\DOOR.BMP)\n"  // a file
        "*DOORP2 8 0 (ART)\n"            // a directory
        "*DOORP1 9 9 (OTHER.BMP)\n"      // not the first: never looked at
        "*PLAIN 0 0\n"                   // the default file
        "[PATCHES]\n"
        "LISTED (IGNORED.BMP)\n");  // default file, whatever the path
    d.put("ART/DOOR.BMP", bmp_file(6, 10, 1));
    d.put("ART/DOORP2.BMP", bmp_file(7, 9, 2));
    d.put("PATCHES/PLAIN.BMP", bmp_file(3, 6, 3));
    d.put("PATCHES/LISTED.BMP", bmp_file(2, 8, 4));
    // These two files exist and have a size no expected picture has, so reading one of them by
    // mistake would be noticed instead of passing as a missing file.
    d.put("OTHER.BMP", bmp_file(5, 5, 5));
    d.put("IGNORED.BMP", bmp_file(5, 5, 6));
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    parsed_wad w = d.wad();
    // The patches follow the order of PNAMES: those of the textures first, then the one from
    // [PATCHES]. DOORP1 was named twice and appears once.
    EXPECT_EQ(names_of(w), (names{"TEXTURE1", "PNAMES", "PP_START", "DOORP1", "DOORP2", "PLAIN",
                                  "LISTED", "PP_END"}));
    struct {
        const char* patch;
        int width, height, seed;
    } pictures[] = {
        {"DOORP1", 6, 10, 1}, {"DOORP2", 7, 9, 2}, {"PLAIN", 3, 6, 3}, {"LISTED", 2, 8, 4}};
    for (const auto& p : pictures) {
        wadtest::decoded_picture pic = picture_of(w, p.patch);
        EXPECT_TRUE(shows_bmp(pic, p.width, p.height, p.seed)) << p.patch;
        // The offsets depend on the size of each picture. DOORP2 at 7 x 9 gets 7 / 2 - 1 = 2, with
        // the half rounded down, and 9 - 5 = 4.
        EXPECT_EQ(pic.leftoffset, p.width / 2 - 1) << p.patch;
        EXPECT_EQ(pic.topoffset, p.height - 5) << p.patch;
    }
}

// ---------------------------------------------------------------- the reader

TEST(compile_reader, includes_try_the_name_then_sgn_then_res) {
    // The word is accepted in lower case and as INCLUDES too. The last path has a backslash and
    // lower-case letters, yet has to find SUB/D.res.
    control_dir d("[LUMPS]\nINCLUDE (a)\nINCLUDE (b)\ninclude (c.txt)\nINCLUDES (sub\\d)\n");
    d.put("a.SGN", "ENDOOM (E.TXT)\n");
    d.put("a.RES", "DEMO4 (E.TXT)\n");  // a.SGN opens first
    d.put("b.RES", "DEMO1 (E.TXT)\n");
    d.put("c.txt", "DEMO2 (E.TXT)\n");
    d.put("c.SGN", "DEMO4 (E.TXT)\n");  // c.txt opens as it is
    d.put("SUB/D.res", "DEMO3 (E.TXT)\n");
    d.put("E.TXT", "e");
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // The files that must lose both ask for DEMO4, so that name would appear here if a.RES or
    // c.SGN had been read.
    EXPECT_EQ(names_of(d.wad()), (names{"ENDOOM", "DEMO1", "DEMO2", "DEMO3"}));
    // INCLUDE lines do not count themselves; the four are the lump lines of the files they bring
    // in.
    EXPECT_TRUE(contains(r.out, "Info: Control lines read sucessfully: 4\n")) << r.out;
}

TEST(compile_reader, an_included_file_starts_in_its_includers_section) {
    control_dir d(
        "INCLUDE (top)\n"  // before any header: its lines before its own header go nowhere
        "[LUMPS]\n"
        "INCLUDE (inc)\n"
        "DEMO1 1 2 3 (E.TXT)\n"  // back in [LUMPS], line 4 of this file
        "INCLUDE\n");            // no path: an entry named INCLUDE
    d.put("top.SGN", "DEMO2 (E.TXT)\n[LUMPS]\nDEMO3 (E.TXT)\n");
    d.put("inc.SGN", "ENDOOM 1 2 3 (E.TXT)\n[MUSICS]\nD_RUNNIN (E.TXT)\n");
    d.put("E.TXT", "e");
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // DEMO1 is a lump although inc.SGN ended in [MUSICS]: the section of an included file does not
    // carry over to its includer. DEMO2 came before any header and is gone.
    EXPECT_EQ(names_of(d.wad()), (names{"ENDOOM", "DEMO1", "DEMO3", "D_RUNNIN"}));
    // The five are DEMO3, ENDOOM, D_RUNNIN, DEMO1 and the entry named INCLUDE.
    EXPECT_TRUE(contains(r.out, "Info: Control lines read sucessfully: 5\n")) << r.out;
    // INCLUDE is a lump of no class, which a [LUMPS] line asks for.
    EXPECT_TRUE(contains(r.out, "Warning: lump INCLUDE: found no LUMPS\\INCLUDE.LMP; not made\n"))
        << r.out;
    // Each file counts its own lines.
    EXPECT_TRUE(contains(r.out,
                         "Warning: extra data following resource info in line #1 of inc.SGN\n"
                         "Warning: extra data following resource info in line #4 of c.res\n"))
        << r.out;
}

TEST(compile_reader, an_error_in_an_included_file_aborts_the_compile) {
    control_dir d("[LUMPS]\nINCLUDE (bad)\nENDOOM (E.TXT)\n");
    d.put("bad.SGN", "; note\nDEMO1 (E.TXT\n");
    d.put("E.TXT", "e");
    auto r = d.run();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(
        r.out.ends_with("Error: Unbalanced parentheses in line #2 of bad.SGN\n"
                        "Errors in input file, aborting RUD\n"))
        << r.out;
    EXPECT_FALSE(d.exists("c.WAD"));
    EXPECT_FALSE(d.exists("out.WAD"));
}

// Writes inc1 .. incN, each including the next; the last holds a lump line.
void nested_includes(const control_dir& d, int depth) {
    for (int i = 1; i <= depth; ++i) {
        std::string text = "; level " + std::to_string(i) + "\n";
        text += i < depth ? "INCLUDE (inc" + std::to_string(i + 1) + ")\n" : "ENDOOM (E.TXT)\n";
        d.put("inc" + std::to_string(i) + ".SGN", text);
    }
    d.put("E.TXT", "e");
}

TEST(compile_reader, fifteen_nested_includes_are_read_and_a_sixteenth_is_fatal) {
    {
        // The control file itself is not part of the fifteen.
        control_dir d("[LUMPS]\nINCLUDE (inc1)\n");
        nested_includes(d, 15);
        auto r = d.run();
        ASSERT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(names_of(d.wad()), names{"ENDOOM"});
    }
    {
        control_dir d("[LUMPS]\nINCLUDE (inc1)\n");
        nested_includes(d, 16);
        auto r = d.run();
        EXPECT_EQ(r.exit_code, 1);
        // The message names the file that asks for one level too many, inc15, and not inc16, which
        // is the file it could not enter.
        EXPECT_TRUE(r.out.ends_with("Fatal: Include levels too deep in line #2 of inc15.SGN\n"))
            << r.out;
        EXPECT_FALSE(d.exists("c.WAD"));
        EXPECT_FALSE(d.exists("out.WAD"));
    }
}

TEST(compile_reader, a_compile_reads_at_most_10000_included_files) {
    // Two levels of 101 INCLUDE lines each read 10,302 files.
    std::string hundred;
    // The limit counts readings, not different files: there are just two files here, read over and
    // over without any deep nesting.
    for (int i = 0; i < 101; ++i) hundred += "INCLUDE (leaf)\n";
    std::string top;
    for (int i = 0; i < 101; ++i) top += "INCLUDE (mid)\n";
    control_dir d("[LUMPS]\n" + top);
    d.put("mid", hundred);
    d.put("leaf", "; nothing\n");
    auto r = d.run();
    // 98 complete mids make 98 * 102 = 9996 readings and the 99th mid is number 9997, so its
    // leaves are numbers 9998, 9999, 10000 and 10001. The fourth one goes over the limit.
    EXPECT_EQ(r.exit_code, 1);
    // The 10,001st: the fourth line of the 99th mid (each mid counts 1 + 101).
    EXPECT_TRUE(r.out.ends_with("Fatal: More than 10000 included files in line #4 of mid\n"))
        << r.out;
    EXPECT_FALSE(d.exists("c.WAD"));
}

TEST(compile_reader, a_missing_include_is_fatal) {
    control_dir d("; note\n[LUMPS]\nINCLUDE (nothere)\nENDOOM (E.TXT)\n");
    d.put("c.WAD", "older c.WAD");
    auto r = d.run();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.out.ends_with("Fatal: Include file not found in line #3 of c.res: nothere\n"))
        << r.out;
    // The older WAD must survive, since the failure comes while reading, before anything is
    // written.
    EXPECT_EQ(d.compiled_bytes(), "older c.WAD");
    EXPECT_FALSE(d.exists("out.WAD"));
}

// Whatever extension was given, the message shows the name with .RES, the form tried last. In the
// third case only the extension of the file is replaced; the dot in the directory name stays.
TEST(compile_reader, a_missing_control_file_names_its_last_form) {
    struct {
        const char* arg;
        const char* message;
    } cases[] = {
        {"x.res", "Fatal: Cannot open input file: x.RES\n"},
        {"y.Sgn", "Fatal: Cannot open input file: y.RES\n"},
        {"dir.d\\z.resx", "Fatal: Cannot open input file: dir.d\\z.RES\n"},
    };
    for (const auto& c : cases) {
        temp_dir t;
        write_file(t / "base.wad", empty_wad);
        auto r = run_tav(t.path, {"base.wad", c.arg, "out"});
        EXPECT_EQ(r.exit_code, 1) << c.arg;
        EXPECT_TRUE(r.out.ends_with(c.message)) << r.out;
        EXPECT_EQ(t.files(), std::set<std::string>{"base.wad"}) << c.arg;
    }
}

// A line is checked for form even where its section is unknown, so the one under [FOO] still draws
// a warning. A header counts by the start of its name, in any case and with blanks before it: "[
// lumps extra ]" opens LUMPS, and the long name beginning with MUSICS opens MUSICS.
TEST(compile_reader, lines_outside_known_sections_are_parsed_but_not_recorded) {
    control_dir d(
        "ENDOOM (E.TXT)\n"
        "[FOO]\n"
        "PLAYPAL 1 2 3 (E.TXT)\n"
        "[ lumps extra ] trailing text\n"
        "DEMO1 (E.TXT)\n"
        "[NOT_A_SECTION_WHOSE_NAME_RUNS_ON_FOR_FIFTY_CHARACTERS]\n"
        "DEMO2 (E.TXT)\n"
        "[MUSICS_UNDER_A_SECTION_NAME_THAT_RUNS_ON_FOR_FIFTY_CHARS]\n"
        "D_RUNNIN (E.TXT)\n");
    d.put("E.TXT", "e");
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(
        contains(r.out, "Warning: extra data following resource info in line #3 of c.res\n"))
        << r.out;
    EXPECT_EQ(names_of(d.wad()), (names{"DEMO1", "D_RUNNIN"}));
    // The lines under the known sections, DEMO1 and D_RUNNIN.
    EXPECT_TRUE(contains(r.out, "Info: Control lines read sucessfully: 2\n")) << r.out;
}

TEST(compile_reader, the_count_of_lines_read_covers_all_nine_tables) {
    control_dir d(
        "[TEXTURES]\nT1 8 8\n[LEVELS]\nMAP01\n[SPRITES]\nS1\n[FLATS]\nF1\n[PATCHES]\nP1\n"
        "[GRAPHICS]\nG1\n[SOUNDS]\nDS1\n[MUSICS]\nM1\n[LUMPS]\nL1\nL2\n");
    d.base_patches({"P1"});
    auto r = d.run({"+T"});  // only textures are built; no level WAD is looked for
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // Eight sections with one line and [LUMPS] with two make 10. The count is taken from what was
    // read, so classes the option leaves out are included.
    EXPECT_TRUE(contains(r.out, "Info: Control lines read sucessfully: 10\n")) << r.out;
}

TEST(compile_reader, a_line_error_aborts_after_every_line_was_read) {
    struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"ENDOOM (E.TXT", "Error: Unbalanced parentheses in line #3 of c.res\n"},
        {"NINECHARS (E.TXT)", "Error: Resource name longer than 8 in line #3 of c.res\n"},
        {"1ABC (E.TXT)", "Error: Missing resource name in line #3 of c.res\n"},
        {"[LUMPS", "Error: Unterminated section name in line #3 of c.res\n"},
        {"(E.TXT) ", "Error: Missing resource information in line #3 of c.res\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A second error further down shows that reading went on.
        control_dir d(std::string("; errors\n[LUMPS]\n") + c.line + "\nDEMO1 (E.TXT)\nX (\n");
        d.put("E.TXT", "e");
        d.put("c.WAD", "older c.WAD");
        auto r = d.run();
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_TRUE(
            r.out.ends_with("Error: Unbalanced parentheses in line #5 of c.res\n"
                            "Errors in input file, aborting RUD\n"))
            << r.out;
        // Not even the count of lines read is printed, so the run stopped before the build began.
        EXPECT_FALSE(contains(r.out, "Info:")) << r.out;
        EXPECT_EQ(d.compiled_bytes(), "older c.WAD");
        EXPECT_EQ(d.t.files(), (std::set<std::string>{"base.wad", "c.res", "c.WAD", "E.TXT"}));
    }
    {
        // A path of 256 characters.
        control_dir d("[LUMPS]\nENDOOM (" + std::string(256, 'p') + ")\n");
        auto r = d.run();
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(
            r.out.ends_with("Error: Pathname overflow in line #2 of c.res\n"
                            "Errors in input file, aborting RUD\n"))
            << r.out;
        EXPECT_FALSE(d.exists("c.WAD"));
    }
}

TEST(compile_reader, warnings_alone_still_build) {
    control_dir d("[LUMPS]\nENDOOM 1 2 3 (E.TXT)\n");
    d.put("E.TXT", "e");
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(
        contains(r.out, "Warning: extra data following resource info in line #2 of c.res\n"))
        << r.out;
    EXPECT_EQ(names_of(d.wad()), names{"ENDOOM"});
}

// A debug line shows the line number, name, path, sign text, asterisk flag and two numbers; parts
// that are missing leave their blanks. MAP01 still has 5 and 6 there but 0 and 0 in the table
// printed after the build.
TEST(compile_reader, verbose_shows_every_line_and_lists_the_tables_in_order) {
    control_dir d(
        "; c\n[LUMPS]\nENDOOM 7 (E.TXT)\n[SPRITES]\n*trooa1 3 4 = HI\n"
        "[LEVELS]\nMAP01 5 6 (L.WAD)\n");
    d.put("E.TXT", "e");
    d.put("L.WAD", level_wad("MAP01"));
    auto r = d.run({"/V"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(r.out,
                         "Debug: 1    0 0 0\n"
                         "Debug: 2 [LUMPS]   0 0 0\n"
                         "Debug: 3 ENDOOM E.TXT  0 7 0\n"
                         "Debug: 4 [SPRITES]   0 0 0\n"
                         "Debug: 5 trooa1  HI 1 3 4\n"
                         "Debug: 6 [LEVELS]   0 0 0\n"
                         "Debug: 7 MAP01 L.WAD  0 5 6\n"))
        << r.out;
    // The sign is drawn under the name as written; levels keep no numbers; imported sprite names
    // are upper case by the time the tables are listed.
    EXPECT_TRUE(contains(r.out, "Info: Created trooa1 as ")) << r.out;
    EXPECT_TRUE(contains(r.out,
                         "Info: Control file converted to wad: c.WAD\n"
                         "[TEXTURES] is empty\n"
                         "[LEVELS]\n"
                         "ResName:     MAP01    0    0 Asterisk: 0\n"
                         " Specified path: L.WAD\n"
                         "[SPRITES]\n"
                         "ResName:    TROOA1    3    4 Asterisk: 1\n"
                         " Sign description: HI\n"
                         "[FLATS] is empty\n"
                         "[PATCHES] is empty\n"
                         "[GRAPHICS] is empty\n"
                         "[SOUNDS] is empty\n"
                         "[MUSICS] is empty\n"
                         "[LUMPS]\n"
                         "ResName:    ENDOOM    7    0 Asterisk: 0\n"
                         " Specified path: E.TXT\n"))
        << r.out;
    // The same directory without the option: both the lines and the tables must disappear.
    auto quiet = d.run();
    EXPECT_FALSE(contains(quiet.out, "Debug:")) << quiet.out;
    EXPECT_FALSE(contains(quiet.out, "ResName:")) << quiet.out;
}

TEST(compile_reader, a_byte_order_mark_is_skipped) {
    // EF BB BF is the UTF-8 mark. If it were kept, the first line would not begin with a bracket
    // and the lump below would have no section.
    control_dir d("\xEF\xBB\xBF[LUMPS]\r\nENDOOM (E.TXT)\r\n");
    d.put("E.TXT", "e");
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(names_of(d.wad()), names{"ENDOOM"});
    EXPECT_FALSE(contains(r.out, "line #")) << r.out;
}

TEST(compile_reader, a_physical_line_of_5000_characters_counts_as_two) {
    std::string head = "ENDOOM (E.TXT)";
    std::string tail = "X 1 2 3";
    // Pads the head to exactly 4095 characters, so the tail starts the second piece: 14 characters
    // and 4081 blanks, then "X 1 2 3".
    std::string line = head + blanks(4095 - head.size()) + tail;
    line += blanks(5000 - line.size());
    control_dir d("[LUMPS]\n" + line + "\r\nDEMO1 1 2 3 (E.TXT)\n");
    d.put("E.TXT", "e");
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(r.out,
                         "Warning: extra data following resource info in line #3 of c.res\n"
                         "Warning: extra data following resource info in line #4 of c.res\n"))
        << r.out;
    EXPECT_EQ(occurrences(r.out, "line #"), 2u) << r.out;
    // ENDOOM, X and DEMO1. X counts as read but has no file, so it makes no lump.
    EXPECT_TRUE(contains(r.out, "Info: Control lines read sucessfully: 3\n")) << r.out;
    EXPECT_EQ(names_of(d.wad()), (names{"ENDOOM", "DEMO1"}));
}

// ---------------------------------------------------------------- names

TEST(compile_names, a_sound_listed_twice_is_imported_once_from_the_first_line) {
    // The second line differs in case, and still counts as the same sound.
    control_dir d("[SOUNDS]\nDSPISTOL (A.WAV)\ndspistol (B.WAV)\n");
    d.put("A.WAV", wave_file("first"));
    d.put("B.WAV", wave_file("second"));
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    parsed_wad w = d.wad();
    ASSERT_EQ(names_of(w), names{"DSPISTOL"});
    EXPECT_EQ(w.entries[0].data, sound_lump("first"));
}

// Sounds are looked up by catalogue name, where the first line wins. Sprites are taken line by
// line, so a repeated name gives two entries, each with its own picture and offsets.
TEST(compile_names, a_sprite_listed_twice_is_imported_twice_each_as_its_own_line_says) {
    control_dir d("[SPRITES]\nTROOA1 5 6 (A.BMP)\nTROOA1 7 8 (B.BMP)\n");
    d.put("A.BMP", bmp_file(3, 2, 1));
    d.put("B.BMP", bmp_file(4, 4, 2));
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    parsed_wad w = d.wad();
    ASSERT_EQ(names_of(w), (names{"SS_START", "TROOA1", "TROOA1", "SS_END"}));
    // `entry` is the place in the directory, where 0 is SS_START; `colour` is the seed that was
    // passed to bmp_file.
    struct {
        std::size_t entry;
        int width, height, colour, left, top;
    } lines[] = {{1, 3, 2, 1, 5, 6}, {2, 4, 4, 2, 7, 8}};
    for (auto l : lines) {
        const std::string& data = w.entries[l.entry].data;
        wadtest::decoded_picture p =
            wadtest::decode_picture(std::vector<unsigned char>(data.begin(), data.end()));
        EXPECT_TRUE(shows_bmp(p, l.width, l.height, l.colour)) << l.entry;
        EXPECT_EQ(p.leftoffset, l.left) << l.entry;
        EXPECT_EQ(p.topoffset, l.top) << l.entry;
    }
    EXPECT_TRUE(contains(r.out, "Info: Inserted 2 SPRITES")) << r.out;
}

// In file names '[' becomes '@', '\' becomes '#' and ']' becomes '$', while the lump keeps the
// name as written. A sign is drawn into the translated name too, or its import would not find it.
TEST(compile_names, a_name_dos_cannot_spell_is_looked_for_under_its_file_name) {
    control_dir d("[SPRITES]\nVILE[1 1 2\nVILE\\1 3 4\nVILE]1 = SIGN\n");
    d.put("SPRITES/VILE@1.BMP", bmp_file(2, 3, 1));
    d.put("SPRITES/VILE#1.BMP", bmp_file(3, 2, 2));
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    parsed_wad w = d.wad();
    EXPECT_EQ(names_of(w), (names{"SS_START", "VILE[1", "VILE\\1", "VILE]1", "SS_END"}));
    EXPECT_TRUE(shows_bmp(picture_of(w, "VILE[1"), 2, 3, 1));
    EXPECT_TRUE(shows_bmp(picture_of(w, "VILE\\1"), 3, 2, 2));
    EXPECT_TRUE(d.exists("SPRITES/VILE$1.BMP"));
}

// With /C, the classes alone: a name outside the catalogue makes no lump.
TEST(compile_names, with_c_names_a_section_cannot_use_are_listed_and_warned_about) {
    struct {
        const char* control;
        const char* warnings;
        const char* listed;
    } cases[] = {
        {"[LUMPS]\nnotalump (E.TXT)\nPLAYPAL1 (E.TXT)\n",
         "Warning: notalump is not a LUMPS name; no lump made\n"
         "Warning: PLAYPAL1 is not a LUMPS name; no lump made\n",
         "ResName:  notalump    0    0 Asterisk: 0\n"},
        {"[SOUNDS]\nDSNOTONE (E.TXT)\n", "Warning: DSNOTONE is not a SOUNDS name; no lump made\n",
         "ResName:  DSNOTONE    0    0 Asterisk: 0\n"},
        {"[MUSICS]\nD_NOTONE (E.TXT)\n", "Warning: D_NOTONE is not a MUSICS name; no lump made\n",
         "ResName:  D_NOTONE    0    0 Asterisk: 0\n"},
        {"[GRAPHICS]\nNOTAGFX 1 2 (E.TXT)\n",
         "Warning: NOTAGFX is not a GRAPHICS name; no lump made\n",
         "ResName:   NOTAGFX    1    2 Asterisk: 0\n"},
        {"[LEVELS]\nmap00 (E.TXT)\nE1M0 (E.TXT)\n",
         "Warning: map00 is not a LEVELS name; no lump made\n"
         "Warning: E1M0 is not a LEVELS name; no lump made\n",
         "ResName:     map00    0    0 Asterisk: 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        control_dir d(c.control);
        // The file that every line names exists, so a missing lump can only be due to the name.
        d.put("E.TXT", "e");
        auto r = d.run({"/V", "/C"});
        ASSERT_EQ(r.exit_code, 0) << r.out;
        EXPECT_TRUE(contains(r.out, c.warnings)) << r.out;
        // Each line a resource not made, and the count of them last.
        std::size_t warned = occurrences(c.warnings, "Warning:");
        EXPECT_EQ(occurrences(r.out, "Warning:"), warned + 1) << r.out;
        // The last line gives the number of resources not made, here the number of expected
        // warnings. This is also why one more "Warning:" was counted above.
        EXPECT_TRUE(r.out.ends_with("\n\n" + wadtest::not_made_line(warned))) << r.out;
        EXPECT_TRUE(contains(r.out, c.listed)) << r.out;
        EXPECT_TRUE(d.wad().entries.empty());
    }
}

// Drawing does not depend on whether the name can be used, but it does depend on the class: with
// -G there is neither a warning nor a folder.
TEST(compile_names, an_unusable_graphic_still_draws_its_sign_and_warns_only_when_built) {
    control_dir d("[GRAPHICS]\nNOTAGFX = HI\n");
    auto r = d.run({"/C"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Warning: NOTAGFX is not a GRAPHICS name; no lump made\n"))
        << r.out;
    EXPECT_TRUE(d.exists("GRAPHICS/NOTAGFX.BMP"));
    EXPECT_TRUE(d.wad().entries.empty());

    control_dir off("[GRAPHICS]\nNOTAGFX = HI\n");
    auto skipped = off.run({"/C", "-G"});
    ASSERT_EQ(skipped.exit_code, 0) << skipped.out;
    EXPECT_FALSE(contains(skipped.out, "Warning")) << skipped.out;
    EXPECT_FALSE(off.exists("GRAPHICS"));
}

TEST(compile_names, doom_1_names_follow_the_doom_2_names_of_their_group) {
    // Within each section the lines stand in another order than the expected one, so the result
    // cannot come from the control file.
    control_dir d(
        "[LUMPS]\nDMXGUS (E.TXT)\nDMXGUSC (E.TXT)\n"
        "[MUSICS]\nD_BUNNY (E.TXT)\nD_E1M1 (E.TXT)\nD_DM2INT (E.TXT)\n"
        "[GRAPHICS]\nWIA20502 (A.BMP)\nHELP1 (A.BMP)\nINTERPIC (A.BMP)\n"
        "[LEVELS]\nE9M9 (L.WAD)\nE1M1 (L.WAD)\nMAP99 (L.WAD)\n");
    d.put("E.TXT", "e");
    d.put("A.BMP", bmp_file(2, 2));
    d.put("L.WAD", level_wad("MAP01"));
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    names expected;
    // MAPxx levels come first, then ExMy in rising order. The marker in L.WAD is MAP01, which must
    // not show up.
    for (const char* level : {"MAP99", "E1M1", "E9M9"}) {
        names l = level_entries(level);
        expected.insert(expected.end(), l.begin(), l.end());
    }
    for (const char* n :
         {"DMXGUSC", "DMXGUS", "D_DM2INT", "D_E1M1", "D_BUNNY", "INTERPIC", "HELP1", "WIA20502"})
        expected.push_back(n);
    EXPECT_EQ(names_of(d.wad()), expected);
    EXPECT_TRUE(contains(r.out, "Info: Inserted 3  LEVELS" + blanks(7) + "\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "Warning")) << r.out;
}

// Levels of any format count as levels; a name other than MAPxx or ExMy is
// a level too (UDMF levels may have any name), written after E9M9 in the
// control file's order, but with /C, the classes alone.
TEST(compile_names, levels_of_any_format_and_name) {
    struct {
        std::vector<std::string> options;
        names lumps;
        const char* count;
        const char* warning;
    } cases[] = {
        {{},
         {"MAP01", "THINGS", "BEHAVIOR", "MAP02", "TEXTMAP", "ENDMAP", "TAVROOM", "TEXTMAP",
          "ENDMAP", "ROOM2", "THINGS", "BEHAVIOR"},
         "Info: Inserted 4  LEVELS",
         ""},
        {{"/C"},
         {"MAP01", "THINGS", "BEHAVIOR", "MAP02", "TEXTMAP", "ENDMAP"},
         "Info: Inserted 2  LEVELS",
         "Warning: TAVROOM is not a LEVELS name; no lump made\n"
         "Warning: room2 is not a LEVELS name; no lump made\n"},
    };
    for (const auto& c : cases) {
        // Two source files serve four names: the marker inside the file, TAVROOM or MAP07, plays
        // no part in what the level is called. room2 is written in upper case.
        control_dir d("[LEVELS]\nTAVROOM (U.WAD)\nMAP02 (U.WAD)\nroom2 (H.WAD)\nMAP01 (H.WAD)\n");
        d.put("U.WAD", wadtest::wad_bytes({{"TAVROOM", ""}, {"TEXTMAP", "t"}, {"ENDMAP", ""}}));
        d.put("H.WAD", wadtest::wad_bytes({{"MAP07", ""}, {"THINGS", "t"}, {"BEHAVIOR", "b"}}));
        auto r = d.run(c.options);
        ASSERT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(names_of(d.wad()), c.lumps);
        EXPECT_TRUE(contains(r.out, c.count + blanks(7) + "\n")) << r.out;
        std::size_t warned = occurrences(c.warning, "Warning:");
        // One extra "Warning:" is the closing count of resources not made; it is printed only if
        // there are any, so the first case expects none at all.
        EXPECT_EQ(occurrences(r.out, "Warning:"), warned ? warned + 1 : 0) << r.out;
        EXPECT_TRUE(contains(r.out, c.warning)) << r.out;
        if (warned) {
            EXPECT_TRUE(r.out.ends_with(wadtest::not_made_line(warned))) << r.out;
        }
    }
}

// ---------------------------------------------------------------- the driver

TEST(compile_driver, the_compiled_wad_is_merged_under_its_own_name) {
    control_dir d("[LUMPS]\nENDOOM (E.TXT)\n");
    d.put("E.TXT", "endoom");
    auto r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Patching base.WAD with c.WAD to out.WAD\n")) << r.out;
    // The compile's messages come before the merge's.
    EXPECT_LT(r.out.find("Info: Control file converted to wad: c.WAD\n"), r.out.find("Patching "));
    parsed_wad out = parse_wad(read_file(d.t / "out.WAD"));
    ASSERT_EQ(names_of(out), names{"ENDOOM"});
    EXPECT_EQ(out.entries[0].data, "endoom");
}

// Two different starting points: the path in the control file is resolved from the working
// directory, where end.txt lies, but the WAD goes into the directory of the control file. The dot
// in maps.d must not be taken for an extension.
TEST(compile_driver, a_control_file_in_a_directory_writes_its_wad_beside_it) {
    temp_dir t;
    fs::create_directories(t / "maps.d" / "run");
    write_file(t / "maps.d" / "Lumps.Sgn", "[LUMPS]\nENDOOM (END.TXT)\n");
    write_file(t / "maps.d" / "run" / "end.txt", "endoom");
    write_file(t / "maps.d" / "run" / "b.wad", empty_wad);
    auto r = run_tav(t / "maps.d" / "run", {"b", "..\\lumps.sgn", "out"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Patching b.WAD with ..\\lumps.WAD to out.WAD\n")) << r.out;
    EXPECT_EQ(names_of(parse_wad(read_file(t / "maps.d" / "lumps.WAD"))), names{"ENDOOM"});
}

// ".res" appears in the argument, but in a directory name. Base and patch are both plain WADs, so
// no compile may start.
TEST(compile_driver, a_directory_named_like_a_control_file_is_no_control_file) {
    temp_dir t;
    fs::create_directories(t / "x.res");
    fs::create_directories(t / "run");
    write_file(t / "x.res" / "base.wad", wadtest::wad_bytes({{"ENDOOM", "from base"}}));
    write_file(t / "run" / "p.wad", empty_wad);
    auto r = run_tav(t / "run", {"..\\x.res\\base", "p", "out"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_FALSE(contains(r.out, "Fatal")) << r.out;
    EXPECT_FALSE(contains(r.out, "Control")) << r.out;
    EXPECT_TRUE(contains(r.out, "Patching ..\\x.res\\base.WAD with p.WAD to out.WAD\n")) << r.out;
    EXPECT_EQ(names_of(parse_wad(read_file(t / "run" / "out.WAD"))), names{"ENDOOM"});
}

// Every file under `root` with its content.
std::vector<std::pair<std::string, std::string>> tree_of(const fs::path& root) {
    std::vector<std::pair<std::string, std::string>> out;
    // Directories are listed as well, so a new empty folder is a difference too.
    for (const auto& e : fs::recursive_directory_iterator(root))
        out.emplace_back(fs::relative(e.path(), root).string(),
                         e.is_regular_file() ? read_file(e.path()) : std::string("<dir>"));
    // The order of directory iteration is not specified, and two listings must be comparable.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(compile_driver, a_compile_that_would_write_over_the_other_input_is_refused) {
    // A sign leaves a trace: had the compile begun, there would be a drawn BMP file and a new
    // folder in the tree.
    const std::string control = "[GRAPHICS]\nCREDIT = SIGN\n";
    const std::string base = wadtest::wad_bytes({{"ENDOOM", "keep me"}});
    struct {
        const char* what;
        names args;
        std::vector<std::pair<const char*, std::string>> files;
        const char* named;  // what the message must name
    } cases[] = {
        {"two control files of one name",
         {"a.res", "a.sgn", "out"},
         {{"a.res", control}, {"a.sgn", control}},
         "a.WAD"},
        {"one control file twice, spelled in another case",
         {"a.res", "A.RES", "out"},
         {{"a.res", control}},
         "a.WAD"},
        {"a base control file over the patch",
         {"base.res", "base.wad", "out"},
         {{"base.res", control}, {"base.wad", base}},
         "base.WAD"},
        {"a patch control file over the base",
         {"p", "P.SGN", "out"},
         {{"p.sgn", control}, {"p.wad", base}},
         "P.SGN"},
        {"a patch that names the compiled WAD through a directory spelled otherwise",
         {"sub\\c.res", "SUB/c", "out"},
         {{"sub/c.res", control}, {"sub/c.wad", base}},
         "c.WAD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir t;
        for (const auto& [name, bytes] : c.files) {
            fs::create_directories((t / name).parent_path());
            write_file(t / name, bytes);
        }
        // Taken before the run and compared in full afterwards: a refusal may not change, add or
        // remove anything.
        auto before = tree_of(t.path);
        auto r = run_tav(t.path, c.args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(r.out.starts_with("\nFatal: ")) << r.out;
        EXPECT_TRUE(contains(r.out, c.named)) << r.out;
        EXPECT_FALSE(contains(r.out, "Info:")) << r.out;
        EXPECT_EQ(tree_of(t.path), before);
    }
    {
        // A link to the WAD the compile would write.
        temp_dir t;
        write_file(t / "c.res", control);
        write_file(t / "c.wad", base);
        // The two names have nothing in common, so comparing names is not enough; the program has
        // to find out that both lead to the same file.
        fs::create_symlink("c.wad", t / "link.wad");
        auto before = tree_of(t.path);
        auto r = run_tav(t.path, {"c.res", "link", "out"});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(r.out.starts_with("\nFatal: ")) << r.out;
        EXPECT_EQ(tree_of(t.path), before);
    }
}

// a.res ends in [SPRITES]. If the section or the tables outlived the first compile, TROOB1 or the
// lumps of a.res would turn up in b.WAD.
TEST(compile_driver, two_control_files_compile_each_from_empty_state) {
    temp_dir t;
    write_file(t / "a.res", "[LUMPS]\nENDOOM (E.TXT)\n[SPRITES]\nTROOA1 (A.BMP)\n");
    // Before its first header: recorded nowhere, whatever a.res ended in.
    write_file(t / "b.res", "DEMO1 (E.TXT)\nTROOB1 (A.BMP)\n[MUSICS]\nD_RUNNIN (E.TXT)\n");
    write_file(t / "E.TXT", "e");
    write_file(t / "A.BMP", bmp_file(2, 2));
    auto r = run_tav(t.path, {"a.res", "b.res", "out"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(occurrences(r.out, "Info: Control lines read sucessfully: 2\n"), 1u) << r.out;
    EXPECT_EQ(occurrences(r.out, "Info: Control lines read sucessfully: 1\n"), 1u) << r.out;
    // The base is compiled before the patch.
    EXPECT_LT(r.out.find("converted to wad: a.WAD"), r.out.find("converted to wad: b.WAD"));
    EXPECT_TRUE(contains(r.out, "Patching a.WAD with b.WAD to out.WAD\n")) << r.out;
    EXPECT_EQ(names_of(parse_wad(read_file(t / "a.WAD"))),
              (names{"ENDOOM", "SS_START", "TROOA1", "SS_END"}));
    EXPECT_EQ(names_of(parse_wad(read_file(t / "b.WAD"))), names{"D_RUNNIN"});
    // Each compiled WAD contributes to the merge. Only the presence of the names is checked here,
    // not their order or the markers.
    std::vector<std::string> merged = names_of(parse_wad(read_file(t / "out.WAD")));
    for (const char* n : {"ENDOOM", "D_RUNNIN", "TROOA1"})
        EXPECT_NE(std::find(merged.begin(), merged.end(), n), merged.end()) << n;
}

}  // namespace
