/*
 * Checks the name rules, the directory scan, the lump catalogue and the order of the writing
 * passes against tables of expected results. The scan tests build a directory from a list of names
 * and compare the ranges found by entry index, so an index in an expected value is a place in that
 * list. The name tests fix which spellings count as level names, level data or namespace markers,
 * and the scan tests then show how neighbouring entries change the meaning of such a name. The
 * last tests read the catalogue groups directly, then through the pass order and the walk that
 * counts what a callback adds.
 */
#include "wad/classify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/progress.h"
#include "wad/catalogue.h"

namespace tav {
namespace {

// Entries get zeros for both numbers and differ only in name and index, so what the scan finds in
// these tests comes from names and their order. The directory is initialised before the first
// entry is added.
wad_dir dir_of(const std::vector<std::string>& names) {
    wad_dir d;
    dir_init(d);
    for (const std::string& n : names) dir_add(d, 0, 0, n);
    return d;
}

TEST(level_names, markers_and_their_numbers) {
    // The number is read from fixed places: ExMy gives ten times x plus y, so E4M9 is 49, and
    // MAPxx gives its two digits. Characters after the matched pattern are ignored, which makes
    // E1M1X a level name, while MAP7 lacks a second digit and is none. MAP00 is a level name with
    // number 0, so a zero number alone does not tell a level from another lump.
    struct {
        const char* name;
        bool is_level;
        int number;
    } cases[] = {
        {"E1M1", 1, 11}, {"e2m3", 1, 23}, {"E1M1X", 1, 11}, {"MAP07", 1, 7},  {"E4M9", 1, 49},
        {"E0M5", 1, 5},  {"MAP00", 1, 0}, {"map99", 1, 99}, {"EM11", 0, 0},   {"MAPX1", 0, 0},
        {"MAP7", 0, 0},  {"E1M", 0, 0},   {"", 0, 0},       {"THINGS", 0, 0},
    };
    for (auto c : cases) {
        EXPECT_EQ(is_level_name(c.name), c.is_level) << c.name;
        EXPECT_EQ(level_number(c.name), c.number) << c.name;
    }
}

TEST(is_level_lump, compares_over_the_listed_names_length) {
    // The comparison covers the length of the listed name and ignores case: THINGS2 matches over
    // the six characters of THINGS, and lower case passes too.
    for (const char* n : {"THINGS", "VERTEXES", "LINEDEFS", "SIDEDEFS", "SECTORS", "SEGS",
                          "SSECTORS", "NODES", "REJECT", "BLOCKMAP", "THINGS2", "things"})
        EXPECT_TRUE(is_level_lump(n)) << n;
    // SEG and THING are shorter than the names they resemble and must fail. BEHAVIOR is not among
    // the listed lumps either, although the scan keeps it inside a Hexen-format level.
    for (const char* n : {"SEG", "THING", "BEHAVIOR", "MAP01", ""})
        EXPECT_FALSE(is_level_lump(n)) << n;
}

TEST(marker_predicates, only_the_exact_marker_names_count) {
    // The digit is read apart from the marker test: S4_START gives 4 and 9_S_END gives 9, yet
    // neither is a marker. Code that uses the digit as an array index therefore has to ask a
    // marker predicate first. Unlike level names, markers are case-sensitive, so s_start counts
    // for nothing.
    struct {
        const char* name;
        bool sprite_start, sprite_end, patch_start, patch_end, flat_start, flat_end;
        int digit;
    } cases[] = {
        {"S_START", 1, 0, 0, 0, 0, 0, 0},  {"SS_START", 1, 0, 0, 0, 0, 0, 0},
        {"S2_START", 1, 0, 0, 0, 0, 0, 2}, {"S4_START", 0, 0, 0, 0, 0, 0, 4},
        {"F_STARTX", 0, 0, 0, 0, 0, 0, 0}, {"FF_END", 0, 0, 0, 0, 0, 1, 0},
        {"F3_END", 0, 0, 0, 0, 0, 1, 3},   {"P1_START", 0, 0, 1, 0, 0, 0, 1},
        {"PP_END", 0, 0, 0, 1, 0, 0, 0},   {"s_start", 0, 0, 0, 0, 0, 0, 0},
        {"S_END", 0, 1, 0, 0, 0, 0, 0},    {"MAP01", 0, 0, 0, 0, 0, 0, 0},
        {"9_S_END", 0, 0, 0, 0, 0, 0, 9},  {"DS_START", 0, 0, 0, 0, 0, 0, 0},
        {"DS_END", 0, 0, 0, 0, 0, 0, 0},   {"XS_START", 0, 0, 0, 0, 0, 0, 0},
        {"FF1_END", 0, 0, 0, 0, 0, 0, 1},  {"PP_START", 0, 0, 1, 0, 0, 0, 0},
        {"F_END", 0, 0, 0, 0, 0, 1, 0},    {"FFF_END", 0, 0, 0, 0, 0, 0, 0},
    };
    for (auto c : cases) {
        EXPECT_EQ(is_sprite_start(c.name), c.sprite_start) << c.name;
        EXPECT_EQ(is_sprite_end(c.name), c.sprite_end) << c.name;
        EXPECT_EQ(is_patch_start(c.name), c.patch_start) << c.name;
        EXPECT_EQ(is_patch_end(c.name), c.patch_end) << c.name;
        EXPECT_EQ(is_flat_start(c.name), c.flat_start) << c.name;
        EXPECT_EQ(is_flat_end(c.name), c.flat_end) << c.name;
        // The expected answer of is_marker is derived from the six flags of the row, so a new row
        // needs no extra column for it.
        bool any = c.sprite_start || c.sprite_end || c.patch_start || c.patch_end || c.flat_start ||
                   c.flat_end;
        EXPECT_EQ(is_marker(c.name), any) << c.name;
        EXPECT_EQ(namespace_digit(c.name), c.digit) << c.name;
    }
}

TEST(marker_name, names_the_markers_the_scan_reads) {
    struct {
        namespace_kind kind;
        int digit;
        bool start;
        const char* name;
    } cases[] = {
        {namespace_kind::sprites, 0, true, "S_START"},
        {namespace_kind::sprites, 3, false, "S3_END"},
        {namespace_kind::patches, 1, true, "P1_START"},
        {namespace_kind::patches, 0, false, "P_END"},
        {namespace_kind::flats, 2, true, "F2_START"},
        {namespace_kind::flats, 0, false, "F_END"},
    };
    for (auto c : cases) EXPECT_STREQ(marker_name(c.kind, c.digit, c.start), c.name);
    // The second table goes the other way: each name that marker_name builds is fed back to the
    // predicates and to namespace_digit, so the writer and the reader of markers cannot drift
    // apart. Digits 1 to 3 are tried for sprites as well, although has_sub_ranges is false for
    // them.
    struct {
        namespace_kind kind;
        bool (*is_start)(std::string_view);
        bool (*is_end)(std::string_view);
    } kinds[] = {
        {namespace_kind::sprites, is_sprite_start, is_sprite_end},
        {namespace_kind::patches, is_patch_start, is_patch_end},
        {namespace_kind::flats, is_flat_start, is_flat_end},
    };
    for (auto k : kinds)
        for (int digit = 0; digit <= 3; ++digit) {
            std::string start = marker_name(k.kind, digit, true);
            std::string end = marker_name(k.kind, digit, false);
            // A start name must also be refused by the end predicate, and an end name by the start
            // predicate.
            EXPECT_TRUE(k.is_start(start) && !k.is_end(start)) << start;
            EXPECT_TRUE(k.is_end(end) && !k.is_start(end)) << end;
            EXPECT_EQ(namespace_digit(start), digit) << start;
            EXPECT_EQ(namespace_digit(end), digit) << end;
        }
}

TEST(scan_wad, a_vanilla_level_is_its_name_and_the_ten_data_lumps) {
    std::vector<std::string> names{"MAP01"};
    names.insert(names.end(), std::begin(level_data_lumps), std::end(level_data_lumps));
    // PLAYPAL is no level data, so it has to end the level: the marker and ten lumps take entries
    // 0 to 10, a length of 11, and entry 11 stays out.
    names.push_back("PLAYPAL");
    wad_scan s;
    scan_wad(dir_of(names), s, false);
    ASSERT_EQ(s.levels.size(), 1u);
    EXPECT_EQ(s.levels[0].len, level_lump_count);
}

TEST(scan_wad, finds_levels_with_their_data_lumps) {
    wad_scan s;
    // The marker MAP02 at index 3 ends MAP01 at index 2, giving a length of 2 - 0 + 1 = 3. PLAYPAL
    // at index 5 ends MAP02 at 4 in the same way.
    scan_wad(dir_of({"MAP01", "THINGS", "LINEDEFS", "MAP02", "THINGS", "PLAYPAL"}), s, false);
    ASSERT_EQ(s.levels.size(), 2u);
    EXPECT_EQ(s.levels[0].num, 1);
    EXPECT_EQ(s.levels[0].start, 0);
    EXPECT_EQ(s.levels[0].end, 2);
    EXPECT_EQ(s.levels[0].len, 3);
    EXPECT_EQ(s.levels[1].start, 3);
    EXPECT_EQ(s.levels[1].end, 4);
    EXPECT_EQ(s.levels[1].len, 2);
}

TEST(scan_wad, a_level_marker_last_is_a_level_and_stray_data_opens_none) {
    wad_scan s;
    // THINGS at index 0 has no level marker before it and must not open a level. E1M1 is the last
    // entry, so its range has to be closed by the end of the directory, with start and end both 2.
    scan_wad(dir_of({"THINGS", "PLAYPAL", "E1M1"}), s, false);
    ASSERT_EQ(s.levels.size(), 1u);
    EXPECT_EQ(s.levels[0].num, 11);
    EXPECT_EQ(s.levels[0].start, 2);
    EXPECT_EQ(s.levels[0].len, 1);
}

// Each level of a directory as "NAME start-end", with " GL start-end" for
// its GL nodes.
std::vector<std::string> level_spans(const std::vector<std::string>& names) {
    wad_scan s;
    scan_wad(dir_of(names), s, false);
    std::vector<std::string> out;
    for (const level_range& l : s.levels) {
        std::string span = l.name + " " + std::to_string(l.start) + "-" + std::to_string(l.end);
        // A level without GL nodes keeps an empty range here, and its span then has no GL part at
        // all.
        if (!l.gl.empty())
            span += " GL " + std::to_string(l.gl.start) + "-" + std::to_string(l.gl.end);
        out.push_back(span);
    }
    return out;
}

TEST(scan_wad, levels_of_every_format_with_their_gl_nodes) {
    // What follows a name can decide whether it is a level: TAVROOM before TEXTMAP is one, TAVROOM
    // before THINGS is not. Between TEXTMAP and ENDMAP even E1M1X, which is_level_name accepts,
    // opens no level of its own. GL_MAP02 may stand before its level and is matched by name, so it
    // cannot simply be given to the level last seen. GL_LEVEL carries no level name, and there the
    // position decides.
    struct {
        const char* what;
        std::vector<std::string> names;
        // Written in the form of level_spans. In the case with GL nodes after their level, MAP01
        // keeps entries 0-1 and the GL run is 2-7, so the GL lumps are not counted in the level's
        // own range.
        std::vector<std::string> levels;
    } cases[] = {
        {"Hexen format",
         {"MAP01", "THINGS", "LINEDEFS", "BEHAVIOR", "SCRIPTS", "PLAYPAL"},
         {"MAP01 0-4"}},
        {"UDMF under any name, any lumps to ENDMAP",
         {"TAVROOM", "TEXTMAP", "ZNODES", "DIALOGUE", "E1M1X", "ENDMAP", "PLAYPAL"},
         {"TAVROOM 0-5"}},
        {"UDMF without ENDMAP runs to the end",
         {"PLAYPAL", "MAP02", "TEXTMAP", "ZNODES"},
         {"MAP02 1-3"}},
        {"GL nodes after their level",
         {"MAP01", "THINGS", "GL_MAP01", "GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES", "GL_PVS",
          "MAP02", "THINGS"},
         {"MAP01 0-1 GL 2-7", "MAP02 8-9"}},
        {"GL nodes apart from their level, by name",
         {"GL_MAP02", "GL_VERT", "GL_NODES", "MAP01", "THINGS", "MAP02", "THINGS"},
         {"MAP01 3-4", "MAP02 5-6 GL 0-2"}},
        {"GL_LEVEL belongs to the level before it",
         {"LONGROOM", "TEXTMAP", "ENDMAP", "GL_LEVEL", "GL_VERT", "GL_SEGS"},
         {"LONGROOM 0-2 GL 3-5"}},
        {"GL nodes of no level belong to none",
         {"MAP01", "THINGS", "GL_MAP07", "GL_VERT"},
         {"MAP01 0-1"}},
        {"a name before THINGS alone is no level", {"TAVROOM", "THINGS"}, {}},
    };
    // The whole list is compared, so a level too many fails as surely as a wrong bound.
    for (const auto& c : cases) EXPECT_EQ(level_spans(c.names), c.levels) << c.what;
}

TEST(gl_marker_name, gl_and_the_level_name_within_eight_characters) {
    // The prefix takes three of the eight characters, so a level name of five, such as MAP03, just
    // fits. TAVROOM would need ten and gets the common name instead.
    EXPECT_EQ(gl_marker_name("MAP03"), "GL_MAP03");
    EXPECT_EQ(gl_marker_name("E1M1"), "GL_E1M1");
    EXPECT_EQ(gl_marker_name("TAVROOM"), "GL_LEVEL");
}

TEST(scan_wad, keeps_every_level_of_a_large_input) {
    // Four episodes of ten maps and the hundred names MAP00 to MAP99 make 140 markers in a row,
    // each a level of one entry.
    std::vector<std::string> names;
    for (int e = 1; e <= 4; ++e)
        for (int m = 0; m <= 9; ++m)
            names.push_back("E" + std::to_string(e) + "M" + std::to_string(m));
    // Numbers below ten need the padding zero, since MAP7 would be no level name.
    for (int m = 0; m <= 99; ++m) names.push_back((m < 10 ? "MAP0" : "MAP") + std::to_string(m));
    wad_scan s;
    scan_wad(dir_of(names), s, false);
    ASSERT_EQ(s.levels.size(), 140u);
    // Index 39 is E4M9, the last episode map, with number 49. Index 40 is MAP00, which has to be
    // kept although its number is 0.
    EXPECT_EQ(s.levels[39].num, 49);
    EXPECT_EQ(s.levels[139].num, 99);
    EXPECT_EQ(s.levels[40].num, 0);
}

TEST(scan_wad, namespace_ranges_lie_between_their_markers) {
    // The filler name X repeats on purpose of no marker or level, so only the entries set below
    // can open or close a range.
    std::vector<std::string> names(45, "X");
    names[10] = "S_START";
    names[20] = "S_END";
    names[5] = "P1_START";
    names[8] = "P1_END";
    // F_END and F2_START belong to different digits. The start at 30 must not serve as the start
    // of the main range that ends before 40, and the main end must not close sub-range 2.
    names[40] = "F_END";
    names[30] = "F2_START";
    wad_scan s;
    scan_wad(dir_of(names), s, false);
    // The markers at 10 and 20 are left out of the range: 11 to 19, a length of 9.
    EXPECT_EQ(s.sprite_ranges[0].start, 11);
    EXPECT_EQ(s.sprite_ranges[0].end, 19);
    EXPECT_EQ(s.sprite_ranges[0].len, 9);
    EXPECT_EQ(s.patch_ranges[1].num, 1);
    EXPECT_EQ(s.patch_ranges[1].start, 6);
    EXPECT_EQ(s.patch_ranges[1].end, 7);
    EXPECT_EQ(s.patch_ranges[1].len, 2);
    // An end marker without a start: the range runs from the first entry.
    EXPECT_EQ(s.flat_ranges[0].start, 0);
    EXPECT_EQ(s.flat_ranges[0].end, 39);
    // A start marker without an end: empty.
    EXPECT_EQ(s.flat_ranges[2].start, 31);
    EXPECT_EQ(s.flat_ranges[2].end, -1);
    EXPECT_TRUE(s.flat_ranges[2].empty());
}

TEST(scan_wad, doubled_markers_count_and_digits_beyond_3_touch_nothing) {
    std::vector<std::string> names(25, "X");
    names[10] = "SS_START";
    names[20] = "SS_END";
    // The digit of these names is 9, beyond the four elements of each range array. As they are no
    // sprite markers, they must neither be used as an index nor move the main range.
    names[22] = "9_S_END";
    names[23] = "9_S_START";
    wad_scan s;
    scan_wad(dir_of(names), s, false);
    EXPECT_EQ(s.sprite_ranges[0].start, 11);
    EXPECT_EQ(s.sprite_ranges[0].end, 19);
    // Sub-ranges 1 to 3 keep their initial state, start 0 and end -1, which counts as empty.
    for (int k = 1; k < 4; ++k) EXPECT_TRUE(s.sprite_ranges[static_cast<std::size_t>(k)].empty());
}

TEST(scan_wad, every_block_of_every_namespace_in_file_order) {
    struct block {
        std::string key;
        int32_t start, end;
        // Comparing vectors of blocks needs equality of their elements, which namespace_block does
        // not declare, so key and bounds are copied into this type.
        bool operator==(const block&) const = default;
    };
    // Block bounds leave out the markers, as in F 4-5 for a block whose markers stand at 3 and 6.
    // An open block hides other markers: S_START inside TX_START ... TX_END makes no block, and
    // F1_START stays part of F. A start that is never closed leaves no block behind.
    struct {
        const char* what;
        std::vector<std::string> names;
        std::vector<block> blocks;
        // The main flat range takes the first flat block and later ones do not move it: with
        // blocks at 1-1 and 5-5 it stays 1-1. The values 0 and -1 stand for no flat block.
        int32_t first_flat_start, first_flat_end;
    } cases[] = {
        {"two flat blocks",
         {"FF_START", "A", "FF_END", "X", "FF_START", "B", "FF_END"},
         {{"F", 1, 1}, {"F", 5, 5}},
         1,
         1},
        {"doubled and single spellings are one namespace",
         {"F_START", "A", "F_END", "FF_START", "B", "C", "FF_END"},
         {{"F", 1, 1}, {"F", 4, 5}},
         1,
         1},
        {"other prefixes are namespaces of their own",
         {"C_START", "M", "C_END", "HI_START", "STBAR", "HI_END", "DS_START", "DSX", "DS_END"},
         {{"C", 1, 1}, {"HI", 4, 4}, {"DS", 7, 7}},
         0,
         -1},
        {"inside a block only its own end marker closes it",
         {"TX_START", "S_START", "A", "S_END", "TX_END"},
         {{"TX", 1, 3}},
         0,
         -1},
        {"sub-range markers stay inside their block",
         {"F_START", "F1_START", "A", "F1_END", "F_END"},
         {{"F", 1, 3}},
         1,
         3},
        {"a start without an end opens no block", {"A_START", "X", "Y"}, {}, 0, -1},
        {"an end without a start closes a flat block from the first entry",
         {"X", "F_END", "F_END"},
         {{"F", 0, 0}},
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wad_scan s;
        wad_dir d = dir_of(c.names);
        scan_wad(d, s, false);
        std::vector<block> got;
        for (const namespace_block& b : s.blocks)
            got.push_back({b.key, b.inside.start, b.inside.end});
        EXPECT_EQ(got, c.blocks);
        EXPECT_EQ(s.flat_ranges[0].start, c.first_flat_start);
        EXPECT_EQ(s.flat_ranges[0].end, c.first_flat_end);
        // Each entry belongs to the block it lies in or marks; a name is
        // found outside namespaces only where no block holds it.
        ASSERT_EQ(s.block_of.size(), c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            // The expected owner is worked out from the block bounds widened by one entry on each
            // side for the markers. Bounds 1-1 and 4-5 thus claim entries 0-2 and 3-6. A block
            // without a start marker begins at entry 0, and for bounds 0-0 the F_END at 1 belongs
            // to it while the second F_END at 2 belongs to none.
            int32_t in = -1;
            for (std::size_t b = 0; b < c.blocks.size(); ++b)
                if (static_cast<int32_t>(i) >= std::max(c.blocks[b].start - 1, 0) &&
                    static_cast<int32_t>(i) <= c.blocks[b].end + 1 && in < 0)
                    in = static_cast<int32_t>(b);
            EXPECT_EQ(s.block_of[i], in) << c.names[i];
            // The lookup gives the first loose entry of a name, so for a loose entry i the result
            // can be smaller than i when the name repeats, but never larger or -1.
            int32_t loose = find_outside_namespaces(c.names[i], s);
            if (in < 0) {
                EXPECT_LE(loose, static_cast<int32_t>(i)) << c.names[i];
                EXPECT_GE(loose, 0) << c.names[i];
            }
            // A name held by a block may still be found if it also stands outside, and then the
            // entry found must be a loose one.
            if (loose >= 0) {
                EXPECT_EQ(s.block_of[static_cast<std::size_t>(loose)], -1);
            }
        }
    }
}

TEST(scan_wad, verbose_listing) {
    wad_scan s;
    testing::internal::CaptureStdout();
    scan_wad(dir_of({"E1M1", "THINGS", "P_START", "A", "P_END"}), s, true);
    std::string out = testing::internal::GetCapturedStdout();
    // The text is compared to the last space, so column widths and the order patches, flats,
    // sprites are fixed here. All four ranges of each kind are printed, and unused ones show 0,
    // -1, 0 and 0.
    EXPECT_EQ(out,
              "1 levels:\nlevel   start  end    len\nE1M1      0     1     2\n"
              "\nPatch Ranges:\nstart  end    len    typ\n    3     3     1     0\n"
              "    0    -1     0     0\n    0    -1     0     0\n    0    -1     0     0\n"
              "\nFlat Ranges:\nstart  end    len    typ\n"
              "    0    -1     0     0\n    0    -1     0     0\n    0    -1     0     0\n    0    "
              "-1     0     0\n"
              "\nSprite Ranges:\nstart  end    len    typ\n"
              "    0    -1     0     0\n    0    -1     0     0\n    0    -1     0     0\n    0    "
              "-1     0     0\n");
    testing::internal::CaptureStdout();
    scan_wad(dir_of({}), s, true);
    // Only the first ten characters, the line about levels with its newline, are compared for an
    // empty directory.
    EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 10), "No levels\n");
}

TEST(lump_catalogue, groups_in_order_with_the_doom_1_names_last) {
    // Names found only in Doom 1 stand at the end of each group, so doom2_count marks where they
    // begin. In the midi group it is 2: DMXGUSC is the last name before that point and DMXGUS
    // follows it.
    struct {
        catalogue_group group;
        std::size_t count;
        const char* first;
        const char* last_doom2;
        std::size_t doom2_count;
        const char* last;
    } cases[] = {
        {catalogue_group::lumps, 7, "PLAYPAL", "DEMO4", 7, "DEMO4"},
        {catalogue_group::midi, 3, "GENMIDI", "DMXGUSC", 2, "DMXGUS"},
        {catalogue_group::sounds1, 134, "DPPISTOL", "DSMETAL", 134, "DSMETAL"},
        {catalogue_group::sounds2, 80, "DPDSHTGN", "DSRADIO", 80, "DSRADIO"},
        {catalogue_group::musics, 67, "D_RUNNIN", "D_DM2INT", 35, "D_BUNNY"},
        {catalogue_group::graphics, 406, "HELP", "INTERPIC", 329, "WIA20502"},
    };
    std::set<std::string> all;
    std::size_t total = 0;
    for (auto c : cases) {
        auto names = lump_catalogue(c.group);
        ASSERT_EQ(names.size(), c.count) << c.first;
        EXPECT_STREQ(names.front(), c.first);
        EXPECT_STREQ(names[c.doom2_count - 1], c.last_doom2);
        EXPECT_STREQ(names.back(), c.last);
        for (const char* n : names) all.insert(n);
        total += names.size();
    }
    // The first number is the sum of the doom2_count column, the second the Doom 1 names behind
    // them, such as 67 - 35 = 32 for the musics.
    EXPECT_EQ(total, 587u + 110u);
    // The set drops repeats, so equal sizes prove that no name occurs twice, within a group or
    // across groups.
    EXPECT_EQ(all.size(), total) << "a name stands twice";
}

TEST(lump_catalogue, keeps_the_irregular_orders) {
    auto g = lump_catalogue(catalogue_group::graphics);
    std::vector<std::string> names(g.begin(), g.end());
    // Gives the position of a name in the group. Adding 1 to it below tests that two names are
    // direct neighbours, not merely in order.
    auto at = [&](const char* n) {
        return std::find(names.begin(), names.end(), n) - names.begin();
    };
    // The list is not in alphabetical or numeric order, and sorting it would break these checks.
    EXPECT_LT(at("STFB1"), at("STFB0"));
    EXPECT_LT(at("WILV28"), at("WILV13"));
    EXPECT_EQ(at("WILV13") + 1, at("WILV10"));
    EXPECT_EQ(at("CWILV19") + 1, at("CWILV22"));
    EXPECT_EQ(at("STCFN095") + 1, at("STCFN121"));
    EXPECT_EQ(at("STFST01") + 1, at("STFST00"));
    EXPECT_EQ(at("STFKILL4") + 1, at("STFGOD0"));
    EXPECT_EQ(at("WIA00902") + 1, at("WIA10000"));
    EXPECT_EQ(at("WIA10700") + 1, at("WIA10701"));
    auto s = lump_catalogue(catalogue_group::sounds1);
    EXPECT_STREQ(s[1], "DSPISTOL");
}

TEST(pass_order, writes_each_group_and_namespace_once_in_the_order_of_the_wad) {
    // An empty group or kind means that the pass walks no catalogue group or writes no namespace.
    // Levels, texture lumps and the two passes for other entries have neither. The musics stand
    // between the two sound groups.
    struct {
        wad_pass pass;
        std::optional<catalogue_group> group;
        std::optional<namespace_kind> kind;
    } expected[] = {
        {wad_pass::lumps, catalogue_group::lumps, {}},
        {wad_pass::levels, {}, {}},
        {wad_pass::texture_lumps, {}, {}},
        {wad_pass::midi, catalogue_group::midi, {}},
        {wad_pass::sounds1, catalogue_group::sounds1, {}},
        {wad_pass::musics, catalogue_group::musics, {}},
        {wad_pass::sounds2, catalogue_group::sounds2, {}},
        {wad_pass::graphics, catalogue_group::graphics, {}},
        {wad_pass::other_lumps, {}, {}},
        {wad_pass::sprites, {}, namespace_kind::sprites},
        {wad_pass::patches, {}, namespace_kind::patches},
        {wad_pass::flats, {}, namespace_kind::flats},
        {wad_pass::other_namespaces, {}, {}},
    };
    // The loop indexes both arrays with one counter, so the test stops here if their sizes differ.
    ASSERT_EQ(std::size(pass_order), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pass_order[i], expected[i].pass);
        EXPECT_EQ(walked_group(pass_order[i]), expected[i].group);
        EXPECT_EQ(written_namespace(pass_order[i]), expected[i].kind);
    }
}

