/*
 * Checks the texture set in both directions: lumps read into a wad_tex, and a wad_tex laid out as
 * lump bytes. Reader tests build a small WAD in a temporary directory, load it and run read_pnames
 * and read_textures on it, mostly through read_set, which also keeps what was printed. Definitions
 * are turned into wadtest textures so that whole lists compare at once, and expected lumps come
 * from the wadtest builders instead of the code under test. Damaged input goes through
 * fatal_output, which gives the message to compare. The last tests take real Freedoom WADs through
 * a full round trip when they are installed.
 */
#include "texture/texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "support/program_inputs.h"
#include "support/temp_dir.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

using wadtest::placement;
using wadtest::texture;

// Copies every stored field except patchcount, which a tex_def derives from the size of its
// placements.
texture as_texture(const tex_def& td) {
    texture t{std::string(name8(td.name)), td.width, td.height, {}, td.masked, td.coldir};
    for (const tex_patch& p : td.patches)
        t.patches.push_back({p.originx, p.originy, p.patch, p.stepdir, p.colormap});
    return t;
}

std::vector<texture> as_textures(const tex_list& l) {
    std::vector<texture> out;
    for (const tex_def& td : l.textures) out.push_back(as_texture(td));
    return out;
}

// Copies at most 8 characters and no terminator; the rest of the field keeps the NULs that tex_def
// starts with. The fixed size of 64 by 128 shows up again in the expected dump below.
tex_def def(const char* name, std::vector<tex_patch> patches = {}) {
    tex_def td;
    std::memcpy(td.name, name, std::min<std::size_t>(8, std::strlen(name)));
    td.width = 64;
    td.height = 128;
    td.patches = std::move(patches);
    return td;
}

std::string as_string(const std::vector<unsigned char>& v) {
    return std::string(v.begin(), v.end());
}

// Writes a WAD of `lumps` and reads its texture set as a run's input would.
struct read_set {
    // Members are destroyed in reverse order, so `in`, which holds the open file, goes before the
    // directory the file lies in.
    wadtest::temp_dir dir;
    wad_file in;
    wad_tex wt;
    std::string printed;

    explicit read_set(const std::vector<wadtest::lump>& lumps) {
        wadtest::write_file(dir / "in.wad", wadtest::wad_bytes(lumps));
        EXPECT_TRUE(wadtest::load_input(in, dir / "in.wad"));
        // Both readers run inside the capture, so a test can require one exact warning or none at
        // all.
        printed = wadtest::printed([&] { read(); });
    }
    void read() {
        read_pnames(in.dir, in.file.get(), wt, in.name);
        read_textures(in.dir, in.file.get(), wt, in.name);
    }
};

TEST(pname_list, names_are_found_and_added_ignoring_case_over_eight_characters) {
    pname_list pl;
    // WALL00_1 takes slot 0 and "wall00_1" adds nothing. "doorstop" takes slot 1, LONGNAME99 is
    // cut to LONGNAME in slot 2, and "longname" then equals it. Three slots of 8 bytes make the 24
    // bytes compared below.
    add_pname(pl, "WALL00_1");
    add_pname(pl, "wall00_1");
    add_pname(pl, "doorstop");
    add_pname(pl, "LONGNAME99");
    add_pname(pl, "longname");
    ASSERT_EQ(pl.count(), 3);
    EXPECT_EQ(std::string(pl.patchname.data(), 24), std::string("WALL00_1doorstopLONGNAME", 24));
    // append_pname adds a slot even for a known name: DOORSTOP becomes slot 3 beside "doorstop" in
    // slot 1, and "w9" becomes slot 4, at byte 32.
    append_pname(pl, "DOORSTOP");
    append_pname(pl, "w9");
    EXPECT_EQ(pl.count(), 5);
    EXPECT_EQ(std::string(pl.patchname.data() + 32, 8), std::string("w9\0\0\0\0\0\0", 8));

    // DOORSTOP gives 1, the first of its two slots. LONGNAME_X matches as only 8 characters count,
    // while "W" finds nothing because a mere prefix is no match.
    struct {
        const char* name;
        int32_t index;
    } finds[] = {{"wall00_1", 0}, {"DOORSTOP", 1}, {"LongName", 2}, {"LONGNAME_X", 2},
                 {"W9", 4},       {"W", -1},       {"", -1}};
    for (auto c : finds) EXPECT_EQ(find_pname(pl, c.name), c.index) << c.name;

    // Slot 3 gives back its own spelling, although a lookup of that name leads to slot 1. Index 5
    // is just past the last slot and, like -1, gives an empty name.
    struct {
        int32_t index;
        const char* name;
    } names[] = {{0, "WALL00_1"}, {1, "doorstop"}, {3, "DOORSTOP"}, {4, "w9"}, {5, ""}, {-1, ""}};
    for (auto c : names) EXPECT_EQ(pname_at(pl, c.index), c.name) << c.index;
}

