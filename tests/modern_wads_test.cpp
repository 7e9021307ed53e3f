// The modern-layout WAD maker (tools/make_modern_wads): the files it writes,
// read back through the engine view, and loaded by dsda-doom on top of
// freedoom2.wad, or passed through the zdbsp node builder, where those are
// installed.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/demo_file.h"
#include "support/engine_view.h"
#include "support/run_dsda.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;

// Checks a tool's WAD files against one table of expected contents. The shared fixture runs the
// tool once into a temporary directory, and its tests read each file back into an engine view and
// compare that with the `layouts` rows. The engine and node builder tests each write a fresh set
// of files into a directory of their own, and skip themselves when a program or the IWAD they need
// is missing. Expected lump lists are plain strings of names parted by single spaces, so they
// check order as well as presence.
const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";
// The leading space lets this be appended to a level's name: "MAP01" + vanilla has the form that
// `joined` gives. Both this string and `gl_lumps` must stay above `layouts`, whose initializer
// reads them while the program's globals are set up in order of definition.
const std::string vanilla =
    " THINGS LINEDEFS SIDEDEFS VERTEXES SEGS SSECTORS NODES SECTORS REJECT BLOCKMAP";
const std::string gl_lumps = " GL_MAP01 GL_VERT GL_SEGS GL_SSECT GL_NODES GL_PVS";

// Gives back the finished process without judging it, so each caller has to check the exit code
// before it relies on the files.
process_run make_wads(const std::filesystem::path& dir) {
    return run_process({}, {TAV_MAKE_MODERN_WADS, dir.string()}, [] {});
}

// A space goes in only once something has been written, so {"MAP01", "TEXTMAP"} gives "MAP01
// TEXTMAP" with no space at either end, and an empty list gives "".
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

// What the engine finds in one file: its levels with their lumps, the names
// of each namespace, and the other lumps' names.
struct layout {
    const char* file;
    // Keyed by level name; the value lists the level's lumps in file order, its marker first.
    std::map<std::string, std::string> levels;
    // Keyed by the marker prefix, "F" for F_START; the value keeps the order of the names in the
    // file, which is not alphabetical: TAVP8 stands before TAVP10.
    std::map<std::string, std::string> namespaces;
    // A set, so neither the order nor a repeated name shows here.
    std::set<std::string> lumps;
};

// The rows follow the order in which the tool prints its lines, since the first test joins them in
// this order and compares the result with the output. A layout added to the tool needs a row here,
// or the comparison of file names fails.
const layout layouts[] = {
    {"boom_colormaps.wad", {{"MAP01", "MAP01" + vanilla}}, {{"C", "TAVCMAP"}}, {}},
    {"boom_animated.wad",
     {{"MAP01", "MAP01" + vanilla}},
     {{"P", "TAVP8 TAVP9 TAVP10 TAVP11 TAVSWP1 TAVSWP2 TAVSKYP"}, {"F", "TAVFL8 TAVFL9 TAVFL10"}},
     {"PNAMES", "TEXTURE1", "ANIMATED", "SWITCHES"}},
    {"mbf21_dehacked.wad",
     {{"MAP01", "MAP01" + vanilla}, {"MAP04", "MAP04" + vanilla}},
     {},
     {"DEHACKED", "UMAPINFO"}},
    {"udmf_levels.wad",
     {{"MAP01", "MAP01 TEXTMAP ENDMAP"},
      {"MAP02", "MAP02 TEXTMAP BEHAVIOR SCRIPTS ENDMAP"},
      {"TAVROOM", "TAVROOM TEXTMAP ENDMAP"}},
     {},
     {}},
    {"hexen_level.wad", {{"MAP01", "MAP01" + vanilla + " BEHAVIOR SCRIPTS"}}, {}, {}},
    {"gl_nodes.wad", {{"MAP01", "MAP01" + vanilla + gl_lumps}}, {}, {}},
    {"hires_ranges.wad",
     {},
     {{"HI", "STBAR"}, {"TX", "TAVTX"}, {"A", "TAVLIB"}, {"VX", "TAVVA0"}},
     {}},
    {"two_flat_blocks.wad", {{"MAP01", "MAP01" + vanilla}}, {{"F", "TAVFA TAVFB"}}, {}},
    {"ds_block.wad", {}, {{"DS", "DSNOTES"}}, {}},
    {"e1m1_and_map11.wad", {{"E1M1", "E1M1" + vanilla}, {"MAP11", "MAP11" + vanilla}}, {}, {}},
    {"modern_formats.wad", {}, {}, {"TITLEPIC", "D_RUNNIN", "D_DM2TTL"}},
};

