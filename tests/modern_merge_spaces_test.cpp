// End-to-end: the namespace layouts of tools/make_modern_wads (Boom colour
// maps in C_START, HI_/TX_/A_/VX_ ranges, two flat blocks, a DS_START block)
// merged into a small DOOM II base and into freedoom2.wad, plainly and as an
// IWAD.  Every namespace, lump and level an engine resolves from the base and
// then the patch is what it resolves from the output; dsda-doom plays the
// freedoom2 outputs as IWADs without a broken picture.
#include <gtest/gtest.h>

#include <filesystem>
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
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;

const char* const freedoom2 = freedoom2_iwad;

// A small DOOM II base: the graphics that HI_START lumps are named after, a
// lump of no class, two rooms, and one block of each vanilla namespace.
std::vector<lump> namespace_base() {
    auto stripes = [](int x, int) { return x % 8 < 4 ? 96 : 100; };
    std::vector<texture> defs = {{"AASHITTY", 64, 64, {{0, 0, 0, 1, 0}}},
                                 {"STARTAN3", 64, 128, {{0, 0, 0, 1, 0}}}};
    std::vector<lump> l = {{"PLAYPAL", std::string(768, '\1')},
                           {"COLORMAP", std::string(8704, '\2')},
                           {"TAVBASE", "a lump of no class"},
                           {"STBAR", picture_bytes(320, 32, 0, 0, stripes)}};
    for (const char* level : {"MAP01", "MAP11"}) {
        std::vector<lump> room =
            room_level(level, 512, "STARTAN3", "FLOOR4_8", {{256, 256, 90, 1}});
        l.insert(l.end(), room.begin(), room.end());
    }
    l.insert(l.end(), {{"PNAMES", pnames_bytes({"WALL00"})},
                       {"TEXTURE1", texture_bytes(defs)},
                       {"S_START", ""},
                       {"TROOA1", picture_bytes(16, 16, 8, 16, stripes)},
                       {"S_END", ""},
                       {"P_START", ""},
                       {"WALL00", picture_bytes(64, 128, 0, 0, stripes)},
                       {"P_END", ""},
                       {"F_START", ""},
                       {"FLOOR4_8", flat_bytes(80, 88)},
                       {"F_SKY1", flat_bytes(200, 200)},
                       {"F_END", ""}});
    return l;
}

const char* const layouts[] = {"boom_colormaps.wad", "hires_ranges.wad", "two_flat_blocks.wad",
                               "ds_block.wad"};

using space_case = modern_case;
using merged = modern_merged;

void merge_layout(const space_case& c, merged& m) {
    merge_modern_layout(c, namespace_base(), m);
}

std::vector<space_case> space_cases() {
    return modern_cases({std::begin(layouts), std::end(layouts)});
}

using modern_merge_spaces = modern_merge_test;

TEST_P(modern_merge_spaces, the_output_resolves_as_the_base_then_the_patch) {
    merged m;
    ASSERT_NO_FATAL_FAILURE(merge_layout(GetParam(), m));
    ASSERT_EQ(m.run.exit_code, 0) << m.run.out << m.run.err;
    EXPECT_EQ(m.dir.files(), m.files_after());
    EXPECT_EQ(parse_wad(read_file(m.out)).ident, GetParam().iwad ? "IWAD" : "PWAD");

    engine_view want = view_of_files({m.base, m.patch}, texture_lists::united);
    engine_view got = view_of_files({m.out});
    // The merge writes a placeholder of its own as texture 0, which no
    // engine draws.
    EXPECT_EQ(first_difference(want, got, {{}, {"AASHITTY"}}), "") << m.run.out << m.run.err;
    // Each namespace of the patch is in the output once, with all its names.
    engine_view patch = view_of_files({m.patch});
    for (const auto& [prefix, lumps] : patch.namespaces) {
        ASSERT_TRUE(got.namespaces.contains(prefix)) << prefix;
        for (const auto& [name, data] : lumps)
            EXPECT_TRUE(got.namespaces.at(prefix).contains(name)) << prefix << " " << name;
    }
    // With /C, which leaves out the lumps of no class, none of the patch's
    // is left out: each lies in a namespace or a level.
    tav_run only = run_tav(m.dir.path, {"/C", m.base.string(), GetParam().layout, "classes"});
    ASSERT_EQ(only.exit_code, 0) << only.out << only.err;
    std::string stem = GetParam().layout;
    stem = stem.substr(0, stem.find('.'));
    std::size_t warned = 0;
    for (std::size_t at = 0; (at = only.out.find("belong to no class", at)) != std::string::npos;
         ++at) {
        std::size_t line = only.out.rfind('\n', at);
        std::string text = only.out.substr(line == std::string::npos ? 0 : line + 1, at - line);
        EXPECT_FALSE(contains(text, stem)) << only.out;
        ++warned;
    }
    // The small base's own lump of no class is reported: the warning is there to be seen.
    if (!GetParam().freedoom) {
        EXPECT_EQ(warned, 1u) << only.out;
    }
    EXPECT_TRUE(std::filesystem::exists(m.dir / "classes.WAD"));
}

INSTANTIATE_TEST_SUITE_P(layouts, modern_merge_spaces, testing::ValuesIn(space_cases()),
                         modern_case_name);

// The freedoom2 outputs as IWADs in dsda-doom: the first level plays (the
// patch's room where the layout has one), with no picture or texture the
// engine cannot read.
class modern_merge_spaces_in_dsda : public testing::TestWithParam<const char*> {};

TEST_P(modern_merge_spaces_in_dsda, the_freedoom2_output_as_iwad_plays) {
    if (std::string missing = dsda_missing(); !missing.empty())
        GTEST_SKIP() << "engine test skipped: " << missing << " is missing";
    if (!std::filesystem::exists(freedoom2)) GTEST_SKIP() << freedoom2 << " is missing";
    merged m;
    ASSERT_NO_FATAL_FAILURE(merge_layout({GetParam(), true, true}, m));
    ASSERT_EQ(m.run.exit_code, 0) << m.run.out << m.run.err;
    std::filesystem::create_directory(m.dir / "home");
    write_file(m.dir / "demo.lmp", demo_bytes(1, 1, 200));
    dsda_run r = play_dsda(m.out, {}, m.dir / "demo.lmp", m.dir / "home");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(r.timed_demo()) << r.out << r.err;
    bool own_level = view_of_files({m.patch}).levels.contains("MAP01");
    EXPECT_EQ(contains(r.out, "P_LoadNodes: trivial map"), own_level) << r.out;
    for (const char* warning : {"unknown texture", "Unknown patch", "not found", "bad cycle"})
        EXPECT_FALSE(contains(r.out + r.err, warning)) << warning << "\n" << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(layouts, modern_merge_spaces_in_dsda, testing::ValuesIn(layouts),
                         [](const testing::TestParamInfo<const char*>& run) {
                             std::string n = run.param;
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
