// The engine view of tests/support: what a port resolves from WAD files loaded
// in order, checked on small WADs built here.
#include "support/engine_view.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;
using files = std::vector<std::vector<lump>>;

// Each inner list becomes one WAD, in load order. It is written to bytes and parsed again, so the
// view is built from what a real file would hold. The label names this side in the messages of
// first_difference, as in "is in A but not in B".
engine_view view(const files& f, const std::string& label = "the inputs") {
    std::vector<parsed_wad> wads;
    for (const std::vector<lump>& l : f) wads.push_back(parse_wad(wad_bytes(l)));
    return view_of(wads, label);
}

// The ten lumps of a vanilla level after its marker, each holding `tag`.
std::vector<lump> vanilla_level(const std::string& name, const std::string& tag) {
    // The marker stands at index 0 and THINGS at index 1, which later tests rely on when they
    // index a level. With the tag "a", THINGS holds "aTHINGS", so equal lumps of two levels can be
    // told apart by their data.
    std::vector<lump> l{{name, ""}};
    for (const char* n : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
                          "SECTORS", "REJECT", "BLOCKMAP"})
        l.push_back({n, tag + n});
    return l;
}

// The left side is taken by value and the copy is extended, so a shared list such as a level can
// be used in several cases. The right side has to be written as a typed vector, because a bare
// braced list cannot be an operand.
std::vector<lump> operator+(std::vector<lump> a, const std::vector<lump>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A missing key gives nullopt, which stays distinct from a lump that is present but empty. It uses
// find because operator[] would insert the key and does not work on a const map.
std::optional<std::string> value_of(const std::map<std::string, std::string>& m,
                                    const std::string& key) {
    auto it = m.find(key);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

// Joins the names with single spaces, so that one string comparison checks both the order of a
// level's lumps and that none is lost or added.
std::string lump_names(const std::vector<named_data>& lumps) {
    std::string out;
    for (const named_data& l : lumps) out += (out.empty() ? "" : " ") + l.name;
    return out;
}

TEST(engine_view, a_name_finds_its_last_lump_outside_levels_and_namespaces) {
    // Here nullopt means that the global lookup must find nothing. In the STBAR case the lump in
    // the HI_ block is loaded later, yet the lookup still gives "bar", since a lump inside a
    // namespace does not hide a global one. The two MAP01 cases mark the border of a level: THINGS
    // belongs to it, while X, which follows BLOCKMAP, does not.
    struct {
        const char* what;
        files in;
        const char* name;
        std::optional<std::string> found;
    } cases[] = {
        {"one file", {{{"ENDOOM", "a"}}}, "ENDOOM", "a"},
        {"the later file", {{{"ENDOOM", "a"}}, {{"ENDOOM", "b"}}}, "ENDOOM", "b"},
        {"the later of one file", {{{"ENDOOM", "a"}, {"ENDOOM", "b"}}, {}}, "ENDOOM", "b"},
        {"an earlier file's lump when the later lacks it",
         {{{"ENDOOM", "a"}}, {{"X", "x"}}},
         "ENDOOM",
         "a"},
        {"a sprite is no global lump",
         {{{"S_START", ""}, {"TROOA1", "t"}, {"S_END", ""}}},
         "TROOA1",
         std::nullopt},
        {"a hi-res STBAR is no game graphic",
         {{{"STBAR", "bar"}}, {{"HI_START", ""}, {"STBAR", "png"}, {"HI_END", ""}}},
         "STBAR",
         "bar"},
        {"a level lump is no global lump", {vanilla_level("MAP01", "a")}, "THINGS", std::nullopt},
        {"a lump after a level is",
         {vanilla_level("MAP01", "a") + std::vector<lump>{{"X", "x"}}},
         "X",
         "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(value_of(view(c.in).lumps, c.name), c.found) << c.what;
}

TEST(engine_view, cumulative_lumps_count_each_one_in_load_order) {
    engine_view v = view({{{"DEHACKED", "base 1"}, {"UMAPINFO", "u"}, {"DEHACKED", "base 2"}},
                          {{"ANIMATED", "a1"}, {"DEHACKED", "patch"}, {"ANIMATED", "a2"}}});
    // Order counts within a file as well as across files: both lumps of the first file come before
    // the one of the second.
    EXPECT_EQ(v.cumulative["DEHACKED"], (std::vector<std::string>{"base 1", "base 2", "patch"}));
    EXPECT_EQ(v.cumulative["UMAPINFO"], (std::vector<std::string>{"u"}));
    // ANIMATED is read once, the last: not cumulative.
    EXPECT_FALSE(v.cumulative.contains("ANIMATED"));
    EXPECT_EQ(v.lumps["ANIMATED"], "a2");
    // A cumulative lump is also found by the ordinary lookup, which knows just the last one.
    EXPECT_EQ(v.lumps["DEHACKED"], "patch");
}

TEST(engine_view, namespace_blocks_of_all_files_unite_by_name) {
    // Blocks are filed under one common name, so S_ and SS_ both go to "S". The map holds the
    // winning lump of each name, while order keeps every occurrence: TROOA1 comes from two files,
    // so it stands twice in order but once in the map, with "b".
    struct {
        const char* what;
        files in;
        const char* ns;
        std::map<std::string, std::string> lumps;
        std::vector<std::string> order;
    } cases[] = {
        {"S_ and SS_ blocks, the later lump winning",
         {{{"S_START", ""}, {"TROOA1", "a"}, {"S_END", ""}},
          {{"SS_START", ""}, {"TROOA1", "b"}, {"SARGA1", "c"}, {"SS_END", ""}}},
         "S",
         {{"TROOA1", "b"}, {"SARGA1", "c"}},
         {"TROOA1", "TROOA1", "SARGA1"}},
        {"two flat blocks in one file",
         {{{"FF_START", ""},
           {"TAVFA", "a"},
           {"FF_END", ""},
           {"FF_START", ""},
           {"TAVFB", "b"},
           {"FF_END", ""}}},
         "F",
         {{"TAVFA", "a"}, {"TAVFB", "b"}},
         {"TAVFA", "TAVFB"}},
        {"sub-range markers are no lumps",
         {{{"P_START", ""}, {"P1_START", ""}, {"WALL", "w"}, {"P1_END", ""}, {"P_END", ""}}},
         "P",
         {{"WALL", "w"}},
         {"WALL"}},
        {"DS_START opens its own namespace",
         {{{"DS_START", ""}, {"DSNOTES", "n"}, {"DS_END", ""}}},
         "DS",
         {{"DSNOTES", "n"}},
         {"DSNOTES"}},
        {"CC_START is C_START",
         {{{"CC_START", ""}, {"MAP", "m"}, {"C_END", ""}}},
         "C",
         {{"MAP", "m"}},
         {"MAP"}},
        {"a block without its end runs to the end of its file",
         {{{"TX_START", ""}, {"TAVTX", "t"}}, {{"TAVTY", "y"}}},
         "TX",
         {{"TAVTX", "t"}},
         {"TAVTX"}},
    };
    for (const auto& c : cases) {
        engine_view v = view(c.in);
        // For a namespace that was not found, operator[] inserts an empty entry, so a miss shows
        // up as a mismatch with the lumps expected here.
        EXPECT_EQ(v.namespaces[c.ns], c.lumps) << c.what;
        EXPECT_EQ(v.namespace_order[c.ns], c.order) << c.what;
    }
    // Index 3 is the DS_START case, and index 5 below is the block without its end, so a case
    // inserted before them breaks these checks. DS_START ends in S_START, and a match on that part
    // alone would wrongly open "S" as well.
    engine_view ds = view(cases[3].in);
    EXPECT_FALSE(ds.namespaces.contains("S"));
    // Neither DSNOTES nor the two markers around it may reach the global lookup.
    EXPECT_TRUE(ds.lumps.empty());
    // TAVTY lies in the file after the unclosed block. That it is a global lump proves the block
    // does not run on into the next file.
    EXPECT_TRUE(view(cases[5].in).lumps.contains("TAVTY"));
}

TEST(engine_view, vanilla_sprites_are_those_between_the_last_s_start_and_s_end) {
    engine_view v = view({{{"S_START", ""}, {"TROOA1", "a"}, {"S_END", ""}},
                          {{"SS_START", ""}, {"SARGA1", "b"}, {"SS_END", ""}}});
    // The SS_ block is loaded later, but its markers are not S_START and S_END themselves, so
    // SARGA1 is left out.
    EXPECT_EQ(v.vanilla_sprites, (std::vector<std::string>{"TROOA1"}));
    v = view({{{"S_START", ""}, {"TROOA1", "a"}, {"S_END", ""}},
              {{"S_START", ""}, {"SARGA1", "b"}, {"S_END", ""}}});
    // Of two S_ blocks just the last counts. TROOA1 is gone, although the "S" namespace would
    // unite both.
    EXPECT_EQ(v.vanilla_sprites, (std::vector<std::string>{"SARGA1"}));
}

TEST(engine_view, each_level_format_keeps_all_its_lumps) {
    // These lumps find their level through the marker's name, which is GL_ followed by MAP01, and
    // not through their position.
    std::vector<lump> gl = {{"GL_MAP01", ""},   {"GL_VERT", "v"},  {"GL_SEGS", "s"},
                            {"GL_SSECT", "ss"}, {"GL_NODES", "n"}, {"GL_PVS", "p"}};
    std::vector<lump> hexen =
        vanilla_level("MAP02", "h") + std::vector<lump>{{"BEHAVIOR", "acs"}, {"SCRIPTS", "src"}};
    // TAVROOM has no usual level name, so the TEXTMAP after it has to show that it is a level.
    // ENDMAP closes it, and ENDOOM is there to prove that the level takes nothing beyond that.
    std::vector<lump> udmf = {{"TAVROOM", ""},   {"TEXTMAP", "t"}, {"ZNODES", "z"},
                              {"DIALOGUE", "d"}, {"ENDMAP", ""},   {"ENDOOM", "e"}};
    // The marker GL_LEVEL does not contain the level's name; the line LEVEL=TAVROOM in its text
    // gives it.
    std::vector<lump> long_gl = {{"GL_LEVEL", "LEVEL=TAVROOM\nBUILDER=x\n"},
                                 {"GL_VERT", "v2"},
                                 {"GL_SEGS", "s2"},
                                 {"GL_SSECT", "ss2"},
                                 {"GL_NODES", "n2"},
                                 {"GL_PVS", "p2"}};
    // The expected string is the whole level in order, its marker included. GL lumps come after
    // the level's own ones even when their file is loaded first. In the case of two MAP02 levels
    // the first has no BEHAVIOR or SCRIPTS, so finding them tells which one won.
    struct {
        const char* what;
        files in;
        const char* level;
        const char* lumps;
    } cases[] = {
        {"vanilla",
         {vanilla_level("MAP01", "a")},
         "MAP01",
         "MAP01 THINGS LINEDEFS SIDEDEFS VERTEXES SEGS SSECTORS NODES SECTORS REJECT BLOCKMAP"},
        {"Hexen format",
         {hexen},
         "MAP02",
         "MAP02 THINGS LINEDEFS SIDEDEFS VERTEXES SEGS SSECTORS NODES SECTORS REJECT BLOCKMAP "
         "BEHAVIOR SCRIPTS"},
        {"UDMF of any name, up to ENDMAP",
         {udmf},
         "TAVROOM",
         "TAVROOM TEXTMAP ZNODES DIALOGUE ENDMAP"},
        {"GL nodes after the level",
         {vanilla_level("MAP01", "a") + gl},
         "MAP01",
         "MAP01 THINGS LINEDEFS SIDEDEFS VERTEXES SEGS SSECTORS NODES SECTORS REJECT BLOCKMAP "
         "GL_MAP01 GL_VERT GL_SEGS GL_SSECT GL_NODES GL_PVS"},
        {"GL nodes in another file",
         {gl, vanilla_level("MAP01", "a")},
         "MAP01",
         "MAP01 THINGS LINEDEFS SIDEDEFS VERTEXES SEGS SSECTORS NODES SECTORS REJECT BLOCKMAP "
         "GL_MAP01 GL_VERT GL_SEGS GL_SSECT GL_NODES GL_PVS"},
        {"GL_LEVEL names its level",
         {udmf + long_gl},
         "TAVROOM",
         "TAVROOM TEXTMAP ZNODES DIALOGUE ENDMAP GL_LEVEL GL_VERT GL_SEGS GL_SSECT GL_NODES "
         "GL_PVS"},
        {"the last level of a name wins",
         {vanilla_level("MAP02", "a"), hexen},
         "MAP02",
         "MAP02 THINGS LINEDEFS SIDEDEFS VERTEXES SEGS SSECTORS NODES SECTORS REJECT BLOCKMAP "
         "BEHAVIOR SCRIPTS"},
        {"E1M1 beside MAP11",
         {vanilla_level("MAP11", "a") + vanilla_level("E1M1", "b")},
         "E1M1",
         "E1M1 THINGS LINEDEFS SIDEDEFS VERTEXES SEGS SSECTORS NODES SECTORS REJECT BLOCKMAP"},
    };
    for (const auto& c : cases) {
        engine_view v = view(c.in);
        // Checked first and fatally, because operator[] on the next line would insert an empty
        // level and hide that it was missing.
        ASSERT_TRUE(v.levels.contains(c.level)) << c.what;
        EXPECT_EQ(lump_names(v.levels[c.level]), c.lumps) << c.what;
    }
    engine_view v = view({vanilla_level("MAP11", "a") + vanilla_level("E1M1", "b")});
    EXPECT_EQ(v.levels.size(), 2u);
    // Both levels have the same lump names, so only the data can show that each is stored under
    // its own marker.
    EXPECT_EQ(v.levels["MAP11"][1].data, "aTHINGS");
    EXPECT_EQ(v.levels["E1M1"][1].data, "bTHINGS");
    v = view({udmf});
    // The marker is index 0 and TEXTMAP index 1, which makes index 2 ZNODES.
    EXPECT_EQ(v.levels["TAVROOM"][2].data, "z");
    // The whole map is compared, so the marker TAVROOM, ENDMAP and the lumps between them must not
    // be global either.
    EXPECT_EQ(v.lumps, (std::map<std::string, std::string>{{"ENDOOM", "e"}}));
}

// PNAMES with two patches and a TEXTURE1 whose textures use them.
std::vector<lump> texture_set(const std::vector<texture>& defs,
                              const std::vector<std::string>& pnames,
                              const std::string& list = "TEXTURE1") {
    return {{"PNAMES", pnames_bytes(pnames)}, {list, texture_bytes(defs)}};
}

TEST(engine_view, textures_resolve_through_pnames_to_patch_lumps) {
    // The third number of a patch entry is an index into PNAMES, counted from 0: the first entry
    // puts PATCHB at 0,0 and the second puts PATCHA at 32,8.
    texture wall{"WALL", 64, 128, {{0, 0, 1, 1, 0}, {32, 8, 0, 1, 0}}};
    std::vector<lump> base =
        texture_set({{"AASHITTY", 64, 64, {{0, 0, 0, 1, 0}}}, wall}, {"PATCHA", "PATCHB"}) +
        std::vector<lump>{{"P_START", ""}, {"PATCHB", "b"}, {"P_END", ""}};
    engine_view v = view({base});
    EXPECT_EQ(v.texture_order, (std::vector<std::string>{"AASHITTY", "WALL"}));
    // PATCHB is found inside the P_ block. PATCHA is named in PNAMES but has no lump, so its data
    // is nullopt and the texture is kept all the same.
    EXPECT_EQ(v.textures["WALL"],
              (texture_view{64, 128, {{0, 0, "PATCHB", "b"}, {32, 8, "PATCHA", std::nullopt}}}));

    // A later TEXTURE1 replaces the list whole; its PNAMES names other patches.
    std::vector<lump> patch =
        texture_set({{"NEWTEX", 32, 32, {{0, 0, 0, 1, 0}}}}, {"PATCHC"}) +
        std::vector<lump>{{"PATCHC", "c"}, {"TEXTURE2", texture_bytes({{"TWO", 8, 8, {}}})}};
    v = view({base, patch});
    // TEXTURE2 does not replace TEXTURE1; its textures follow in the order.
    EXPECT_EQ(v.texture_order, (std::vector<std::string>{"NEWTEX", "TWO"}));
    EXPECT_FALSE(v.textures.contains("WALL"));
    // Index 0 was PATCHA in the base, so PATCHC can come only from the later PNAMES.
    EXPECT_EQ(v.textures["NEWTEX"], (texture_view{32, 32, {{0, 0, "PATCHC", "c"}}}));
}

TEST(engine_view, united_texture_lists_keep_each_file_s_order_and_pnames) {
    std::vector<lump> base = texture_set({{"AASHITTY", 64, 64, {{0, 0, 0, 1, 0}}},
                                          {"WALL", 64, 128, {{0, 0, 1, 1, 0}}},
                                          {"DOOR", 64, 72, {{0, 0, 0, 1, 0}}}},
                                         {"PATCHA", "PATCHB"}) +
                             std::vector<lump>{{"PATCHA", "a"}, {"PATCHB", "b"}};
    // The patch's own PNAMES: its index 0 is PATCHC; it replaces WALL, adds
    // NEWTEX, and its TEXTURE2 adds TWO after.
    std::vector<lump> patch =
        texture_set({{"NEWTEX", 32, 32, {{0, 0, 1, 1, 0}}}, {"WALL", 16, 16, {{0, 0, 0, 1, 0}}}},
                    {"PATCHC", "PATCHB"}) +
        std::vector<lump>{{"PATCHC", "c"}, {"TEXTURE2", texture_bytes({{"TWO", 8, 8, {}}})}};
    // The WADs are parsed here because view() has no parameter to ask for united lists.
    std::vector<parsed_wad> wads = {parse_wad(wad_bytes(base)), parse_wad(wad_bytes(patch))};
    engine_view v = view_of(wads, "united", texture_lists::united);
    // WALL is redefined by the patch but keeps its place from the base. New names go to the end,
    // first those of TEXTURE1, then those of TEXTURE2. If the later list replaced the earlier one,
    // only NEWTEX, WALL and TWO would be left.
    EXPECT_EQ(v.texture_order,
              (std::vector<std::string>{"AASHITTY", "WALL", "DOOR", "NEWTEX", "TWO"}));
    // Index 0 is looked up in the PNAMES of the file that defines the texture; the base's table
    // would have given PATCHA.
    EXPECT_EQ(v.textures["WALL"], (texture_view{16, 16, {{0, 0, "PATCHC", "c"}}}));
    // DOOR also uses index 0, but it comes from the base, so here the same number means PATCHA.
    EXPECT_EQ(v.textures["DOOR"], (texture_view{64, 72, {{0, 0, "PATCHA", "a"}}}));
    EXPECT_EQ(v.textures["NEWTEX"], (texture_view{32, 32, {{0, 0, "PATCHB", "b"}}}));
    EXPECT_EQ(v.textures["TWO"], (texture_view{8, 8, {}}));
    // A file with PNAMES and no texture list changes no texture.
    wads.push_back(parse_wad(wad_bytes({{"PNAMES", pnames_bytes({"PATCHB"})}})));
    // In the added PNAMES index 0 is PATCHB. DOOR must still show PATCHA, so its indexes stay
    // bound to the table of its own file.
    EXPECT_EQ(view_of(wads, "united", texture_lists::united).textures["DOOR"],
              (texture_view{64, 72, {{0, 0, "PATCHA", "a"}}}));
}

TEST(engine_view, animation_ranges_follow_texture_and_flat_order) {
    // The textures have no patches because a cycle depends just on the names and their order in
    // the list.
    auto tex = [](const std::vector<std::string>& names) {
        std::vector<texture> defs;
        for (const std::string& n : names) defs.push_back({n, 64, 64, {}});
        return lump{"TEXTURE1", texture_bytes(defs)};
    };
    // Builds one ANIMATED record: a type byte, 1 for textures and 0 for flats, then the last name
    // before the first, each followed by a zero byte, then a 32-bit number. The byte FF ends the
    // list. The parameters come in the opposite order, first name before last.
    auto animated = [](bool texture, const std::string& first, const std::string& last) {
        std::string r(1, texture ? '\1' : '\0');
        r += name_field(last) + '\0' + name_field(first) + '\0';
        put32(r, 8);
        return lump{"ANIMATED", r + '\xFF'};
    };
    std::vector<lump> flats = {
        {"F_START", ""}, {"NUKAGE1", "1"}, {"NUKAGE2", "2"}, {"NUKAGE3", "3"}, {"F_END", ""}};
    // A cycle takes in whatever stands between its first and last name, so TAVNEW becomes a frame,
    // and in the list sorted by name the last name at index 1 precedes the first at index 2. In
    // the flat case across files the order is NUKAGE1, 2, 3, 1, 3. The last places of the two ends
    // are indexes 3 and 4, so NUKAGE2 at index 1 drops out.
    struct {
        const char* what;
        files in;
        const char* cycle;
        std::optional<std::string> frames;  // none when its first frame is missing
    } cases[] = {
        {"ANIMATED texture range in list order",
         {{tex({"TAVW8", "TAVW9", "TAVW10", "TAVW11"}), animated(true, "TAVW8", "TAVW11")}},
         "texture cycle TAVW8..TAVW11",
         "TAVW8 TAVW9 TAVW10 TAVW11"},
        {"sorted by name, the range is broken",
         {{tex({"TAVW10", "TAVW11", "TAVW8", "TAVW9"}), animated(true, "TAVW8", "TAVW11")}},
         "texture cycle TAVW8..TAVW11",
         "stops the engine: TAVW11 comes before TAVW8"},
        {"missing last frame",
         {{tex({"TAVW8"}), animated(true, "TAVW8", "TAVW11")}},
         "texture cycle TAVW8..TAVW11",
         "stops the engine: no TAVW11"},
        {"missing first frame: skipped",
         {{tex({"TAVW11"}), animated(true, "TAVW8", "TAVW11")}},
         "texture cycle TAVW8..TAVW11",
         std::nullopt},
        {"a built-in range, with a new texture inside",
         {{tex({"BLODGR1", "BLODGR2", "TAVNEW", "BLODGR3", "BLODGR4"})}},
         "texture cycle BLODGR1..BLODGR4",
         "BLODGR1 BLODGR2 TAVNEW BLODGR3 BLODGR4"},
        {"a built-in flat range",
         {flats},
         "flat cycle NUKAGE1..NUKAGE3",
         "NUKAGE1 NUKAGE2 NUKAGE3"},
        {"a flat range across files, by each name's last place",
         {flats, {{"FF_START", ""}, {"NUKAGE1", "new"}, {"NUKAGE3", "new"}, {"FF_END", ""}}},
         "flat cycle NUKAGE1..NUKAGE3",
         "NUKAGE1 NUKAGE3"},
        {"an ANIMATED flat range",
         {flats + std::vector<lump>{animated(false, "NUKAGE2", "NUKAGE3")}},
         "flat cycle NUKAGE2..NUKAGE3",
         "NUKAGE2 NUKAGE3"},
    };
    for (const auto& c : cases) EXPECT_EQ(value_of(view(c.in).cycles, c.cycle), c.frames) << c.what;
}

TEST(engine_view, first_difference_names_what_differs_in_plain_words) {
    std::vector<lump> level = vanilla_level("MAP01", "a");
    std::vector<lump> other_things = level;
    // Index 1 is THINGS, after the marker, so the two levels differ in this lump alone.
    other_things[1].data = "other";
    // Unlike the helper of the same name in the test before, this one gives each texture a patch,
    // so that differences in patches can be described too.
    auto tex = [](const std::vector<std::string>& names) {
        std::vector<texture> defs;
        for (const std::string& n : names) defs.push_back({n, 64, 64, {{0, 0, 0, 1, 0}}});
        return texture_set(defs, {"P"});
    };
    // The same record layout as above, written out by hand: the type byte for a texture, then the
    // last name TAVW11 before the first name TAVW8.
    std::string anim(1, '\1');
    anim += name_field("TAVW11") + '\0' + name_field("TAVW8") + '\0';
    put32(anim, 8);
    anim += '\xFF';
    std::vector<lump> in_order =
        tex({"TAVW8", "TAVW9", "TAVW10", "TAVW11"}) + std::vector<lump>{{"ANIMATED", anim}};
    // By characters "TAVW10" sorts before "TAVW8", because '1' is less than '8'. Both lists hold
    // the same textures, and the order alone breaks the cycle.
    std::vector<lump> sorted =
        tex({"TAVW10", "TAVW11", "TAVW8", "TAVW9"}) + std::vector<lump>{{"ANIMATED", anim}};
    // An empty difference means that both sides resolve alike, however their lumps are spread over
    // files. The first list of a scope limits the comparison to those names, and when empty it
    // sets no limit; the second list names exceptions. In the DEHACKED case the last lump is "b"
    // on both sides, so only the count of cumulative lumps can reveal the loss.
    struct {
        const char* what;
        files want, got;
        view_scope scope;
        const char* difference;
    } cases[] = {
        {"the same", {level, {{"X", "x"}}}, {level + std::vector<lump>{{"X", "x"}}}, {}, ""},
        {"a level lump",
         {level},
         {other_things},
         {},
         "level MAP01 lump THINGS differs between A and B"},
        {"a missing level", {level}, {{{"X", "x"}}}, {}, "level MAP01 is in A but not in B"},
        {"a level cut apart",
         {level + std::vector<lump>{{"BEHAVIOR", "b"}}},
         {level},
         {},
         "level MAP01 is MAP01 THINGS LINEDEFS SIDEDEFS VERTEXES SEGS SSECTORS NODES SECTORS "
         "REJECT BLOCKMAP BEHAVIOR in A but MAP01 THINGS LINEDEFS SIDEDEFS VERTEXES SEGS "
         "SSECTORS NODES SECTORS REJECT BLOCKMAP in B"},
        {"a lump", {{{"X", "x"}}}, {{{"X", "y"}}}, {}, "lump X differs between A and B"},
        {"an extra lump", {{}}, {{{"X", "y"}}}, {}, "lump X is in B but not in A"},
        {"an excepted lump", {{{"X", "x"}}}, {{{"X", "y"}}}, {{}, {"X"}}, ""},
        {"a lump out of scope", {{{"X", "x"}, {"Y", "y"}}}, {{{"X", "x"}}}, {{"X"}, {}}, ""},
        {"one DEHACKED of two",
         {{{"DEHACKED", "a"}}, {{"DEHACKED", "b"}}},
         {{{"DEHACKED", "b"}}},
         {},
         "lump DEHACKED is read 2 times from A but 1 times from B"},
        {"a namespace lump",
         {{{"HI_START", ""}, {"STBAR", "png"}, {"HI_END", ""}}},
         {{{"STBAR", "png"}}},
         {},
         "lump STBAR is in B but not in A"},
        {"a lost flat",
         {{{"FF_START", ""},
           {"A", "a"},
           {"FF_END", ""},
           {"FF_START", ""},
           {"B", "b"},
           {"FF_END", ""}}},
         {{{"F_START", ""}, {"A", "a"}, {"F_END", ""}}},
         {},
         "namespace F lump B is in A but not in B"},
        {"a texture's patch",
         {tex({"WALL"})},
         {texture_set({{"WALL", 64, 64, {{0, 0, 1, 1, 0}}}}, {"P", "Q"})},
         {},
         "texture WALL is 64x64 P@0,0(no lump) in A but 64x64 Q@0,0(no lump) in B"},
        {"a later texture list replaces the earlier",
         {tex({"A"}), tex({"B"})},
         {tex({"B"})},
         {},
         ""},
        {"a broken cycle",
         {in_order},
         {sorted},
         {},
         "texture cycle TAVW8..TAVW11 is TAVW8 TAVW9 TAVW10 TAVW11 in A but stops the engine: "
         "TAVW11 comes before TAVW8 in B"},
        {"a broken cycle excepted by its first frame", {in_order}, {sorted}, {{}, {"TAVW8"}}, ""},
    };
    // With the cycle excepted, the last case expects no difference although the texture order
    // differs, so order by itself is not reported; it matters through the cycles it breaks.
    for (const auto& c : cases)
        EXPECT_EQ(first_difference(view(c.want, "A"), view(c.got, "B"), c.scope), c.difference)
            << c.what;
}

}  // namespace