// The tool's files, written once for all the tests of this file.
class modern_wads : public testing::Test {
  protected:
    // The directory must exist before the tool runs into it. The exit code is asserted in a test,
    // not here. The files are shared, so tests must only read them: a file left behind in the
    // directory would break the exact comparison of names.
    static void SetUpTestSuite() {
        dir = std::make_unique<temp_dir>();
        run = std::make_unique<process_run>(make_wads(dir->path));
    }
    static void TearDownTestSuite() {
        run.reset();
        dir.reset();
    }
    // Parses the file anew and returns a view of the caller's own, so a test may use `[]` on its
    // maps, which can insert, without touching the other tests.
    static engine_view view(const std::string& file) { return view_of_files({*dir / file}); }
    static inline std::unique_ptr<temp_dir> dir;
    static inline std::unique_ptr<process_run> run;
};

TEST_F(modern_wads, the_tool_writes_one_file_per_layout_with_a_line_each) {
    ASSERT_EQ(run->exit_code, 0) << run->err;
    EXPECT_EQ(run->err, "");
    std::set<std::string> want;
    std::string lines;
    for (const layout& l : layouts) {
        want.insert(l.file);
        lines += std::string(l.file) + ": ";
    }
    EXPECT_EQ(dir->files(), want);
    std::string starts;
    // Takes the start of each line up to and including ": ", then steps past the newline. For
    // "ds_block.wad: ..." the colon is at 12, so 14 characters are kept. After the final newline
    // `at` equals the size and the loop ends.
    for (std::size_t at = 0; at < run->out.size(); at = run->out.find('\n', at) + 1)
        starts += run->out.substr(at, run->out.find(": ", at) + 2 - at);
    EXPECT_EQ(starts, lines) << run->out;
}

TEST_F(modern_wads, each_file_holds_its_levels_namespaces_and_lumps) {
    for (const layout& l : layouts) {
        engine_view v = view(l.file);
        std::map<std::string, std::string> levels, namespaces;
        for (const auto& [name, lumps] : v.levels) {
            std::vector<std::string> names;
            for (const named_data& d : lumps) names.push_back(d.name);
            levels[name] = joined(names);
        }
        // Read from `namespace_order` because a map keyed by lump name would lose the order that
        // the table states.
        for (const auto& [prefix, order] : v.namespace_order) namespaces[prefix] = joined(order);
        std::set<std::string> lumps;
        for (const auto& [name, data] : v.lumps) lumps.insert(name);
        // Whole maps are compared, so a level, namespace or lump too many fails just as a missing
        // one does.
        EXPECT_EQ(levels, l.levels) << l.file;
        EXPECT_EQ(namespaces, l.namespaces) << l.file;
        EXPECT_EQ(lumps, l.lumps) << l.file;
        // Only markers and the node lumps of a map without nodes are empty.
        for (const auto& [name, lumps_of_level] : v.levels) {
            for (const named_data& d : lumps_of_level) {
                // Despite its name this is a demand in both directions: the lumps listed must be
                // empty, and every other lump, SEGS and SSECTORS among them, must hold data.
                bool may_be_empty = d.name == name || d.name == "ENDMAP" || d.name == "NODES" ||
                                    d.name == "GL_MAP01" || d.name == "GL_NODES" ||
                                    d.name == "GL_PVS";
                EXPECT_EQ(d.data.empty(), may_be_empty) << l.file << " " << name << " " << d.name;
            }
        }
    }
}

// The player 1 start of a level: a thing of type 1 in the record format of
// the level's kind.
bool has_player_start(const std::vector<named_data>& level) {
    bool hexen = false;
    // A pass of its own, because BEHAVIOR comes after THINGS in a Hexen-format level and the
    // record size must be known before THINGS is read.
    for (const named_data& d : level) hexen = hexen || d.name == "BEHAVIOR";
    for (const named_data& d : level) {
        // Decided on the text alone, before the record sizes matter, so a UDMF level that also has
        // BEHAVIOR is not taken for a Hexen-format one. The semicolon keeps "type = 11;" from
        // matching.
        if (d.name == "TEXTMAP")
            return d.data.starts_with("namespace = \"doom\";\n") && contains(d.data, "type = 1;");
        if (d.name != "THINGS") continue;
        // A Doom thing is five 16-bit fields, x, y, angle, type and flags, which puts the type at
        // 6. Hexen puts an id before x and a height after y, moving the type to 10, and ends with
        // a special and five argument bytes, 20 bytes in all.
        std::size_t size = hexen ? 20 : 10, type_at = hexen ? 10 : 6;
        for (std::size_t at = 0; at + size <= d.data.size(); at += size)
            if (get16(d.data, at + type_at) == 1) return true;
    }
    return false;
}

