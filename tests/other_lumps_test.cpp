// End-to-end tests of the lumps of no class (DEHACKED, MAPINFO, a CREDITS
// text, ...): written right after the graphics, the base's then the patch's,
// as an engine stacks the two files; reported and left out with /C, the
// classes alone; compiled from [LUMPS] lines, as new names of the other
// catalogue sections are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/no_class.h"
#include "support/resource_files.h"
#include "support/run_engine.h"
#include "support/run_tav.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

namespace fs = std::filesystem;
using wadtest::contains;
using wadtest::lump;
using wadtest::parse_wad;
using wadtest::parsed_wad;
using wadtest::read_file;
using wadtest::run_tav;
using wadtest::tav_run;
using wadtest::temp_dir;
using wadtest::write_file;
using names = std::vector<std::string>;

bool is_marker_name(const std::string& n) {
    return n.ends_with("_START") || n.ends_with("_END");
}

// Lumps whose data is `tag` + ":" + the name, except markers and level
// names, which are empty, and the texture lumps, which hold one texture on
// one patch.
std::vector<lump> tagged(const names& list, const std::string& tag) {
    std::vector<lump> out;
    for (const std::string& n : list) {
        std::string data = tag + ":" + n;
        if (is_marker_name(n) || (n.size() == 5 && n.starts_with("MAP"))) data = "";
        if (n == "PNAMES") data = wadtest::pnames_bytes({"WALL"});
        if (n.starts_with("TEXTURE"))
            data = wadtest::texture_bytes({{"WALLTEX" + n.substr(7), 64, 128, {{}}}});
        out.push_back({n, data});
    }
    return out;
}

names without(const names& list, const std::set<std::string>& left_out) {
    names out;
    for (const std::string& n : list)
        if (!left_out.contains(n)) out.push_back(n);
    return out;
}

// An output entry as "NAME=b" or "NAME=p" when it holds a tagged lump of the
// base or the patch, else as its name alone.
names shown(const parsed_wad& w) {
    names out;
    for (const auto& e : w.entries) {
        bool tagged_data = e.data.size() > 2 && e.data[1] == ':';
        out.push_back(tagged_data ? e.name + "=" + e.data[0] : e.name);
    }
    return out;
}

struct merged {
    tav_run run;
    std::string bytes;  // of out.WAD; empty when it was not written
    parsed_wad out;
};

// In a fresh directory, writes base.wad and patch.wad and runs tav with `args`
// before the names `base_arg`, patch and out.
merged merge(const names& base, const names& patch, names args = {},
             std::optional<std::string> tav_env = std::nullopt,
             const std::string& base_arg = "base") {
    temp_dir t;
    write_file(t / "base.wad", wadtest::wad_bytes(tagged(base, "b")));
    write_file(t / "patch.wad", wadtest::wad_bytes(tagged(patch, "p")));
    args.insert(args.end(), {base_arg, "patch", "out"});
    merged m;
    m.run = run_tav(t.path, args, tav_env);
    if (fs::exists(t / "out.WAD")) {
        m.bytes = read_file(t / "out.WAD");
        m.out = parse_wad(m.bytes);
    }
    return m;
}

// Inputs of every class with four lumps of no class each among them.  A
// sprite of a name no catalogue holds stands inside each namespace, the
// level and texture lumps beside them.
const std::set<std::string> base_others = {"DEHACKED", "MAPINFO", "CREDITS", "M_FOO"};
const names base_lumps = {"PLAYPAL",  "DEHACKED", "MAP01",    "THINGS",   "LINEDEFS", "BLOCKMAP",
                          "MAPINFO",  "DEMO1",    "TEXTURE1", "TEXTURE2", "PNAMES",   "GENMIDI",
                          "DSPISTOL", "DPPISTOL", "D_RUNNIN", "CREDITS",  "TITLEPIC", "HELP1",
                          "M_FOO",    "S_START",  "SPRTA0",   "S_END",    "P_START",  "P1_START",
                          "WALL",     "P1_END",   "P_END",    "F_START",  "FLOOR",    "F_END"};
const std::set<std::string> patch_others = {"ANIMATED", "MAPINFO", "M_BAR", "DEHACKED"};
const names patch_lumps = {"ANIMATED", "PLAYPAL",  "MAP02",    "THINGS", "MAPINFO",
                           "HELP1",    "M_BAR",    "SS_START", "SPRTB0", "SS_END",
                           "DEHACKED", "FF_START", "FLOOR2",   "FF_END"};

