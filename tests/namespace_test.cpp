// End-to-end tests of the sprite, patch and flat namespaces of the merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_tav.h"
#include "support/wad_builder.h"

namespace {

using wadtest::lump;
using names = std::vector<std::string>;

// Lumps from a compact spelling: "NAME" is a marker when it ends in _START or
// _END, else a lump whose data is `tag` + ":" + its name.
std::vector<lump> lumps(const names& list, const std::string& tag) {
    // Order and duplicates in the list carry straight over to the WAD directory, so a table can
    // spell out repeated blocks such as two FF_START ... FF_END runs.
    std::vector<lump> out;
    for (const std::string& n : list) {
        // The test looks at the suffix alone, so P1_START, F2_END and DS_START all count as
        // markers, whatever stands before the underscore.
        bool marker = n.ends_with("_START") || n.ends_with("_END");
        // The name is kept in the data as the table spells it. A base lump "a" holds "b:a", so an
        // expected "A=b:a" shows both the upper-case name in the output and the untouched data
        // from the base.
        out.push_back({n, marker ? "" : tag + ":" + n});
    }
    return out;
}

// Here run.out is the text the program printed, while out lists the entries of the merged WAD.
// After a failed run out stays empty, so the tests check exit_code before they compare it.
struct result {
    wadtest::tav_run run;
    names out;  // "NAME" for markers, "NAME=data" for lumps
};

// Builds both inputs, runs the merge and flattens the resulting directory into strings. The tags
// "b" and "p" become part of the data, which lets one comparison check the order, the markers and
// the source of a lump: "B=p:B" is B taken from the patch. Lumps in extra_patch bring their own
// data, without a tag.
result merge(const names& base, const names& patch, std::vector<std::string> args = {},
             std::vector<lump> extra_patch = {}) {
    // A directory for each call keeps one run's out.WAD from being read as another's. It has to
    // stay in scope until the output has been parsed into r.
    wadtest::temp_dir t;
    wadtest::write_file(t / "base.wad", wadtest::wad_bytes(lumps(base, "b")));
    auto patch_lumps = lumps(patch, "p");
    // The extra lumps go behind the whole patch list, so they lie outside its namespaces as long
    // as the list closes its own markers.
    patch_lumps.insert(patch_lumps.end(), extra_patch.begin(), extra_patch.end());
    // An empty list still yields a patch.wad, since the command line names that file in every
    // case.
    wadtest::write_file(t / "patch.wad", wadtest::wad_bytes(patch_lumps));
    // Options come first and the three file names last. args is a by-value copy, so the caller's
    // table row is not changed.
    args.insert(args.end(), {"base", "patch", "out"});
    result r;
    r.run = wadtest::run_tav(t.path, args);
    // The output is opened only after success. An entry of length zero is shown as its bare name,
    // so an empty ordinary lump would look like a marker here.
    if (r.run.exit_code == 0)
        for (const auto& e : wadtest::parse_wad(wadtest::read_file(t / "out.WAD")).entries)
            r.out.push_back(e.length ? e.name + "=" + e.data : e.name);
    return r;
}

using wadtest::contains;

// Each row compares the whole output directory, so a misplaced marker fails as surely as a wrong
// lump. In the row "sub-ranges follow the base" the patch holds c, then a: A is replaced where the
// base has it, C is new and goes to the end of section 1 before P1_END, and B stays in section 2
// with the base's data.
TEST(namespaces, sections_markers_and_sources) {
    struct {
        const char* what;
        names base, patch;
        std::vector<std::string> args;
        names expected;
    } cases[] = {
        {"replace and add",
         {"S_START", "A", "B", "S_END"},
         {"SS_START", "B", "C", "SS_END"},
         {},
         {"S_START", "A=b:A", "B=p:B", "C=p:C", "S_END"}},
        {"new only",
         {"S_START", "A", "B", "S_END"},
         {"SS_START", "B", "C", "SS_END"},
         {"/N"},
         {"S_START", "A=b:A", "B=b:B", "C=p:C", "S_END"}},
        {"not selected",
         {"S_START", "A", "B", "S_END"},
         {"SS_START", "B", "C", "SS_END"},
         {"-S"},
         {"S_START", "A=b:A", "B=b:B", "S_END"}},
        {"patch markers when the base has none",
         {},
         {"SS_START", "X", "SS_END"},
         {},
         {"SS_START", "X=p:X", "SS_END"}},
        {"short markers", {}, {"SS_START", "X", "SS_END"}, {"/1"}, {"S_START", "X=p:X", "S_END"}},
        {"short markers with /I",
         {},
         {"SS_START", "X", "SS_END"},
         {"/I"},
         {"S_START", "X=p:X", "S_END"}},
        {"long markers", {"F_START", "X", "F_END"}, {}, {"/2"}, {"FF_START", "X=b:X", "FF_END"}},
        {"no namespace at all",
         {"PLAYPAL"},
         {"ENDOOM"},
         {},
         {"PLAYPAL=b:PLAYPAL", "ENDOOM=p:ENDOOM"}},
        {"not selected, only the patch has it",
         {},
         {"S_START", "X", "S_END"},
         {"-S"},
         {"S_START", "S_END"}},
        {"sub-ranges follow the base",
         {"P_START", "P1_START", "a", "P1_END", "P2_START", "b", "P2_END", "P_END"},
         {"PP_START", "c", "a", "PP_END"},
         {},
         {"P_START", "P1_START", "A=p:a", "C=p:c", "P1_END", "P2_START", "B=b:b", "P2_END",
          "P_END"}},
        {"a lump outside the sub-ranges is kept",
         {"P_START", "x", "P1_START", "a", "P1_END", "P_END"},
         {},
         {},
         {"P_START", "P1_START", "X=b:x", "A=b:a", "P1_END", "P_END"}},
        {"a lump of sub-range 2 is written once",
         {"F_START", "F2_START", "b", "F2_END", "F_END"},
         {},
         {"-F"},
         {"F_START", "F2_START", "B=b:b", "F2_END", "F_END"}},
        {"sprite sub-ranges are walked as part of the whole",
         {"S_START", "S1_START", "a", "S1_END", "b", "S_END"},
         {},
         {},
         {"S_START", "A=b:a", "B=b:b", "S_END"}},
        {"patch lumps of sections 2 and 3",
         {"F_START", "F1_START", "a", "F1_END", "F2_START", "b", "F2_END", "F3_START", "c",
          "F3_END", "F_END"},
         {"F_START", "F2_START", "d", "F2_END", "F3_START", "e", "c", "F3_END", "F_END"},
         {},
         {"F_START", "F1_START", "A=b:a", "F1_END", "F2_START", "B=b:b", "D=p:d", "F2_END",
          "F3_START", "C=p:c", "E=p:e", "F3_END", "F_END"}},
        {"an end marker without a start", {"X", "FF_END"}, {}, {}, {"FF_START", "X=b:X", "FF_END"}},
        {"a sub-range end marker without a start",
         {"F_START", "A", "F2_END", "F_END"},
         {},
         {},
         {"F_START", "F2_START", "A=b:A", "F2_END", "F_END"}},
        {"a patch lump named like a base lump outside the namespace is new, and no game lump",
         {"S_START", "A", "S_END", "HELP"},
         {"S_START", "HELP", "S_END"},
         {},
         {"HELP=b:HELP", "S_START", "A=b:A", "HELP=p:HELP", "S_END"}},
        {"names compare ignoring case",
         {"S_START", "a", "S_END"},
         {"S_START", "A", "S_END"},
         {},
         {"S_START", "A=p:A", "S_END"}},
    };
    for (auto& c : cases) {
        result r = merge(c.base, c.patch, c.args);
        // A failed run ends the whole test at this row, while a wrong directory below is only
        // recorded and the later rows still run.
        ASSERT_EQ(r.run.exit_code, 0) << c.what << r.run.out;
        EXPECT_EQ(r.out, c.expected) << c.what;
    }
}

// The plain text "patch data" has no "p:" tag, so the expected entry can only come from the extra
// lump. The base's own X would read "X=b:X".
TEST(namespaces, a_base_lump_takes_the_patch_lump_of_its_name_from_anywhere) {
    // The patch holds X only outside its flat namespace.
    result r = merge({"F_START", "X", "F_END"}, {}, {}, {{"X", "patch data"}});
    ASSERT_EQ(r.run.exit_code, 0);
    EXPECT_EQ(r.out, (names{"F_START", "X=patch data", "F_END"}));
}

// Traced through the expected numbers: A is 1, C is 2, P1_END and P2_START bring the count to 4, B
// is 5 and P2_END makes 6. P1_START adds nothing, since A still shows 1, and neither do the outer
// markers.
TEST(namespaces, summary_counts_lumps_and_inner_markers) {
    result r = merge({"P_START", "P1_START", "a", "P1_END", "P2_START", "b", "P2_END", "P_END"},
                     {"PP_START", "c", "a", "PP_END"}, {"--progress"});
    ASSERT_EQ(r.run.exit_code, 0);
    // The 18 blanks are part of the match, so a change in the padding fails the test. On a
    // terminal such padding wipes what is left of a progress line that ended in a carriage return.
    EXPECT_TRUE(contains(r.run.out, "Merged 6 PATCHES" + std::string(1 + 9 + 8, ' ') + "\n"))
        << r.run.out;
    // Base walk of section 1, patch walk of section 1, base walk of section 2.
    EXPECT_TRUE(contains(r.run.err, "Merged 1   PATCHES:        A         \r")) << r.run.err;
    // The lump name is right-aligned in nine columns: eight blanks and C here, seven blanks and H2
    // for a name of two letters.
    EXPECT_TRUE(contains(r.run.err, "Merged 2   PATCHES:        C         \r")) << r.run.err;
    // This line ends in one blank more than those of A and C, so the match depends on which walk
    // printed it.
    EXPECT_TRUE(contains(r.run.err, "Merged 5   PATCHES:        B          \r")) << r.run.err;
}

// The rows cover the walks that differ in padding and count. A flat N from the patch is number 2
// after the base's A, but number 3 when both lie in F3, because an inner marker has been counted
// as well.
TEST(namespaces, progress_and_summary_texts) {
    struct {
        names base, patch;
        const char* progress;
        std::string summary;
    } cases[] = {
        {{"S_START", "A", "S_END"},
         {},
         "Merged 1   SPRITES:        A          \r",
         "Merged 1 SPRITES" + std::string(2 + 9 + 9, ' ') + "\n"},
        {{"S_START", "S_END"},
         {"S_START", "N", "S_END"},
         "Merged 1   SPRITES:        N         \r",
         "Merged 1 SPRITES"},
        {{"F_START", "A", "F_END"},
         {},
         "Merged 1   FLATS:        A         \r",
         "Merged 1 FLATS" + std::string(1 + 9 + 11, ' ') + "\n"},
        {{"F_START", "A", "F_END"},
         {"F_START", "N", "F_END"},
         "Merged 2   FLATS:        N          \r",
         ""},
        {{"F_START", "F3_START", "A", "F3_END", "F_END"},
         {"F_START", "F3_START", "N", "F3_END", "F_END"},
         "Merged 3   FLATS:        N           \r",
         ""},
    };
    for (auto& c : cases) {
        // The option is passed because standard error is captured here and the progress lines are
        // what the row checks.
        result r = merge(c.base, c.patch, {"--progress"});
        ASSERT_EQ(r.run.exit_code, 0);
        EXPECT_TRUE(contains(r.run.err, c.progress)) << c.progress << "\n" << r.run.err;
        EXPECT_TRUE(contains(r.run.out, c.summary)) << r.run.out;
    }
}

// These rows fix how blocks are told apart and joined. DS_START ends in the letters S_START, yet
// its block must not be taken for sprites. Two TX blocks in the base come out as one: T1 is
// replaced in its place, T2 follows from the second block, T3 is new from the patch, and HI, which
// the base lacks, comes after them.
TEST(namespaces, every_block_and_every_prefix_as_engines_read_them) {
    struct {
        const char* what;
        names base, patch;
        std::vector<std::string> args;
        names expected;
    } cases[] = {
        {"every flat block of the patch counts",
         {"F_START", "A", "F_END"},
         {"FF_START", "B", "FF_END", "FF_START", "C", "FF_END"},
         {},
         {"F_START", "A=b:A", "B=p:B", "C=p:C", "F_END"}},
        {"every flat block of the base counts, and the patch replaces in any",
         {"F_START", "A", "F_END", "FF_START", "B", "FF_END"},
         {"F_START", "B", "F_END"},
         {},
         {"F_START", "A=b:A", "B=p:B", "F_END"}},
        {"a DS block holds no sprites",
         {"S_START", "TROOA1", "S_END"},
         {"DS_START", "DSNOTES", "DS_END"},
         {},
         {"S_START", "TROOA1=b:TROOA1", "S_END", "DS_START", "DSNOTES=p:DSNOTES", "DS_END"}},
        {"a lump inside a namespace is no game lump",
         {"STBAR", "DSPISTOL"},
         {"HI_START", "STBAR", "HI_END", "DS_START", "DSPISTOL", "DS_END"},
         {},
         {"DSPISTOL=b:DSPISTOL", "STBAR=b:STBAR", "HI_START", "STBAR=p:STBAR", "HI_END", "DS_START",
          "DSPISTOL=p:DSPISTOL", "DS_END"}},
        {"other namespaces merge by name, under the base's markers",
         {"C_START", "M1", "M2", "C_END"},
         {"CC_START", "M2", "M3", "CC_END"},
         {},
         {"C_START", "M1=b:M1", "M2=p:M2", "M3=p:M3", "C_END"}},
        {"with /N the base's lumps of other namespaces stay",
         {"C_START", "M1", "M2", "C_END"},
         {"CC_START", "M2", "M3", "CC_END"},
         {"/N"},
         {"C_START", "M1=b:M1", "M2=b:M2", "M3=p:M3", "C_END"}},
        {"a namespace only the patch has keeps the patch's markers",
         {},
         {"VX_START", "TAVVA0", "VX_END"},
         {},
         {"VX_START", "TAVVA0=p:TAVVA0", "VX_END"}},
        {"other namespaces follow the flats, the base's first, each once",
         {"TX_START", "T1", "TX_END", "F_START", "FL", "F_END", "TX_START", "T2", "TX_END"},
         {"HI_START", "H", "HI_END", "TX_START", "T3", "T1", "TX_END"},
         {},
         {"F_START", "FL=b:FL", "F_END", "TX_START", "T1=p:T1", "T2=b:T2", "T3=p:T3", "TX_END",
          "HI_START", "H=p:H", "HI_END"}},
        {"a loose patch lump replacing a base flat is written once",
         {"F_START", "X", "F_END"},
         {"X"},
         {},
         {"F_START", "X=p:X", "F_END"}},
    };
    for (auto& c : cases) {
        // The trace adds the row's name to every failure in this pass of the loop, those of the
        // second run included.
        SCOPED_TRACE(c.what);
        result r = merge(c.base, c.patch, c.args);
        ASSERT_EQ(r.run.exit_code, 0) << r.run.out << r.run.err;
        EXPECT_EQ(r.out, c.expected);
        // No lump of a namespace, and no loose lump a namespace took, is of
        // no class: none is written again among those, and with /C none is
        // reported as left out.
        EXPECT_FALSE(contains(r.run.out, "OTHER LUMPS")) << r.run.out;
        // The copy leaves the row's own options alone. Adding /C at its end is still in front of
        // the file names, which merge appends later.
        std::vector<std::string> classes_only = c.args;
        classes_only.push_back("/C");
        result only = merge(c.base, c.patch, classes_only);
        ASSERT_EQ(only.run.exit_code, 0) << only.run.out << only.run.err;
        // The same list is expected as without /C, since a namespace lump dropped as classless
        // would be missing here.
        EXPECT_EQ(only.out, c.expected);
        EXPECT_FALSE(contains(only.run.out, "belong to no class")) << only.run.out;
    }
}

// Each namespace is counted on its own and without its markers: C_ ends at 1, and HI_ starts
// afresh and reaches 2 with H2. The heading is the prefix with its underscore.
TEST(namespaces, other_namespaces_print_progress_and_a_summary) {
    result r =
        merge({"C_START", "M1", "C_END"}, {"HI_START", "H1", "H2", "HI_END"}, {"--progress"});
    ASSERT_EQ(r.run.exit_code, 0);
    EXPECT_TRUE(contains(r.run.out, "Merged 1 C_ LUMPS" + std::string(2 + 9 + 9, ' ') + "\n"))
        << r.run.out;
    EXPECT_TRUE(contains(r.run.out, "Merged 2 HI_ LUMPS" + std::string(2 + 9 + 9, ' ') + "\n"))
        << r.run.out;
    EXPECT_TRUE(contains(r.run.err, "Merged 2   HI_ LUMPS:       H2          \r")) << r.run.err;
}

}  // namespace
