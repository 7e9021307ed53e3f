// End-to-end tests of the resources a compile leaves out: the warning of
// each, which names the class and every file looked for; the count of them
// on the run's last line; the exit status, with and without --strict; and
// the status a shell sees when a signal stops a run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/control_dir.h"
#include "support/doom_lumps.h"
#include "support/resource_files.h"
#include "support/run_tav.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

namespace fs = std::filesystem;
using wadtest::contains;
using wadtest::control_dir;
using wadtest::not_made_line;
using wadtest::parse_wad;
using wadtest::read_file;
using wadtest::write_file;
using files = std::set<std::string>;
using lines = std::vector<std::string>;

// The lines of `text` that begin with "Warning:", with their line ends.
lines warnings_of(const std::string& text) {
    // The lines keep the order in which they were printed, so comparing the result with an
    // expected list also checks the order of the warnings.
    lines out;
    std::istringstream in(text);
    // getline drops the line end and it is put back here, so expected texts can end in "\n". A
    // last line printed without a newline therefore looks the same as one with it.
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Warning:")) out.push_back(line + "\n");
    return out;
}

// A BMP of width * height pixels, all with the value 7. A 2 x 2 call hands over four bytes of 7.
// The size is what matters to the tests: it is fine for a sprite and wrong for a flat.
std::string bmp_file(int width, int height) {
    return wadtest::bmp_bytes(
        {width, height, std::vector<unsigned char>(static_cast<std::size_t>(width * height), 7)},
        "");
}

// The files a compile of c.res merged into out.WAD leaves at the top.
const files compiled = {"base.wad", "c.res", "c.WAD", "out.WAD"};

// The set is taken by value, so adding to it leaves the shared constant `compiled` as it was for
// the next case. A name already present is not added twice.
files with(files f, std::initializer_list<const char*> more) {
    f.insert(more.begin(), more.end());
    return f;
}

// One control file compiled and merged: what it must print, with the count
// of the resources not made last, and the files it must leave.
struct compile_case {
    // Shown by SCOPED_TRACE with a failure, as all the cases of a test go through the same checks.
    const char* what;
    const char* control;
    std::vector<std::pair<const char*, std::string>> inputs;  // file, bytes ("" and a '/'
                                                              // at the end: a directory)
    lines warnings;
    // The complete expected listing, inputs and their directories included: a case with
    // SPRITES/TROOA1.BMP has to name SPRITES here.
    files left;
    // Options for the run. check() expects exit code 0, so a case with --strict and a resource not
    // made doesn't belong in these tables.
    std::vector<std::string> options = {};
    // Names handed to control_dir::base_patches before the run; when empty, the base WAD stays as
    // control_dir made it.
    std::vector<std::string> base_patches = {};
};

// Runs one case in a directory of its own, so cases can't see each other's files. Everything the
// run reads has to be in place before d.run; the output is then compared with the whole list of
// warnings and the directory with the whole list of files, so a surplus warning or a leftover file
// fails as well as an absent one.
void check(const compile_case& c) {
    SCOPED_TRACE(c.what);
    control_dir d(c.control);
    // A trailing '/' makes a directory and ignores the bytes. That is how "SPRITES/TROOA1.BMP/"
    // puts a directory where the program looks for a picture.
    for (const auto& [file, bytes] : c.inputs) {
        std::string name = file;
        if (name.ends_with('/'))
            fs::create_directories(d.t / name);
        else
            d.put(name, bytes);
    }
    if (!c.base_patches.empty()) d.base_patches(c.base_patches);
    auto r = d.run(c.options);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    // The count line begins with "Warning:" too, so it is compared here as the last element of
    // c.warnings.
    EXPECT_EQ(warnings_of(r.out), c.warnings) << r.out;
    // The count, when there is one, is the last line, after the blank one.
    if (contains(r.out, "resources were not made")) {
        // The condition looks at the output, not at the case: a case that expects a count and gets
        // none has already failed in the comparison above. The two newlines are the end of the
        // previous line and the blank line.
        EXPECT_TRUE(r.out.ends_with("\n\n" + c.warnings.back())) << r.out;
    }
    // Equality, not inclusion, so a temporary file that the run forgot to remove shows up here.
    EXPECT_EQ(d.t.files(), c.left);
}

