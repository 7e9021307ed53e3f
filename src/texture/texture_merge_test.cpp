/*
 * Checks how merge_pnames and merge_textures unite a base and a patch texture set, on small sets
 * built in memory. Base definitions mostly get width 1 and patch definitions width 2 or 3, and a
 * result is compared as a list of NAME/width strings, so one comparison covers which definition
 * won, where it stands and how often it appears. The merge_textures tests pass a handwritten xidx
 * instead of one made by merge_pnames, which keeps the two steps apart. Cases that end the run go
 * through fatal_output and compare the whole message.
 */
#include "texture/texture_merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/program_inputs.h"
#include "support/texture_defs.h"

namespace tav {
namespace {

using wadtest::def;
using wadtest::made_aashitty;
using wadtest::same_definition;

// Indices are kept here, so a set holds exactly the patch numbers a test wrote and the merge under
// test is the only place where they are translated.
void add(tex_list& l, const std::vector<tex_def>& defs) {
    for (const tex_def& td : defs) add_texture(l, td, true);
}

// Each definition as "NAME/width", which tells base and patch definitions apart.
std::vector<std::string> listing(const tex_list& l) {
    std::vector<std::string> out;
    for (const tex_def& td : l.textures)
        out.push_back(std::string(name8(td.name)) + "/" + std::to_string(td.width));
    return out;
}

// Lists every slot by position, repeated names included, so a second copy of a name shows in the
// comparison.
std::vector<std::string> names_of(const pname_list& pl) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(pl.count()));
    for (int32_t i = 0; i < pl.count(); ++i) out.push_back(pname_at(pl, i));
    return out;
}

// merge_pnames only asks a directory whether a name is in it, so the same two numbers do for every
// entry.
wad_dir dir_of(const std::vector<const char*>& names) {
    wad_dir d;
    dir_init(d);
    for (const char* n : names) dir_add(d, 12, 0, n);
    return d;
}

TEST(merge_pnames, no_names_at_all_make_nothing) {
    wad_tex owt, base, patch;
    // Starts with a stale entry: merge_pnames has to clear xidx before it returns early on two
    // empty name lists.
    std::vector<int32_t> xidx = {7};
    merge_pnames(owt, xidx, base, patch, dir_of({"P1"}), true);
    EXPECT_EQ(pname_count(owt), 0);
    EXPECT_TRUE(xidx.empty());
}

TEST(merge_pnames, appends_the_patch_names_the_base_lacks_and_translates_them) {
    wad_tex base, patch;
    for (const char* n : {"WALL1", "WALL2", "SHARED"}) add_pname(base.pnames, n);
    // append_pname keeps the second NEW1, which add_pname would drop. Traced with textures
    // selected: "shared" matches base slot 2 ignoring case, NEW1 is appended as slot 3, the second
    // NEW1 takes slot 4 but is translated to its first slot 3, WALL1 is base slot 0, and NEW2
    // lands in slot 5.
    for (const char* n : {"shared", "NEW1", "NEW1", "WALL1", "NEW2"}) append_pname(patch.pnames, n);
    // WALL1 is left out on purpose: a name that the base holds needs no lump in the patch file.
    wad_dir patch_dir = dir_of({"NEW1", "NEW2", "SHARED"});
    struct {
        bool selected;
        std::vector<std::string> names;
        std::vector<int32_t> xidx;
    } cases[] = {
        {true, {"WALL1", "WALL2", "SHARED", "NEW1", "NEW1", "NEW2"}, {2, 3, 3, 0, 5}},
        // Not selected: the patch's own names have no place, which harms
        // nobody, since no patch definition is taken.
        {false, {"WALL1", "WALL2", "SHARED"}, {2, -1, -1, 0, -1}},
    };
    for (const auto& c : cases) {
        wad_tex owt;
        std::vector<int32_t> xidx;
        merge_pnames(owt, xidx, base, patch, patch_dir, c.selected);
        EXPECT_EQ(names_of(owt.pnames), c.names) << c.selected;
        EXPECT_EQ(xidx, c.xidx) << c.selected;
    }
}

