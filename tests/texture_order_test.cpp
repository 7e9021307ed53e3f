// End-to-end: the merged TEXTURE1 keeps the order of both files, so that
// every animation range, the vanilla engine's built-in ones and a Boom
// ANIMATED lump's alike, holds the same frames in the output as an engine
// finds in the base and then the patch.  A list sorted by name would break
// them: a new name sorts into a range, and the Boom range TAVW8..TAVW11 does
// not sort by name at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/doom_lumps.h"
#include "support/engine_view.h"
#include "support/run_process.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;

const char* const freedoom1 = "/usr/share/games/doom/freedoom1.wad";
const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";

std::string stripes(int width, int height) {
    return picture_bytes(width, height, 0, 0, [](int x, int) { return x % 8 < 4 ? 96 : 100; });
}

// Two vanilla ranges, not in name order, and a wall between them.
std::vector<lump> small_base() {
    std::vector<texture> defs = {{"AASHITTY", 64, 64, {{0, 0, 0, 1, 0}}}};
    for (const char* name : {"SLADRIP1", "SLADRIP2", "SLADRIP3", "STARTAN3", "BLODGR1", "BLODGR2",
                             "BLODGR3", "BLODGR4"})
        defs.push_back({name, 64, 128, {{0, 0, 0, 1, 0}}});
    return {{"PNAMES", pnames_bytes({"WALL00"})},
            {"TEXTURE1", texture_bytes(defs)},
            {"P_START", ""},
            {"WALL00", stripes(64, 128)},
            {"P_END", ""}};
}

// New names that sort into both ranges, and one frame of a range replaced.
std::vector<lump> small_patch() {
    std::vector<texture> defs;
    for (const char* name : {"BLODGR2A", "BLODGR3", "SLADRIP2B", "AAAWALL"})
        defs.push_back({name, 32, 64, {{8, 0, 0, 1, 0}}});
    return {{"PNAMES", pnames_bytes({"NEWP"})},
            {"TEXTURE1", texture_bytes(defs)},
            {"P_START", ""},
            {"NEWP", stripes(32, 64)},
            {"P_END", ""}};
}

struct order_case {
    const char* what;
    const char* base;   // a path, or empty for the small base
    const char* patch;  // a path, a file of make_modern_wads, or empty for the small patch
    std::vector<std::pair<std::string, std::string>> frames;  // cycles the output must hold
};

void PrintTo(const order_case& c, std::ostream* os) {
    *os << c.what;
}

const order_case order_cases[] = {
    {"new names that sort into the vanilla ranges of a small base",
     "",
     "",
     {{"texture cycle BLODGR1..BLODGR4", "BLODGR1 BLODGR2 BLODGR3 BLODGR4"},
      {"texture cycle SLADRIP1..SLADRIP3", "SLADRIP1 SLADRIP2 SLADRIP3"}}},
    {"a Boom range into a small base",
     "",
     "boom_animated.wad",
     {{"texture cycle TAVW8..TAVW11", "TAVW8 TAVW9 TAVW10 TAVW11"},
      {"texture cycle BLODGR1..BLODGR4", "BLODGR1 BLODGR2 BLODGR3 BLODGR4"}}},
    {"a Boom range into freedoom2.wad",
     freedoom2,
     "boom_animated.wad",
     {{"texture cycle TAVW8..TAVW11", "TAVW8 TAVW9 TAVW10 TAVW11"}}},
    {"freedoom1.wad into freedoom2.wad",
     freedoom2,
     freedoom1,
     {{"texture cycle BLODGR1..BLODGR4", "BLODGR1 BLODGR2 BLODGR3 BLODGR4"},
      {"texture cycle DBRAIN1..DBRAIN4", "DBRAIN1 DBRAIN2 DBRAIN3 DBRAIN4"},
      {"flat cycle NUKAGE1..NUKAGE3", "NUKAGE1 NUKAGE2 NUKAGE3"}}},
};

class texture_order : public testing::TestWithParam<order_case> {};

TEST_P(texture_order, animation_ranges_and_definitions_are_those_of_the_base_then_the_patch) {
    const order_case& c = GetParam();
    for (const char* input : {c.base, c.patch})
        if (input[0] == '/' && !std::filesystem::exists(input))
            GTEST_SKIP() << input << " is missing";
    temp_dir dir;
    std::filesystem::path base = c.base, patch = c.patch;
    if (base.empty()) {
        base = dir / "base.wad";
        write_file(base, wad_bytes(small_base()));
    }
    if (patch.empty()) {
        patch = dir / "patch.wad";
        write_file(patch, wad_bytes(small_patch()));
    } else if (!patch.is_absolute()) {
        process_run made = run_process({}, {TAV_MAKE_MODERN_WADS, dir.path.string()}, [] {});
        ASSERT_EQ(made.exit_code, 0) << made.err;
        patch = dir / patch;
    }
    std::set<std::string> files = dir.files();
    tav_run run = run_tav(dir.path, {base.string(), patch.string(), "out"});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    files.insert("out.WAD");
    EXPECT_EQ(dir.files(), files);

    engine_view want = view_of_files({base, patch}, texture_lists::united);
    engine_view got = view_of_files({dir / "out.WAD"});

    // The base's order, a patch definition in the place of the base's of its
    // name, then the patch's new ones; the merge's own placeholder first.
    std::vector<std::string> order = {"AASHITTY"};
    for (const std::string& name : want.texture_order)
        if (name != "AASHITTY") order.push_back(name);
    EXPECT_EQ(got.texture_order, order);
    want.textures.erase("AASHITTY");
    got.textures.erase("AASHITTY");
    for (const auto& [name, texture] : want.textures) {
        auto it = got.textures.find(name);
        ASSERT_NE(it, got.textures.end()) << name;
        EXPECT_TRUE(it->second == texture) << name;
    }
    EXPECT_EQ(got.textures.size(), want.textures.size());

    EXPECT_EQ(got.cycles, want.cycles);
    for (const auto& [cycle, frames] : c.frames) {
        auto it = got.cycles.find(cycle);
        ASSERT_NE(it, got.cycles.end()) << cycle;
        EXPECT_EQ(it->second, frames) << cycle;
    }
    for (const auto& [cycle, frames] : got.cycles)
        EXPECT_FALSE(frames.starts_with("stops the engine")) << cycle << ": " << frames;
}

INSTANTIATE_TEST_SUITE_P(merges, texture_order, testing::ValuesIn(order_cases));

}  // namespace