const char* const base_warning =
    "Warning: 4 lumps of base.WAD belong to no class and were left out: "
    "DEHACKED, MAPINFO, CREDITS, M_FOO\n";
const char* const patch_warning =
    "Warning: 4 lumps of patch.WAD belong to no class and were left out: "
    "ANIMATED, MAPINFO, M_BAR, DEHACKED\n";

TEST(other_lumps, with_c_each_input_with_some_draws_one_warning_and_the_output_lacks_them) {
    const names bare_base = without(base_lumps, base_others);
    const names bare_patch = without(patch_lumps, patch_others);
    struct {
        const char* what;
        names base, patch;
        std::string base_arg;
        std::string lines;  // after the summaries, before the closing empty line
    } cases[] = {
        {"both", base_lumps, patch_lumps, "base", std::string(base_warning) + patch_warning},
        {"base only", base_lumps, bare_patch, "base", base_warning},
        {"patch only", bare_base, patch_lumps, "base", patch_warning},
        {"named as typed", base_lumps, bare_patch, "BASE.Wad",
         "Warning: 4 lumps of BASE.WAD belong to no class and were left out: "
         "DEHACKED, MAPINFO, CREDITS, M_FOO\n"},
    };
    for (const auto& c : cases) {
        merged bare = merge(bare_base, bare_patch, {"/C"}, {}, c.base_arg);
        merged m = merge(c.base, c.patch, {"/C"}, {}, c.base_arg);
        ASSERT_EQ(bare.run.exit_code, 0) << c.what << "\n" << bare.run.out;
        ASSERT_EQ(m.run.exit_code, 0) << c.what << "\n" << m.run.out;
        ASSERT_FALSE(bare.bytes.empty()) << c.what;
        EXPECT_EQ(m.bytes, bare.bytes) << c.what;
        ASSERT_TRUE(bare.run.out.ends_with("\n\n")) << bare.run.out;
        std::string want = bare.run.out;
        want.insert(want.size() - 1, c.lines);
        EXPECT_EQ(m.run.out, want) << c.what;
    }
}

TEST(other_lumps, with_c_the_warning_names_the_first_20) {
    struct {
        int count;
        const char* tail;  // after the 20th name
    } cases[] = {{1, ""}, {19, ""}, {20, ""}, {21, ", ..."}, {25, ", ..."}};
    for (auto c : cases) {
        names base = {"PLAYPAL"};
        std::string listed;
        for (int i = 1; i <= c.count; ++i) {
            std::string name = "LUMP" + std::to_string(100 + i).substr(1);
            base.push_back(name);
            if (i > 20) continue;
            listed += (i > 1 ? ", " : "") + name;
        }
        merged m = merge(base, {"ENDOOM"}, {"/C"});
        ASSERT_EQ(m.run.exit_code, 0) << m.run.out;
        std::string line = "Warning: " + std::to_string(c.count) +
                           " lumps of base.WAD belong to no class and were left out: " + listed +
                           c.tail + "\n";
        EXPECT_TRUE(contains(m.run.out, line)) << c.count << "\n" << m.run.out;
        EXPECT_FALSE(contains(m.run.out, "patch.WAD belong")) << m.run.out;
        EXPECT_EQ(shown(m.out), (names{"PLAYPAL=b", "ENDOOM=p"}));
    }
}

// The output before the other lumps: the catalogue lumps, the level, the
// texture lumps, the graphics; the catalogue lumps that both inputs hold are
// taken from `winner`.
names head(const std::string& winner) {
    return {"PLAYPAL=" + winner, "DEMO1=b",    "MAP01",      "THINGS=b",
            "LINEDEFS=b",        "BLOCKMAP=b", "MAP02",      "THINGS=p",
            "TEXTURE1",          "PNAMES",     "GENMIDI=b",  "DPPISTOL=b",
            "DSPISTOL=b",        "D_RUNNIN=b", "TITLEPIC=b", "HELP1=" + winner};
}
const names tail = {"S_START", "SPRTA0=b", "SPRTB0=p", "S_END",   "P_START",  "P1_START", "WALL=b",
                    "P1_END",  "P_END",    "F_START",  "FLOOR=b", "FLOOR2=p", "F_END"};