TEST(merge_pnames, a_selected_patch_name_without_a_lump_or_base_name_ends_the_run) {
    wad_tex base, patch, owt;
    add_pname(base.pnames, "WALL1");
    add_pname(patch.pnames, "wall1");
    // The directory holds neither name. "wall1" passes because it is base index 0; GHOST is
    // appended as index 1, which is not below the base count of 1, so it is looked up in the
    // directory and ends the run.
    add_pname(patch.pnames, "GHOST");
    std::vector<int32_t> xidx;
    std::string out = wadtest::fatal_output(
        [&] { merge_pnames(owt, xidx, base, patch, dir_of({"OTHER"}), true); });
    EXPECT_EQ(out, "Fatal - GHOST not defined in base or patch wad\n");
}

// The inputs of the examples below: a base TEXTURE1 of AASHITTY, WALL2 and
// BRICK1 (width 1) and a patch TEXTURE1 of WALL2 and NEWTEX (width 2).
struct example_sets {
    wad_tex base, patch;
    // Both sets name P0 and P1 in the same order, so the translation changes nothing and the
    // examples show only the choice and order of definitions.
    std::vector<int32_t> xidx = {0, 1};
    example_sets() {
        add_pname(base.pnames, "P0");
        add_pname(base.pnames, "P1");
        add_pname(patch.pnames, "P0");
        add_pname(patch.pnames, "P1");
        add(base.t1, {def("AASHITTY", 1), def("WALL2", 1), def("BRICK1", 1)});
        add(patch.t1, {def("WALL2", 2), def("NEWTEX", 2)});
    }
};

// WALL2 is in both sets: the patch's definition takes the base's place in the list, unless
// new_only keeps the base's. The base AASHITTY of width 1 is skipped in every mode, and only a
// selected merge puts the made-up one of width 64 in front, so the last case has none.
TEST(merge_textures, the_worked_examples) {
    struct {
        const char* what;
        bool selected, new_only;
        std::vector<std::string> merged;
    } cases[] = {
        {"textures selected", true, false, {"AASHITTY/64", "WALL2/2", "BRICK1/1", "NEWTEX/2"}},
        {"new only", true, true, {"AASHITTY/64", "WALL2/1", "BRICK1/1", "NEWTEX/2"}},
        {"textures not selected", false, false, {"WALL2/1", "BRICK1/1"}},
    };
    for (const auto& c : cases) {
        example_sets s;
        wad_tex owt;
        merge_textures(owt, s.base, s.patch, s.xidx, c.selected, c.new_only);
        EXPECT_EQ(listing(owt.t1), c.merged) << c.what;
        // The merge writes to TEXTURE1 alone; the other two output lists stay as they were.
        EXPECT_EQ(owt.t2.count() + owt.t3.count(), 0);
    }
}

TEST(merge_textures, the_made_up_aashitty_places_the_first_patch_once) {
    example_sets s;
    wad_tex owt;
    merge_textures(owt, s.base, s.patch, s.xidx, true, false);
    EXPECT_TRUE(same_definition(owt.t1.textures[0], made_aashitty()));
}

// The made-up definition is added when the first base definition is met. With no base definition
// that moment never comes, and the patch's definitions follow in their own order.
TEST(merge_textures, a_base_without_definitions_gets_no_aashitty) {
    example_sets s;
    s.base.t1 = {};
    wad_tex owt;
    merge_textures(owt, s.base, s.patch, s.xidx, true, false);
    EXPECT_EQ(listing(owt.t1), (std::vector<std::string>{"WALL2/2", "NEWTEX/2"}));
}