// Expected paths have backslashes, as the program prints them, while the inputs are made with '/'.
// Without a file in the control line, both .BMP and .PNG are looked for and both are named; with
// one, that file alone counts, so the ART/TITLE.PNG that is present doesn't stand in for
// ART\TITLE.BMP.
TEST(missing_pictures, name_the_class_and_every_file_looked_for) {
    // The number in not_made_line is of resources, not of warnings. The damaged TROOA1 gives two
    // warnings and a count of 1, and the good TROOB1 beside it adds nothing; NOPEA0 named twice,
    // once in small letters, gives two warnings and a count of 2. For VILE[1 the warning keeps the
    // lump's name, while the file looked for has '@' in place of '['.
    const compile_case cases[] = {
        {"a sprite by the default rule",
         "[SPRITES]\nNOPEA0\n",
         {},
         {"Warning: sprite NOPEA0: found neither SPRITES\\NOPEA0.BMP nor SPRITES\\NOPEA0.PNG; not "
          "made\n",
          not_made_line(1)},
         compiled},
        {"a flat in a directory of the line",
         "[FLATS]\nNOFLAT (ART)\n",
         {{"ART/", ""}},
         {"Warning: flat NOFLAT: found neither ART\\NOFLAT.BMP nor ART\\NOFLAT.PNG; not made\n",
          not_made_line(1)},
         with(compiled, {"ART"})},
        {"a graphic whose line names a file",
         "[GRAPHICS]\nTITLEPIC (ART\\TITLE.BMP)\n",
         {{"ART/TITLE.PNG", bmp_file(2, 2)}},
         {"Warning: graphic TITLEPIC: found no ART\\TITLE.BMP; not made\n", not_made_line(1)},
         with(compiled, {"ART"})},
        {"a sprite whose file is a directory",
         "[SPRITES]\nTROOA1\n",
         {{"SPRITES/TROOA1.BMP/", ""}},
         {"Warning: sprite TROOA1: can't read SPRITES\\TROOA1.BMP; not made\n", not_made_line(1)},
         with(compiled, {"SPRITES"})},
        {"a sprite name DOS can't spell",
         "[SPRITES]\nVILE[1\n",
         {},
         {"Warning: sprite VILE[1: found neither SPRITES\\VILE@1.BMP nor SPRITES\\VILE@1.PNG; not "
          "made\n",
          not_made_line(1)},
         compiled},
        {"a patch, which the base may hold",
         "[TEXTURES]\nWALL 64 64\n*NOPIC 0 0\n",
         {},
         {"Warning: PATCHES\\NOPIC.BMP not supplied as .BMP, must be base resource\n",
          not_made_line(1)},
         compiled,
         {},
         {"NOPIC"}},
        {"a damaged sprite: two lines, one resource",
         "[SPRITES]\nTROOA1\nTROOB1\n",
         {{"SPRITES/TROOA1.BMP", "BM"}, {"SPRITES/TROOB1.BMP", bmp_file(2, 2)}},
         {"Warning: SPRITES\\TROOA1.BMP is not a usable BMP: the file is too short\n",
          "Warning: SPRITES\\TROOA1.BMP not made\n", not_made_line(1)},
         with(compiled, {"SPRITES"})},
        {"a flat of the wrong size",
         "[FLATS]\nSMALL\n",
         {{"FLATS/SMALL.BMP", bmp_file(2, 2)}},
         {"Warning: FLATS\\SMALL.BMP is 2 x 2, a flat must be 64 x 64\n", not_made_line(1)},
         with(compiled, {"FLATS"})},
        {"one sprite named twice is imported, and missed, twice",
         "[SPRITES]\nNOPEA0\nnopea0\n",
         {},
         {"Warning: sprite NOPEA0: found neither SPRITES\\NOPEA0.BMP nor SPRITES\\NOPEA0.PNG; not "
          "made\n",
          "Warning: sprite NOPEA0: found neither SPRITES\\NOPEA0.BMP nor SPRITES\\NOPEA0.PNG; not "
          "made\n",
          not_made_line(2)},
         compiled},
    };
    // The checks are EXPECTs, so a failing case doesn't keep the following ones from running.
    for (const compile_case& c : cases) check(c);
}

