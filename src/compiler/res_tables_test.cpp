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
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    write(f);
    std::string text(static_cast<std::size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    return text;
}

std::string listing(const res_table& table, const char* title) {
    return written([&](std::FILE* f) { dump_res_table(f, table, title); });
}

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
        std::string n = "n" + std::to_string(i * 7919 % 1500);  // every name twice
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
    for (int i = 0; i < 1600; ++i) {
        for (std::string asked : {"N" + std::to_string(i), "N" + std::to_string(i) + "_TAIL"}) {
            asked = upper_case(asked);
            EXPECT_EQ(find_res_entry(asked, t), scan(asked)) << asked;
        }
    }
}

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

TEST(res_tables, each_section_fills_its_own_table_and_all_nine_are_counted_and_listed) {
    res_tables t;
    EXPECT_EQ(res_entry_count(t), 0);
    // In listing order; section i gets i + 1 entries, named after it.
    const char* headers[] = {"TEXTURES", "levels", "Sprites", "FLATS", "PATCHES",
                             "GRAPHICS", "SOUNDS", "MUSICS",  "LUMPS"};
    std::string expected;
    for (std::size_t i = 0; i < std::size(headers); ++i) {
        res_table* table = table_for_section(t, headers[i]);
        ASSERT_NE(table, nullptr) << headers[i];
        for (std::size_t n = 0; n <= i; ++n) add_res_entry(*table, false, headers[i], "", "", 0, 0);
        EXPECT_EQ(table->count(), static_cast<int32_t>(i + 1)) << headers[i];
        expected += listing(*table, ("[" + upper_case(headers[i]) + "]").c_str());
    }
    EXPECT_EQ(res_entry_count(t), 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9);
    EXPECT_EQ(written([&](std::FILE* f) { dump_res_tables(f, t); }), expected);
}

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
        {"TEXTURE2", nullptr, true},
        {"TEXTURE", nullptr, true},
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
        {"TEXTURE", "TEXTURES"},                        // TEXTURES and TEXTURE1 are one section
        {"TEXTURE2", "TEXTURES"},                       // so is this
        {"TEXTUER1", "TEXTURE1"}, {"SPIRTE", nullptr},  // two slips
        {"SPRITESES", nullptr},   {"PATCHE", "PATCHES"},
        {"FOO", nullptr},         {"", nullptr},
        {"S", nullptr},           {"SPRITES", "SPRITES"},  // itself, should it ever be asked
    };
    for (auto c : cases) {
        const res_section* s = near_section(c.section);
        EXPECT_EQ(s ? std::string(s->name) : "", c.suggested ? c.suggested : "") << c.section;
    }
}

}  // namespace
}  // namespace tav
