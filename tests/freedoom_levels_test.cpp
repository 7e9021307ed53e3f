// End-to-end tests on real data: each Freedoom IWAD merged with the other as
// an IWAD, then every level of the base's game played for a moment in
// Chocolate Doom, which stops with an error on a level it cannot find or
// load (a missing lump, texture, flat or patch, a bad animation cycle).
// Each level is a test case of its own, so that they run in parallel; the
// merge takes a fraction of a second, so each case merges on its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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

struct game {
    const char* label;
    const char* base;   // the IWAD merged into
    const char* other;  // the IWAD merged in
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
};

struct level {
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
    *os << l.g->label << " " << l.name();
}

std::vector<level> all_levels() {
    std::vector<level> levels;
    for (const game& g : games)
        for (int e = 1; e <= g.episodes; ++e)
            for (int m = 1; m <= g.maps; ++m) levels.push_back({&g, e, m});
    return levels;
}

// What the engine prints when it cannot load a level or its resources.
const char* const engine_errors[] = {"Error", "not found", "Bad", "bad cycle"};

class freedoom_level : public testing::TestWithParam<level> {
  protected:
    void SetUp() override {
        if (std::string missing = engine_missing(); !missing.empty())
            GTEST_SKIP() << "engine test skipped: " << missing << " is missing";
        for (const char* iwad : {GetParam().g->base, GetParam().g->other})
            if (!std::filesystem::exists(iwad))
                GTEST_SKIP() << "Freedoom test skipped: " << iwad << " is missing";
    }
};

TEST_P(freedoom_level, plays_in_the_engine_from_the_merged_iwads) {
    const game& g = *GetParam().g;
    temp_dir dir;
    tav_run merge = run_tav(dir.path, {"/I", g.base, g.other, "out"});
    ASSERT_EQ(merge.exit_code, 0) << merge.out << merge.err;
    ASSERT_EQ(dir.files(), std::set<std::string>{"out.WAD"});
    std::filesystem::create_directory(dir / "game");
    std::filesystem::create_directory(dir / "home");
    std::filesystem::path iwad = dir / "game" / g.link;
    std::filesystem::rename(dir / "out.WAD", iwad);

    // The engine loads the demo file as a lump named after the file, which
    // would hide a level lump of the same name: so not E1M1.lmp.
    std::filesystem::path demo = dir / "tavplay.lmp";
    write_file(demo, demo_bytes(GetParam().episode, GetParam().map, 35));
    engine_run r = play_demo(iwad, dir / "home", demo.string(), 60);
    std::string output = "standard error:\n" + r.err + "\nstandard output:\n" + r.out;
    EXPECT_NE(r.exit_code, 124) << "the engine did not end within its time";
    EXPECT_TRUE(r.timed_demo()) << output;
    for (const char* error : engine_errors)
        EXPECT_FALSE(contains(r.out, error) || contains(r.err, error)) << error << "\n" << output;
    EXPECT_TRUE(contains(r.out, g.title)) << output;
}

INSTANTIATE_TEST_SUITE_P(levels, freedoom_level, testing::ValuesIn(all_levels()),
                         [](const testing::TestParamInfo<level>& l) {
                             return std::string(l.param.g->label) + "_" + l.param.name();
                         });

}  // namespace
