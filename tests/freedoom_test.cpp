// End-to-end tests on real data: the Freedoom IWADs merged with a patch of new
// and replaced resources, the output checked lump by lump against both inputs,
// then played in Chocolate Doom, which refuses a WAD that lacks a texture,
// flat, patch or sprite that its levels use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/doom_lumps.h"
#include "support/no_class.h"
#include "support/run_engine.h"
#include "support/run_tav.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"
#include "support/wad_checks.h"

namespace {

using wadtest::layout_problem;

// The names the merge takes, by pass.
#include "lump_catalogue.inc"

using namespace wadtest;
using names = std::vector<std::string>;

struct game {
    const char* label;
    const char* iwad;  // the base
    const char* link;  // the file name by which the engine knows the game
    bool doom2;        // levels MAPxx rather than ExMy
};

void PrintTo(const game& g, std::ostream* os) {
    *os << g.label;
}

const game games[] = {
    {"doom2", "/usr/share/games/doom/freedoom2.wad", "doom2.wad", true},
    {"doom1", "/usr/share/games/doom/freedoom1.wad", "doom.wad", false},
};

// The patch's pieces: one of Freedoom's sprites replaced (the floor lamp, which
// stands in the patch's level), a sprite of a new name that no thing uses, a
// new flat, a new texture with its own patch, and the level that the demo
// plays replaced by a room built of the new texture and flat.
const char* const replaced_sprite = "COLUA0";
const char* const new_sprite = "TAVNA0";
const char* const new_flat = "TAVFLAT";
const char* const new_patch = "TAVPATCH";
const char* const new_texture = "TAVTEX";
constexpr int16_t lamp_thing = 2028;
constexpr int16_t player1_start = 1;

// The level that DEMO1 plays: its header holds the episode and the map.
std::string demo_level(const parsed_wad& base, bool doom2) {
    const entry* demo = find_entry(base, "DEMO1");
    if (!demo || demo->data.size() < 4) return "";
    int episode = demo->data[2], map = demo->data[3];
    char name[16];
    if (doom2)
        std::snprintf(name, sizeof name, "MAP%02d", map);
    else
        std::snprintf(name, sizeof name, "E%dM%d", episode, map);
    return name;
}

std::vector<lump> patch_lumps(const std::string& level) {
    auto lamp = [](int x, int y) {  // a post, a gap, then a lit head
        if (y >= 8 && y < 12) return -1;
        return y < 8 ? 176 : (x % 4 ? 96 : 100);
    };
    auto arrow = [](int x, int y) { return x >= (y < 8 ? y : 15 - y) ? 112 : -1; };
    auto bricks = [](int x, int y) {
        return (y % 16 == 0 || (x + (y / 16) * 32) % 64 == 0) ? 4 : 70;
    };
    std::vector<lump> l = room_level(level, 512, new_texture, new_flat,
                                     {{128, 256, 0, player1_start}, {384, 256, 0, lamp_thing}});
    texture wall{new_texture, 64, 128, {{0, 0, 0, 1, 0}}};
    l.insert(l.end(), {{"PNAMES", pnames_bytes({new_patch})},
                       {"TEXTURE1", texture_bytes({wall})},
                       {"SS_START", ""},
                       {replaced_sprite, picture_bytes(16, 48, 8, 48, lamp)},
                       {new_sprite, picture_bytes(16, 16, 8, 16, arrow)},
                       {"SS_END", ""},
                       {"PP_START", ""},
                       {new_patch, picture_bytes(64, 128, 0, 0, bricks)},
                       {"PP_END", ""},
                       {"FF_START", ""},
                       {new_flat, flat_bytes(160, 168)},
                       {"FF_END", ""}});
    return l;
}

int index_of(const parsed_wad& w, const std::string& name, std::size_t from = 0) {
    for (std::size_t i = from; i < w.entries.size(); ++i)
        if (w.entries[i].name == name) return static_cast<int>(i);
    return -1;
}

// 10 × episode + map for ExMy, xx for MAPxx, -1 for any other name.
int level_number(const std::string& n) {
    auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(n[i])); };
    if (n.size() == 4 && n[0] == 'E' && n[2] == 'M' && digit(1) && digit(3))
        return (n[1] - '0') * 10 + (n[3] - '0');
    if (n.size() == 5 && n.starts_with("MAP") && digit(3) && digit(4))
        return (n[3] - '0') * 10 + (n[4] - '0');
    return -1;
}

bool is_level_data(const std::string& n) {
    static const std::set<std::string> data = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                               "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                               "REJECT", "BLOCKMAP"};
    return data.contains(n);
}