TEST(texture1_lump, lays_the_definitions_out_behind_the_offset_table) {
    wad_tex wt;
    add_texture(wt.t1, def("A", {{0, 0, 0, 1, 0}, {8, 0, 1, 1, 0}}), true);
    add_texture(wt.t1, def("B"), true);
    add_texture(wt.t1, def("C", {{0, 0, 0, 1, 0}}), true);
    EXPECT_EQ(wt.t1.count(), 3);
    std::vector<unsigned char> lump = texture1_lump(wt);
    // Skips the 4-byte count. With three 4-byte offsets behind it the first definition starts at 4
    // + 12 = 16, the next at 16 + 42 = 58 and the last at 58 + 22 = 80.
    const unsigned char* offsets = lump.data() + 4;
    std::vector<int32_t> stored = {get_le32(offsets), get_le32(offsets + 4), get_le32(offsets + 8)};
    // A has two placements (22 + 20 bytes), B none (22).
    EXPECT_EQ(stored, (std::vector<int32_t>{16, 58, 80}));
}

TEST(add_texture, translates_patch_indices_unless_they_are_kept) {
    tex_def source = def("NEWTEX", {{1, 2, 3, 1, 0}, {-4, 5, 0, 7, 9}});
    std::vector<int32_t> xidx = {10, 11, 12, 120};
    tex_list kept, translated;
    // The same xidx is passed to both calls, which shows that it is ignored when indices are kept.
    // When translated, patch 3 becomes 120 and patch 0 becomes 10; the other placement fields stay
    // as they are.
    add_texture(kept, source, true, xidx);
    add_texture(translated, source, false, xidx);
    EXPECT_EQ(as_texture(kept.textures[0]), as_texture(source));
    EXPECT_EQ(as_texture(translated.textures[0]).patches,
              (std::vector<placement>{{1, 2, 120, 1, 0}, {-4, 5, 10, 7, 9}}));
    EXPECT_EQ(source.patches[0].patch, 3) << "the source keeps its own placements";
}

TEST(add_texture, a_patch_index_without_a_translation_ends_the_run) {
    // Three ways to have no entry: one past the end of a table of four, a negative index, and any
    // index at all with an empty table. In the first two cases the placement with patch 0 passes
    // before the bad one is met.
    struct {
        int16_t patch;
        std::vector<int32_t> xidx;
    } cases[] = {{4, {0, 1, 2, 3}}, {-1, {0, 1}}, {0, {}}};
    for (const auto& c : cases) {
        tex_list l;
        std::string out = wadtest::fatal_output([&] {
            add_texture(l, def("BADTEX", {{0, 0, 0, 1, 0}, {0, 0, c.patch, 1, 0}}), false, c.xidx);
        });
        EXPECT_EQ(out, "Fatal - texture BADTEX uses patch " + std::to_string(c.patch) +
                           ", which is not in the patch wad's PNAMES\n");
        EXPECT_EQ(l.count(), 0);
    }
}

