// End-to-end tests of what the engines refuse to load: texture sizes and
// patch offsets that TEXTURE1's signed 16-bit fields cannot hold (or that
// are no numbers at all), and sprite names whose frame or rotation the
// engine cannot read.  The compile leaves such a texture out and warns; it
// imports such a sprite and warns, and so does the merge for every one it
// writes into the output's sprite namespace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/control_dir.h"
#include "support/demo_file.h"
#include "support/resource_files.h"
#include "support/run_engine.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;
using names = std::vector<std::string>;

const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";

// The "Warning:" lines of `out`, without their new lines.
names warnings(const std::string& out) {
    names lines;
    for (std::size_t at = 0; at < out.size();) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        if (line.starts_with("Warning:")) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// A small 8-bit BMP; the compiler keeps its indices whatever its palette.
std::string small_bmp(int width = 8, int height = 8) {
    return bmp_bytes(make_image(width, height, [](int x, int y) { return 16 + (x + y) % 32; }), "");
}

// `warned`, then the run's last line that counts the textures not made.
names with_count(names warned) {
    std::size_t not_made = static_cast<std::size_t>(
        std::count_if(warned.begin(), warned.end(),
                      [](const std::string& w) { return w.ends_with("; not made"); }));
    if (not_made) {
        std::string count = not_made_line(not_made);
        warned.push_back(count.substr(0, count.size() - 1));
    }
    return warned;
}

std::string size_warning(const std::string& texture, const std::string& width,
                         const std::string& height) {
    return "Warning: texture " + texture + " is " + width + " x " + height +
           "; a texture must be 1 to 32767 on each side; not made";
}

std::string offset_warning(const std::string& patch, const std::string& texture,
                           const std::string& x, const std::string& y) {
    return "Warning: patch " + patch + " of texture " + texture + " is at " + x + ", " + y +
           "; a patch offset must be -32768 to 32767; not placed";
}

std::string sprite_warning(const std::string& name) {
    return "Warning: " + name +
           " is not a sprite name (four characters, a frame letter A to ], a rotation 0 to 8); "
           "engines refuse it";
}

// ---------------------------------------------------------------- textures

TEST(texture_sizes, a_size_or_offset_the_format_cannot_hold_is_left_out_with_a_warning) {
    struct {
        const char* what;
        const char* lines;  // under [TEXTURES]
        names warned;
        std::vector<texture> built;
        names pnames;
    } cases[] = {
        {"a negative width",
         "WEIRD -5 128\n*P2 0 0\n",
         {size_warning("WEIRD", "-5", "128")},
         {},
         {}},
        {"a width past 32767",
         "WEIRD 100000 128\n*P2 0 0\n",
         {size_warning("WEIRD", "100000", "128")},
         {},
         {}},
        {"both sides past 32767",
         "WEIRD 100000 70000\n*P2 0 0\n",
         {size_warning("WEIRD", "100000", "70000")},
         {},
         {}},
        {"a width of 0", "WEIRD 0 128\n*P2 0 0\n", {size_warning("WEIRD", "0", "128")}, {}, {}},
        {"a missing height reads 0",
         "WEIRD 64\n*P2 0 0\n",
         {size_warning("WEIRD", "64", "0")},
         {},
         {}},
        {"one past the largest side",
         "WEIRD 64 32768\n*P2 0 0\n",
         {size_warning("WEIRD", "64", "32768")},
         {},
         {}},
        {"numbers too big for int are held at its limits",
         "WEIRD 99999999999 -99999999999\n*P2 0 0\n",
         {size_warning("WEIRD", "2147483647", "-2147483648")},
         {},
         {}},
        {"the smallest and the largest sides",
         "ONE 1 1\n*P1 0 0\nEDGE 32767 32767\n*P2 0 0\n",
         {},
         {{"ONE", 1, 1, {{0, 0, 0, 1, 0}}}, {"EDGE", 32767, 32767, {{0, 0, 1, 1, 0}}}},
         {"P1", "P2"}},
        {"signed numbers",
         "PLUS +16 +8\n*P1 -0 +3\n",
         {},
         {{"PLUS", 16, 8, {{0, 3, 0, 1, 0}}}},
         {"P1"}},
        {"a height that is no number",
         "ABC 64 abc\n*P2 0 0\n",
         {"Warning: texture ABC: abc is not a number; not made"},
         {},
         {}},
        {"a width with letters behind its digits",
         "ABC 12x 64\n*P2 0 0\n",
         {"Warning: texture ABC: 12x is not a number; not made"},
         {},
         {}},
        {"a patch offset past 32767",
         "T 64 64\n*P1 0 0\n*P2 40000 0\n",
         {offset_warning("P2", "T", "40000", "0")},
         {{"T", 64, 64, {{0, 0, 0, 1, 0}}}},
         {"P1"}},
        {"a patch offset below -32768",
         "T 64 64\n*P2 0 -32769\n*P1 1 2\n",
         {offset_warning("P2", "T", "0", "-32769")},
         {{"T", 64, 64, {{1, 2, 0, 1, 0}}}},
         {"P1"}},
        {"an offset too big for int",
         "T 64 64\n*P1 0 0\n*P2 0 99999999999\n",
         {offset_warning("P2", "T", "0", "2147483647")},
         {{"T", 64, 64, {{0, 0, 0, 1, 0}}}},
         {"P1"}},
        {"the farthest offsets",
         "T 64 64\n*P1 -32768 32767\n",
         {},
         {{"T", 64, 64, {{-32768, 32767, 0, 1, 0}}}},
         {"P1"}},
        {"an offset that is no number",
         "T 64 64\n*P1 0 0\n*P2 x1 0\n*P2 5 1.5\n",
         {"Warning: patch P2 of texture T: x1 is not a number; not placed",
          "Warning: patch P2 of texture T: 1.5 is not a number; not placed"},
         {{"T", 64, 64, {{0, 0, 0, 1, 0}}}},
         {"P1"}},
        {"a texture left out takes its patch lines and signs with it",
         "WEIRD -5 128 = HI\n*P3 40000 abc = YO\n*P1 3 4\nT 8 8\n*P1 0 0\n",
         {size_warning("WEIRD", "-5", "128")},
         {{"T", 8, 8, {{0, 0, 0, 1, 0}}}},
         {"P1"}},
        {"the texture before one left out ends there, the one after begins",
         "A 8 8\n*P1 0 0\nWEIRD 0 0\n*P2 1 1\nB 8 8\n*P1 2 2\n",
         {size_warning("WEIRD", "0", "0")},
         {{"A", 8, 8, {{0, 0, 0, 1, 0}}}, {"B", 8, 8, {{2, 2, 0, 1, 0}}}},
         {"P1"}},
        {"a last texture whose every patch is left out is not made, as one without patches",
         "A 8 8\n*P1 0 0\nLAST 32 32\n*P2 40000 0\n",
         {offset_warning("P2", "LAST", "40000", "0")},
         {{"A", 8, 8, {{0, 0, 0, 1, 0}}}},
         {"P1"}},
    };
    for (const auto& c : cases) {
        control_dir d(std::string("[TEXTURES]\n") + c.lines);
        d.put("PATCHES/P1.BMP", small_bmp());
        d.put("PATCHES/P2.BMP", small_bmp());
        tav_run r = d.run();
        ASSERT_EQ(r.exit_code, 0) << c.what << "\n" << r.out << r.err;
        EXPECT_EQ(warnings(r.out), with_count(c.warned)) << c.what << "\n" << r.out;
        EXPECT_TRUE(
            contains(r.out, "Info: " + std::to_string(c.built.size()) + " textures built\n"))
            << c.what << "\n"
            << r.out;
        parsed_wad w = d.wad();
        const entry* texture1 = find_entry(w, "TEXTURE1");
        EXPECT_EQ(texture1 ? parse_textures(texture1->data) : std::vector<texture>{}, c.built)
            << c.what;
        const entry* pnames = find_entry(w, "PNAMES");
        EXPECT_EQ(pnames ? parse_pnames(pnames->data) : names{}, c.pnames) << c.what;
        // The patch pictures are those PNAMES names; no sign of a line left out is drawn.
        for (const char* patch : {"P1", "P2"}) {
            bool named = std::find(c.pnames.begin(), c.pnames.end(), patch) != c.pnames.end();
            EXPECT_EQ(find_entry(w, patch) != nullptr, named) << c.what << " " << patch;
        }
        EXPECT_EQ(d.files_in("PATCHES"), (std::set<std::string>{"P1.BMP", "P2.BMP"})) << c.what;
    }
}

// ---------------------------------------------------------------- sprite names

// One line each: the frame letters A to ], rotations 0 to 8, six or eight
// characters; MISSA0 has no picture, so it is not made and not named.
TEST(sprite_names, the_compile_and_the_merge_warn_once_each_for_every_name_engines_refuse) {
    struct {
        const char* name;
        const char* file;  // under SPRITES, as the lump name maps to a file name
        bool refused;
    } cases[] = {
        {"MEDIA0", "MEDIA0", false},     {"MEDIAO", "MEDIAO", true},
        {"TROO]0", "TROO$0", false},     {"TROO^0", "TROO^0", true},
        {"TROOA9", "TROOA9", true},      {"TROOA2A8", "TROOA2A8", false},
        {"TROOA1B", "TROOA1B", true},    {"TROO", "TROO", true},
        {"TROOA", "TROOA", true},        {"VILE[1", "VILE@1", false},
        {"SARGB4E6", "SARGB4E6", false}, {"BOSSA1B9", "BOSSA1B9", true},
    };
    std::string control = "[SPRITES]\n";
    names lumps = {"SS_START"}, refused;
    for (const auto& c : cases) {
        control += std::string(c.name) + "\n";
        lumps.push_back(c.name);
        if (c.refused) refused.push_back(sprite_warning(c.name));
    }
    lumps.push_back("SS_END");
    control += "MISSA0\n";
    control_dir d(control);
    for (const auto& c : cases) d.put(std::string("SPRITES/") + c.file + ".BMP", small_bmp());
    tav_run r = d.run();
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

    // Each refused name twice: in the compile, then in the merge.
    std::size_t merge_at = r.out.find("Patching ");
    ASSERT_NE(merge_at, std::string::npos) << r.out;
    names compile_warnings = warnings(r.out.substr(0, merge_at));
    // The warning of the missing picture stands where its line does, last; the
    // count of it ends the run.
    names want = refused;
    want.push_back(
        "Warning: sprite MISSA0: found neither SPRITES\\MISSA0.BMP nor SPRITES\\MISSA0.PNG; not "
        "made");
    EXPECT_EQ(compile_warnings, want) << r.out;
    names merge_warnings = refused;
    merge_warnings.push_back("Warning: 1 resources were not made; see above");
    EXPECT_EQ(warnings(r.out.substr(merge_at)), merge_warnings) << r.out;

    // Every sprite is imported all the same, and merged.
    EXPECT_EQ(names_of(d.wad()), lumps);
    EXPECT_EQ(names_of(parse_wad(read_file(d.t / "out.WAD"))), lumps);
}

// The merge: one warning for each lump it writes between the output's sprite
// markers, whichever input the lump came from; none for a lump it does not
// write there.
TEST(sprite_names, the_merge_warns_for_each_lump_it_writes_into_the_sprite_namespace) {
    struct {
        const char* what;
        names base, patch;
        std::vector<std::string> args;
        names warned;  // the names warned about, in order
        names out;
    } cases[] = {
        {"a base sprite kept",
         {"S_START", "TROOA1", "BADAO", "S_END"},
         {},
         {},
         {"BADAO"},
         {"S_START", "TROOA1", "BADAO", "S_END"}},
        {"a base sprite replaced by the patch's",
         {"S_START", "BADAO", "S_END"},
         {"SS_START", "BADAO", "SS_END"},
         {},
         {"BADAO"},
         {"S_START", "BADAO", "S_END"}},
        {"a base sprite replaced by a loose patch lump",
         {"S_START", "BADAO", "S_END"},
         {"BADAO"},
         {},
         {"BADAO"},
         {"S_START", "BADAO", "S_END"}},
        {"a new patch sprite, in either marker spelling",
         {"S_START", "TROOA1", "S_END"},
         {"SS_START", "NEWAO", "S_END", "S_START", "NEW2A9", "SS_END"},
         {},
         {"NEWAO", "NEW2A9"},
         {"S_START", "TROOA1", "NEWAO", "NEW2A9", "S_END"}},
        {"with /N both kept, the base's written",
         {"S_START", "BADAO", "S_END"},
         {"SS_START", "BADAO", "NEWAO", "SS_END"},
         {"/N"},
         {"BADAO", "NEWAO"},
         {"S_START", "BADAO", "NEWAO", "S_END"}},
        {"sprites not selected: the patch's are not written",
         {"S_START", "TROOA1", "S_END"},
         {"SS_START", "NEWAO", "SS_END"},
         {"-S"},
         {},
         {"S_START", "TROOA1", "S_END"}},
        {"a name written twice is warned about twice",
         {"S_START", "BADAO", "BADAO", "S_END"},
         {},
         {},
         {"BADAO", "BADAO"},
         {"S_START", "BADAO", "BADAO", "S_END"}},
        {"a sub-range inside the sprites is part of them",
         {"S_START", "S1_START", "BADAO", "S1_END", "S_END"},
         {},
         {},
         {"BADAO"},
         {"S_START", "BADAO", "S_END"}},
        {"no sprite namespace: flats, patches and other lumps",
         {"F_START", "FLATAO", "F_END", "P_START", "WALLAO", "P_END", "LOOSEAO"},
         {"HI_START", "HIGHAO", "HI_END"},
         {},
         {},
         {"LOOSEAO", "P_START", "WALLAO", "P_END", "F_START", "FLATAO", "F_END", "HI_START",
          "HIGHAO", "HI_END"}},
    };
    for (const auto& c : cases) {
        temp_dir t;
        auto wad = [](const names& list) {
            std::vector<lump> lumps;
            for (const std::string& n : list) {
                bool marker = n.ends_with("_START") || n.ends_with("_END");
                lumps.push_back({n, marker ? "" : "data of " + n});
            }
            return wad_bytes(lumps);
        };
        write_file(t / "base.wad", wad(c.base));
        write_file(t / "patch.wad", wad(c.patch));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"base.wad", "patch.wad", "out"});
        tav_run r = run_tav(t.path, args);
        ASSERT_EQ(r.exit_code, 0) << c.what << "\n" << r.out << r.err;
        names want;
        for (const std::string& n : c.warned) want.push_back(sprite_warning(n));
        EXPECT_EQ(warnings(r.out), want) << c.what << "\n" << r.out;
        EXPECT_EQ(names_of(parse_wad(read_file(t / "out.WAD"))), c.out) << c.what;
    }
}