names with_others(const std::string& winner, const names& others) {
    names out = head(winner);
    out.insert(out.end(), others.begin(), others.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

TEST(other_lumps, they_are_written_after_the_graphics_base_then_patch) {
    const names both = {"DEHACKED=b", "MAPINFO=b", "CREDITS=b", "M_FOO=b",
                        "ANIMATED=p", "MAPINFO=p", "M_BAR=p",   "DEHACKED=p"};
    const char* const both_progress =
        "Merged 1 OTHER LUMPS: DEHACKED        \r"
        "Merged 2 OTHER LUMPS:  MAPINFO        \r"
        "Merged 3 OTHER LUMPS:  CREDITS        \r"
        "Merged 4 OTHER LUMPS:    M_FOO        \r"
        "Merged 5 OTHER LUMPS: ANIMATED        \r"
        "Merged 6 OTHER LUMPS:  MAPINFO        \r"
        "Merged 7 OTHER LUMPS:    M_BAR        \r"
        "Merged 8 OTHER LUMPS: DEHACKED        \r"
        "Merged 1   SPRITES";
    // With /N the patch's MAPINFO and DEHACKED, names the base has, stay out.
    const names new_only = {"DEHACKED=b", "MAPINFO=b",  "CREDITS=b",
                            "M_FOO=b",    "ANIMATED=p", "M_BAR=p"};
    const char* const new_only_progress =
        "Merged 4 OTHER LUMPS:    M_FOO        \r"
        "Merged 5 OTHER LUMPS: ANIMATED        \r"
        "Merged 6 OTHER LUMPS:    M_BAR        \r"
        "Merged 1   SPRITES";
    struct {
        names args;
        std::optional<std::string> env;
        names want;
        const char* progress;
        int count;
    } cases[] = {
        {{}, {}, with_others("p", both), both_progress, 8},
        {{"/K"}, {}, with_others("p", both), both_progress, 8},
        {{}, "/K", with_others("p", both), both_progress, 8},
        {{"/N"}, {}, with_others("b", new_only), new_only_progress, 6},
        {{"/K", "/N"}, {}, with_others("b", new_only), new_only_progress, 6},
    };
    for (const auto& c : cases) {
        std::string label = testing::PrintToString(c.args) + " TAV=" + c.env.value_or("");
        names args = c.args;
        args.insert(args.begin(), "--progress");  // standard error is a file
        merged m = merge(base_lumps, patch_lumps, args, c.env);
        ASSERT_EQ(m.run.exit_code, 0) << label << "\n" << m.run.out;
        EXPECT_EQ(shown(m.out), c.want) << label;
        EXPECT_FALSE(contains(m.run.out, "belong to no class")) << label << "\n" << m.run.out;
        EXPECT_FALSE(contains(m.run.out, "not understood")) << label << "\n" << m.run.out;
        EXPECT_TRUE(contains(m.run.out, "Merged " + std::to_string(c.count) + " OTHER LUMPS" +
                                            std::string(2 + 8 + 9, ' ') + "\nMerged 2 SPRITES"))
            << label << "\n"
            << m.run.out;
        EXPECT_TRUE(contains(m.run.err, c.progress)) << label << "\n" << m.run.err;
    }
}

TEST(other_lumps, the_lump_data_is_unchanged_and_without_others_c_changes_nothing) {
    merged kept = merge(base_lumps, patch_lumps);
    ASSERT_EQ(kept.run.exit_code, 0) << kept.run.out;
    for (const auto& [name, data] :
         {std::pair<const char*, const char*>{"CREDITS", "b:CREDITS"}, {"M_BAR", "p:M_BAR"}}) {
        const wadtest::entry* e = wadtest::find_entry(kept.out, name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->data, data);
    }

    names base = without(base_lumps, base_others), patch = without(patch_lumps, patch_others);
    merged plain = merge(base, patch);
    merged c = merge(base, patch, {"/C"});
    ASSERT_EQ(c.run.exit_code, 0) << c.run.out;
    EXPECT_EQ(c.bytes, plain.bytes);
    EXPECT_EQ(c.run.out, plain.run.out);
    EXPECT_FALSE(contains(c.run.err, "OTHER")) << c.run.err;
    EXPECT_FALSE(contains(plain.run.err, "OTHER")) << plain.run.err;
}

TEST(other_lumps, usage_lists_c) {
    temp_dir t;
    tav_run r = run_tav(t.path, {});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.out, "\n /C Classes only - lumps of no class left out\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "/K")) << r.out;
    EXPECT_TRUE(t.files().empty());
}

// A control file whose [LUMPS] section mixes a catalogue lump with two of no
// class, named out of alphabetical order, beside a graphic and a sprite.
const char* const mod_res =
    "[LUMPS]\n"
    "MAPINFO (TEXT/MAPINFO.TXT)\n"
    "ENDOOM (E.LMP)\n"
    "DEHACKED (MOD.DEH)\n"
    "[GRAPHICS]\n"
    "TITLEPIC (T.BMP)\n"
    "[SPRITES]\n"
    "TROOA1 (S.BMP)\n";
const std::string mapinfo_text = "map MAP01 \"ROOM\"\n";  // odd lengths, so that padding shows
const std::string dehacked_text = "Patch File for DeHackEd v3.0\n# no change\n\n";
const std::string endoom_bytes = "end";

struct compiled {
    temp_dir t;
    tav_run run;
    parsed_wad mod, out;
};

// Compiles MOD.RES as the patch of `tav [args] base MOD.RES out`, with a base
// holding a catalogue lump and a CREDITS text.
void compile_mod(compiled& c, names args) {
    auto bmp = [](int w, int h) {
        return wadtest::bmp_bytes(wadtest::make_image(w, h, [](int x, int y) { return x + y; }),
                                  "");
    };
    write_file(c.t / "base.wad", wadtest::wad_bytes(tagged({"PLAYPAL", "CREDITS"}, "b")));
    write_file(c.t / "MOD.RES", mod_res);
    fs::create_directory(c.t / "TEXT");
    write_file(c.t / "TEXT" / "MAPINFO.TXT", mapinfo_text);
    write_file(c.t / "MOD.DEH", dehacked_text);
    write_file(c.t / "E.LMP", endoom_bytes);
    write_file(c.t / "T.BMP", bmp(5, 3));
    write_file(c.t / "S.BMP", bmp(3, 2));
    args.insert(args.end(), {"base", "MOD.RES", "out"});
    c.run = run_tav(c.t.path, args);
    ASSERT_EQ(c.run.exit_code, 0) << c.run.out << c.run.err;
    ASSERT_TRUE(fs::exists(c.t / "MOD.WAD") && fs::exists(c.t / "out.WAD")) << c.run.out;
    c.mod = parse_wad(read_file(c.t / "MOD.WAD"));
    c.out = parse_wad(read_file(c.t / "out.WAD"));
}

TEST(other_lumps_compile, with_c_lumps_names_outside_the_catalogue_make_no_lump) {
    compiled c;
    ASSERT_NO_FATAL_FAILURE(compile_mod(c, {"/C"}));
    EXPECT_EQ(wadtest::names_of(c.mod),
              (names{"ENDOOM", "TITLEPIC", "SS_START", "TROOA1", "SS_END"}));
    for (const char* name : {"MAPINFO", "DEHACKED"}) {
        std::string line = std::string("Warning: ") + name + " is not a LUMPS name; no lump made\n";
        std::size_t first = c.run.out.find(line);
        EXPECT_NE(first, std::string::npos) << c.run.out;
        EXPECT_EQ(c.run.out.find(line, first + 1), std::string::npos) << c.run.out;
    }
    EXPECT_FALSE(contains(c.run.out, "ENDOOM is not")) << c.run.out;
    EXPECT_FALSE(contains(c.run.out, "OTHER LUMPS")) << c.run.out;
    EXPECT_TRUE(contains(c.run.out,
                         "Warning: 1 lumps of base.WAD belong to no class and were left out: "
                         "CREDITS\n"))
        << c.run.out;
    EXPECT_EQ(wadtest::names_of(c.out),
              (names{"PLAYPAL", "ENDOOM", "TITLEPIC", "SS_START", "TROOA1", "SS_END"}));
}

// A catalogue name of another class, a marker, a level name or lump and a
// texture lump are no lumps of their own: the merge would not keep them as such.
TEST(other_lumps_compile, names_of_a_class_or_a_marker_still_warn) {
    struct {
        const char* section;
        const char* other_class;  // a name no lump of its own may have
        const char* made;         // a new name, made into a lump
    } cases[] = {
        {"LUMPS", "TITLEPIC", "DEHACKED"}, {"SOUNDS", "D_RUNNIN", "DPNEW"},
        {"MUSICS", "DSPISTOL", "D_NEW"},   {"GRAPHICS", "PLAYPAL", "M_NEW"},
        {"LUMPS", "PNAMES", "UMAPINFO"},   {"LUMPS", "FF_START", "ANIMATED"},
        {"LUMPS", "C_END", "SWITCHES"},    {"LUMPS", "THINGS", "SNDINFO"},
        {"GRAPHICS", "MAP01", "M_NEW"},    {"LUMPS", "texture2", "DECORATE"},
    };
    for (const auto& c : cases) {
        temp_dir t;
        write_file(t / "base.wad", wadtest::wad_bytes({}));
        write_file(t / "MOD.RES", std::string("[") + c.section + "]\n" + c.other_class +
                                      " (X.LMP)\n" + c.made + " (X.LMP)\n");
        write_file(t / "X.LMP",
                   wadtest::bmp_bytes(wadtest::make_image(2, 2, [](int, int) { return 1; }), ""));
        tav_run r = run_tav(t.path, {"base", "MOD.RES", "out"});
        ASSERT_EQ(r.exit_code, 0) << c.section << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, std::string("Warning: ") + c.other_class + " is not a " +
                                        c.section + " name; no lump made\n"))
            << r.out;
        EXPECT_FALSE(contains(r.out, std::string(c.made) + " is not")) << r.out;
        EXPECT_EQ(wadtest::names_of(parse_wad(read_file(t / "MOD.WAD"))), (names{c.made}))
            << c.section;
    }
}