TEST_F(modern_wads, every_level_has_a_player_start) {
    // The loop's reference to `levels` keeps the whole temporary view alive until the loop ends.
    for (const layout& l : layouts)
        for (const auto& [name, lumps] : view(l.file).levels)
            EXPECT_TRUE(has_player_start(lumps)) << l.file << " " << name;
}

TEST_F(modern_wads, animation_ranges_resolve_in_order_and_every_texture_finds_its_patches) {
    engine_view v = view("boom_animated.wad");
    // By name TAVW10 sorts before TAVW8, so these frames come out right only when the range is
    // resolved in file order. A cycle that was not found reads as "" and fails the comparison.
    EXPECT_EQ(v.cycles["texture cycle TAVW8..TAVW11"], "TAVW8 TAVW9 TAVW10 TAVW11");
    EXPECT_EQ(v.cycles["flat cycle TAVFL8..TAVFL10"], "TAVFL8 TAVFL9 TAVFL10");
    EXPECT_EQ(v.cycles.size(), 2u);  // the vanilla ranges' first frames are not in the file
    for (const char* name :
         {"TAVNONE", "TAVW8", "TAVW9", "TAVW10", "TAVW11", "TAVSW1", "TAVSW2", "SKY1", "SKY4"}) {
        // Must come before the `[]` below, which would insert an empty texture for a missing name
        // and let the patch loop pass without checking anything.
        ASSERT_TRUE(v.textures.contains(name)) << name;
        for (const patch_use& p : v.textures[name].patches)
            EXPECT_TRUE(p.data) << name << " " << p.patch;
    }
    // SWITCHES: one pair, then the record of episode 0 that ends the list.
    const std::string& switches = v.lumps["SWITCHES"];
    // A record is two names of 9 bytes and a 16-bit episode, 20 bytes, so two records make 40. The
    // second name starts at 9 and the episodes lie at 18 and 38. The size is asserted first to
    // keep those reads in range.
    ASSERT_EQ(switches.size(), 40u);
    EXPECT_EQ(switches.substr(0, 7), std::string("TAVSW1\0", 7));
    EXPECT_EQ(switches.substr(9, 7), std::string("TAVSW2\0", 7));
    EXPECT_EQ(get16(switches, 18), 1);
    EXPECT_EQ(get16(switches, 38), 0);
}

TEST_F(modern_wads, lumps_hold_the_formats_their_layouts_name) {
    struct {
        const char* file;
        const char* ns;  // empty: outside namespaces
        const char* name;
        // A string with a length, not a bare pointer, so that "ACS\0" keeps its zero byte. An
        // empty one matches any data and leaves the check to `size`: 8704 is 34 tables of 256
        // bytes.
        std::string starts;
        std::size_t size;  // 0: any
    } cases[] = {
        {"boom_colormaps.wad", "C", "TAVCMAP", "", 8704},
        {"hires_ranges.wad", "HI", "STBAR", "\x89PNG\r\n\x1a\n", 0},
        {"hires_ranges.wad", "TX", "TAVTX", "\x89PNG\r\n\x1a\n", 0},
        {"hires_ranges.wad", "A", "TAVLIB", std::string("ACS\0", 4), 16},
        {"modern_formats.wad", "", "TITLEPIC", "\x89PNG\r\n\x1a\n", 0},
        {"modern_formats.wad", "", "D_RUNNIN", "OggS", 0},
        {"modern_formats.wad", "", "D_DM2TTL", "MThd", 0},
        {"mbf21_dehacked.wad", "", "DEHACKED",
         "Patch File for DeHackEd v3.0\nDoom version = 2021\n", 0},
        {"mbf21_dehacked.wad", "", "UMAPINFO", "MAP MAP01\n", 0},
        {"ds_block.wad", "DS", "DSNOTES", "Notes", 0},
    };
    for (const auto& c : cases) {
        engine_view v = view(c.file);
        // A namespace that is absent comes back from `[]` as an empty map, so the lookup below
        // fails with the file and lump named.
        const std::map<std::string, std::string>& where =
            std::string(c.ns).empty() ? v.lumps : v.namespaces[c.ns];
        auto it = where.find(c.name);
        ASSERT_TRUE(it != where.end()) << c.file << " " << c.name;
        EXPECT_TRUE(it->second.starts_with(c.starts)) << c.file << " " << c.name;
        if (c.size) {
            EXPECT_EQ(it->second.size(), c.size) << c.file << " " << c.name;
        }
    }
    engine_view gl = view("gl_nodes.wad");
    std::map<std::string, std::string> gl_data;
    for (const named_data& d : gl.levels["MAP01"]) gl_data[d.name] = d.data;
    // The lump is its identifier and nothing more: no GL vertices are added to the level's own.
    EXPECT_EQ(gl_data["GL_VERT"], "gNd2");
    EXPECT_EQ(gl_data["GL_SEGS"].size(), 4 * 10u);               // the four walls
    EXPECT_EQ(gl_data["GL_SSECT"], std::string("\4\0\0\0", 4));  // one subsector of four segs
}