TEST(add_texture, a_merged_index_beyond_sixteen_bits_ends_the_run) {
    // A placement stores its patch as int16_t. 32767 is the largest value that fits; 32768 would
    // turn into -32768 if it were simply narrowed.
    std::vector<int32_t> xidx = {32767, 32768};
    tex_list l;
    add_texture(l, def("EDGE", {{0, 0, 0, 1, 0}}), false, xidx);
    EXPECT_EQ(l.textures[0].patches[0].patch, 32767);
    std::string out = wadtest::fatal_output([&] {
        add_texture(l, def("OVER", {{0, 0, 1, 1, 0}}), false, xidx);
    });
    EXPECT_EQ(out,
              "Fatal - texture OVER uses patch 1, which lands at index 32768 of the merged PNAMES, "
              "beyond the 32767 a texture can address\n");
}

TEST(read_textures, reads_the_names_and_all_three_lists) {
    // The names "lower8ch" and "w94_1" must come back in lower case, as reading does not change
    // the spelling, and two full 8-character names must come back without a terminator in the
    // field.
    std::vector<texture> t1 = {{"BRICK1", 64, 128, {{0, 0, 0}, {32, -8, 1, 1, 0}}},
                               {"lower8ch", 128, 72, {{0, 0, 1, 3, 2}}}};
    std::vector<texture> t2 = {{"T2ONLY", 16, 16, {{1, 1, 0}}}};
    std::vector<texture> t3 = {{"T3ONLY", 8, 8, {{2, 2, 1}}}, {"T3B", 8, 8, {{2, 2, 0}}}};
    read_set s({{"PNAMES", wadtest::pnames_bytes({"WALL00_1", "w94_1"})},
                {"TEXTURE1", wadtest::texture_bytes(t1)},
                {"TEXTURE2", wadtest::texture_bytes(t2)},
                {"TEXTURE3", wadtest::texture_bytes(t3)}});
    EXPECT_EQ(s.printed, "");
    EXPECT_EQ(pname_count(s.wt), 2);
    EXPECT_EQ(pname_at(s.wt.pnames, 1), "w94_1");
    EXPECT_EQ(as_textures(s.wt.t1), t1);
    EXPECT_EQ(as_textures(s.wt.t2), t2);
    EXPECT_EQ(as_textures(s.wt.t3), t3);
    EXPECT_EQ(definition_count(s.wt), 5);
}

TEST(read_textures, masked_and_coldir_are_held_as_zero) {
    // Both fields are nonzero in the input, so a value merely passed through would fail, first in
    // memory and then in the bytes written from it.
    texture in{"MASKED", 64, 64, {{0, 0, 0}}, 1, 0x12345678};
    read_set s(
        {{"PNAMES", wadtest::pnames_bytes({"P"})}, {"TEXTURE1", wadtest::texture_bytes({in})}});
    ASSERT_EQ(s.wt.t1.count(), 1);
    EXPECT_EQ(s.wt.t1.textures[0].masked, 0);
    EXPECT_EQ(s.wt.t1.textures[0].coldir, 0);
    texture out = wadtest::parse_textures(as_string(texture1_lump(s.wt)))[0];
    EXPECT_EQ(out.masked, 0);
    EXPECT_EQ(out.coldir, 0);
}

TEST(read_textures, a_definition_without_patches_warns_and_stays) {
    // FULL has one default placement and draws no warning. There is no PNAMES lump here, and the
    // reader still accepts the placement: it does not compare patch indices with the names.
    read_set s(
        {{"TEXTURE1", wadtest::texture_bytes({{"EMPTY", 64, 64, {}}, {"FULL", 8, 8, {{}}}})}});
    EXPECT_EQ(s.printed, "Warning: texture EMPTY has 0 patches\n");
    ASSERT_EQ(s.wt.t1.count(), 2);
    EXPECT_EQ(s.wt.t1.textures[0].patchcount(), 0);
}

