/*
 * Checks how resource lines are stored, found, listed and counted, and which table or suggestion a
 * header gets. Listings are captured by giving written a callback that prints to a temporary file,
 * then comparing the text read back. The header tests walk lists of cases in which an empty string
 * or a null pointer stands for no result. The tests share no state: their tables are local to a
 * test, and in namespace_start to a single case.
 */
#include "compiler/res_tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/text.h"

namespace tav {
namespace {

// What `write` writes to a stream.
template <class Write>
std::string written(Write&& write) {
    // The temporary file is opened for binary update, so the position after writing is the byte
    // count, and closing it deletes it.
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    write(f);
    std::string text(static_cast<std::size_t>(std::ftell(f)), '\0');
    // Going from writing to reading on one stream needs a reposition, and the text has to be read
    // from its start.
    std::rewind(f);
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    return text;
}

std::string listing(const res_table& table, const char* title) {
    return written([&](std::FILE* f) { dump_res_table(f, table, title); });
}

// The second line is stored in full although the index keeps pointing at the first, so three
// spellings find 0 while count gives 2.
TEST(res_table, repeated_names_are_kept_and_the_first_is_found) {
    res_table t;
    add_res_entry(t, 0, "DOORWALL", "FIRST.BMP", "", 64, 128);
    add_res_entry(t, 1, "doorwall", "SECOND.BMP", "HI", 8, 16);
    ASSERT_EQ(t.count(), 2);
    EXPECT_EQ(t.entries[1].name, "doorwall");
    EXPECT_EQ(t.entries[1].path, "SECOND.BMP");
    EXPECT_EQ(t.entries[1].sign, "HI");
    EXPECT_TRUE(t.entries[1].asterisk);
    EXPECT_EQ(t.entries[1].num1, 8);
    EXPECT_EQ(t.entries[1].num2, 16);
    for (const char* asked : {"DOORWALL", "doorwall", "DoorWall"})
        EXPECT_EQ(find_res_entry(asked, t), 0) << asked;
}

TEST(res_table, names_match_over_at_most_8_characters) {
    res_table t;
    for (const char* n : {"DOOR1", "LONGNAME9", "sky", "MAP01"})
        add_res_entry(t, 0, n, "", "", 0, 0);
    struct {
        const char* name;
        int32_t index;
    } cases[] = {
        {"DOOR", -1},    {"door1", 0}, {"DOOR12", -1}, {"LONGNAMEX", 1}, {"longname", 1},
        {"LONGNAM", -1}, {"SKY", 2},   {"SKY1", -1},   {"map01", 3},     {"", -1},
    };
    for (auto c : cases) EXPECT_EQ(find_res_entry(c.name, t), c.index) << c.name;
    EXPECT_EQ(find_res_entry(std::string_view("MAP01\0X", 7), t), 3);  // a name ends at a NUL
}

TEST(res_table, lookup_agrees_with_a_scan_for_first_matches) {
    res_table t;
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        // 7919 shares no factor with 1500, so the first 1500 rounds give each number from 0 to
        // 1499 once and the next 1500 repeat them in the same order: entries i and i + 1500 get
        // one name.
        std::string n = "n" + std::to_string(i * 7919 % 1500);  // every name twice
        // 1500 is a multiple of 3, so both entries of a number get the tail or neither does. Since
        // the match stops at 8 characters, n12_tail_beyond_8 is found as N12_TAIL, but
        // n3_tail_beyond_8 is not found as N3_TAIL, which is one character short.
        if (i % 3 == 0) n += "_tail_beyond_8";
        names.push_back(n);
        add_res_entry(t, 0, n, "", "", i, 0);
    }
    auto scan = [&](const std::string& asked) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (equal_ignoring_case(names[i].substr(0, 8), asked.substr(0, 8)))
                return static_cast<int32_t>(i);
        return int32_t{-1};
    };
    // The numbers from 1500 to 1599 occur in no name, so these rounds compare misses.
    for (int i = 0; i < 1600; ++i) {
        for (std::string asked : {"N" + std::to_string(i), "N" + std::to_string(i) + "_TAIL"}) {
            asked = upper_case(asked);
            EXPECT_EQ(find_res_entry(asked, t), scan(asked)) << asked;
        }
    }
}