// Unlike a sprite, a sound named twice is taken once, by its first line: OTHER.WAV is never
// mentioned. The prefix of a sound decides the file looked for, .WAV for DSPISTOL and .TXT for
// DPPISTOL, and the warning has the name in capitals though the control file has it in small
// letters.
TEST(missing_files, sounds_music_lumps_levels_and_textures_say_why_they_are_not_made) {
    // Not every warning adds to the count: the sound at 44100 Hz is made, so its warning stands
    // without a count line. The other way round, the empty E.TXT gives neither warning nor count.
    // The refused texture WIDE counts once, and its patch NOPIC is not reported at all, since the
    // patch line goes with the texture.
    const compile_case cases[] = {
        {"a DS sound",
         "[SOUNDS]\nDSPISTOL\n",
         {},
         {"Warning: sound DSPISTOL: found no SOUNDS\\DSPISTOL.WAV; not made\n", not_made_line(1)},
         compiled},
        {"a DP sound",
         "[SOUNDS]\ndppistol\n",
         {},
         {"Warning: sound DPPISTOL: found no SOUNDS\\DPPISTOL.TXT; not made\n", not_made_line(1)},
         compiled},
        {"a sound named twice is imported once",
         "[SOUNDS]\nDSPISTOL\nDSPISTOL (OTHER.WAV)\n",
         {},
         {"Warning: sound DSPISTOL: found no SOUNDS\\DSPISTOL.WAV; not made\n", not_made_line(1)},
         compiled},
        {"a music in a directory of the line",
         "[MUSICS]\nD_RUNNIN (MUS)\n",
         {{"MUS/", ""}},
         {"Warning: music D_RUNNIN: found no MUS\\D_RUNNIN.MUS; not made\n", not_made_line(1)},
         with(compiled, {"MUS"})},
        {"a lump",
         "[LUMPS]\nPLAYPAL\n",
         {},
         {"Warning: lump PLAYPAL: found no LUMPS\\PLAYPAL.LMP; not made\n", not_made_line(1)},
         compiled},
        {"a lump of no class whose line names a file",
         "[LUMPS]\nDEHACKED (MOD.DEH)\n",
         {},
         {"Warning: lump DEHACKED: found no MOD.DEH; not made\n", not_made_line(1)},
         compiled},
        {"a level",
         "[LEVELS]\nMAP01\n",
         {},
         {"Warning: level MAP01: found no LEVELS\\MAP01.WAD; not made\n", not_made_line(1)},
         compiled},
        {"a level WAD without a level",
         "[LEVELS]\nMAP02 (L.WAD)\n",
         {{"L.WAD", wadtest::wad_bytes({{"PLAYPAL", "p"}})}},
         {"Warning: L.WAD holds no level; MAP02 not made\n", not_made_line(1)},
         with(compiled, {"L.WAD"})},
        {"a sound file that is no WAVE",
         "[SOUNDS]\nDSPISTOL (S.WAV)\n",
         {{"S.WAV", "junk"}},
         {"Warning: not a valid .WAV file: S.WAV\n", not_made_line(1)},
         with(compiled, {"S.WAV"})},
        {"a sound at 44100 Hz is made, and counts for nothing",
         "[SOUNDS]\nDSPISTOL (S.WAV)\n",
         {{"S.WAV", wadtest::wave16_bytes(44100, 1, {0, 100, -100})}},
         {"Warning: bad sample rate S.WAV: 44100 Hz: vanilla engines expect 11025 or 22050 Hz; "
          "source ports play any rate\n"},
         with(compiled, {"S.WAV"})},
        {"with /C, names of no class",
         "[LUMPS]\nDEHACKED (E.TXT)\n[LEVELS]\nROOM (E.TXT)\n",
         {{"E.TXT", "e"}},
         {"Warning: DEHACKED is not a LUMPS name; no lump made\n",
          "Warning: ROOM is not a LEVELS name; no lump made\n", not_made_line(2)},
         with(compiled, {"E.TXT"}),
         {"/C"}},
        {"a texture of a size TEXTURE1 can't hold, with its patch line",
         "[TEXTURES]\nWIDE 100000 8\n*NOPIC 0 0\n",
         {},
         {"Warning: texture WIDE is 100000 x 8; a texture must be 1 to 32767 on each side; not "
          "made\n",
          not_made_line(1)},
         compiled},
        {"an empty lump file is nothing to make",
         "[LUMPS]\nENDOOM (E.TXT)\n",
         {{"E.TXT", ""}},
         {},
         with(compiled, {"E.TXT"})},
    };
    // As above, each case gets a fresh directory from check().
    for (const compile_case& c : cases) check(c);
}

