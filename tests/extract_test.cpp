// End-to-end tests of extraction: a WAD written out by the built tav as
// files and a control file, the messages, and the rules for the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/doom_lumps.h"
#include "support/resource_files.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace {

namespace fs = std::filesystem;
using wadtest::lump;
using wadtest::read_file;
using wadtest::run_tav;
using wadtest::temp_dir;
using wadtest::write_file;

// The files below `root`, as relative paths.
std::set<std::string> tree(const fs::path& root) {
    // Holds regular files, so an empty folder is not seen. The set sorts the paths, which makes
    // the result independent of the order in which the directory is walked, and forward slashes
    // let the expected paths be written one way.
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files.insert(fs::relative(e.path(), root).generic_string());
    return files;
}

// One palette of 256 colours at three bytes each. The values wrap at 256, so entry 37 (259) is
// stored as 3, and neighbouring bytes differ, which would show a shifted or cut copy.
std::string playpal() {
    std::string p;
    for (int i = 0; i < 768; ++i) p += static_cast<char>(i * 7);
    return p;
}

// A sprite whose one post the program's encoder writes the same way.
std::string sprite() {
    // Column 0 holds 40, 41 and 42 from the top and column 1 has no pixels. The offsets 5 and -2
    // are the numbers expected after the name on the control line.
    return wadtest::picture_bytes(2, 3, 5, -2, [](int x, int y) { return x == 1 ? -1 : 40 + y; });
}

// Holds lumps of each class the first test checks. The messages count it as 8: five single lumps,
// the level as one, the sprite and the flat. The four namespace markers are not counted.
std::vector<lump> small_mod() {
    std::vector<lump> lumps = {
        {"PLAYPAL", playpal()},
        {"DEHACKED", "Patch File for DeHackEd v3.0\n"},
        {"DSPISTOL", wadtest::sound_lump("\x80\x90\xa0\xb0")},
        {"DSOOF", "not a sound\n"},  // a sound's name on a text lump
        {"D_RUNNIN", std::string("MUS\x1a", 4) + "tune"},
    };
    for (const lump& l : wadtest::level_lumps("MAP01")) lumps.push_back(l);
    lumps.push_back({"S_START", ""});
    lumps.push_back({"TROOA1", sprite()});
    lumps.push_back({"S_END", ""});
    lumps.push_back({"F_START", ""});
    lumps.push_back({"FLOOR0_1", wadtest::flat_bytes(3, 4)});
    lumps.push_back({"F_END", ""});
    return lumps;
}