TEST(walk_catalogue_group, prints_progress_once_something_is_added_and_a_summary_at_the_end) {
    // Progress stays silent while the count is 0: when only the last two names are added, nothing
    // is printed for GENMIDI. After the first addition each name is reported with the count so
    // far, even if it adds nothing itself. With no addition there is no summary either.
    struct {
        std::set<std::string> added;  // of GENMIDI, DMXGUSC, DMXGUS
        const char* progress;
        const char* summary;
    } cases[] = {
        {{}, "", ""},
        {{"GENMIDI"}, "1 GENMIDI|1 DMXGUSC|1 DMXGUS|", "1 added!\n"},
        {{"DMXGUSC", "DMXGUS"}, "1 DMXGUSC|2 DMXGUS|", "2 added!\n"},
    };
    show_progress(true);
    for (const auto& c : cases) {
        wad_dir out;
        dir_init(out);
        std::vector<std::string> walked;
        testing::internal::CaptureStdout();
        // Progress is expected on the error stream and the summary on standard output, so the two
        // are captured apart.
        testing::internal::CaptureStderr();
        walk_catalogue_group(catalogue_group::midi, out, "%d %s|", "%d added%s\n", "!",
                             [&](const char* name) {
                                 walked.push_back(name);
                                 // The callback returns nothing, so an addition shows only in the
                                 // growth of the output directory.
                                 if (c.added.count(name)) dir_add(out, 0, 0, name);
                             });
        std::string progress = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.summary);
        EXPECT_EQ(progress, c.progress);
        // Each name of the group is offered once and in catalogue order, whether or not the
        // callback adds it.
        EXPECT_EQ(walked, (std::vector<std::string>{"GENMIDI", "DMXGUSC", "DMXGUS"}));
    }
    // The setting outlives this test and is switched off again for the tests that run after it.
    show_progress(false);
}

}  // namespace
}  // namespace tav