TEST_F(modern_wads, the_output_is_the_same_on_every_run) {
    // A second directory, so that both sets exist side by side and can be compared byte for byte.
    temp_dir again;
    ASSERT_EQ(make_wads(again.path).exit_code, 0);
    for (const layout& l : layouts)
        EXPECT_EQ(read_file(again / l.file), read_file(*dir / l.file)) << l.file;
}

// Has a suite name of its own because GoogleTest does not allow TEST and TEST_F to share one; it
// needs none of the fixture's files.
TEST(modern_wads_usage, the_tool_without_a_directory_prints_its_usage) {
    process_run r = run_process({}, {TAV_MAKE_MODERN_WADS}, [] {});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "usage: make_modern_wads DIRECTORY\n");
    EXPECT_EQ(r.out, "");
}

// One file played in dsda-doom on freedoom2.wad: a demo of a few tics on the
// level it names.  The files' levels are single subsectors without nodes, which
// the engine says it loads as a "trivial map"; Freedoom's own levels have nodes.
struct engine_case {
    const char* file;
    int map;
    // True when the level played comes from the file itself, false when it is Freedoom's.
    bool own_level;
};

// GoogleTest finds this by argument type and prints the file name for a parameter; otherwise it
// would show the struct's raw bytes. It has to stay in the same namespace as `engine_case`.
void PrintTo(const engine_case& c, std::ostream* os) {
    *os << c.file;
}

// The map number must name a level that the file replaces wherever `own_level` is true:
// e1m1_and_map11.wad has no MAP01, hence 11. The UDMF and Hexen-format files are left to the zdbsp
// test below.
const engine_case engine_cases[] = {
    {"boom_colormaps.wad", 1, true},  {"boom_animated.wad", 1, true},
    {"mbf21_dehacked.wad", 1, true},  {"gl_nodes.wad", 1, true},
    {"hires_ranges.wad", 1, false},   {"two_flat_blocks.wad", 1, true},
    {"ds_block.wad", 1, false},       {"e1m1_and_map11.wad", 11, true},
    {"modern_formats.wad", 1, false},
};

class modern_wads_in_dsda : public testing::TestWithParam<engine_case> {};

TEST_P(modern_wads_in_dsda, the_file_loads_on_freedoom2_and_its_level_plays) {
    if (std::string missing = dsda_missing(); !missing.empty())
        GTEST_SKIP() << "engine test skipped: " << missing << " is missing";
    if (!std::filesystem::exists(freedoom2)) GTEST_SKIP() << freedoom2 << " is missing";
    temp_dir d;
    ASSERT_EQ(make_wads(d.path).exit_code, 0);
    std::filesystem::create_directory(d / "home");
    write_file(d / "demo.lmp", demo_bytes(1, GetParam().map, 35));
    std::filesystem::path wad = d / GetParam().file;
    dsda_run r = play_dsda(freedoom2, {wad}, d / "demo.lmp", d / "home");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(r.timed_demo()) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " adding " + wad.string() + "\n")) << r.out;
    // Checked both ways: the message must also be absent when the file brings no level, which
    // shows that Freedoom's level was the one played.
    EXPECT_EQ(contains(r.out, "P_LoadNodes: trivial map"), GetParam().own_level) << r.out;
    for (const char* warning : {"unknown texture", "bad cycle", "not found", "Unknown patch"})
        EXPECT_FALSE(contains(r.out + r.err, warning)) << warning << "\n" << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(files, modern_wads_in_dsda, testing::ValuesIn(engine_cases),
                         [](const testing::TestParamInfo<engine_case>& run) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the extension is cut off: "gl_nodes.wad" becomes
                             // "gl_nodes".
                             std::string n = run.param.file;
                             return n.substr(0, n.find('.'));
                         });