// The levels of a WAD by number: each its name lump and the data lumps after it.
std::map<int, std::vector<const entry*>> levels_of(const parsed_wad& w) {
    std::map<int, std::vector<const entry*>> levels;
    for (std::size_t i = 0; i < w.entries.size(); ++i) {
        int number = level_number(w.entries[i].name);
        if (number < 0 || levels.contains(number)) continue;
        auto& lumps = levels[number];
        lumps.push_back(&w.entries[i]);
        while (i + 1 < w.entries.size() && is_level_data(w.entries[i + 1].name))
            lumps.push_back(&w.entries[++i]);
    }
    return levels;
}

// One entry of the output as it should be: its name, and the input lump whose
// bytes it holds (none for a marker, and for the merged TEXTURE1 and PNAMES,
// which are checked on their own).
struct wanted {
    std::string name;
    const entry* data = nullptr;
    const char* from = "";
};

struct inputs {
    const parsed_wad& base;
    const parsed_wad& patch;
};

void add_named(std::vector<wanted>& out, const inputs& in, std::span<const char* const> group) {
    for (const char* name : group) {
        int i = index_of(in.base, name);
        if (i >= 0) out.push_back({name, &in.base.entries[static_cast<std::size_t>(i)], "base"});
    }
}

// The lumps of `w` strictly between two marker names.
std::vector<const entry*> between(const parsed_wad& w, const std::string& first,
                                  const std::string& last) {
    std::vector<const entry*> lumps;
    int from = index_of(w, first), to = index_of(w, last);
    for (int i = from + 1; from >= 0 && i < to; ++i)
        lumps.push_back(&w.entries[static_cast<std::size_t>(i)]);
    return lumps;
}

// A namespace: the `open` markers, the base's lumps between `first` and `last`
// (the patch's lump where the patch holds one of that name), the patch's lumps
// of its namespace `patch_start`..`patch_end` that the base's lacks, then the
// `close` markers.
void add_namespace(std::vector<wanted>& out, const inputs& in, const names& open,
                   const std::string& first, const std::string& last,
                   const std::string& patch_start, const std::string& patch_end,
                   const names& close) {
    for (const std::string& m : open) out.push_back({m});
    std::set<std::string> in_base;
    for (const entry* e : between(in.base, first, last)) {
        in_base.insert(e->name);
        int p = index_of(in.patch, e->name);
        if (p >= 0)
            out.push_back({e->name, &in.patch.entries[static_cast<std::size_t>(p)], "patch"});
        else
            out.push_back({e->name, e, "base"});
    }
    for (const entry* e : between(in.patch, patch_start, patch_end))
        if (!in_base.contains(e->name)) out.push_back({e->name, e, "patch"});
    for (const std::string& m : close) out.push_back({m});
}

// Freedoom keeps every patch and flat in the first sub-range of its namespace
// and leaves the other two empty.  The merge writes no markers for an empty
// sub-range, so the expected output below only holds for this layout.
bool first_subrange_holds_all(const parsed_wad& base, char kind) {
    std::string k(1, kind);
    names tail = {k + "1_END", k + "2_START", k + "2_END", k + "3_START", k + "3_END", k + "_END"};
    int start = index_of(base, k + "_START"), end1 = index_of(base, k + "1_END");
    if (start < 0 || end1 < 0 || index_of(base, k + "1_START") != start + 1) return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (index_of(base, tail[i]) != end1 + static_cast<int>(i)) return false;
    return true;
}

// The whole output directory, pass by pass.
std::vector<wanted> expected_directory(const inputs& in) {
    std::vector<wanted> out;
    add_named(out, in, catalogue_lumps);
    auto levels = levels_of(in.base);
    auto patch_levels = levels_of(in.patch);
    for (auto& [number, lumps] : patch_levels) levels[number] = lumps;
    for (auto& [number, lumps] : levels)
        for (const entry* e : lumps)
            out.push_back({e->name, e, patch_levels.contains(number) ? "patch" : "base"});
    out.push_back({"TEXTURE1"});
    out.push_back({"PNAMES"});
    add_named(out, in, catalogue_midi);
    add_named(out, in, catalogue_sounds1);
    add_named(out, in, catalogue_musics);
    add_named(out, in, catalogue_sounds2);
    add_named(out, in, catalogue_graphics);
    for (const parsed_wad* w : {&in.base, &in.patch})
        for (const entry* e : no_class(*w))
            out.push_back({e->name, e, w == &in.base ? "base" : "patch"});
    add_namespace(out, in, {"S_START"}, "S_START", "S_END", "SS_START", "SS_END", {"S_END"});
    add_namespace(out, in, {"P_START", "P1_START"}, "P1_START", "P1_END", "PP_START", "PP_END",
                  {"P1_END", "P_END"});
    add_namespace(out, in, {"F_START", "F1_START"}, "F1_START", "F1_END", "FF_START", "FF_END",
                  {"F1_END", "F_END"});
    return out;
}