TEST(other_lumps_compile, they_are_imported_raw_after_the_midi_lumps_and_merged) {
    compiled c;
    ASSERT_NO_FATAL_FAILURE(compile_mod(c, {"--progress"}));
    ASSERT_EQ(wadtest::names_of(c.mod),
              (names{"ENDOOM", "MAPINFO", "DEHACKED", "TITLEPIC", "SS_START", "TROOA1", "SS_END"}));
    EXPECT_EQ(c.mod.entries[0].data, endoom_bytes);
    EXPECT_EQ(c.mod.entries[1].data, mapinfo_text);
    EXPECT_EQ(c.mod.entries[2].data, dehacked_text);
    for (const auto& e : c.mod.entries) EXPECT_EQ(e.offset % 4, 0) << e.name << " at " << e.offset;

    EXPECT_FALSE(contains(c.run.out, "is not a LUMPS name")) << c.run.out;
    EXPECT_TRUE(contains(
        c.run.err, "Inserted 1   OTHER LUMPS:  MAPINFO\rInserted 2   OTHER LUMPS: DEHACKED\r"))
        << c.run.err;
    EXPECT_TRUE(contains(c.run.out, "Info: Inserted 2 OTHER LUMPS" + std::string(2 + 8 + 10, ' ') +
                                        "\nInfo: Inserted 1 GRAPHICS"))
        << c.run.out;

    // The merge keeps them too: the base's CREDITS first, then the patch's.
    EXPECT_EQ(wadtest::names_of(c.out),
              (names{"PLAYPAL", "ENDOOM", "TITLEPIC", "CREDITS", "MAPINFO", "DEHACKED", "SS_START",
                     "TROOA1", "SS_END"}));
    for (const auto& [name, data] : {std::pair<const char*, std::string>{"CREDITS", "b:CREDITS"},
                                     {"MAPINFO", mapinfo_text},
                                     {"DEHACKED", dehacked_text}}) {
        const wadtest::entry* e = wadtest::find_entry(c.out, name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->data, data) << name;
    }
    EXPECT_TRUE(contains(c.run.out, "Merged 3 OTHER LUMPS")) << c.run.out;
    EXPECT_FALSE(contains(c.run.out, "belong to no class")) << c.run.out;
}