TEST(merge_textures, patch_definitions_get_translated_indices) {
    wad_tex base, patch, owt;
    add(base.t1, {def("OLD", 1, {{0, 0, 0, 1, 0}})});
    add(patch.t1,
        {def("OLD", 2, {{4, 4, 3, 1, 0}}), def("NEW", 2, {{0, 0, 1, 1, 0}, {0, 0, 3, 1, 0}})});
    // Neither set has pnames here, as merge_textures reads only xidx: index 3 becomes 120 and
    // index 1 becomes 6. OLD takes the path of a replaced base definition and NEW that of an added
    // one, so both are seen to translate.
    std::vector<int32_t> xidx = {5, 6, 7, 120};
    merge_textures(owt, base, patch, xidx, true, false);
    ASSERT_EQ(listing(owt.t1), (std::vector<std::string>{"AASHITTY/64", "OLD/2", "NEW/2"}));
    EXPECT_EQ(owt.t1.textures[1].patches[0].patch, 120);
    EXPECT_EQ(owt.t1.textures[2].patches[0].patch, 6);
    EXPECT_EQ(owt.t1.textures[2].patches[1].patch, 120);
    // The translation works on a copy; the patch set still holds its own index.
    EXPECT_EQ(patch.t1.textures[1].patches[1].patch, 3);
}

TEST(merge_textures, a_patch_texture_with_an_index_outside_its_pnames_ends_the_run) {
    wad_tex base, patch, owt;
    add(base.t1, {def("OLD", 1)});
    add(patch.t1, {def("NEW", 2, {{0, 0, 0, 1, 0}, {0, 0, 2, 1, 0}})});
    // Two entries cover the indices 0 and 1, so the first placement of NEW passes and the second,
    // with patch 2, is the first index outside.
    std::vector<int32_t> xidx = {0, 1};
    std::string out =
        wadtest::fatal_output([&] { merge_textures(owt, base, patch, xidx, true, false); });
    EXPECT_EQ(out, "Fatal - texture NEW uses patch 2, which is not in the patch wad's PNAMES\n");

    // Without textures selected the patch definition is never used.
    wad_tex unselected;
    merge_textures(unselected, base, patch, {}, false, false);
    EXPECT_EQ(listing(unselected.t1), (std::vector<std::string>{"OLD/1"}));
}

TEST(merge_textures, a_patch_texture2_definition_replaces_a_base_texture1_one) {
    wad_tex base, patch, owt;
    add(base.t1, {def("WALL2", 1), def("BRICK1", 1)});
    // The patch's lists are searched in the order TEXTURE1, TEXTURE2, TEXTURE3 and names compare
    // ignoring case. So "wall2" of width 2 replaces WALL2 and brings its own spelling, while the
    // WALL2 of width 3 is dropped as a later definition of a name already done.
    add(patch.t2, {def("wall2", 2)});
    add(patch.t3, {def("WALL2", 3), def("BRICK1", 3)});
    merge_textures(owt, base, patch, std::vector<int32_t>{0}, true, false);
    EXPECT_EQ(listing(owt.t1), (std::vector<std::string>{"AASHITTY/64", "wall2/2", "BRICK1/3"}));
}

// A DOOM 1 IWAD holds TEXTURE1 and TEXTURE2; the output keeps both in its one
// TEXTURE1, under the same rules.
TEST(merge_textures, base_texture2_and_texture3_definitions_are_kept) {
    wad_tex base, patch;
    add(base.t1, {def("T1A", 1), def("AASHITTY", 1)});
    // The lower-case "aashitty" checks that a base copy is dropped from any list and in any case.
    add(base.t2, {def("T2A", 1), def("aashitty", 1), def("T2B", 1)});
    add(base.t3, {def("T3A", 1)});
    add(patch.t1, {def("T2B", 2), def("NEWA", 2)});
    // "newa" repeats NEWA from TEXTURE1 and the NEWB of width 3 repeats this one, so both are left
    // out: each name is marked done at its first position.
    add(patch.t2, {def("T3A", 2), def("newa", 3), def("NEWB", 2)});
    add(patch.t3, {def("T1A", 2), def("NEWB", 3), def("NEWC", 2)});
    std::vector<int32_t> xidx = {0};
    struct {
        const char* what;
        bool selected, new_only;
        std::vector<std::string> merged;
    } cases[] = {
        {"textures selected",
         true,
         false,
         {"AASHITTY/64", "T1A/2", "T2A/1", "T2B/2", "T3A/2", "NEWA/2", "NEWB/2", "NEWC/2"}},
        {"new only",
         true,
         true,
         {"AASHITTY/64", "T1A/1", "T2A/1", "T2B/1", "T3A/1", "NEWA/2", "NEWB/2", "NEWC/2"}},
        {"textures not selected", false, false, {"T1A/1", "T2A/1", "T2B/1", "T3A/1"}},
    };
    for (const auto& c : cases) {
        wad_tex owt;
        merge_textures(owt, base, patch, xidx, c.selected, c.new_only);
        EXPECT_EQ(listing(owt.t1), c.merged) << c.what;
    }

    // The first base definition sits in TEXTURE2 here, and the made-up AASHITTY still goes ahead
    // of it.
    wad_tex only_t2;
    add(only_t2.t2, {def("T2A", 1)});
    wad_tex owt;
    merge_textures(owt, only_t2, wad_tex{}, {}, true, false);
    EXPECT_EQ(listing(owt.t1), (std::vector<std::string>{"AASHITTY/64", "T2A/1"}));
}

