// End-to-end tests of the resources a compile leaves out: the warning of
// each, which names the class and every file looked for, and the count of
// them on the run's last line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/control_dir.h"
#include "support/resource_files.h"
#include "support/run_tav.h"
#include "support/wad_builder.h"

namespace {

namespace fs = std::filesystem;
using wadtest::contains;
using wadtest::control_dir;
using wadtest::not_made_line;
using wadtest::read_file;
using wadtest::write_file;
using files = std::set<std::string>;
using lines = std::vector<std::string>;

// The lines of `text` that begin with "Warning:", with their line ends.
lines warnings_of(const std::string& text) {
    lines out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Warning:")) out.push_back(line + "\n");
    return out;
}

std::string bmp_file(int width, int height) {
    return wadtest::bmp_bytes(
        {width, height, std::vector<unsigned char>(static_cast<std::size_t>(width * height), 7)},
        "");
}

// The files a compile of c.res merged into out.WAD leaves at the top.
const files compiled = {"base.wad", "c.res", "c.WAD", "out.WAD"};

files with(files f, std::initializer_list<const char*> more) {
    f.insert(more.begin(), more.end());
    return f;
}

// One control file compiled and merged: what it must print, with the count
// of the resources not made last, and the files it must leave.
struct compile_case {
    const char* what;
    const char* control;
    std::vector<std::pair<const char*, std::string>> inputs;  // file, bytes ("" and a '/'
                                                              // at the end: a directory)
    lines warnings;
    files left;
    std::vector<std::string> options = {};
    std::vector<std::string> base_patches = {};
};

void check(const compile_case& c) {
    SCOPED_TRACE(c.what);
    control_dir d(c.control);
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
    EXPECT_EQ(warnings_of(r.out), c.warnings) << r.out;
    // The count, when there is one, is the last line, after the blank one.
    if (contains(r.out, "resources were not made")) {
        EXPECT_TRUE(r.out.ends_with("\n\n" + c.warnings.back())) << r.out;
    }
    EXPECT_EQ(d.t.files(), c.left);
}

TEST(missing_pictures, name_the_class_and_every_file_looked_for) {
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
    for (const compile_case& c : cases) check(c);
}

TEST(missing_files, sounds_music_lumps_and_levels_name_their_class_and_file) {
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
        {"an empty lump file is nothing to make",
         "[LUMPS]\nENDOOM (E.TXT)\n",
         {{"E.TXT", ""}},
         {},
         with(compiled, {"E.TXT"})},
    };
    for (const compile_case& c : cases) check(c);
}

}  // namespace