TEST(read_textures, missing_lumps_give_empty_lists_and_nothing_to_write) {
    // An unrelated lump fills the WAD. For an empty list the writers give no bytes at all, not a
    // lump with a count of 0, which is how write_texture_lumps can leave a lump out.
    read_set s({{"PLAYPAL", std::string(768, '\0')}});
    EXPECT_EQ(s.printed, "");
    EXPECT_EQ(definition_count(s.wt), 0);
    EXPECT_EQ(pname_count(s.wt), 0);
    EXPECT_TRUE(texture1_lump(s.wt).empty());
    EXPECT_TRUE(pnames_lump(s.wt).empty());
}

TEST(read_textures, an_empty_count_gives_an_empty_list) {
    read_set s({{"PNAMES", wadtest::pnames_bytes({})}, {"TEXTURE1", wadtest::texture_bytes({})}});
    EXPECT_EQ(definition_count(s.wt), 0);
    EXPECT_EQ(pname_count(s.wt), 0);
}

// The game finds each definition at its stored offset, so the reader does too.
TEST(read_textures, definitions_are_read_at_their_stored_offsets) {
    texture a{"AAA", 1, 1, {{0, 0, 0}}};
    texture b{"BBB", 2, 2, {{0, 0, 0}, {1, 1, 0}}};
    texture c{"CCC", 3, 3, {}};
    std::string da = wadtest::definition_bytes(a), db = wadtest::definition_bytes(b),
                dc = wadtest::definition_bytes(c);
    // Table of 3 (16 bytes), a gap of 6 bytes, then c, b, a.
    std::string gap(6, '\x7f');
    // Traced: c at 16 + 6 = 22, b at 22 + 22 = 44 as c has no placements, and a at 44 + 42 = 86 as
    // b has two.
    int32_t at_c = 16 + 6, at_b = at_c + static_cast<int32_t>(dc.size()),
            at_a = at_b + static_cast<int32_t>(db.size());
    // The table names a, b, c while the bytes lie as c, b, a behind a filled gap. Reading straight
    // on behind the table would give wrong values and a wrong order.
    std::string lump = wadtest::texture_bytes_raw(3, {at_a, at_b, at_c}, gap + dc + db + da);
    read_set s({{"PNAMES", wadtest::pnames_bytes({"P"})}, {"TEXTURE1", lump}});
    EXPECT_EQ(as_textures(s.wt.t1), (std::vector<texture>{a, b, c}));

    // Written again, the definitions follow the table in list order.
    std::string written = as_string(texture1_lump(s.wt));
    EXPECT_EQ(written, wadtest::texture_bytes({a, b, c}));
}

TEST(read_textures, two_offsets_may_share_a_definition) {
    texture a{"SHARED", 4, 4, {{0, 0, 0}}};
    // A table of two offsets ends at 4 + 8 = 12, so both entries point at the one definition right
    // behind it. The reader makes a separate tex_def for each.
    std::string lump = wadtest::texture_bytes_raw(2, {12, 12}, wadtest::definition_bytes(a));
    read_set s({{"TEXTURE1", lump}});
    EXPECT_EQ(as_textures(s.wt.t1), (std::vector<texture>{a, a}));
}