TEST(merge_textures, a_patch_aashitty_is_new_only_when_the_base_has_none) {
    wad_tex with, without, patch;
    // A base AASHITTY, although skipped, marks the patch's one as done, so `a` ends with the
    // made-up one only. In `b` nothing marks it, so the patch's AASHITTY is added as a new texture
    // and the name stands twice in the list.
    add(with.t3, {def("AASHITTY", 1)});
    add(with.t1, {def("BASE", 1)});
    add(without.t1, {def("BASE", 1)});
    add(patch.t1, {def("AASHITTY", 2)});
    wad_tex a, b;
    merge_textures(a, with, patch, std::vector<int32_t>{0}, true, false);
    merge_textures(b, without, patch, std::vector<int32_t>{0}, true, false);
    EXPECT_EQ(listing(a.t1), (std::vector<std::string>{"AASHITTY/64", "BASE/1"}));
    EXPECT_EQ(listing(b.t1), (std::vector<std::string>{"AASHITTY/64", "BASE/1", "AASHITTY/2"}));
}

// An engine animates the textures from a range's first to its last in list
// order, so the merge keeps each file's order: names that would sort into or
// out of a range never move.
TEST(merge_textures, keeps_the_order_of_both_files_so_animation_ranges_stay_whole) {
    // Sorting by text would put TAVW10 before TAVW8 and BLODGR2A between BLODGR2 and BLODGR3. In
    // the last case SLADRIP2 changes its definition but not its position, and NEW2 stays ahead of
    // NEW1 as in the patch.
    struct {
        const char* what;
        std::vector<const char*> base, patch;
        std::vector<std::string> merged;
    } cases[] = {
        {"a new patch range that does not sort by name",
         {"AASHITTY", "STARTAN3"},
         {"TAVW8", "TAVW9", "TAVW10", "TAVW11"},
         {"AASHITTY/64", "STARTAN3/1", "TAVW8/2", "TAVW9/2", "TAVW10/2", "TAVW11/2"}},
        {"a new patch name that would sort into a base range",
         {"BLODGR1", "BLODGR2", "BLODGR3", "BLODGR4"},
         {"BLODGR2A"},
         {"AASHITTY/64", "BLODGR1/1", "BLODGR2/1", "BLODGR3/1", "BLODGR4/1", "BLODGR2A/2"}},
        {"a patch frame replaced in its place, new frames after",
         {"ZZTOP", "SLADRIP1", "SLADRIP2", "SLADRIP3", "AAFIRST"},
         {"NEW2", "SLADRIP2", "NEW1"},
         {"AASHITTY/64", "ZZTOP/1", "SLADRIP1/1", "SLADRIP2/2", "SLADRIP3/1", "AAFIRST/1", "NEW2/2",
          "NEW1/2"}},
    };
    for (const auto& c : cases) {
        wad_tex base, patch, owt;
        for (const char* n : c.base) add(base.t1, {def(n, 1)});
        for (const char* n : c.patch) add(patch.t1, {def(n, 2)});
        merge_textures(owt, base, patch, std::vector<int32_t>{0}, true, false);
        EXPECT_EQ(listing(owt.t1), c.merged) << c.what;
    }
}

}  // namespace
}  // namespace tav
