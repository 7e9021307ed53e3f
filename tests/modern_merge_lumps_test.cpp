// End-to-end: the layouts of tools/make_modern_wads whose lumps lie outside
// the levels and namespaces (Boom ANIMATED and SWITCHES, MBF21 DEHACKED with
// UMAPINFO, PNG, OGG and MIDI lumps under the game's names) merged into a
// small base with lumps of no class of its own and into freedoom2.wad,
// plainly and as an IWAD.  An engine finds each such lump in the output as it
// finds it in the base and then the patch: each name's last lump, and every
// lump of the names whose readers take them all, in load order.  /N and /C
// narrow that as they say; dsda-doom applies both DEHACKED lumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/demo_file.h"
#include "support/doom_lumps.h"
#include "support/engine_view.h"
#include "support/modern_merge.h"
#include "support/run_dsda.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;

// A DOOM II base with a DEHACKED and a lump of no class, the game lumps the
// layouts replace, and what the layouts' levels use.
std::vector<lump> small_base() {
    auto stripes = [](int x, int) { return x % 8 < 4 ? 96 : 100; };
    std::vector<lump> l = {
        {"PLAYPAL", std::string(768, '\1')},
        {"DEHACKED", "Patch File for DeHackEd v3.0\n\nMisc 0\nInitial Bullets = 60\n"},
        {"TAVBASE", "a lump of no class"},
        {"TITLEPIC", picture_bytes(320, 200, 0, 0, stripes)},
        {"D_RUNNIN", "MUS\x1a base music"}};
    for (const char* level : {"MAP01", "MAP11"}) {
        std::vector<lump> room =
            room_level(level, 512, "STARTAN3", "FLOOR4_8", {{256, 256, 90, 1}});
        l.insert(l.end(), room.begin(), room.end());
    }
    l.insert(l.end(), {{"PNAMES", pnames_bytes({"WALL00"})},
                       {"TEXTURE1", texture_bytes({{"AASHITTY", 64, 64, {{0, 0, 0, 1, 0}}},
                                                   {"STARTAN3", 64, 128, {{0, 0, 0, 1, 0}}}})},
                       {"P_START", ""},
                       {"WALL00", picture_bytes(64, 128, 0, 0, stripes)},
                       {"P_END", ""},
                       {"F_START", ""},
                       {"FLOOR4_8", flat_bytes(80, 88)},
                       {"F_END", ""}});
    return l;
}

// What an engine reads outside the levels and namespaces; the texture lumps
// are the merge's own, united.
struct loose_view {
    std::map<std::string, std::string> lumps;
    std::map<std::string, std::vector<std::string>> cumulative;
};

loose_view loose_of(const std::vector<std::filesystem::path>& files) {
    engine_view v = view_of_files(files);
    for (const char* n : {"TEXTURE1", "TEXTURE2", "PNAMES"}) v.lumps.erase(n);
    return {v.lumps, v.cumulative};
}

// The names on which two maps differ, one a line.
template <class Map>
std::string differing(const Map& want, const Map& got) {
    std::string out;
    for (const auto& [name, value] : want)
        if (!got.contains(name) || got.at(name) != value) out += name + "\n";
    for (const auto& [name, value] : got)
        if (!want.contains(name)) out += name + " (one too many)\n";
    return out;
}

using modern_merge_lumps = modern_merge_test;

TEST_P(modern_merge_lumps, every_loose_lump_resolves_as_from_the_base_then_the_patch) {
    modern_merged m;
    ASSERT_NO_FATAL_FAILURE(merge_modern_layout(GetParam(), small_base(), m));
    ASSERT_EQ(m.run.exit_code, 0) << m.run.out << m.run.err;
    EXPECT_EQ(m.dir.files(), m.files_after());
    EXPECT_FALSE(contains(m.run.out, "belong to no class")) << m.run.out;

    loose_view want = loose_of({m.base, m.patch});
    loose_view got = loose_of({m.out});
    // Both inputs hold a DEHACKED (Freedoom's own, or the small base's).
    if (std::string(GetParam().layout) == "mbf21_dehacked.wad") {
        ASSERT_EQ(want.cumulative["DEHACKED"].size(), 2u);
    }
    EXPECT_EQ(differing(want.lumps, got.lumps), "");
    EXPECT_EQ(differing(want.cumulative, got.cumulative), "");
}

INSTANTIATE_TEST_SUITE_P(layouts, modern_merge_lumps,
                         testing::ValuesIn(modern_cases({"boom_animated.wad", "mbf21_dehacked.wad",
                                                         "modern_formats.wad"})),
                         modern_case_name);

