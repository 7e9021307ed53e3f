// End-to-end: the level layouts of tools/make_modern_wads (UDMF, Hexen
// format, GL nodes, E1M1 beside MAP11) merged into a small DOOM II base and
// into freedoom2.wad, plainly and as an IWAD.  Every level an engine finds
// in the base and then the patch, with all its lumps and GL nodes, is the
// level it finds in the output; zdbsp builds the output's levels as the
// patch's; /Z1 renames GL nodes with their level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/demo_file.h"
#include "support/doom_lumps.h"
#include "support/engine_view.h"
#include "support/modern_merge.h"
#include "support/run_dsda.h"
#include "support/run_process.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;

const char* const freedoom2 = freedoom2_iwad;

// A DOOM II base of two rooms, MAP01 and MAP11.
std::vector<lump> level_base() {
    std::vector<lump> l;
    for (const char* level : {"MAP01", "MAP11"}) {
        std::vector<lump> room =
            room_level(level, 512, "STARTAN3", "FLOOR4_8", {{256, 256, 90, 1}});
        l.insert(l.end(), room.begin(), room.end());
    }
    return l;
}

using level_case = modern_case;
using merged = modern_merged;

void merge_layout(const level_case& c, merged& m, const std::vector<std::string>& options = {}) {
    merge_modern_layout(c, level_base(), m, options);
}

std::set<std::string> level_names(const engine_view& v) {
    std::set<std::string> names;
    for (const auto& [name, lumps] : v.levels) names.insert(name);
    return names;
}

// Each level with the names of its lumps, one a line.
std::string level_listing(const std::map<std::string, std::vector<named_data>>& levels) {
    std::string out;
    for (const auto& [name, lumps] : levels) {
        out += name + ":";
        for (const named_data& l : lumps) out += " " + l.name;
        out += "\n";
    }
    return out;
}

std::vector<level_case> level_cases() {
    return modern_cases(
        {"udmf_levels.wad", "hexen_level.wad", "gl_nodes.wad", "e1m1_and_map11.wad"});
}

using modern_merge_levels = modern_merge_test;

TEST_P(modern_merge_levels, every_level_resolves_as_from_the_base_then_the_patch) {
    merged m;
    ASSERT_NO_FATAL_FAILURE(merge_layout(GetParam(), m));
    ASSERT_EQ(m.run.exit_code, 0) << m.run.out << m.run.err;
    EXPECT_EQ(m.dir.files(), m.files_after());

    engine_view want = view_of_files({m.base, m.patch});
    engine_view got = view_of_files({m.out});
    EXPECT_EQ(level_names(got), level_names(want)) << level_listing(got.levels);
    view_scope levels;
    levels.only = level_names(want);
    EXPECT_EQ(first_difference(want, got, levels), "") << level_listing(got.levels);
    // The summary counts levels, whatever their number of lumps.
    EXPECT_NE(m.run.out.find("Merged " + std::to_string(want.levels.size()) + " LEVELS "),
              std::string::npos)
        << m.run.out;
}

INSTANTIATE_TEST_SUITE_P(layouts, modern_merge_levels, testing::ValuesIn(level_cases()),
                         modern_case_name);

// The node builder makes of the output's UDMF and Hexen-format levels what it
// makes of the patch's.
TEST(modern_merge_levels_in_zdbsp, output_levels_build_as_the_patch_levels_do) {
    if (access(zdbsp_path, X_OK) != 0) GTEST_SKIP() << zdbsp_path << " is missing";
    for (const char* layout : {"udmf_levels.wad", "hexen_level.wad"}) {
        merged m;
        ASSERT_NO_FATAL_FAILURE(merge_layout({layout, false, false}, m));
        ASSERT_EQ(m.run.exit_code, 0) << layout << "\n" << m.run.out << m.run.err;
        process_run from_patch = build_nodes(m.patch, m.dir / "patch_built.wad");
        process_run from_out = build_nodes(m.out, m.dir / "out_built.wad");
        ASSERT_EQ(from_patch.exit_code, 0) << from_patch.out << from_patch.err;
        ASSERT_EQ(from_out.exit_code, 0) << layout << "\n" << from_out.out << from_out.err;
        view_scope levels;
        levels.only = level_names(view_of_files({m.patch}));
        EXPECT_EQ(first_difference(view_of_files({m.dir / "patch_built.wad"}),
                                   view_of_files({m.dir / "out_built.wad"}), levels),
                  "")
            << layout;
    }
}

// A patch holding E1M1 beside MAP11, merged into freedoom2.wad as an IWAD:
// the DOOM II output still has its MAP11 (the patch's), which dsda-doom plays,
// as it plays the base's MAP01.
TEST(modern_merge_levels_in_dsda, a_doom2_output_keeps_map11_beside_e1m1) {
    if (std::string missing = dsda_missing(); !missing.empty())
        GTEST_SKIP() << "engine test skipped: " << missing << " is missing";
    if (!std::filesystem::exists(freedoom2)) GTEST_SKIP() << freedoom2 << " is missing";
    merged m;
    ASSERT_NO_FATAL_FAILURE(merge_layout({"e1m1_and_map11.wad", true, true}, m));
    ASSERT_EQ(m.run.exit_code, 0) << m.run.out << m.run.err;
    for (int map : {11, 1}) {
        std::filesystem::path demo = m.dir / ("map" + std::to_string(map) + ".lmp");
        write_file(demo, demo_bytes(1, map, 35));
        std::filesystem::path home = m.dir / ("home" + std::to_string(map));
        std::filesystem::create_directories(home);
        dsda_run r = play_dsda(m.out, {}, demo, home);
        EXPECT_EQ(r.exit_code, 0) << map << "\n" << r.out << r.err;
        EXPECT_TRUE(r.timed_demo()) << map << "\n" << r.out << r.err;
    }
}

// With /Z1 the base's levels come first and the patch's MAP01 becomes MAP03
// after the base's MAP01 and MAP11: its GL nodes are renamed with it.
TEST(modern_merge_levels_renamed, gl_nodes_are_renamed_with_their_level) {
    merged m;
    ASSERT_NO_FATAL_FAILURE(merge_layout({"gl_nodes.wad", false, false}, m, {"/Z1"}));
    ASSERT_EQ(m.run.exit_code, 0) << m.run.out << m.run.err;
    engine_view patch = view_of_files({m.patch});
    engine_view base = view_of_files({m.base});
    engine_view out = view_of_files({m.out});
    std::vector<named_data> want = patch.levels.at("MAP01");
    for (named_data& l : want) {
        if (l.name == "MAP01") l.name = "MAP03";
        if (l.name == "GL_MAP01") l.name = "GL_MAP03";
    }
    std::map<std::string, std::vector<named_data>> levels = {
        {"MAP01", base.levels.at("MAP01")}, {"MAP02", base.levels.at("MAP11")}, {"MAP03", want}};
    levels["MAP02"].front().name = "MAP02";
    EXPECT_TRUE(out.levels == levels) << level_listing(out.levels);
    EXPECT_NE(m.run.out.find("Merged 3 LEVELS "), std::string::npos) << m.run.out;
}

}  // namespace
