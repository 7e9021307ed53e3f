// The guarantee of extraction, on every WAD at hand: the control file and
// files it writes compile back into the same lumps (pictures it names as
// pixel-identical into the same pixels), in the same levels and namespaces
// and in the same order within each; a WAD the compiler wrote comes back byte
// for byte; and extracting the compiled WAD writes the same files again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/doom_lumps.h"
#include "support/lump_layout.h"
#include "support/resource_files.h"
#include "support/run_process.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

namespace fs = std::filesystem;
using wadtest::read_file;
using wadtest::run_tav;
using wadtest::temp_dir;

// The files below `root` and their bytes, but for `except`.
std::map<std::string, std::string> files_below(const fs::path& root, const std::string& except) {
    // Keyed by path, so two trees compare with one `==`: a file added, lost, renamed or changed in
    // a single byte makes the maps differ. Folders are not recorded, so an empty one goes
    // unnoticed.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // The path is taken relative to `root` and with forward slashes, so the same file has the
        // same key in both folders. `except` is matched against this whole path, which means a
        // plain file name leaves out a file directly in `root` but not one of that name in a
        // subfolder.
        std::string rel = fs::relative(e.path(), root).generic_string();
        if (e.is_regular_file() && rel != except) files[rel] = read_file(e.path());
    }
    return files;
}

// The names the control file lists as pixel-identical, in its last comments.
std::set<std::string> pixel_identical_names(const std::string& control) {
    // Stays empty when the control file has no such list; the comparison is then given no names to
    // treat as pixel-identical.
    std::set<std::string> names;
    std::istringstream in(control);
    bool listing = false;
    for (std::string line; std::getline(in, line);) {
        // The heading is known by how it ends, and it holds no names itself. From the next line
        // on, each comment line is read as names.
        if (line.ends_with("; otherwise:")) {
            listing = true;
            continue;
        }
        // A line that is no comment is passed over but does not end the list, so names in comments
        // further down still count.
        if (!listing || !line.starts_with(";")) continue;
        // Drops the semicolon and splits the rest at blanks, so one comment line may hold several
        // names.
        std::istringstream words(line.substr(1));
        for (std::string w; words >> w;) names.insert(w);
    }
    return names;
}

// What one pass of extracting and compiling left on disk. `wad` is worked out from the control
// file's name and not checked here, so whoever uses it must first see whether the file exists.
struct extracted {
    fs::path folder;
    std::string control;  // its name
    fs::path wad;         // the WAD compiled from it
    std::string out;      // what the extraction printed
};

// Extracts `wad` into `folder` and compiles it back, as an IWAD where `iwad`.
extracted extract_and_compile(const fs::path& cwd, const fs::path& wad, const std::string& folder,
                              bool iwad) {
    // `folder` is relative to `cwd`, where the program runs. A failed run is reported with EXPECT,
    // since ASSERT can't be used in a function that returns a value; the steps below therefore run
    // even after a failure.
    wadtest::tav_run x = run_tav(cwd, {"/D:" + folder, wad.string()});
    EXPECT_EQ(x.exit_code, 0) << x.out;
    std::string control;
    // The control file takes its name from the WAD, so it is looked up by its extension, which
    // must be in capitals to match. With none found, `control` stays empty.
    for (const auto& e : fs::directory_iterator(cwd / folder))
        if (e.path().extension() == ".RES") control = e.path().filename().string();
    std::vector<std::string> args;
    // The switch goes to the compile alone; the extraction is run the same way for an IWAD and a
    // PWAD.
    if (iwad) args.push_back("/I");
    // The control file is the one path given, so the compiled WAD lands beside it in `folder` and
    // not in `cwd`.
    args.push_back(folder + "/" + control);
    wadtest::tav_run c = run_tav(cwd, args);
    EXPECT_EQ(c.exit_code, 0) << c.out;
    // The one warning a compile of an extraction may draw: the compiler's word
    // on a sound whose rate vanilla engines don't expect, which comes back
    // all the same (Freedoom holds such sounds).
    std::istringstream lines(c.out);
    // Looks at lines that begin with "Warning" and lets the others pass, so a warning of another
    // kind fails the test even where the compile exits with 0.
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("Warning")) continue;
        EXPECT_TRUE(line.starts_with("Warning: bad sample rate ")) << line;
    }
    // Swaps the four characters of ".RES" for ".WAD": first/MOD.RES gives first/MOD.WAD. For an
    // empty name the subtraction wraps to a huge count, which substr cuts to the string's length,
    // so the path ends in a bare ".WAD".
    fs::path compiled = cwd / folder / (control.substr(0, control.size() - 4) + ".WAD");
    return {cwd / folder, control, compiled, x.out};
}