// The first place where the output directory differs from the wanted one, or
// empty text.
std::string first_difference(const parsed_wad& out, const std::vector<wanted>& want) {
    for (std::size_t i = 0; i < std::max(out.entries.size(), want.size()); ++i) {
        std::string at = "entry " + std::to_string(i) + ": ";
        if (i >= out.entries.size()) return at + "missing, wanted " + want[i].name;
        const entry& e = out.entries[i];
        if (i >= want.size()) return at + e.name + " is one too many";
        const wanted& w = want[i];
        if (e.name != w.name) return at + e.name + ", wanted " + w.name;
        bool merged_texture_lump = e.name == "TEXTURE1" || e.name == "PNAMES";
        if (!w.data && !merged_texture_lump && e.length != 0)
            return at + e.name + " should be a marker, is " + std::to_string(e.length) + " bytes";
        if (w.data && e.data != w.data->data)
            return at + e.name + " lacks the data of the " + w.from;
    }
    return "";
}

// Every definition of the base's TEXTURE1 to TEXTURE3, in list order.
std::vector<texture> base_textures(const parsed_wad& base) {
    std::vector<texture> all;
    for (const char* lump : {"TEXTURE1", "TEXTURE2", "TEXTURE3"})
        if (const entry* e = find_entry(base, lump))
            for (texture t : parse_textures(e->data)) all.push_back(t);
    return all;
}

std::optional<std::string> data_of(const parsed_wad& w, const std::string& name) {
    if (const entry* e = find_entry(w, name)) return e->data;
    return std::nullopt;
}

using wadtest::contains;

// A Freedoom IWAD merged with the patch in a fresh directory, as an IWAD.
struct merged {
    temp_dir dir;
    std::string level;  // the replaced level
    parsed_wad base, patch, out;
    std::string out_bytes;
    tav_run run;
};

void merge_with_patch(const game& g, merged& m) {
    m.base = parse_wad(read_file(g.iwad));
    m.level = demo_level(m.base, g.doom2);
    ASSERT_NE(index_of(m.base, m.level), -1) << "DEMO1 of " << g.iwad << " plays no level it holds";
    write_file(m.dir / "patch.wad", wad_bytes(patch_lumps(m.level)));
    m.patch = parse_wad(read_file(m.dir / "patch.wad"));
    m.run = run_tav(m.dir.path, {"/I", g.iwad, "patch", "out"});
    ASSERT_EQ(m.run.exit_code, 0) << m.run.out << m.run.err;
    ASSERT_EQ(m.dir.files(), (std::set<std::string>{"out.WAD", "patch.wad"}));
    m.out_bytes = read_file(m.dir / "out.WAD");
    m.out = parse_wad(m.out_bytes);
}

class freedoom_iwad : public testing::TestWithParam<game> {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(GetParam().iwad))
            GTEST_SKIP() << "Freedoom test skipped: " << GetParam().iwad << " is missing";
    }
};

TEST_P(freedoom_iwad, output_holds_every_base_lump_and_the_patch_pieces_in_place) {
    merged m;
    ASSERT_NO_FATAL_FAILURE(merge_with_patch(GetParam(), m));
    ASSERT_TRUE(first_subrange_holds_all(m.base, 'P') && first_subrange_holds_all(m.base, 'F'))
        << "the namespaces of " << GetParam().iwad << " no longer have the expected layout";

    EXPECT_EQ(m.out.ident, "IWAD");
    EXPECT_EQ(layout_problem(m.out_bytes, m.out), "");
    std::vector<wanted> want = expected_directory({m.base, m.patch});
    EXPECT_EQ(first_difference(m.out, want), "");
    // The pieces themselves, so that a wrong expectation above cannot hide them.
    for (const char* piece : {replaced_sprite, new_sprite, new_patch, new_flat})
        EXPECT_EQ(data_of(m.out, piece), data_of(m.patch, piece)) << piece;
    int level = index_of(m.out, m.level);
    ASSERT_GE(level, 0) << m.level;
    std::vector<const entry*> patch_level = levels_of(m.patch).begin()->second;
    for (std::size_t i = 0; i < patch_level.size(); ++i) {
        const entry& e = m.out.entries.at(static_cast<std::size_t>(level) + i);
        EXPECT_EQ(e.name + "=" + e.data, patch_level[i]->name + "=" + patch_level[i]->data);
    }

    // PNAMES: the base's names, then the patch's new one.
    names pnames = parse_pnames(required(m.base, "PNAMES"));
    pnames.push_back(new_patch);
    EXPECT_EQ(parse_pnames(required(m.out, "PNAMES")), pnames);

    // TEXTURE1: the made-up AASHITTY first, every base definition unchanged in
    // the base's order (their patch indices still name the same patches, since
    // PNAMES begins with the base's list), then the new texture on the new patch.
    std::vector<texture> base = base_textures(m.base);
    std::map<std::string, texture> want_defs;
    names want_order = {"AASHITTY"};
    want_defs["AASHITTY"] = texture{"AASHITTY", 64, 64, {{0, 0, 0, 1, 0}}};
    for (texture t : base) {
        if (t.name == "AASHITTY") continue;
        t.masked = t.coldir = 0;  // the merge writes these as 0
        want_defs[t.name] = t;
        want_order.push_back(t.name);
    }
    std::size_t base_count = base.size();
    want_defs[new_texture] =
        texture{new_texture, 64, 128, {{0, 0, static_cast<int16_t>(pnames.size() - 1), 1, 0}}};
    want_order.push_back(new_texture);

    std::vector<texture> defs = parse_textures(required(m.out, "TEXTURE1"));
    names order;
    for (const texture& t : defs) {
        order.push_back(t.name);
        EXPECT_EQ(t, want_defs[t.name]) << t.name;
    }
    EXPECT_EQ(order, want_order);

    // The summary lines of the passes.
    std::size_t level_lumps = 0, sprites = between(m.base, "S_START", "S_END").size() + 1;
    for (auto& [number, lumps] : levels_of(m.out)) level_lumps += lumps.size();
    for (std::string line : {"Merged " + std::to_string(base_count) + " + 1 ->" +
                                 std::to_string(want_order.size()) + " TEXTURE1s",
                             "Merged " + std::to_string(pnames.size() - 1) + " + 1 -> " +
                                 std::to_string(pnames.size()) + " PNAMES",
                             "Merged " + std::to_string(level_lumps / 11) + " LEVELS ",
                             "Merged " + std::to_string(sprites) + " SPRITES "})
        EXPECT_TRUE(contains(m.run.out, line + " ")) << line << "\n" << m.run.out;
}

