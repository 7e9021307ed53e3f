// End-to-end tests of what the engines refuse to load: texture sizes and
// patch offsets that TEXTURE1's signed 16-bit fields cannot hold (or that
// are no numbers at all).  The compile leaves such a texture out and warns.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
        EXPECT_EQ(warnings(r.out), c.warned) << c.what << "\n" << r.out;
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

// ---------------------------------------------------------------- in the engine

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
    EXPECT_EQ(warnings(r.out),
              (names{size_warning("TAVNEG", "-5", "128"), size_warning("TAVWIDE", "100000", "128"),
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

}  // namespace