// Extracts and compiles `source` in `dir` twice; the first extraction.
extracted expect_round_trip(const temp_dir& dir, const fs::path& source, bool iwad) {
    // Both passes share `dir` but write into folders of their own, "first" and "second", so their
    // files can be compared afterwards.
    extracted first = extract_and_compile(dir.path, source, "first", iwad);
    // Without a compiled WAD there is nothing to compare. The failure is recorded and the result
    // still returned, so a caller can go on to check the control file.
    if (!fs::exists(first.wad)) {
        ADD_FAILURE() << source << " was not compiled back";
        return first;
    }
    std::set<std::string> pixels = pixel_identical_names(read_file(first.folder / first.control));
    // The source is compared by layout and not by bytes, because a compile may rename markers and
    // reorder sections: S_START comes back as SS_START, for one.
    std::vector<std::string> differences = wadtest::layout_differences(
        wadtest::layout_of(wadtest::parse_wad(read_file(source))),
        wadtest::layout_of(wadtest::parse_wad(read_file(first.wad))), pixels);
    // Shows up to 20 differences, so a large WAD doesn't flood the report; the count printed with
    // them is the full one.
    std::string listed;
    for (std::size_t i = 0; i < differences.size() && i < 20; ++i) listed += differences[i] + "\n";
    EXPECT_TRUE(differences.empty())
        << source << ": " << differences.size() << " differences, the first:\n"
        << listed;

    // The compiled WAD is the compiler's own: it comes back byte for byte,
    // and its files are those of the first extraction.
    extracted second = extract_and_compile(dir.path, first.wad, "second", iwad);
    EXPECT_EQ(first.control, second.control);
    // With `==` inside EXPECT_TRUE a failure prints the source's name, where EXPECT_EQ would print
    // both WADs in full.
    EXPECT_TRUE(read_file(second.wad) == read_file(first.wad)) << source;
    // The compiled WAD lies among the extracted files in both folders and has been compared above,
    // so it is left out here. The control file stays in, and its text must match too.
    std::string compiled_name = first.wad.filename().string();
    EXPECT_TRUE(files_below(first.folder, compiled_name) ==
                files_below(second.folder, compiled_name))
        << source;
    return first;
}

// For callers that need the checks and not the files. The result holds paths below the local
// `dir`, so it is not passed on.
void expect_round_trip(const fs::path& source, bool iwad) {
    temp_dir dir;
    expect_round_trip(dir, source, iwad);
}

// `name` becomes the end of the test's name, where GoogleTest takes letters, digits and
// underscores; `path` is where the WAD is looked for.
struct iwad_case {
    const char* name;
    const char* path;
};

class extract_iwad : public testing::TestWithParam<iwad_case> {};

TEST_P(extract_iwad, comes_back_from_its_files) {
    // On a machine without this WAD the case counts as skipped, not failed, and the test body ends
    // here.
    if (!fs::exists(GetParam().path)) GTEST_SKIP() << GetParam().path << " is missing";
    expect_round_trip(GetParam().path, /*iwad=*/true);
}

INSTANTIATE_TEST_SUITE_P(
    freedoom, extract_iwad,
    testing::Values(iwad_case{"freedoom1", "/usr/share/games/doom/freedoom1.wad"},
                    iwad_case{"freedoom2", "/usr/share/games/doom/freedoom2.wad"},
                    iwad_case{"freedm", "/usr/share/games/doom/freedm.wad"}),
    [](const auto& test) { return std::string(test.param.name); });