TEST(read_textures, damaged_lumps_end_the_run_naming_lump_and_file) {
    std::string one = wadtest::definition_bytes({"ONE", 8, 8, {{0, 0, 0}}});
    std::string negative_patches = wadtest::definition_bytes({"NEG", 8, 8, {}});
    // The patchcount lies behind name, masked, width, height and coldir, at 8 + 4 + 2 + 2 + 4 =
    // 20, low byte first.
    negative_patches[20] = '\xfe';  // patchcount -2
    negative_patches[21] = '\xff';
    std::string short_patches = wadtest::definition_bytes({"SHORT", 8, 8, {{0, 0, 0}, {1, 1, 0}}});
    // Two placements need 22 + 20 = 42 bytes and 41 remain. With the count and one offset in front
    // the lump has 49 bytes, as its message says.
    short_patches.resize(short_patches.size() - 1);
    std::string count_only;
    // Eight times this count does not fit 32 bits, nor does four times, so the comparison with the
    // lump's size must hold without such a product wrapping round.
    wadtest::put32(count_only, 0x7fffffff);
    // Several cases miss by a single byte. Two names need 4 + 16 = 20 bytes and the lump has 19; a
    // header at offset 23 ends at 45 in a lump of 44 bytes. The first TEXTURE2 offset, 12, is the
    // very end of its lump, so no header fits there.
    struct {
        const char* lump;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"PNAMES", std::string("\x01\x00", 2), "it is too short to hold its count"},
        {"PNAMES", wadtest::texture_bytes_raw(-1, {}, ""), "its count -1 is negative"},
        {"PNAMES", wadtest::pnames_bytes({"A", "B"}).substr(0, 19),
         "its count 2 needs more than its 19 bytes"},
        {"PNAMES", count_only, "its count 2147483647 needs more than its 4 bytes"},
        {"TEXTURE1", "", "it is too short to hold its count"},
        {"TEXTURE1", wadtest::texture_bytes_raw(-3, {}, ""), "its count -3 is negative"},
        {"TEXTURE1", count_only, "its count 2147483647 needs more than its 4 bytes"},
        {"TEXTURE2", wadtest::texture_bytes_raw(2, {12, 12}, ""),
         "definition 1 of 2 at offset 12 reaches beyond its 12 bytes"},
        {"TEXTURE1", wadtest::texture_bytes_raw(2, {12, 23}, one),
         "definition 2 of 2 at offset 23 reaches beyond its 44 bytes"},
        {"TEXTURE3", wadtest::texture_bytes_raw(1, {-8}, one),
         "definition 1 of 1 at offset -8 reaches beyond its 40 bytes"},
        {"TEXTURE1", wadtest::texture_bytes_raw(1, {8}, negative_patches),
         "texture NEG has a negative patchcount -2"},
        {"TEXTURE1", wadtest::texture_bytes_raw(1, {8}, short_patches),
         "the 2 patches of texture SHORT reach beyond its 49 bytes"},
    };
    for (const auto& c : cases) {
        wadtest::temp_dir dir;
        // The WAD holds the damaged lump alone. The other texture lumps are missing and read as
        // empty, so the message can only come from this one.
        wadtest::write_file(dir / "bad.wad", wadtest::wad_bytes({{c.lump, c.bytes}}));
        wad_file in;
        ASSERT_TRUE(wadtest::load_input(in, dir / "bad.wad"));
        wad_tex wt;
        std::string out = wadtest::fatal_output([&] {
            // The name handed over differs from that of the file on disk, which shows that the
            // message uses the argument.
            read_pnames(in.dir, in.file.get(), wt, "BAD.WAD");
            read_textures(in.dir, in.file.get(), wt, "BAD.WAD");
        });
        EXPECT_EQ(out,
                  std::string("Fatal - ") + c.lump + " in BAD.WAD is damaged: " + c.why + "\n");
    }
}