// The widths 9 and 4 are minimums: LONGERNAME, with 10 characters, and 12345 print whole and push
// the rest of the line right.
TEST(dump_res_table, lists_the_title_and_each_entry) {
    res_table t;
    EXPECT_EQ(listing(t, "[LEVELS]"), "[LEVELS] is empty\n");
    add_res_entry(t, 0, "WALL1", "", "", 64, 128);
    EXPECT_EQ(listing(t, "[TEXTURES]"),
              "[TEXTURES]\n"
              "ResName:     WALL1   64  128 Asterisk: 0\n");
    add_res_entry(t, 1, "DOORP1", "ART\\DOOR.BMP", "", -5, 12345);
    add_res_entry(t, 0, "EXITSIGN", "", "EXIT", 0, 0);
    add_res_entry(t, 1, "LONGERNAME", "P", "S", 1, 2);
    EXPECT_EQ(listing(t, "[TEXTURES]"),
              "[TEXTURES]\n"
              "ResName:     WALL1   64  128 Asterisk: 0\n"
              "ResName:    DOORP1   -5 12345 Asterisk: 1\n"
              " Specified path: ART\\DOOR.BMP\n"
              "ResName:  EXITSIGN    0    0 Asterisk: 0\n"
              " Sign description: EXIT\n"
              "ResName: LONGERNAME    1    2 Asterisk: 1\n"
              " Specified path: P\n"
              " Sign description: S\n");
}

TEST(res_tables, each_section_fills_its_own_table_and_all_are_counted_and_listed) {
    res_tables t;
    EXPECT_EQ(res_entry_count(t), 0);
    // In listing order, the namespace sections last; section i gets i + 1
    // entries, named after it.
    const char* headers[] = {"TEXTURES", "levels",   "Sprites", "FLATS",   "PATCHES",
                             "GRAPHICS", "SOUNDS",   "MUSICS",  "LUMPS",   "Texture2",
                             "PNAMES",   "hi_start", "C_START", "HI_START"};
    std::string expected;
    for (std::size_t i = 0; i < std::size(headers); ++i) {
        // The table is asked for afresh in each round, since adding C_START may move the HI_START
        // section to a new address.
        res_table* table = table_for_section(t, headers[i]);
        ASSERT_NE(table, nullptr) << headers[i];
        for (std::size_t n = 0; n <= i; ++n) add_res_entry(*table, false, headers[i], "", "", 0, 0);
        // By now this table holds the 12 entries of hi_start and 14 more, so the checks for a
        // fresh section do not apply.
        if (i + 1 == std::size(headers)) continue;  // HI_START again: one section
        EXPECT_EQ(table->count(), static_cast<int32_t>(i + 1)) << headers[i];
        expected += listing(*table, ("[" + upper_case(headers[i]) + "]").c_str());
    }
    ASSERT_EQ(t.namespaces.size(), 2u);
    EXPECT_EQ(t.namespaces[0].start, "HI_START");
    EXPECT_EQ(t.namespaces[0].table.count(), 12 + 14);
    EXPECT_EQ(t.namespaces[1].start, "C_START");
    // Section i adds i + 1 entries, so the 14 headers add 1 + 2 + ... + 14 = 105.
    EXPECT_EQ(res_entry_count(t), 14 * 15 / 2);
    // The HI_START listing was taken when the section had 12 entries. The text from its title on
    // is replaced by the two namespace listings as they stand now, with 26 and 13 entries.
    expected.replace(
        expected.find("[HI_START]"), std::string::npos,
        listing(t.namespaces[0].table, "[HI_START]") + listing(t.namespaces[1].table, "[C_START]"));
    EXPECT_EQ(written([&](std::FILE* f) { dump_res_tables(f, t); }), expected);
}

TEST(namespace_start, names_the_start_marker_of_another_namespace) {
    struct {
        const char* section;
        const char* start;  // "" when the header names no namespace
        const char* end;
        const char* folder;
    } cases[] = {
        {"HI_START", "HI_START", "HI_END", "HI"},
        {"hi_start", "HI_START", "HI_END", "HI"},
        {"C_START", "C_START", "C_END", "C"},
        {"CC_START", "CC_START", "CC_END", "C"},
        {"TX_START", "TX_START", "TX_END", "TX"},
        {"S4_START", "S4_START", "S4_END", "S4"},
        {"A[_START", "A[_START", "A[_END", "A@"},
        {"CON_START", "", "", ""},  // 9 characters
        {"_START", "", "", ""},
        {"HI_END", "", "", ""},
        {"HI START", "", "", ""},
        {"S_START", "", "", ""},
        {"SS_START", "", "", ""},
        {"S1_START", "", "", ""},
        {"S3_START", "", "", ""},
        {"P_START", "", "", ""},
        {"PP_START", "", "", ""},
        {"P2_START", "", "", ""},
        {"F_START", "", "", ""},
        {"FF_START", "", "", ""},
        {"F1_START", "", "", ""},
        {"HI_STARTX", "", "", ""},
    };
    for (auto c : cases) {
        EXPECT_EQ(namespace_start(c.section), c.start) << c.section;
        // Fresh tables for each case make its section the first and only one, so its address and
        // the count of 1 can be checked.
        res_tables t;
        res_table* table = table_for_section(t, c.section);
        if (!*c.start) {
            EXPECT_EQ(table, nullptr) << c.section;
            continue;
        }
        ASSERT_EQ(t.namespaces.size(), 1u) << c.section;
        EXPECT_EQ(table, &t.namespaces[0].table) << c.section;
        EXPECT_EQ(t.namespaces[0].end, c.end) << c.section;
        EXPECT_EQ(t.namespaces[0].folder, c.folder) << c.section;
    }
}