// New names under [SOUNDS] (a WAVE file made a sound; DP names raw),
// [MUSICS] and [GRAPHICS] follow their class's catalogue names, in the order
// of the control file; with /C they make no lump.
TEST(other_lumps_compile, new_sound_music_and_graphic_names_follow_their_class) {
    const std::string samples = "\x80\x90\xa0";
    const std::string pc_sound = std::string("\0\0\3\0\1\2\3", 7);
    const std::string music = "MUS\x1a new";
    for (bool classes_only : {false, true}) {
        temp_dir t;
        write_file(t / "base.wad", wadtest::wad_bytes({}));
        write_file(t / "MOD.RES",
                   "[SOUNDS]\nDSZAP (Z.WAV)\nDSPISTOL (Z.WAV)\nDPZAP (Z.LMP)\nDSBANG (Z.WAV)\n"
                   "[MUSICS]\nD_ZED (M.MUS)\nD_RUNNIN (M.MUS)\n"
                   "[GRAPHICS]\nM_ZED (G.BMP)\nTITLEPIC (G.BMP)\n");
        write_file(t / "Z.WAV", wadtest::wave_file(samples));
        write_file(t / "Z.LMP", pc_sound);
        write_file(t / "M.MUS", music);
        write_file(
            t / "G.BMP",
            wadtest::bmp_bytes(wadtest::make_image(3, 2, [](int x, int y) { return x + y; }), ""));
        names args = {"base", "MOD.RES", "out"};
        if (classes_only) args.insert(args.begin(), "/C");
        tav_run r = run_tav(t.path, args);
        ASSERT_EQ(r.exit_code, 0) << r.out;
        parsed_wad mod = parse_wad(read_file(t / "MOD.WAD"));
        // The music lies between the two sound groups.
        names want = {"DSPISTOL", "D_RUNNIN", "D_ZED",    "DSZAP",
                      "DPZAP",    "DSBANG",   "TITLEPIC", "M_ZED"};
        if (classes_only) want = {"DSPISTOL", "D_RUNNIN", "TITLEPIC"};
        EXPECT_EQ(wadtest::names_of(mod), want) << classes_only;
        for (const char* name : {"DSZAP", "DPZAP", "DSBANG", "D_ZED", "M_ZED"}) {
            std::string warned = std::string(name) + " is not a ";
            EXPECT_EQ(contains(r.out, warned), classes_only) << name << "\n" << r.out;
        }
        if (classes_only) continue;
        EXPECT_EQ(wadtest::find_entry(mod, "DSZAP")->data, wadtest::sound_lump(samples));
        EXPECT_EQ(wadtest::find_entry(mod, "DSZAP")->data,
                  wadtest::find_entry(mod, "DSPISTOL")->data);
        EXPECT_EQ(wadtest::find_entry(mod, "DPZAP")->data, pc_sound);
        EXPECT_EQ(wadtest::find_entry(mod, "D_ZED")->data, music);
        EXPECT_EQ(wadtest::find_entry(mod, "M_ZED")->data,
                  wadtest::find_entry(mod, "TITLEPIC")->data);
        for (const char* line : {"Info: Inserted 1 SOUNDS", "Info: Inserted 3 SOUNDS",
                                 "Info: Inserted 2 MUSICS", "Info: Inserted 2 GRAPHICS"})
            EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        // The merge keeps the new names among the lumps of no class.
        parsed_wad out = parse_wad(read_file(t / "out.WAD"));
        EXPECT_EQ(wadtest::names_of(out), (names{"DSPISTOL", "D_RUNNIN", "TITLEPIC", "D_ZED",
                                                 "DSZAP", "DPZAP", "DSBANG", "M_ZED"}));
    }
}