// Every PWAD the layout and example tools write.
TEST(extract_pwads, of_the_modern_layouts_and_the_example_come_back_from_their_files) {
    temp_dir tools;
    // Both tools write into the same directory, which the loop below then walks. A tool that fails
    // ends the test, since its WADs would be absent from that walk.
    for (const char* maker : {TAV_MAKE_MODERN_WADS, TAV_MAKE_EXAMPLE_WADS}) {
        wadtest::process_run made = wadtest::run_process({}, {maker, tools.path.string()}, [] {});
        ASSERT_EQ(made.exit_code, 0) << made.err;
    }
    int wads = 0;
    for (const auto& e : fs::directory_iterator(tools.path)) {
        if (e.path().extension() != ".wad") continue;
        SCOPED_TRACE(e.path().filename().string());
        // Each round trip works in a temporary directory of its own, so `tools` doesn't change
        // while it is being walked.
        expect_round_trip(e.path(), /*iwad=*/false);
        ++wads;
    }
    // Asks for three WADs or more, so the test can't pass by finding an empty directory.
    EXPECT_GT(wads, 2);
}

// A picture whose one post the compiler's encoder writes the same way.
std::string picture(char seed) {
    // Two columns of three rows with offsets 5 and -2, which come back as the "5 -2" on the
    // control lines. Column 0 holds `seed` to `seed + 2` and column 1 has no pixels. Pictures of
    // seeds 40 and 60 share no pixel value, so two lumps of one name can be told apart.
    return wadtest::picture_bytes(2, 3, 5, -2,
                                  [seed](int x, int y) { return x == 1 ? -1 : seed + y; });
}

// Takes `lumps` by value and appends to that copy, so calls can be nested to put two levels after
// one list.
std::vector<wadtest::lump> with(std::vector<wadtest::lump> lumps,
                                const std::vector<wadtest::lump>& more) {
    lumps.insert(lumps.end(), more.begin(), more.end());
    return lumps;
}

// `control` and `compiled` are compared exactly, so a change in how a line is written or in the
// order of lumps has to be carried into the cases.
struct lossless_case {
    const char* what;
    std::vector<wadtest::lump> lumps;
    std::string control;                // the lines the extraction writes below its first
    std::vector<std::string> compiled;  // the names of the compiled WAD's lumps, in order
};

// Patch 0 of the textures below is WALL1, the one name in this list, so a case using them supplies
// a WALL1 between P_START and P_END.
const std::string pnames = wadtest::pnames_bytes({"WALL1"});
const std::string texture1 = wadtest::texture_bytes({{"WALL", 64, 64, {{0, 0, 0, 1, 0}}}});
// A field the texture lines don't carry: masked.
const std::string masked = wadtest::texture_bytes({{"WALL", 64, 64, {{0, 0, 0, 1, 0}}, 1, 0}});