TEST(read_textures, a_lump_beyond_the_end_of_the_file_ends_the_run) {
    std::string bytes =
        wadtest::wad_bytes({{"TEXTURE1", wadtest::texture_bytes({{"A", 8, 8, {{}}}})}});
    // Offset and length must each be checked and not just their sum: -4 + 8 = 4 would lie inside
    // the file. The last case starts exactly at the end of the file; its entry text is made in the
    // loop, as the offset is known only at run time.
    struct {
        int32_t offset, length;
        const char* entry;
    } cases[] = {{12, 4096, "offset 12, length 4096"},
                 {-4, 8, "offset -4, length 8"},
                 {12, -1, "offset 12, length -1"},
                 {static_cast<int32_t>(bytes.size()), 4, nullptr}};
    for (auto c : cases) {
        std::string wad = bytes;
        // Byte 8 of a WAD header holds the offset of the directory. Its first entry begins with
        // offset and length, so replacing 8 bytes there leaves the lump's name as it is.
        std::size_t entry = static_cast<std::size_t>(wadtest::get32(wad, 8));
        std::string fields;
        wadtest::put32(fields, c.offset);
        wadtest::put32(fields, c.length);
        wad.replace(entry, 8, fields);
        wadtest::temp_dir dir;
        wadtest::write_file(dir / "cut.wad", wad);
        wad_file in;
        ASSERT_TRUE(wadtest::load_input(in, dir / "cut.wad"));
        wad_tex wt;
        std::string out =
            wadtest::fatal_output([&] { read_textures(in.dir, in.file.get(), wt, "CUT.WAD"); });
        std::string where = c.entry ? c.entry : "offset " + std::to_string(c.offset) + ", length 4";
        EXPECT_EQ(out, "Fatal - TEXTURE1 in CUT.WAD is damaged: its directory entry (" + where +
                           ") reaches beyond the end of the file\n");
    }
}

TEST(texture1_lump, follows_the_layout_with_its_length) {
    wad_tex wt;
    add_texture(wt.t1, def("ONE", {{1, 2, 0, 1, 0}}), true);
    add_texture(wt.t1, def("THREE", {{0, 0, 1, 1, 0}, {5, 6, 0, 2, 3}, {-7, 8, 1, 1, 0}}), true);
    // A TEXTURE2 definition counts in definition_count but takes no part in the TEXTURE1 lump.
    // That lump has 4 + 8 bytes of count and offsets, then 32 for ONE and 52 for THREE, 96 in all.
    add_texture(wt.t2, def("IN_T2", {{0, 0, 0, 1, 0}}), true);
    std::string lump = as_string(texture1_lump(wt));
    EXPECT_EQ(lump.size(), 96u);
    EXPECT_EQ(lump, wadtest::texture_bytes(as_textures(wt.t1)));
    EXPECT_EQ(definition_count(wt), 3);
}

TEST(texture1_lump, a_definition_with_more_patches_than_16_bits_count_is_refused) {
    wad_tex wt;
    // Placed in the list directly, as add_texture is not what is tested here. 32768 is one more
    // than the int16_t patchcount can hold.
    wt.t1.textures.push_back(def("HUGE", std::vector<tex_patch>(32768)));
    EXPECT_EQ(wadtest::fatal_output([&] { texture1_lump(wt); }),
              "Fatal - texture HUGE has 32768 patches, more than a texture can hold\n");
    // With one placement fewer the count is 32767, the largest that is written: count, one offset,
    // header and placements add up to the size below.
    wt.t1.textures[0].patches.pop_back();
    EXPECT_EQ(texture1_lump(wt).size(), 4u + 4 + 22 + 10 * 32767);
}

TEST(pnames_lump, is_the_count_and_the_block) {
    wad_tex wt;
    for (const char* n : {"A", "LONGER12", "b"}) add_pname(wt.pnames, n);
    EXPECT_EQ(as_string(pnames_lump(wt)), wadtest::pnames_bytes({"A", "LONGER12", "b"}));
    EXPECT_EQ(pname_count(wt), 3);
}

