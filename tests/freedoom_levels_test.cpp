// End-to-end tests on real data: every level of a Freedoom IWAD played for a
// moment in Chocolate Doom, which stops with an error on a level it cannot
// find or load (a missing lump, texture, flat or patch, a bad animation
// cycle).  The IWAD played is made by tav in one of two ways: merged with the
// other Freedoom IWAD as an IWAD, or extracted into a folder and compiled back
// as an IWAD from the control file the extraction wrote (FreeDM, the
// deathmatch IWAD, only so: it has no partner to merge with).
// Each level is a test case of its own, so that they run in parallel.  A
// process makes each IWAD once, on its first case of that game and source.
// ctest runs every case in a process of its own, so there each case makes its
// IWAD: a merge takes a tenth of a second and an extraction with its compile
// half a second, beside some three seconds of the engine's, and no case waits
// on files another one makes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/demo_file.h"
#include "support/run_engine.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;
namespace fs = std::filesystem;

enum class source { merged, compiled_back };

const char* label_of(source from) {
    return from == source::merged ? "merged" : "compiled_back";
}

struct game {
    const char* label;
    const char* iwad;   // the game's IWAD
    const char* other;  // the IWAD merged into it; none where no merge is played
    const char* link;   // the file name by which the engine knows the game
    const char* title;  // the name the engine gives the game
    int episodes;       // 1 for MAPxx levels
    int maps;           // per episode
};

const game games[] = {
    {"doom2", "/usr/share/games/doom/freedoom2.wad", "/usr/share/games/doom/freedoom1.wad",
     "doom2.wad", "Freedoom: Phase 2", 1, 32},
    {"doom1", "/usr/share/games/doom/freedoom1.wad", "/usr/share/games/doom/freedoom2.wad",
     "doom.wad", "Freedoom: Phase 1", 4, 9},
    {"freedm", "/usr/share/games/doom/freedm.wad", nullptr, "doom2.wad", "FreeDM", 1, 32},
};

struct level {
    source from;
    const game* g;
    int episode, map;

    std::string name() const {
        char n[16];
        if (g->episodes == 1)
            std::snprintf(n, sizeof n, "MAP%02d", map);
        else
            std::snprintf(n, sizeof n, "E%dM%d", episode, map);
        return n;
    }
};

void PrintTo(const level& l, std::ostream* os) {
    *os << label_of(l.from) << " " << l.g->label << " " << l.name();
}

std::vector<level> all_levels() {
    std::vector<level> levels;
    for (source from : {source::merged, source::compiled_back})
        for (const game& g : games) {
            if (from == source::merged && g.other == nullptr) continue;
            for (int e = 1; e <= g.episodes; ++e)
                for (int m = 1; m <= g.maps; ++m) levels.push_back({from, &g, e, m});
        }
    return levels;
}

// The control file an extraction of `iwad` writes: its name in capitals.
std::string control_file_of(const char* iwad) {
    std::string name = fs::path(iwad).stem().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name + ".RES";
}

// Makes in `work` the IWAD that `l` plays, from its source, and moves it to
// `iwad`, whose file name tells the engine the game.
void make_iwad(const level& l, const temp_dir& work, const fs::path& iwad) {
    const game& g = *l.g;
    fs::path made;
    if (l.from == source::merged) {
        tav_run merge = run_tav(work.path, {"/I", g.iwad, g.other, "out"});
        ASSERT_EQ(merge.exit_code, 0) << merge.out << merge.err;
        ASSERT_EQ(work.files(), std::set<std::string>{"out.WAD"});
        made = work / "out.WAD";
    } else {
        tav_run extract = run_tav(work.path, {"/D:x", g.iwad});
        ASSERT_EQ(extract.exit_code, 0) << extract.out << extract.err;
        std::string control = control_file_of(g.iwad);
        ASSERT_TRUE(fs::exists(work / "x" / control)) << extract.out;
        tav_run compile = run_tav(work.path, {"/I", "x/" + control});
        ASSERT_EQ(compile.exit_code, 0) << compile.out << compile.err;
        made = work / "x" / (control.substr(0, control.size() - 4) + ".WAD");
        ASSERT_TRUE(fs::exists(made)) << compile.out;
    }
    fs::create_directories(iwad.parent_path());
    fs::rename(made, iwad);
}

// What the engine prints when it cannot load a level or its resources.
const char* const engine_errors[] = {"Error", "not found", "Bad", "bad cycle"};

class freedoom_level : public testing::TestWithParam<level> {
  protected:
    // The IWADs made in this process, kept until its last case of the suite.
    static void SetUpTestSuite() { made = std::make_unique<temp_dir>(); }
    static void TearDownTestSuite() { made.reset(); }
    static inline std::unique_ptr<temp_dir> made;

    void SetUp() override {
        if (std::string missing = engine_missing(); !missing.empty())
            GTEST_SKIP() << "engine test skipped: " << missing << " is missing";
        const level& l = GetParam();
        for (const char* needed : {l.g->iwad, l.g->other})
            if (needed != nullptr && !fs::exists(needed))
                GTEST_SKIP() << "Freedoom test skipped: " << needed << " is missing";
        // A directory each, since the engine knows the game by the file name.
        iwad = *made / (std::string(label_of(l.from)) + "_" + l.g->label) / l.g->link;
        if (fs::exists(iwad)) return;
        temp_dir work;  // with the extracted files, some 60 MB a game
        ASSERT_NO_FATAL_FAILURE(make_iwad(l, work, iwad));
    }

    fs::path iwad;  // the IWAD the case plays
};

TEST_P(freedoom_level, plays_in_the_engine) {
    const level& l = GetParam();
    temp_dir dir;
    fs::create_directory(dir / "home");
    // The engine loads the demo file as a lump named after the file, which
    // would hide a level lump of the same name: so not E1M1.lmp.
    fs::path demo = dir / "tavplay.lmp";
    write_file(demo, demo_bytes(l.episode, l.map, 35));
    engine_run r = play_demo(iwad, dir / "home", demo.string(), 60);
    std::string output = "standard error:\n" + r.err + "\nstandard output:\n" + r.out;
    EXPECT_NE(r.exit_code, 124) << "the engine did not end within its time";
    EXPECT_TRUE(r.timed_demo()) << output;
    for (const char* error : engine_errors)
        EXPECT_FALSE(contains(r.out, error) || contains(r.err, error)) << error << "\n" << output;
    EXPECT_TRUE(contains(r.out, l.g->title)) << output;
}

INSTANTIATE_TEST_SUITE_P(levels, freedoom_level, testing::ValuesIn(all_levels()),
                         [](const testing::TestParamInfo<level>& l) {
                             return std::string(label_of(l.param.from)) + "_" + l.param.g->label +
                                    "_" + l.param.name();
                         });

}  // namespace