// In the expected lines a star marks a lump stored raw and quotes mark a name taken literally. A
// second file of one name gets "~2". Characters unfit for a file name become underscores, one for
// each: "X;Y=(1)" gives X_Y__1_. The compiled order need not follow the lines: in the first case
// MY MAP comes before _DEUTEX_, though [LEVELS] stands below [LUMPS].
const lossless_case lossless_cases[] = {
    {"names no plain line holds stand in quotes, and so do the lumps of a level the scan "
     "does not take for one",
     with({{"_DEUTEX_", "made by a tool\n"},
           {"A B", "blank\n"},
           {"X;Y=(1)", "semicolon\n"},
           {"INCLUDE1", "not an include\n"},
           {"MY MAP", ""},
           {"TEXTMAP", "namespace = \"doom\";\n"},
           {"ENDMAP", ""},
           {"S_START", ""},
           {"_TROA1", picture(40)},
           {"S_END", ""}},
          wadtest::level_lumps("START")),
     "[LUMPS]\n"
     "\"_DEUTEX_\" (LUMPS\\_DEUTEX_.TXT)\n"
     "\"A B\" (LUMPS\\A_B.TXT)\n"
     "\"X;Y=(1)\" (LUMPS\\X_Y__1_.TXT)\n"
     "\"INCLUDE1\" (LUMPS\\INCLUDE1.TXT)\n"
     "\"START\"\n"
     "\"THINGS\" (LUMPS\\THINGS.TXT)\n"
     "\"LINEDEFS\" (LUMPS\\LINEDEFS.TXT)\n"
     "\"SIDEDEFS\" (LUMPS\\SIDEDEFS.TXT)\n"
     "\"VERTEXES\" (LUMPS\\VERTEXES.TXT)\n"
     "\"SEGS\" (LUMPS\\SEGS.TXT)\n"
     "\"SSECTORS\" (LUMPS\\SSECTORS.TXT)\n"
     "\"NODES\" (LUMPS\\NODES.TXT)\n"
     "\"SECTORS\" (LUMPS\\SECTORS.TXT)\n"
     "\"REJECT\" (LUMPS\\REJECT.TXT)\n"
     "\"BLOCKMAP\" (LUMPS\\BLOCKMAP.TXT)\n"
     "[LEVELS]\n"
     "\"MY MAP\" (LEVELS\\MY_MAP.WAD)\n"
     "[SPRITES]\n"
     "\"_TROA1\" 5 -2\n",
     {"MY MAP", "TEXTMAP", "ENDMAP",   "_DEUTEX_", "A B",      "X;Y=(1)", "INCLUDE1",
      "START",  "THINGS",  "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",    "SSECTORS",
      "NODES",  "SECTORS", "REJECT",   "BLOCKMAP", "SS_START", "_TROA1",  "SS_END"}},

    {"a later lump of a catalogue name or a level stands on a quoted line of its own",
     with(with({{"PLAYPAL", std::string(768, '\1')},
                {"DEMO1", "demo one"},
                {"PLAYPAL", std::string(768, '\2')},
                {"DEMO1", "demo two"},
                {"DSPISTOL", wadtest::sound_lump("\x80\x81")},
                {"DSPISTOL", wadtest::sound_lump("\x90")},
                {"DPPISTOL", "pc one"},
                {"DPPISTOL", "pc two"},
                {"D_RUNNIN", "MUS one"},
                {"D_RUNNIN", "MUS two"},
                {"TITLEPIC", picture(40)},
                {"TITLEPIC", picture(60)}},
               wadtest::level_lumps("MAP01", 'a')),
          wadtest::level_lumps("MAP01", 'b')),
     "[LUMPS]\n"
     "PLAYPAL\n"
     "\"PLAYPAL\" (LUMPS\\PLAYPAL~2.LMP)\n"
     "DEMO1 (LUMPS\\DEMO1.TXT)\n"
     "\"DEMO1\" (LUMPS\\DEMO1~2.TXT)\n"
     "[LEVELS]\n"
     "MAP01\n"
     "\"MAP01\" (LEVELS\\MAP01~2.WAD)\n"
     "[SOUNDS]\n"
     "DPPISTOL\n"
     "\"DPPISTOL\" (SOUNDS\\DPPISTOL~2.TXT)\n"
     "DSPISTOL\n"
     "\"DSPISTOL\" (SOUNDS\\DSPISTOL~2.WAV)\n"
     "[MUSICS]\n"
     "D_RUNNIN (MUSICS\\D_RUNNIN.TXT)\n"
     "\"D_RUNNIN\" (MUSICS\\D_RUNNIN~2.TXT)\n"
     "[GRAPHICS]\n"
     "TITLEPIC 5 -2\n"
     "\"TITLEPIC\" 5 -2 (GRAPHICS\\TITLEPIC~2.BMP)\n",
     {"PLAYPAL",  "PLAYPAL",  "DEMO1",    "DEMO1",    "MAP01",    "THINGS",   "LINEDEFS",
      "SIDEDEFS", "VERTEXES", "SEGS",     "SSECTORS", "NODES",    "SECTORS",  "REJECT",
      "BLOCKMAP", "MAP01",    "THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
      "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP", "DPPISTOL", "DPPISTOL",
      "DSPISTOL", "DSPISTOL", "D_RUNNIN", "D_RUNNIN", "TITLEPIC", "TITLEPIC"}},

    {"an empty lump outside the levels and namespaces stands on a quoted line",
     {{"ENDOOM", ""},
      {"MARKER", ""},
      {"DEHACKED", ""},
      {"DEHACKED", "Patch File\n"},
      {"D_RUNNIN", ""},
      {"DPPISTOL", ""},
      {"DSPISTOL", ""},
      {"TITLEPIC", ""},
      {"S_START", ""},
      {"TROOA1", ""},
      {"S_END", ""}},
     "[LUMPS]\n"
     "\"ENDOOM\"\n"
     "\"MARKER\"\n"
     "\"DEHACKED\"\n"
     "DEHACKED (LUMPS\\DEHACKED.TXT)\n"
     "[SOUNDS]\n"
     "\"DPPISTOL\" (SOUNDS\\DPPISTOL.LMP)\n"
     "*DSPISTOL (SOUNDS\\DSPISTOL.LMP)\n"
     "[MUSICS]\n"
     "\"D_RUNNIN\" (MUSICS\\D_RUNNIN.LMP)\n"
     "[GRAPHICS]\n"
     "*TITLEPIC (GRAPHICS\\TITLEPIC.LMP)\n"
     "[SPRITES]\n"
     "*TROOA1 (SPRITES\\TROOA1.LMP)\n",
     {"ENDOOM", "MARKER", "DEHACKED", "DEHACKED", "DPPISTOL", "DSPISTOL", "D_RUNNIN", "TITLEPIC",
      "SS_START", "TROOA1", "SS_END"}},

    {"texture lumps the lines can't give back stand on raw lines, and the patches on quoted ones",
     {{"PNAMES", pnames},
      {"TEXTURE1", masked},
      {"TEXTURE3", "texture three"},
      {"P_START", ""},
      {"WALL1", picture(40)},
      {"WALL1", picture(60)},
      {"P_END", ""}},
     "[LUMPS]\n"
     "*TEXTURE1 (LUMPS\\TEXTURE1.LMP)\n"
     "*TEXTURE3 (LUMPS\\TEXTURE3.TXT)\n"
     "*PNAMES (LUMPS\\PNAMES.LMP)\n"
     "[PATCHES]\n"
     "\"WALL1\" 5 -2\n"
     "\"WALL1\" 5 -2 (PATCHES\\WALL1~2.BMP)\n",
     {"TEXTURE1", "TEXTURE3", "PNAMES", "PP_START", "WALL1", "WALL1", "PP_END"}},

    {"texture lumps held twice or empty stand on raw lines, the later ones quoted",
     {{"TEXTURE1", texture1},
      {"PNAMES", pnames},
      {"TEXTURE2", ""},
      {"PNAMES", pnames},
      {"P_START", ""},
      {"WALL1", picture(40)},
      {"P_END", ""}},
     "[LUMPS]\n"
     "*TEXTURE1 (LUMPS\\TEXTURE1.LMP)\n"
     "*\"TEXTURE2\" (LUMPS\\TEXTURE2.LMP)\n"
     "*PNAMES (LUMPS\\PNAMES.LMP)\n"
     "*\"PNAMES\" (LUMPS\\PNAMES~2.LMP)\n"
     "[PATCHES]\n"
     "\"WALL1\" 5 -2\n",
     {"TEXTURE1", "TEXTURE2", "PNAMES", "PNAMES", "PP_START", "WALL1", "PP_END"}},

    {"a patch namespace without PNAMES comes back without one",
     {{"P_START", ""}, {"WALL1", picture(40)}, {"WALL2", picture(60)}, {"P_END", ""}},
     "[PATCHES]\n"
     "\"WALL1\" 5 -2\n"
     "\"WALL2\" 5 -2\n",
     {"PP_START", "WALL1", "WALL2", "PP_END"}},
};

TEST(extract_lossless, every_lump_comes_back_in_its_place_from_the_lines_written) {
    for (const lossless_case& c : lossless_cases) {
        // The checks inside the helpers don't know the case; the trace adds its description to any
        // failure they report.
        SCOPED_TRACE(c.what);
        temp_dir dir;
        wadtest::write_file(dir / "mod.wad", wadtest::wad_bytes(c.lumps));
        extracted first = expect_round_trip(dir, dir / "mod.wad", /*iwad=*/false);
        EXPECT_FALSE(wadtest::contains(first.out, "Warning")) << first.out;
        // Compares the whole control file. The heading names the WAD in capitals, so mod.wad shows
        // up as MOD.WAD.
        EXPECT_EQ(read_file(first.folder / first.control),
                  "; The lumps of MOD.WAD, extracted by TAV.\n" + c.control);
        // If the compile left no WAD, the round trip has already recorded that failure, and there
        // are no names to read.
        if (fs::exists(first.wad)) {
            // Pins the order of the whole WAD, markers included, across sections as well as within
            // them.
            EXPECT_EQ(wadtest::names_of(wadtest::parse_wad(read_file(first.wad))), c.compiled);
        }
    }
}

}  // namespace