// /N leaves out the patch's lumps of names the base has; /C every lump of no
// class, and says which.
TEST(modern_merge_lumps_options, n_keeps_the_bases_of_a_name_and_c_keeps_the_classes_alone) {
    const std::string dehacked_b = small_base()[1].data;
    struct {
        const char* option;
        std::vector<std::string> dehacked_from;  // "b" for the base's, "p" the patch's
        bool umapinfo, tavbase;
        bool warned;
    } cases[] = {
        {"/K", {"b", "p"}, true, true, false},
        {"/N", {"b"}, true, true, false},
        {"/C", {}, false, false, true},
    };
    for (const auto& c : cases) {
        modern_merged m;
        ASSERT_NO_FATAL_FAILURE(
            merge_modern_layout({"mbf21_dehacked.wad", false, false}, small_base(), m, {c.option}));
        ASSERT_EQ(m.run.exit_code, 0) << c.option << "\n" << m.run.out << m.run.err;
        parsed_wad patch = parse_wad(read_file(m.patch));
        parsed_wad out = parse_wad(read_file(m.out));
        std::vector<std::string> dehacked;
        for (const entry& e : out.entries)
            if (e.name == "DEHACKED")
                dehacked.push_back(e.data == dehacked_b                            ? "b"
                                   : e.data == find_entry(patch, "DEHACKED")->data ? "p"
                                                                                   : "?");
        EXPECT_EQ(dehacked, c.dehacked_from) << c.option;
        EXPECT_EQ(find_entry(out, "UMAPINFO") != nullptr, c.umapinfo) << c.option;
        EXPECT_EQ(find_entry(out, "TAVBASE") != nullptr, c.tavbase) << c.option;
        // The base is named by the path it was given, with the extension .WAD.
        std::string warnings = "Warning: 2 lumps of " + (m.dir / "base.WAD").string() +
                               " belong to no class and were left out: DEHACKED, TAVBASE\n"
                               "Warning: 2 lumps of mbf21_dehacked.WAD belong to no class and "
                               "were left out: DEHACKED, UMAPINFO\n";
        EXPECT_EQ(contains(m.run.out, "Warning"), c.warned) << c.option << "\n" << m.run.out;
        if (c.warned) {
            EXPECT_TRUE(contains(m.run.out, warnings)) << m.run.out;
        }
    }
}

// The Boom and MBF21 outputs as IWADs in dsda-doom.  The Boom one holds
// ANIMATED and SWITCHES with a range that does not sort by name: the engine
// reads them without a bad cycle.  In the MBF21 one Freedoom's DEHACKED and the
// patch's are both read, and a demo that flips the exit switch of each level
// goes from MAP01 to MAP04 as UMAPINFO says, with DEHACKED's imp that is no kill.
TEST(modern_merge_lumps_in_dsda, the_boom_and_mbf21_outputs_play_with_their_lumps_in_effect) {
    if (std::string missing = dsda_missing(); !missing.empty())
        GTEST_SKIP() << "engine test skipped: " << missing << " is missing";
    if (!std::filesystem::exists(freedoom2_iwad)) GTEST_SKIP() << freedoom2_iwad << " is missing";
    struct {
        const char* layout;
        int use_every;  // 0: the player stands still
        std::size_t deh_lumps;
        std::vector<std::string> completed;
    } cases[] = {
        {"boom_animated.wad", 0, 1, {}},
        {"mbf21_dehacked.wad", 20, 2, {"MAP01 K: 0/0", "MAP04 K: 0/0"}},
    };
    for (const auto& c : cases) {
        modern_merged m;
        ASSERT_NO_FATAL_FAILURE(merge_modern_layout({c.layout, true, true}, {}, m));
        ASSERT_EQ(m.run.exit_code, 0) << m.run.out << m.run.err;
        std::filesystem::create_directory(m.dir / "home");
        write_file(m.dir / "demo.lmp", demo_bytes(1, 1, 400, c.use_every));
        dsda_run r = play_dsda(m.out, {}, m.dir / "demo.lmp", m.dir / "home", {"-levelstat"});
        EXPECT_EQ(r.exit_code, 0) << c.layout << "\n" << r.out << r.err;
        EXPECT_TRUE(r.timed_demo()) << c.layout << "\n" << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "P_LoadNodes: trivial map")) << c.layout << "\n" << r.out;
        std::size_t deh = 0;
        for (std::size_t at = 0;
             (at = r.out.find("Loading DEH lump from ", at)) != std::string::npos; ++at)
            ++deh;
        EXPECT_EQ(deh, c.deh_lumps) << c.layout << "\n" << r.out;
        EXPECT_EQ(level_stats(m.dir / "home"), c.completed) << c.layout;
        for (const char* warning : {"unknown texture", "bad cycle", "not found", "Unknown patch"})
            EXPECT_FALSE(contains(r.out + r.err, warning)) << c.layout << ": " << warning << "\n"
                                                           << r.out << r.err;
    }
}

}  // namespace