// TEXTURES2 begins with TEXTURES and so fills that table, not texture2, while TEXTURE3 begins with
// no keyword. The leading blank in the last case counts too, as the lookup does not trim the
// header.
TEST(table_for_section, keywords_select_by_prefix_ignoring_case) {
    struct {
        const char* section;
        res_table res_tables::*table;  // null: no table
        bool records_numbers;
    } cases[] = {
        {"TEXTURES", &res_tables::textures, true},
        {"textures", &res_tables::textures, true},
        {"TEXTURES2", &res_tables::textures, true},
        {"texture1", &res_tables::textures, true},
        {"Texture1 extra", &res_tables::textures, true},
        {"TEXTURE2", &res_tables::texture2, true},
        {"texture2", &res_tables::texture2, true},
        {"TEXTURE", nullptr, true},
        {"TEXTURE3", nullptr, true},
        {"PNAMES", &res_tables::pnames, true},
        {"pnames", &res_tables::pnames, true},
        {"PNAME", nullptr, true},
        {"LEVELS", &res_tables::levels, false},
        {"levels of doom", &res_tables::levels, false},
        {"LEVEL", nullptr, true},
        {"sprites", &res_tables::sprites, true},
        {"FLATS", &res_tables::flats, true},
        {"Patches", &res_tables::patches, true},
        {"GRAPHICS", &res_tables::graphics, true},
        {"sounds", &res_tables::sounds, true},
        {"MUSICS", &res_tables::musics, true},
        {"MUSIC", nullptr, true},
        {"lumps", &res_tables::lumps, true},
        {"FOO", nullptr, true},
        {"", nullptr, true},
        {" TEXTURES", nullptr, true},
    };
    res_tables t;
    for (auto c : cases) {
        res_table* expected = c.table ? &(t.*(c.table)) : nullptr;
        EXPECT_EQ(table_for_section(t, c.section), expected) << c.section;
        EXPECT_EQ(section_records_numbers(c.section), c.records_numbers) << c.section;
    }
}

// The plural rule adds ES to the typed word, not to the keyword, so PATCH is helped and SPRITESES
// is not. TEXTUER1 gives TEXTURE1 under its own name even though that keyword fills the textures
// table.
TEST(near_section, suggests_the_keyword_one_slip_away) {
    struct {
        const char* section;
        const char* suggested;  // null: none
    } cases[] = {
        {"SPIRTES", "SPRITES"},   // two neighbours swapped
        {"SPRITE", "SPRITES"},    // a letter dropped
        {"SRITES", "SPRITES"},    // ... in the middle
        {"PRITES", "SPRITES"},    // ... at the start
        {"SPRRITES", "SPRITES"},  // a letter doubled
        {"SPXRITES", "SPRITES"},  // a letter added
        {"SPRITEZ", "SPRITES"},   // a letter changed
        {"sprite", "SPRITES"},    // any case
        {"FLAT", "FLATS"},        {"LFATS", "FLATS"},
        {"PATCH", "PATCHES"},  // the plural ending
        {"PACTHES", "PATCHES"},   {"GRAPHIC", "GRAPHICS"},
        {"SOUND", "SOUNDS"},      {"MUSIC", "MUSICS"},
        {"LUMP", "LUMPS"},        {"LEVEL", "LEVELS"},
        {"TEXTURE", nullptr},   // TEXTURES, TEXTURE1 or TEXTURE2?
        {"TEXTURE3", nullptr},  // the same
        {"TEXTURSE", "TEXTURES"}, {"TEXTUER2", "TEXTURE2"},
        {"PNAME", "PNAMES"},      {"PNMAES", "PNAMES"},
        {"S_START", "SPRITES"},   {"ss_start", "SPRITES"},  // the markers of a section
        {"S2_START", "SPRITES"},  {"PP_START", "PATCHES"},
        {"F1_START", "FLATS"},    {"S_END", nullptr},
        {"TEXTUER1", "TEXTURE1"}, {"SPIRTE", nullptr},  // two slips
        {"SPRITESES", nullptr},   {"PATCHE", "PATCHES"},
        {"FOO", nullptr},         {"", nullptr},
        {"S", nullptr},           {"SPRITES", "SPRITES"},  // itself, should it ever be asked
    };
    for (auto c : cases) {
        const res_section* s = near_section(c.section);
        // Both sides become text, null as the empty string, so names are compared by content and
        // not by pointer.
        EXPECT_EQ(s ? std::string(s->name) : "", c.suggested ? c.suggested : "") << c.section;
    }
}

}  // namespace
}  // namespace tav