// ---------------------------------------------------------------- exit status

// A control file with three resources of different classes missing, and
// one that is there.
constexpr const char* three_missing =
    "[LUMPS]\nENDOOM (E.TXT)\nPLAYPAL\n[SPRITES]\nNOPEA0\n[LEVELS]\nMAP01\n";

// The control file names four lumps and E.TXT supplies ENDOOM, so PLAYPAL, NOPEA0 and MAP01 make
// the count of 3 in all the cases. What varies is how the option reaches the program, and with it
// the exit code alone.
TEST(run_status, a_run_that_left_resources_out_exits_0_or_with_strict_5_and_writes_all) {
    struct {
        const char* what;
        std::vector<std::string> options;
        // The value of the TAV environment variable for the run; nullopt for the cases that give
        // none.
        std::optional<std::string> tav_env;
        int exit_code;
    } cases[] = {
        {"plain", {}, std::nullopt, 0},
        {"--strict", {"--strict"}, std::nullopt, 5},
        {"--strict among the options", {"/V", "--strict", "-G"}, std::nullopt, 5},
        {"--strict in TAV", {}, "/V --strict", 5},
        {"a misspelt --strict is only an unknown option", {"--STRICT"}, std::nullopt, 0},
    };
    // The two WADs of the first case, to which those of the later cases are compared. The plain
    // case therefore has to stay first in the table.
    std::string plain_wad, plain_out;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        control_dir d(three_missing);
        d.put("E.TXT", "endoom");
        std::vector<std::string> args = c.options;
        // The options go before the file names; the output is given as "out" and appears as
        // out.WAD.
        args.insert(args.end(), {"base.wad", "c.res", "out"});
        auto r = wadtest::run_tav(d.t.path, args, c.tav_env);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
        EXPECT_TRUE(r.out.ends_with("\n\n" + not_made_line(3))) << r.out;
        EXPECT_EQ(d.t.files(), with(compiled, {"E.TXT"}));
        // The output is the same however the run ends.
        if (plain_wad.empty()) {
            // Still empty in the first case only, which is then compared with itself; from the
            // second case on the comparisons below have force.
            plain_wad = d.compiled_bytes();
            plain_out = read_file(d.t / "out.WAD");
        }
        EXPECT_EQ(d.compiled_bytes(), plain_wad);
        EXPECT_EQ(read_file(d.t / "out.WAD"), plain_out);
        // The sprite markers are there although their one sprite was not made, and nothing stands
        // for PLAYPAL or MAP01.
        EXPECT_EQ(wadtest::names_of(d.wad()), (lines{"ENDOOM", "SS_START", "SS_END"}));
    }
}