TEST_P(freedoom_iwad, output_plays_the_demo_in_the_engine) {
    if (std::string missing = engine_missing(); !missing.empty())
        GTEST_SKIP() << "engine test skipped: " << missing << " is missing";
    merged m;
    ASSERT_NO_FATAL_FAILURE(merge_with_patch(GetParam(), m));
    std::filesystem::create_directory(m.dir / "game");
    std::filesystem::create_directory(m.dir / "home");
    std::filesystem::path iwad = m.dir / "game" / GetParam().link;
    std::filesystem::create_symlink(m.dir / "out.WAD", iwad);

    engine_run r = play_demo(iwad, m.dir / "home");
    EXPECT_NE(r.exit_code, 124) << "the engine did not end within its time";
    EXPECT_TRUE(r.timed_demo()) << "standard error:\n" << r.err << "\nstandard output:\n" << r.out;
    // Freedoom's own FREEDOOM lump, kept, names the game.
    EXPECT_TRUE(contains(r.out, GetParam().doom2 ? "Freedoom: Phase 2" : "Freedoom: Phase 1"))
        << r.out;
}

INSTANTIATE_TEST_SUITE_P(bases, freedoom_iwad, testing::ValuesIn(games),
                         [](const testing::TestParamInfo<game>& run) { return run.param.label; });

// What a DOOM 1 IWAD holds beyond DOOM II's names survives the merge.
TEST(freedoom1_iwad, output_keeps_episode_4_both_texture_lists_and_the_doom1_names) {
    const game& g = games[1];  // freedoom1.wad
    if (!std::filesystem::exists(g.iwad))
        GTEST_SKIP() << "Freedoom test skipped: " << g.iwad << " is missing";
    merged m;
    ASSERT_NO_FATAL_FAILURE(merge_with_patch(g, m));

    names levels;
    for (auto& [number, lumps] : levels_of(m.out)) levels.push_back(lumps.front()->name);
    names want_levels;
    for (char e = '1'; e <= '4'; ++e)
        for (char l = '1'; l <= '9'; ++l) want_levels.push_back(std::string("E") + e + "M" + l);
    EXPECT_EQ(levels, want_levels);

    std::set<std::string> merged_names;
    for (const texture& t : parse_textures(required(m.out, "TEXTURE1")))
        merged_names.insert(t.name);
    for (const char* lump : {"TEXTURE1", "TEXTURE2"}) {
        for (const texture& t : parse_textures(required(m.base, lump)))
            EXPECT_TRUE(merged_names.contains(t.name)) << t.name << " of " << lump;
    }

    for (const char* name : {"DMXGUS", "D_E1M1", "D_E3M9", "D_INTER", "D_VICTOR", "D_BUNNY",
                             "HELP1", "M_EPI4", "ENDPIC", "WIMAP0", "WIA00000", "WIA20502"}) {
        ASSERT_TRUE(data_of(m.base, name)) << name << " is not in " << g.iwad;
        EXPECT_EQ(data_of(m.out, name), data_of(m.base, name)) << name;
    }
}

}  // namespace