// MBF21 DEHACKED and UMAPINFO in effect: both the IWAD's DEHACKED and the
// file's are read; the imp, whose Bits the file's DEHACKED changes, is no
// kill to count; and the exit of MAP01 leads to MAP04, as UMAPINFO says.
TEST(modern_wads_in_dsda_mbf21, dehacked_and_umapinfo_take_effect) {
    if (std::string missing = dsda_missing(); !missing.empty())
        GTEST_SKIP() << "engine test skipped: " << missing << " is missing";
    if (!std::filesystem::exists(freedoom2)) GTEST_SKIP() << freedoom2 << " is missing";
    temp_dir d;
    ASSERT_EQ(make_wads(d.path).exit_code, 0);
    std::filesystem::create_directory(d / "home");
    // Unlike the demo above, this one is long enough to finish levels, and its last argument makes
    // the player use the switch at intervals instead of standing still.
    write_file(d / "exit.lmp", demo_bytes(1, 1, 400, 20));
    std::filesystem::path wad = d / "mbf21_dehacked.wad";
    dsda_run r = play_dsda(freedoom2, {wad}, d / "exit.lmp", d / "home", {"-levelstat"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(r.timed_demo()) << r.out << r.err;
    // Both lines are sought as one string, so the IWAD's lump must be read first and the file's
    // directly after it.
    EXPECT_TRUE(contains(r.out, "Loading DEH lump from " + std::string(freedoom2) +
                                    "\nLoading DEH lump from " + wad.string() + "\n"))
        << r.out;
    // The exact list also proves the order and that both levels were finished. Without UMAPINFO
    // the level after MAP01 would be MAP02.
    EXPECT_EQ(level_stats(d / "home"), (std::vector<std::string>{"MAP01 K: 0/0", "MAP04 K: 0/0"}));
}

// The text without its white space.
std::string words(std::string text) {
    // The cast is needed because `isspace` is undefined for negative values, which a plain char
    // may hold.
    std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    return text;
}

// The UDMF and Hexen-format levels pass through the node builder, which keeps
// every lump of each and adds ZNODES to the UDMF ones.
TEST(modern_wads_in_zdbsp, udmf_and_hexen_levels_pass_through_the_node_builder) {
    if (access(zdbsp_path, X_OK) != 0) GTEST_SKIP() << zdbsp_path << " is missing";
    temp_dir d;
    ASSERT_EQ(make_wads(d.path).exit_code, 0);
    struct {
        const char* file;
        std::map<std::string, std::string> levels;
    } cases[] = {
        {"udmf_levels.wad",
         {{"MAP01", "MAP01 TEXTMAP ZNODES ENDMAP"},
          {"MAP02", "MAP02 TEXTMAP ZNODES BEHAVIOR SCRIPTS ENDMAP"},
          {"TAVROOM", "TAVROOM TEXTMAP ZNODES ENDMAP"}}},
        {"hexen_level.wad", {{"MAP01", "MAP01" + vanilla + " BEHAVIOR SCRIPTS"}}},
    };
    for (const auto& c : cases) {
        process_run r = build_nodes(d / c.file, d / "built.wad");
        ASSERT_EQ(r.exit_code, 0) << c.file << "\n" << r.out << r.err;
        engine_view in = view_of_files({d / c.file});
        engine_view out = view_of_files({d / "built.wad"});
        std::map<std::string, std::string> levels;
        for (const auto& [name, lumps] : out.levels) {
            std::vector<std::string> names;
            for (const named_data& l : lumps) names.push_back(l.name);
            levels[name] = joined(names);
        }
        EXPECT_EQ(levels, c.levels) << c.file;
        // The level's own data stays as it was: the builder adds nodes, and
        // writes TEXTMAP anew, the same words in other lines.
        view_scope level_data{
            {}, {"ZNODES", "NODES", "SEGS", "SSECTORS", "REJECT", "BLOCKMAP", "TEXTMAP"}};
        // The lumps left out are those the builder makes or rewrites; others, such as THINGS and
        // VERTEXES, are still compared. TEXTMAP is excluded here only to be compared without its
        // white space below.
        EXPECT_EQ(first_difference(in, out, level_data), "");
        for (const auto& [name, lumps] : in.levels) {
            for (std::size_t i = 0; i < lumps.size(); ++i) {
                if (lumps[i].name != "TEXTMAP") continue;
                // The input's index serves for the output too, because ZNODES is inserted after
                // TEXTMAP, which stays at position 1 in both.
                EXPECT_EQ(words(out.levels[name].at(i).data), words(lumps[i].data)) << name;
            }
        }
        // Each round builds to the same name, so the old result is removed lest the next round
        // read it as its own.
        std::filesystem::remove(d / "built.wad");
    }
}

}  // namespace