TEST(dump_wad_tex, lists_names_and_definitions_with_placements) {
    wad_tex wt;
    add_pname(wt.pnames, "WALL1");
    add_pname(wt.pnames, "DOOR8CHR");
    add_texture(wt.t1, def("BIG", {{0, 0, 1, 1, 0}, {-3, 16, 0, 1, 0}}), true);
    // NONE has no placements and is left out of the dump, and the empty TEXTURE2 list gets no
    // heading. Placements show the patch's name in place of its index, so patch 1 prints as
    // DOOR8CHR.
    add_texture(wt.t1, def("NONE"), true);
    add_texture(wt.t3, def("T3", {{1, 2, 0, 1, 0}}), true);
    EXPECT_EQ(wadtest::printed([&] { dump_wad_tex(wt); }),
              "PNames:\n"
              "WALL1   \n"
              "DOOR8CHR\n"
              "\n"
              "Texture Lump TEXTURE1:\n"
              "BIG      64 128\n"
              "*    DOOR8CHR 0 0\n"
              "*    WALL1    -3 16\n"
              "Texture Lump TEXTURE3:\n"
              "T3       64 128\n"
              "*    WALL1    1 2\n");
    EXPECT_EQ(wadtest::printed([] { dump_wad_tex(wad_tex{}); }), "");
}

// Reads the texture set of `path` and writes its lumps again: every lump gives
// its own bytes back, apart from masked and coldir, which are always written
// as 0.  The Freedoom lumps follow the layout, so their offsets stay.
void check_round_trip(const char* path) {
    wad_file in;
    // A failed ASSERT leaves only this function, which GoogleTest allows because it returns void.
    ASSERT_TRUE(wadtest::load_input(in, path));
    wad_tex wt;
    std::string warnings = wadtest::printed([&] {
        read_pnames(in.dir, in.file.get(), wt, in.name);
        read_textures(in.dir, in.file.get(), wt, in.name);
    });
    EXPECT_EQ(warnings, "");
    wadtest::parsed_wad w = wadtest::parse_wad(wadtest::read_file(path));

    const wadtest::entry* pnames = wadtest::find_entry(w, "PNAMES");
    ASSERT_NE(pnames, nullptr);
    // Guards the byte comparison below against passing on a file with hardly any names.
    EXPECT_GT(pname_count(wt), 900);
    EXPECT_EQ(as_string(pnames_lump(wt)), pnames->data);

    for (auto [name, list] : {std::pair{"TEXTURE1", &wt.t1}, std::pair{"TEXTURE2", &wt.t2},
                              std::pair{"TEXTURE3", &wt.t3}}) {
        const wadtest::entry* e = wadtest::find_entry(w, name);
        if (!e) {
            // A lump the file does not have must have left its list empty.
            EXPECT_EQ(list->count(), 0) << name;
            continue;
        }
        // Starts from the stored bytes and clears just the two fields the reader holds as 0. Each
        // definition is reached through its stored offset; masked follows the 8-byte name, and
        // coldir follows masked, width and height at byte 16.
        std::string expected = e->data;
        int32_t n = wadtest::get32(expected, 0);
        for (int32_t i = 0; i < n; ++i) {
            std::size_t at =
                static_cast<std::size_t>(wadtest::get32(expected, 4 + 4 * std::size_t(i)));
            expected.replace(at + 8, 4, 4, '\0');   // masked
            expected.replace(at + 16, 4, 4, '\0');  // coldir
        }
        EXPECT_EQ(list->count(), n) << name;
        // texture1_lump writes only a set's first list, so each list in turn is copied into t1 of
        // a set of its own.
        wad_tex one;
        one.t1 = *list;
        EXPECT_EQ(as_string(texture1_lump(one)), expected) << name;
    }
}

TEST(freedoom, freedoom2_texture_lumps_read_and_written_again_keep_their_bytes) {
    const char* path = "/usr/share/games/doom/freedoom2.wad";
    // Without the installed WAD the test is skipped rather than failed, so the suite also runs on
    // a machine that lacks it.
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "skipped: " << path << " is missing (apt-get install freedoom)";
    check_round_trip(path);
}

TEST(freedoom, freedoom1_texture1_and_texture2_read_and_written_again_keep_their_bytes) {
    const char* path = "/usr/share/games/doom/freedoom1.wad";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "skipped: " << path << " is missing (apt-get install freedoom)";
    // The helper does not insist on a TEXTURE2: a lump that is absent passes as long as its list
    // is empty.
    check_round_trip(path);
}

}  // namespace
}  // namespace tav