TEST(extract, writes_each_lump_to_the_file_of_its_class_and_a_control_file_naming_them) {
    temp_dir dir;
    write_file(dir / "mod.wad", wadtest::wad_bytes(small_mod()));
    wadtest::tav_run r = run_tav(dir.path, {"/D:out", "mod.wad"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    // The output is compared in full, so a change to any message or to its blank lines has to be
    // made here too. The one raw lump it reports is DSOOF.
    EXPECT_EQ(r.out,
              "\nExtracting mod.wad into out\n"
              "Info: Extracted 8 lumps, 1 of them levels, and MOD.RES\n"
              "Info: 1 lumps extracted as raw data, since their files would not give them back: "
              "see MOD.RES\n"
              "Info: Compile it back with: tav out/MOD.RES\n\n");
    const fs::path out = dir / "out";
    // The folder follows the lump's class and the extension follows its content: DSOOF goes to
    // SOUNDS for its name but ends in .TXT, since its bytes are text.
    EXPECT_EQ(tree(out), (std::set<std::string>{
                             "MOD.RES", "LUMPS/PLAYPAL.LMP", "LUMPS/DEHACKED.TXT",
                             "SOUNDS/DSPISTOL.WAV", "SOUNDS/DSOOF.TXT", "MUSICS/D_RUNNIN.MUS",
                             "LEVELS/MAP01.WAD", "SPRITES/TROOA1.BMP", "FLATS/FLOOR0_1.BMP"}));
    // A line names its file where the default would not find it, as for DEHACKED. PLAYPAL and
    // DSPISTOL stand alone. The star before DSOOF has the compiler take the bytes as they are,
    // without reading them as a sound.
    EXPECT_EQ(read_file(out / "MOD.RES"),
              "; The lumps of MOD.WAD, extracted by TAV.\n"
              "[LUMPS]\n"
              "PLAYPAL\n"
              "DEHACKED (LUMPS\\DEHACKED.TXT)\n"
              "[LEVELS]\n"
              "MAP01\n"
              "[SOUNDS]\n"
              "DSPISTOL\n"
              "*DSOOF (SOUNDS\\DSOOF.TXT)\n"
              "[MUSICS]\n"
              "D_RUNNIN\n"
              "[SPRITES]\n"
              "TROOA1 5 -2\n"
              "[FLATS]\n"
              "FLOOR0_1\n");

    // Raw lumps as they are; the sound with every sample; the level whole.
    EXPECT_EQ(read_file(out / "LUMPS/PLAYPAL.LMP"), playpal());
    EXPECT_EQ(read_file(out / "SOUNDS/DSOOF.TXT"), "not a sound\n");
    EXPECT_EQ(read_file(out / "MUSICS/D_RUNNIN.MUS"), std::string("MUS\x1a", 4) + "tune");
    // The four bytes given to `sound_lump` must come back as the samples of the WAV file, none
    // dropped or added.
    EXPECT_EQ(read_file(out / "SOUNDS/DSPISTOL.WAV"), wadtest::wave_file("\x80\x90\xa0\xb0"));
    // The level is a small WAD of its own, with the MAP01 marker as its first entry and the map
    // lumps in their old order.
    wadtest::parsed_wad level = wadtest::parse_wad(read_file(out / "LEVELS/MAP01.WAD"));
    std::vector<lump> expected = wadtest::level_lumps("MAP01");
    // Must hold before the loop, which uses the index of `expected` on `level.entries`.
    ASSERT_EQ(level.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(level.entries[i].name, expected[i].name);
        EXPECT_EQ(level.entries[i].data, expected[i].data);
    }
    // Pictures as 8-bit BMP files of the palette indices, 247 where no post lies.
    wadtest::indexed_image troo = wadtest::read_bmp_image(read_file(out / "SPRITES/TROOA1.BMP"));
    // The size is checked with ASSERT because the loop reads pixels by position.
    ASSERT_EQ(troo.width, 2);
    ASSERT_EQ(troo.height, 3);
    for (int y = 0; y < 3; ++y) {
        // Row 2 of column 0 must be 42. Column 1, where the sprite has no post, must be 247
        // throughout.
        EXPECT_EQ(troo.at(0, y), 40 + y);
        EXPECT_EQ(troo.at(1, y), 247);
    }
    wadtest::indexed_image flat = wadtest::read_bmp_image(read_file(out / "FLATS/FLOOR0_1.BMP"));
    ASSERT_EQ(flat.width, 64);
    // The flat is made from colours 3 and 4, and the pixels at x 0 and x 8 differ, so a flat
    // filled with a single colour would fail.
    EXPECT_EQ(flat.at(0, 0), 4);
    EXPECT_EQ(flat.at(8, 0), 3);
}

TEST(extract, names_the_files_of_awkward_lump_names_on_their_lines) {
    temp_dir dir;
    // Three lumps end up with the name DEHACKED and so compete for one file name; each has its own
    // text, to show which file belongs to which. CON can't be a file name on Windows, and "[" is
    // one character a lump name may hold that the file name below replaces.
    write_file(dir / "mod.wad", wadtest::wad_bytes({{"DEHACKED", "one\n"},
                                                    {"DEHACKED", "two\n"},
                                                    {"dehacked", "three\n"},
                                                    {"CON", "a device's name\n"},
                                                    {"S_START", ""},
                                                    {"VILE[1", sprite()},
                                                    {"S_END", ""}}));
    wadtest::tav_run r = run_tav(dir.path, {"/D:out", "mod.wad"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // Later files of a name are numbered in the order of the WAD, starting at ~2. CON gets an
    // underscore in its file name while the lump keeps its name. VILE[1 needs no path, though its
    // file has another name.
    EXPECT_EQ(read_file(dir / "out/MOD.RES"),
              "; The lumps of MOD.WAD, extracted by TAV.\n"
              "[LUMPS]\n"
              "DEHACKED (LUMPS\\DEHACKED.TXT)\n"
              "DEHACKED (LUMPS\\DEHACKED~2.TXT)\n"
              "DEHACKED (LUMPS\\DEHACKED~3.TXT)\n"  // names are read in upper case
              "CON (LUMPS\\CON_.TXT)\n"
              "[SPRITES]\n"
              "VILE[1 5 -2\n");
    EXPECT_EQ(read_file(dir / "out/LUMPS/DEHACKED~2.TXT"), "two\n");
    EXPECT_EQ(read_file(dir / "out/LUMPS/DEHACKED~3.TXT"), "three\n");
    // The "[" of the lump becomes "@" on disk, while the control line keeps the lump's own
    // spelling.
    EXPECT_TRUE(fs::exists(dir / "out/SPRITES/VILE@1.BMP"));
}

TEST(extract, keeps_other_namespaces_with_their_markers_and_quotes_a_name_no_plain_line_holds) {
    temp_dir dir;
    // STBAR holds just the eight bytes that open a PNG file, which is enough for it to be named
    // .PNG. FOGMAP is no picture and no text, so it gets .LMP.
    write_file(dir / "mod.wad", wadtest::wad_bytes({{"_DEUTEX_", "made by a tool\n"},
                                                    {"HI_START", ""},
                                                    {"TITLEPIC", sprite()},
                                                    {"STBAR", "\x89PNG\r\n\x1a\n"},
                                                    {"HI_END", ""},
                                                    {"C_START", ""},
                                                    {"FOGMAP", std::string(256, '\x07')},
                                                    {"C_END", ""}}));
    wadtest::tav_run r = run_tav(dir.path, {"/D:out", "mod.wad"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_FALSE(wadtest::contains(r.out, "Warning")) << r.out;
    // A namespace with no section name of its own is headed by its start marker, and its folder is
    // that marker without "_START". TITLEPIC becomes a BMP file here as it would elsewhere, while
    // the PNG is kept raw.
    EXPECT_EQ(read_file(dir / "out/MOD.RES"),
              "; The lumps of MOD.WAD, extracted by TAV.\n"
              "[LUMPS]\n"
              "\"_DEUTEX_\" (LUMPS\\_DEUTEX_.TXT)\n"
              "[HI_START]\n"
              "TITLEPIC 5 -2\n"
              "*STBAR (HI\\STBAR.PNG)\n"
              "[C_START]\n"
              "*FOGMAP (C\\FOGMAP.LMP)\n");
    EXPECT_EQ(read_file(dir / "out/LUMPS/_DEUTEX_.TXT"), "made by a tool\n");
    EXPECT_TRUE(fs::exists(dir / "out/HI/TITLEPIC.BMP"));
    EXPECT_EQ(read_file(dir / "out/C/FOGMAP.LMP"), std::string(256, '\x07'));
}

TEST(extract, takes_a_missing_or_empty_folder_or_an_earlier_extraction_and_refuses_any_other) {
    // Describes what lies at "out" before the run. An empty list leaves nothing there, and "!out"
    // puts a plain file in the folder's place. `message` is unused where `code` is 0.
    struct folder_case {
        const char* what;
        std::vector<std::string>
            files;  // relative paths made before the run, "" for the folder alone
        int code;
        std::string message;  // the line printed, for a refusal
    };
    // The heading names old.wad while the run extracts mod.wad, so an earlier extraction is
    // accepted even when its heading names another WAD.
    const std::string marked = "; The lumps of old.wad, extracted by TAV.\n";
    const folder_case cases[] = {
        {"missing", {}, 0, ""},
        {"empty", {""}, 0, ""},
        {"an earlier extraction", {"MOD.RES", "LUMPS/OLD.LMP"}, 0, ""},
        {"an earlier extraction, its control file in lower case", {"mod.res"}, 0, ""},
        {"a foreign file",
         {"notes.txt"},
         1,
         "Fatal: Cannot extract into out: it holds notes.txt, which no extraction of MOD.RES "
         "wrote\n"},
        {"another extraction's control file",
         {"OTHER.RES"},
         1,
         "Fatal: Cannot extract into out: it holds OTHER.RES, which no extraction of MOD.RES "
         "wrote\n"},
        {"folders but no control file",
         {"LUMPS/OLD.LMP"},
         1,
         "Fatal: Cannot extract into out: it is not empty and holds no MOD.RES\n"},
        {"a file of the folder's name",
         {"!out"},
         1,
         "Fatal: Cannot extract into out: it is a file\n"},
    };
    // Every case starts in a fresh directory, so what one run leaves at "out" can't decide the
    // next.
    for (const folder_case& c : cases) {
        temp_dir dir;
        write_file(dir / "mod.wad", wadtest::wad_bytes({{"DEHACKED", "new\n"}}));
        for (const std::string& f : c.files) {
            if (f.empty()) {
                fs::create_directory(dir / "out");
            } else if (f == "!out") {
                write_file(dir / "out", "a file");
            } else {
                // Makes "out" along with any folder below it: LUMPS/OLD.LMP needs out/LUMPS, while
                // notes.txt needs just out.
                fs::create_directories((dir / "out" / f).parent_path());
                // A control file named MOD.RES, in either spelling, gets the heading of an
                // extraction; other files get a single letter.
                write_file(dir / "out" / f, f == "MOD.RES" || f == "mod.res" ? marked : "x");
            }
        }
        // Walking a path that is absent or a plain file would throw, so those cases get an empty
        // set.
        std::set<std::string> before =
            fs::is_directory(dir / "out") ? tree(dir / "out") : std::set<std::string>{};
        wadtest::tav_run r = run_tav(dir.path, {"/D:out", "mod.wad"});
        EXPECT_EQ(r.exit_code, c.code) << c.what << "\n" << r.out;
        if (c.code == 0) {
            // Nothing of the earlier content may remain: LUMPS/OLD.LMP is gone, and a control file
            // in lower case is replaced by MOD.RES.
            EXPECT_EQ(tree(dir / "out"), (std::set<std::string>{"MOD.RES", "LUMPS/DEHACKED.TXT"}))
                << c.what;
        } else {
            // A blank line comes first and none follows the message, unlike the refusals of the
            // next test, which end with one.
            EXPECT_EQ(r.out, "\n" + c.message) << c.what;
            // A refusal must leave the folder's files as they were. Where "out" is a plain file
            // there is no tree to compare.
            if (fs::is_directory(dir / "out")) {
                EXPECT_EQ(tree(dir / "out"), before) << c.what;
            }
        }
        // Nothing is left beside the folder: no half-made one.
        EXPECT_EQ(dir.files(), (std::set<std::string>{"mod.wad", "out"})) << c.what;
    }
}

TEST(extract, refuses_what_it_cannot_extract_with_one_line) {
    struct refused {
        const char* what;
        std::vector<std::string> args;
        std::string message;
    };
    // The file mod.res is never created, so that refusal rests on the name alone. "adir" is given
    // without an extension, and the message shows that .WAD was added before it was looked up.
    const refused cases[] = {
        {"a missing WAD", {"/D:out", "none.wad"}, "Fatal: none.wad won't open: no such file\n"},
        {"a directory", {"/D:out", "adir"}, "Fatal: adir.WAD won't open: a directory\n"},
        {"a control file",
         {"/D:out", "mod.res"},
         "Fatal: mod.res is a control file; extract a WAD\n"},
        {"no WAD", {"/D:out", "text.wad"}, "Fatal: text.wad is not a WAD file\n"},
        {"a ZIP archive", {"/D:out", "mod.pk3"}, "Fatal: mod.pk3 is a ZIP archive, not a WAD\n"},
    };
    for (const refused& c : cases) {
        temp_dir dir;
        write_file(dir / "text.wad", "just some text, no WAD header");
        // The four bytes that open a ZIP entry, followed by no real archive: the kind of file is
        // told from its start.
        write_file(dir / "mod.pk3", std::string("PK\3\4", 4) + "a zipped file");
        fs::create_directory(dir / "adir.WAD");
        wadtest::tav_run r = run_tav(dir.path, c.args);
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_EQ(r.out, "\n" + c.message + "\n") << c.what;  // the blank line that ends a run
        // The WAD is refused before the output folder is made, so a failed run leaves no empty
        // "out".
        EXPECT_FALSE(fs::exists(dir / "out")) << c.what;
    }
}

TEST(extract, a_control_file_named_alone_compiles_in_its_folder) {
    temp_dir dir;
    fs::create_directories(dir / "mymod/LUMPS");
    write_file(dir / "mymod/LUMPS/DEHACKED.TXT", "Patch File\n");
    // Written by hand and without the extraction's heading, which a compile doesn't need. The path
    // has a backslash and is looked up from the control file's folder, mymod, not from where the
    // program runs.
    write_file(dir / "mymod/MOD.RES", "[LUMPS]\nDEHACKED (LUMPS\\DEHACKED.TXT)\n");
    wadtest::tav_run r = run_tav(dir.path, {"mymod/MOD.RES"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // The message gives the WAD's name without its folder; the checks below find it in mymod.
    EXPECT_TRUE(wadtest::contains(r.out, "Info: Control file converted to wad: MOD.WAD\n"));
    wadtest::parsed_wad w = wadtest::parse_wad(read_file(dir / "mymod/MOD.WAD"));
    ASSERT_EQ(w.entries.size(), 1u);
    EXPECT_EQ(w.entries[0].name, "DEHACKED");
    EXPECT_EQ(w.entries[0].data, "Patch File\n");
    // `files` lists the top level, so this shows that the compile wrote nothing beside the folder.
    EXPECT_EQ(dir.files(), (std::set<std::string>{"mymod"}));
}

TEST(extract, folder_and_file_names_of_any_characters_are_kept_and_shown_as_given) {
    temp_dir dir;
    const std::string original = wadtest::wad_bytes(small_mod());
    write_file(dir / "Ωmega.wad", original);
    const fs::path out = dir / "ÜBER-Ω";
    // The second run replaces the first one's extraction.
    for (int run = 0; run < 2; ++run) {
        // On the second pass the folder holds the first extraction, whose control file must be
        // recognised by its non-ASCII name for the run to be accepted.
        wadtest::tav_run r = run_tav(dir.path, {"/D:ÜBER-Ω", "Ωmega.wad"});
        ASSERT_EQ(r.exit_code, 0) << run << r.out;
        EXPECT_TRUE(wadtest::contains(r.out, "\nExtracting Ωmega.wad into ÜBER-Ω\n")) << r.out;
        // The control file's name is the WAD's in capitals, and the folder's name is repeated as
        // it was typed.
        EXPECT_TRUE(wadtest::contains(r.out, "Info: Compile it back with: tav ÜBER-Ω/ΩMEGA.RES\n"))
            << r.out;
        EXPECT_TRUE(tree(out).contains("ΩMEGA.RES")) << run;
        EXPECT_TRUE(tree(out).contains("LEVELS/MAP01.WAD")) << run;
        EXPECT_TRUE(read_file(out / "ΩMEGA.RES").starts_with("; The lumps of ΩMEGA.WAD, "));
        EXPECT_EQ(dir.files(), (std::set<std::string>{"Ωmega.wad", "ÜBER-Ω"})) << run;
    }

    // Compiles the second extraction in its folder, which adds ΩMEGA.WAD there.
    wadtest::tav_run back = run_tav(dir.path, {"ÜBER-Ω/ΩMEGA.RES"});
    ASSERT_EQ(back.exit_code, 0) << back.out;
    EXPECT_TRUE(wadtest::contains(back.out, "Info: Control file converted to wad: ΩMEGA.WAD\n"));
    // Compares just the number of entries, 22 in both: five single lumps, eleven for the level,
    // and three each for the sprite and the flat with their markers. Names would not match, since
    // S_START comes back as SS_START.
    EXPECT_EQ(wadtest::parse_wad(read_file(out / "ΩMEGA.WAD")).entries.size(),
              wadtest::parse_wad(original).entries.size());

    // A file no extraction wrote is named as it stands.
    fs::remove(out / "ΩMEGA.WAD");
    write_file(out / "Δ-notes.txt", "mine");
    wadtest::tav_run refused = run_tav(dir.path, {"/D:ÜBER-Ω", "Ωmega.wad"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.out,
              "\nFatal: Cannot extract into ÜBER-Ω: it holds Δ-notes.txt, which no extraction of "
              "ΩMEGA.RES wrote\n");
    // The refused run leaves the directory's top level unchanged, with no half-made folder in it.
    EXPECT_EQ(dir.files(), (std::set<std::string>{"Ωmega.wad", "ÜBER-Ω"}));
}

}  // namespace