// ---------------------------------------------------------------- in the
// engine

class engine_test : public testing::Test {
  protected:
    void SetUp() override {
        if (std::string missing = engine_missing(); !missing.empty())
            GTEST_SKIP() << "engine test skipped: " << missing << " is missing";
        if (!std::filesystem::exists(freedoom2))
            GTEST_SKIP() << "Freedoom test skipped: " << freedoom2 << " is missing";
    }
};

// A short demo of MAP01 on freedoom2.wad, known to the engine by the name
// doom2.wad, with `files` loaded by -file.
engine_run play(const temp_dir& t, const std::vector<std::filesystem::path>& files) {
    std::filesystem::create_directories(t / "game");
    std::filesystem::create_directories(t / "home");
    std::filesystem::path iwad = t / "game" / "doom2.wad";
    if (!std::filesystem::exists(iwad)) std::filesystem::create_symlink(freedoom2, iwad);
    // The engine loads the demo as a lump named after its file.
    write_file(t / "tavplay.lmp", demo_bytes(1, 1, 35));
    return play_demo(iwad, t / "home", (t / "tavplay.lmp").string(), 60, files);
}

std::string engine_output(const engine_run& r) {
    return "standard error:\n" + r.err + "\nstandard output:\n" + r.out;
}

TEST_F(engine_test, textures_left_out_are_absent_and_the_others_load) {
    temp_dir t;
    std::filesystem::create_directories(t / "PATCHES");
    write_file(t / "PATCHES/TAVPAT.BMP", small_bmp(64, 64));
    write_file(t / "t.res",
               "[TEXTURES]\n"
               "TAVGOOD 64 64\n*TAVPAT 0 0\n"
               "TAVNEG -5 128\n*TAVPAT 0 0\n"
               "TAVWIDE 100000 128\n*TAVPAT 0 0\n"
               "TAVHUGE 100000 70000\n*TAVPAT 0 0\n"
               "TAVABC 64 abc\n*TAVPAT 0 0\n"
               "TAVOFF 64 64\n*TAVPAT 40000 0\n*TAVPAT 0 0\n");
    tav_run r = run_tav(t.path, {freedoom2, "t.res", "out"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(warnings(r.out), with_count({size_warning("TAVNEG", "-5", "128"),
                                           size_warning("TAVWIDE", "100000", "128"),
                                           size_warning("TAVHUGE", "100000", "70000"),
                                           "Warning: texture TAVABC: abc is not a number; not made",
                                           offset_warning("TAVPAT", "TAVOFF", "40000", "0")}))
        << r.out;

    parsed_wad compiled = parse_wad(read_file(t / "t.WAD"));
    EXPECT_EQ(parse_pnames(required(compiled, "PNAMES")), names{"TAVPAT"});
    EXPECT_EQ(parse_textures(required(compiled, "TEXTURE1")),
              (std::vector<texture>{{"TAVGOOD", 64, 64, {{0, 0, 0, 1, 0}}},
                                    {"TAVOFF", 64, 64, {{0, 0, 0, 1, 0}}}}));
    // The merge puts them behind the IWAD's textures, on the new patch slot.
    parsed_wad out = parse_wad(read_file(t / "out.WAD"));
    names pnames = parse_pnames(required(out, "PNAMES"));
    auto slot = std::find(pnames.begin(), pnames.end(), "TAVPAT");
    ASSERT_NE(slot, pnames.end());
    int16_t tavpat = static_cast<int16_t>(slot - pnames.begin());
    std::vector<texture> ours;
    for (const texture& tex : parse_textures(required(out, "TEXTURE1")))
        if (tex.name.starts_with("TAV")) ours.push_back(tex);
    EXPECT_EQ(ours, (std::vector<texture>{{"TAVGOOD", 64, 64, {{0, 0, tavpat, 1, 0}}},
                                          {"TAVOFF", 64, 64, {{0, 0, tavpat, 1, 0}}}}));

    engine_run e = play(t, {t / "out.WAD"});
    EXPECT_NE(e.exit_code, 124) << "the engine did not end within its time";
    EXPECT_TRUE(e.timed_demo()) << engine_output(e);
    for (const char* error : {"Error", "not found", "Bad", ">64k"})
        EXPECT_FALSE(contains(e.err, error)) << error << "\n" << engine_output(e);
}

// The sprite names as Chocolate Doom takes them: a name the warning predicts
// it refuses stops it at start-up with the lump's number in its directory,
// the IWAD's lumps first; a good name plays.  With /1 the compiled WAD's
// sprite markers are the engine's S_START and S_END, so that the engine reads
// its sprites; the merged output holds every sprite of the game as well.
struct sprite_case {
    const char* name;
    const char* file;  // under SPRITES
    bool warned;
    bool engine_refuses;  // its first four characters are a sprite of the game
};

void PrintTo(const sprite_case& c, std::ostream* os) {
    *os << c.name;
}

class sprite_in_engine : public engine_test, public testing::WithParamInterface<sprite_case> {};

int index_of(const parsed_wad& w, const std::string& name) {
    for (std::size_t i = 0; i < w.entries.size(); ++i)
        if (w.entries[i].name == name) return static_cast<int>(i);
    return -1;
}

TEST_P(sprite_in_engine, the_engine_refuses_exactly_the_names_warned_about) {
    const sprite_case& c = GetParam();
    temp_dir t;
    std::filesystem::create_directories(t / "SPRITES");
    write_file(t / "SPRITES" / (std::string(c.file) + ".BMP"), small_bmp(16, 16));
    write_file(t / "s.res", std::string("[SPRITES]\n") + c.name + " 8 15\n");
    tav_run r = run_tav(t.path, {"/1", freedoom2, "s.res", "out"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    names want = c.warned ? names{sprite_warning(c.name), sprite_warning(c.name)} : names{};
    EXPECT_EQ(warnings(r.out), want) << r.out;

    const int base_lumps = static_cast<int>(parse_wad(read_file(freedoom2)).entries.size());
    for (const char* file : {"s.WAD", "out.WAD"}) {
        parsed_wad w = parse_wad(read_file(t / file));
        int at = index_of(w, c.name);
        ASSERT_GT(at, index_of(w, "S_START")) << file;
        ASSERT_LT(at, index_of(w, "S_END")) << file;
        // The compiled WAD alone hides the game's own sprites: only a name the
        // engine stops on tells something there.
        if (std::string(file) == "s.WAD" && !c.engine_refuses) continue;
        engine_run e = play(t, {t / file});
        EXPECT_NE(e.exit_code, 124) << file << ": the engine did not end within its time";
        std::string refusal =
            "R_InstallSpriteLump: Bad frame characters in lump " + std::to_string(base_lumps + at);
        if (c.engine_refuses) {
            EXPECT_TRUE(contains(e.err, refusal + "\n")) << file << "\n"
                                                         << refusal << "\n"
                                                         << engine_output(e);
            EXPECT_FALSE(e.timed_demo()) << file << "\n" << engine_output(e);
        } else {
            EXPECT_TRUE(e.timed_demo()) << file << "\n" << engine_output(e);
            EXPECT_FALSE(contains(e.err, "R_InstallSpriteLump")) << file << "\n"
                                                                 << engine_output(e);
        }
    }
}

// MEDI is the game's medikit, whose one frame is MEDIA0.
const sprite_case sprite_cases[] = {
    {"MEDIB0", "MEDIB0", false, false},      // a second frame
    {"MEDIB0C0", "MEDIB0C0", false, false},  // two frames in one picture
    {"MEDIAO", "MEDIAO", true, true},        // the letter O for the digit 0
    {"MEDI^0", "MEDI^0", true, true},        // the frame after ]
    {"MEDIA9", "MEDIA9", true, true},        // rotation 9
    {"MEDIB0C", "MEDIB0C", true, true},      // a second frame without its rotation
    {"TAVXAO", "TAVXAO", true, false},       // no sprite of the game: the engine ignores it
};

INSTANTIATE_TEST_SUITE_P(names, sprite_in_engine, testing::ValuesIn(sprite_cases),
                         [](const testing::TestParamInfo<sprite_case>& i) {
                             std::string n;
                             for (char ch : std::string(i.param.name))
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

}  // namespace