// The counterpart of the test above: --strict changes the exit code when something was left out,
// and has no effect on a complete run.
TEST(run_status, a_run_that_left_nothing_out_prints_no_count_and_exits_0_also_with_strict) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--strict"}}) {
        control_dir d("[LUMPS]\nENDOOM (E.TXT)\n[SPRITES]\nNOPEA0 (P.BMP)\n");
        d.put("E.TXT", "endoom");
        d.put("P.BMP", bmp_file(3, 3));
        auto r = d.run(options);
        EXPECT_EQ(r.exit_code, 0) << r.out;
        // An empty list rules out the count line as well, since that also begins with "Warning:".
        EXPECT_EQ(warnings_of(r.out), lines{}) << r.out;
        EXPECT_EQ(d.t.files(), with(compiled, {"E.TXT", "P.BMP"}));
    }
}

// One resource is not made in a.res and two in b.res, so a count kept per compile would end with 2
// instead of 3.
TEST(run_status, the_count_adds_up_both_compiles_of_a_run) {
    // A bare temp_dir, because this run has two control files and no base.wad, which control_dir
    // would supply.
    wadtest::temp_dir t;
    write_file(t / "a.res", "[LUMPS]\nENDOOM\n");
    write_file(t / "b.res", "[SPRITES]\nNOPEA0\n[MUSICS]\nD_RUNNIN\n");
    auto r = wadtest::run_tav(t.path, {"--strict", "a.res", "b.res", "out"});
    EXPECT_EQ(r.exit_code, 5) << r.out;
    // The music comes before the sprite although b.res names the sprite first: the warnings follow
    // the compiler's order of classes, not that of the sections.
    EXPECT_EQ(warnings_of(r.out),
              (lines{"Warning: lump ENDOOM: found no LUMPS\\ENDOOM.LMP; not made\n",
                     "Warning: music D_RUNNIN: found no MUSICS\\D_RUNNIN.MUS; not made\n",
                     "Warning: sprite NOPEA0: found neither SPRITES\\NOPEA0.BMP nor "
                     "SPRITES\\NOPEA0.PNG; not made\n",
                     not_made_line(3)}))
        << r.out;
    // Both compiled WADs stay beside the merged one, each named after its control file.
    EXPECT_EQ(t.files(), (files{"a.res", "b.res", "a.WAD", "b.WAD", "out.WAD"}));
}