// Real data: Freedoom's IWAD keeps its own lumps of no class (FREEDOOM, which
// tells the engine which game it plays, and its DEHACKED patch).

const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";

using wadtest::no_class;

std::vector<std::pair<std::string, std::string>> named_data(const parsed_wad& w) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : w.entries) out.emplace_back(e.name, e.data);
    return out;
}

class other_lumps_freedoom : public testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(freedoom2))
            GTEST_SKIP() << "Freedoom test skipped: " << freedoom2 << " is missing";
    }
};

const std::string new_dehacked =
    "Patch File for DeHackEd v3.0\nDoom version = 19\nPatch format = 6\n\n# changes nothing\n";
const std::string new_mapinfo = "map MAP01 \"TAV TEST\"\n";

// Merges freedoom2.wad with a patch of a DEHACKED and a MAPINFO lump into
// out.WAD in `t`, as an IWAD.
tav_run merge_freedoom(const temp_dir& t, names args) {
    write_file(t / "patch.wad",
               wadtest::wad_bytes({{"DEHACKED", new_dehacked}, {"MAPINFO", new_mapinfo}}));
    args.insert(args.end(), {"/I", freedoom2, "patch", "out"});
    return run_tav(t.path, args);
}

TEST_F(other_lumps_freedoom, the_iwads_lumps_are_kept_and_the_patchs_follow) {
    temp_dir plain_dir, kept_dir, classes_dir;
    tav_run plain = merge_freedoom(plain_dir, {});
    tav_run kept = merge_freedoom(kept_dir, {"/K"});
    tav_run classes = merge_freedoom(classes_dir, {"/C"});
    for (const tav_run* r : {&plain, &kept, &classes})
        ASSERT_EQ(r->exit_code, 0) << r->out << r->err;
    parsed_wad base = parse_wad(read_file(freedoom2));
    std::string plain_bytes = read_file(plain_dir / "out.WAD");
    parsed_wad out = parse_wad(plain_bytes);
    parsed_wad classes_only = parse_wad(read_file(classes_dir / "out.WAD"));
    EXPECT_EQ(read_file(kept_dir / "out.WAD"), plain_bytes) << "/K changed the output";
    EXPECT_EQ(kept.out, plain.out);

    // The base's lumps of no class in base order, then the patch's, its
    // DEHACKED after Freedoom's.
    std::vector<const wadtest::entry*> others = no_class(base);
    names other_names;
    std::vector<std::pair<std::string, std::string>> block;
    for (const wadtest::entry* e : others) {
        other_names.push_back(e->name);
        block.emplace_back(e->name, e->data);
    }
    ASSERT_TRUE(std::set<std::string>(other_names.begin(), other_names.end()).contains("FREEDOOM"))
        << freedoom2 << " has no FREEDOOM lump";
    ASSERT_TRUE(wadtest::find_entry(base, "DEHACKED")) << freedoom2 << " has no DEHACKED lump";
    block.emplace_back("DEHACKED", new_dehacked);
    block.emplace_back("MAPINFO", new_mapinfo);

    // The output with /C with that block before the sprites.
    auto want = named_data(classes_only);
    auto sprites =
        std::find_if(want.begin(), want.end(), [](const auto& e) { return e.first == "S_START"; });
    ASSERT_NE(sprites, want.end());
    want.insert(sprites, block.begin(), block.end());
    EXPECT_TRUE(named_data(out) == want) << "the output differs";
    EXPECT_EQ(out.ident, "IWAD");
    EXPECT_FALSE(contains(plain.out, "belong to no class")) << plain.out;

    // With /C the warning names them.
    std::string listed;
    for (std::size_t i = 0; i < other_names.size() && i < 20; ++i)
        listed += (i ? ", " : "") + other_names[i];
    std::string line = "Warning: " + std::to_string(other_names.size()) + " lumps of " +
                       "/usr/share/games/doom/freedoom2.WAD" +
                       " belong to no class and were left out: " + listed +
                       (other_names.size() > 20 ? ", ..." : "") + "\n";
    EXPECT_TRUE(contains(classes.out, line)) << line << classes.out;
    EXPECT_TRUE(contains(classes.out,
                         "Warning: 2 lumps of patch.WAD belong to no class and were left out: "
                         "DEHACKED, MAPINFO\n"))
        << classes.out;
}

TEST_F(other_lumps_freedoom, output_plays_the_first_demo) {
    if (std::string missing = wadtest::engine_missing(); !missing.empty())
        GTEST_SKIP() << "engine test skipped: " << missing << " is missing";
    temp_dir t;
    tav_run r = merge_freedoom(t, {});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    fs::create_directory(t / "game");
    fs::create_directory(t / "home");
    fs::path iwad = t / "game" / "doom2.wad";
    fs::create_symlink(t / "out.WAD", iwad);

    wadtest::engine_run e = wadtest::play_demo(iwad, t / "home");
    EXPECT_NE(e.exit_code, 124) << "the engine did not end within its time";
    EXPECT_TRUE(e.timed_demo()) << "standard error:\n" << e.err << "\nstandard output:\n" << e.out;
    // The engine knows Freedoom by its FREEDOOM lump; without it the banner says DOOM 2.
    EXPECT_TRUE(contains(e.out, "Freedoom: Phase 2")) << e.out;
}

}  // namespace