// A merge takes a patch whose picture file is missing from its other WAD:
// it counts as not made only when neither WAD holds a lump of its name.  A
// file that won't decode counts whatever the WADs hold, and so does a
// missing one in a compile alone, where there is no other WAD.
TEST(run_status, a_patch_left_to_the_base_counts_only_when_no_input_holds_it) {
    // A 2 x 3 picture whose pixels differ, from 40 at (0, 0) to 43 at (1, 2), so that the
    // comparison of the whole lump at the end recognises it as the base's.
    const std::string wallpat =
        wadtest::picture_bytes(2, 3, 1, 2, [](int x, int y) { return 40 + x + y; });
    // WADs that hold WALLPAT: one that lists no other patch, and one that
    // also lists NOPIC, which it lacks, so that the merge finds every name of
    // its PNAMES defined.
    auto holding = [&](const std::vector<std::string>& listed) {
        // The names listed in PNAMES and the patches held are separate things: WALLPAT is the one
        // patch here, whatever `listed` says.
        return wadtest::wad_bytes({{"PNAMES", wadtest::pnames_bytes(listed)},
                                   {"P_START", ""},
                                   {"WALLPAT", wallpat},
                                   {"P_END", ""}});
    };
    const std::string wallpat_only = holding({"WALLPAT"});
    const std::string listing_nopic = holding({"WALLPAT", "NOPIC"});
    // A format for snprintf below: %s is the patch name, and the doubled backslash is one
    // character in the string.
    const std::string not_supplied =
        "Warning: PATCHES\\%s.BMP not supplied as .BMP, must be base resource\n";
    // With WALLPAT the line has 73 characters, well within the buffer; snprintf would cut off a
    // line of 128 or more, and the comparison would then fail.
    auto missing = [&](const char* name) {
        char line[128];
        std::snprintf(line, sizeof line, not_supplied.c_str(), name);
        return std::string(line);
    };
    struct {
        const char* what;
        const char* control;
        // Written as base.wad in all cases, even where the arguments use it as the patch input or
        // don't name it.
        std::string wad;                        // base.wad
        std::vector<std::string> args;          // after --strict
        // The file's bytes, or nullopt for no file and no PATCHES directory, which is why PATCHES
        // appears in `left` for the damaged patch alone.
        std::optional<std::string> patch_file;  // PATCHES/WALLPAT.BMP
        lines warnings;
        // With --strict always given, this tells whether anything was counted: 0 for nothing, 5
        // for at least one. The warning about the patch is printed in either event.
        int exit_code;
        files left;
    } cases[] = {
        {"a patch the base holds",
         "[TEXTURES]\nWALL 64 64\n*WALLPAT 0 0\n",
         wallpat_only,
         {"base.wad", "c.res", "out"},
         std::nullopt,
         {missing("WALLPAT")},
         0,
         {"base.wad", "c.res", "c.WAD", "out.WAD"}},
        {"a patch the WAD holds that is the patch input",
         "[TEXTURES]\nWALL 64 64\n*WALLPAT 0 0\n",
         wallpat_only,
         {"c.res", "base.wad", "out"},
         std::nullopt,
         {missing("WALLPAT")},
         0,
         {"base.wad", "c.res", "c.WAD", "out.WAD"}},
        {"a [PATCHES] line's patch the base holds",
         "[PNAMES]\nWALLPAT\n[PATCHES]\nWALLPAT\n",
         wallpat_only,
         {"base.wad", "c.res", "out"},
         std::nullopt,
         {missing("WALLPAT")},
         0,
         {"base.wad", "c.res", "c.WAD", "out.WAD"}},
        {"of two patches the base holds one: the other is counted",
         "[TEXTURES]\nWALL 64 64\n*WALLPAT 0 0\n*NOPIC 0 0\n",
         listing_nopic,
         {"base.wad", "c.res", "out"},
         std::nullopt,
         {missing("WALLPAT"), missing("NOPIC"), not_made_line(1)},
         5,
         {"base.wad", "c.res", "c.WAD", "out.WAD"}},
        {"a damaged patch file is counted though the base holds the name",
         "[TEXTURES]\nWALL 64 64\n*WALLPAT 0 0\n",
         wallpat_only,
         {"base.wad", "c.res", "out"},
         "BM",
         {"Warning: PATCHES\\WALLPAT.BMP is not a usable BMP: the file is too short\n",
          not_made_line(1)},
         5,
         {"base.wad", "c.res", "c.WAD", "out.WAD", "PATCHES"}},
        {"a compile alone has no base to give the patch",
         "[TEXTURES]\nWALL 64 64\n*WALLPAT 0 0\n",
         wallpat_only,
         {"c.res"},
         std::nullopt,
         {missing("WALLPAT"), not_made_line(1)},
         5,
         {"base.wad", "c.res", "c.WAD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wadtest::temp_dir t;
        write_file(t / "base.wad", c.wad);
        write_file(t / "c.res", c.control);
        // "BM" is long enough to be found and too short to be decoded, which makes the patch
        // damaged rather than absent.
        if (c.patch_file) {
            fs::create_directories(t / "PATCHES");
            write_file(t / "PATCHES" / "WALLPAT.BMP", *c.patch_file);
        }
        std::vector<std::string> args = {"--strict"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = wadtest::run_tav(t.path, args);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
        EXPECT_EQ(warnings_of(r.out), c.warnings) << r.out;
        // Exit code 5 goes with a count, and in those cases not_made_line is the last of the
        // expected warnings.
        if (c.exit_code == 5) {
            EXPECT_TRUE(r.out.ends_with("\n\n" + c.warnings.back())) << r.out;
        }
        EXPECT_EQ(t.files(), c.left);
        // The compile made no WALLPAT; the merge's output holds the base's.
        EXPECT_EQ(wadtest::find_entry(parse_wad(read_file(t / "c.WAD")), "WALLPAT"), nullptr);
        // A compile alone makes no out.WAD. In the merges the base's WALLPAT arrives unchanged,
        // also where the damaged file was counted and the exit code is 5.
        if (c.left.contains("out.WAD")) {
            EXPECT_EQ(wadtest::required(parse_wad(read_file(t / "out.WAD")), "WALLPAT"), wallpat);
        }
    }
}

// Both control files begin with a sprite that has no file, so there would be something to count;
// the error must still decide the exit code, 1 and not the 5 of --strict.
TEST(run_status, an_error_ends_the_run_with_its_own_code_and_no_count) {
    struct {
        const char* what;
        const char* control;
        // L.WAD gets the four bytes "PWAD", while a WAD header takes twelve.
        bool damaged_level;  // L.WAD, too short for a WAD
        int exit_code;
        // Looked for anywhere in the output, since other lines may be printed around it. In the
        // first case TOOLONGNAME, of 11 letters, is on the fourth line of c.res.
        const char* message;
        // Neither c.WAD nor out.WAD: a run that ends in an error leaves just its inputs.
        files left;
    } cases[] = {
        {"a control-file error",
         "[SPRITES]\nNOPEA0\n[LUMPS]\nTOOLONGNAME\n",
         false,
         1,
         "Error: Resource name longer than 8 in line #4 of c.res\n",
         {"base.wad", "c.res"}},
        {"a damaged level WAD",
         "[SPRITES]\nNOPEA0\n[LEVELS]\nMAP01 (L.WAD)\n",
         true,
         1,
         "Fatal: Can't read level: L.WAD is too short for a WAD header\n",
         {"base.wad", "c.res", "L.WAD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        control_dir d(c.control);
        if (c.damaged_level) d.put("L.WAD", "PWAD");
        auto r = d.run({"--strict"});
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_FALSE(contains(r.out, "resources were not made")) << r.out;
        EXPECT_EQ(d.t.files(), c.left);
    }
}

// Ties the wording of the usage and the manuals to the option: whoever rewords or reindents these
// lines has to change the texts here too.
TEST(run_status, usage_and_manuals_tell_of_strict_and_exit_code_5) {
    wadtest::temp_dir t;
    auto usage = wadtest::run_tav(t.path, {"--help"});
    EXPECT_TRUE(contains(usage.out,
                         "\n --strict Exit code 5 when resources were not made (the output is "
                         "written)\n"))
        << usage.out;
    const std::string source = TAV_SOURCE_DIR;
    // The leading newline makes these match at the start of a line, so a mention in running text
    // doesn't satisfy them.
    EXPECT_TRUE(contains(read_file(source + "/TAV.TXT"), "\n  --strict  "));
    EXPECT_TRUE(contains(read_file(source + "/TAV.TXT"), "\n  5   "));
    EXPECT_TRUE(contains(read_file(source + "/README.md"), "\n| 5 | "));
    // The manual page's source has "\-\-strict", with a backslash before each minus as roff takes
    // it; the C++ string doubles them.
    EXPECT_TRUE(contains(read_file(source + "/docs/tav.1"), "\n.B \\-\\-strict\n"));
}

// ------------------------------------------------------------------ signals

// A run stopped by `sig` while it compiles, with its temporary WAD made:
// the level WAD is a FIFO, which the test opens for writing once the compile
// waits to read it, and writes nothing to.  The inner shell becomes tav, in
// the foreground, so that SIGINT is not ignored; the outer shell reports the
// status it saw.  Returns that status, or -1.
int shell_status_when_stopped(const control_dir& d, int sig) {
    // The caller compares the run's directory with an exact list of files, in which these two
    // would be strangers.
    wadtest::temp_dir aside;  // the pid and the status, out of the run's directory
    const std::string pid_file = (aside / "pid").string();
    const std::string status_file = (aside / "status").string();
    const std::string fifo = (d.t / "L.WAD").string();
    pid_t shell = fork();
    if (shell == 0) {
        // A process group of its own for the shells and tav, so that the SIGKILL on a timeout can
        // reach all of them without hitting the test.
        setpgid(0, 0);
        int null_fd = open("/dev/null", O_RDWR);
        int status_fd = open(status_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // From here a failure ends the child with a nonzero status, which the parent turns into
        // -1.
        if (chdir(d.t.path.c_str()) != 0 || null_fd < 0 || status_fd < 0) _exit(126);
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        // The outer shell's standard error is the status file: it writes $? there with "echo $?
        // >&2". The inner shell has its own sent to /dev/null, so that tav's messages don't mix
        // with the number.
        dup2(status_fd, 2);
        // Options in the TAV variable of whoever runs the tests must not change this run.
        unsetenv("TAV");
        // The outer shell takes the inner script as $1 and shifts it off; what remains starts with
        // pid_file, which becomes the inner shell's $0, and "$@" is then tav with its arguments.
        // The inner shell writes its pid and then execs, which keeps the pid, so the file holds
        // tav's own.
        execl("/bin/sh", "sh", "-c",
              "inner=$1; shift; sh -c \"$inner\" \"$@\" 2>/dev/null; echo $? >&2", "sh",
              "echo $$ > \"$0\"; exec \"$@\"", pid_file.c_str(), TAV_BINARY, "base.wad", "c.res",
              "out", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves out the exit handlers and buffered output that
        // the child inherited from the test.
        _exit(127);
    }
    // A writer's open succeeds only while a reader waits in its own.
    int writer = -1;
    // A bound for the case that tav never opens the level; a steady clock isn't moved by changes
    // of the system time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (writer < 0 && std::chrono::steady_clock::now() < deadline) {
        // With O_NONBLOCK, opening a FIFO for writing fails at once while nobody has it open for
        // reading, so success means that tav has reached the level. A blocking open could hang the
        // test past the deadline.
        writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Read after the FIFO has a reader: the pid was written before the exec, so it is complete by
    // then.
    std::string pid = read_file(pid_file);
    if (writer >= 0 && !pid.empty()) kill(static_cast<pid_t>(std::stol(pid)), sig);
    // A negative pid addresses the whole group. Killing the outer shell alone could leave tav
    // running.
    if (writer < 0) kill(-shell, SIGKILL);
    int wait_status = 0;
    waitpid(shell, &wait_status, 0);
    // Closed after the wait, not before: without a writer tav would read an end of file and could
    // finish with an error of its own before the signal arrives.
    if (writer >= 0) close(writer);
    // The outer shell ends with the status of its echo, normally 0, so anything else means that
    // the number in the file can't be relied on.
    if (writer < 0 || !WIFEXITED(wait_status) || WEXITSTATUS(wait_status) != 0) return -1;
    return std::stoi(read_file(status_file));
}

// The expected numbers are 128 plus the signal's: 2 for SIGINT gives 130, 15 for SIGTERM gives
// 143, 1 for SIGHUP gives 129.
TEST(signal_status, a_shell_sees_128_and_the_signal_and_no_wad_is_left) {
    struct {
        int sig;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (auto c : cases) {
        SCOPED_TRACE(c.sig);
        control_dir d("[LUMPS]\nENDOOM (E.TXT)\n[LEVELS]\nMAP01 (L.WAD)\n");
        d.put("E.TXT", "endoom");
        // An ASSERT, because without the FIFO the writer could never open and the helper would
        // wait out its full minute.
        ASSERT_EQ(mkfifo((d.t / "L.WAD").c_str(), 0644), 0);
        EXPECT_EQ(shell_status_when_stopped(d, c.sig), c.status);
        // The FIFO is still listed, being the test's own; the temporary WAD that the run had begun
        // must be gone, and no c.WAD or out.WAD may have appeared.
        EXPECT_EQ(d.t.files(), (files{"base.wad", "c.res", "E.TXT", "L.WAD"}));
    }
}

}  // namespace
