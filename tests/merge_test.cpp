// End-to-end tests of the merge: which lumps reach the output, from which
// input, in which order, with which messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_tav.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

using wadtest::lump;
using names = std::vector<std::string>;

// Runs the program on small made WADs and checks the WAD it writes, its messages and its exit
// code. merge() does one run in a fresh directory and returns the parsed output, which names_of,
// contents and level_list turn into string lists to compare. level() and levels() build levels
// whose data lumps hold a tag, so "MAP02=p" shows both a level's place and the input it came from.
// Tests that look at the files left behind, or run the program twice, make their own temp_dir,
// because merge() hands none back.
struct merged {
    wadtest::tav_run run;
    wadtest::parsed_wad out;
    bool written = false;
};

// In a fresh directory, merges `base` and `patch` into out.WAD with `args` before the names;
// `files` are written beside the inputs first.
merged merge(const std::vector<lump>& base, const std::vector<lump>& patch,
             std::vector<std::string> args = {},
             const std::vector<std::pair<std::string, std::string>>& files = {}) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "base.wad", wadtest::wad_bytes(base));
    wadtest::write_file(t / "patch.wad", wadtest::wad_bytes(patch));
    for (const auto& [name, text] : files) wadtest::write_file(t / name, text);
    // The three names go last, after the options, and without an extension; the program adds it,
    // which is why the output is looked for as out.WAD.
    args.insert(args.end(), {"base", "patch", "out"});
    merged m;
    m.run = wadtest::run_tav(t.path, args);
    m.written = std::filesystem::exists(t / "out.WAD");
    // After a failed run `out` stays empty, so tests assert the exit code before they index its
    // entries.
    if (m.written) m.out = wadtest::parse_wad(wadtest::read_file(t / "out.WAD"));
    return m;
}

names names_of(const merged& m) {
    return wadtest::names_of(m.out);
}

// "name=data" for each lump, markers as their name alone.
names contents(const merged& m) {
    names out;
    // An empty lump of any kind shows as its bare name, not only a marker.
    for (const auto& e : m.out.entries) out.push_back(e.length ? e.name + "=" + e.data : e.name);
    return out;
}

using wadtest::contains;

// The lumps of no class (UNLISTED, OTHER) belong to no class to select.
TEST(merge, catalogue_lumps_follow_the_class_rule) {
    // Each row runs the same two inputs. PLAYPAL is in both and shows which input wins, ENDOOM is
    // a known name only the patch has, and UNLISTED and OTHER are unknown names, one from each
    // input. Deselecting the class, with -L or by selecting another with +W, keeps the base's
    // PLAYPAL and drops ENDOOM but leaves the unknown names in; only /C removes those.
    struct {
        std::vector<std::string> args;
        names expected;
    } cases[] = {
        {{}, {"PLAYPAL=patch", "ENDOOM=new", "UNLISTED=x", "OTHER=y"}},
        {{"/N"}, {"PLAYPAL=base", "ENDOOM=new", "UNLISTED=x", "OTHER=y"}},
        {{"-L"}, {"PLAYPAL=base", "UNLISTED=x", "OTHER=y"}},
        {{"+W"}, {"PLAYPAL=base", "UNLISTED=x", "OTHER=y"}},
        {{"/C"}, {"PLAYPAL=patch", "ENDOOM=new"}},
        {{"/C", "-L"}, {"PLAYPAL=base"}},
    };
    for (auto& c : cases) {
        merged m = merge({{"PLAYPAL", "base"}, {"UNLISTED", "x"}},
                         {{"PLAYPAL", "patch"}, {"ENDOOM", "new"}, {"OTHER", "y"}}, c.args);
        ASSERT_EQ(m.run.exit_code, 0) << m.run.out;
        EXPECT_EQ(contents(m), c.expected) << testing::PrintToString(c.args);
    }
}

TEST(merge, lumps_are_written_back_to_back_with_the_directory_last) {
    merged m = merge({{"PLAYPAL", "12345"}, {"COLORMAP", ""}, {"ENDOOM", "abc"}}, {}, {"/I"});
    ASSERT_EQ(m.run.exit_code, 0);
    EXPECT_EQ(m.out.ident, "IWAD");
    ASSERT_EQ(m.out.entries.size(), 3u);
    // The header takes 12 bytes, so PLAYPAL's 5 bytes run from 12 to 17. The empty COLORMAP takes
    // no room, and ENDOOM therefore starts at 17 as well.
    EXPECT_EQ(m.out.entries[0].offset, 12);
    EXPECT_EQ(m.out.entries[1].offset, 17);
    EXPECT_EQ(m.out.entries[1].length, 0);
    EXPECT_EQ(m.out.entries[2].offset, 17);
}

TEST(merge, with_c_inputs_without_known_lumps_give_a_bare_header) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "a.wad", wadtest::wad_bytes({{"JUNK", "1"}}));
    wadtest::write_file(t / "b.wad", wadtest::wad_bytes({{"MORE", "2"}}));
    auto r = wadtest::run_tav(t.path, {"/C", "a", "b", "c"});
    ASSERT_EQ(r.exit_code, 0);
    // The header has no lumps and a directory offset of 12, right behind itself. The explicit
    // length keeps the zero bytes, at the first of which a plain literal would end.
    EXPECT_EQ(wadtest::read_file(t / "c.WAD"), std::string("PWAD\0\0\0\0\x0c\0\0\0", 12));
}

TEST(merge, passes_write_their_classes_in_the_fixed_order) {
    // The input order differs from the expected one on purpose, so a plain copy of the base would
    // fail.
    merged m = merge({{"F_START", ""},
                      {"FLOOR1", "f"},
                      {"F_END", ""},
                      {"HELP", "g"},
                      {"D_RUNNIN", "m"},
                      {"DSRADIO", "s2"},
                      {"DSPISTOL", "s1"},
                      {"GENMIDI", "midi"},
                      {"MAP01", ""},
                      {"THINGS", "t"},
                      {"S_START", ""},
                      {"TROOA1", "s"},
                      {"S_END", ""},
                      {"P_START", ""},
                      {"WALL", "p"},
                      {"P_END", ""},
                      {"DEMO1", "d"}},
                     {});
    ASSERT_EQ(m.run.exit_code, 0) << m.run.out;
    // The two sounds end up on either side of the music: DSPISTOL is written in a pass before
    // D_RUNNIN, DSRADIO in one after it. The sprite, patch and flat lumps keep their start and end
    // markers around them.
    EXPECT_EQ(names_of(m), (names{"DEMO1", "MAP01", "THINGS", "GENMIDI", "DSPISTOL", "D_RUNNIN",
                                  "DSRADIO", "HELP", "S_START", "TROOA1", "S_END", "P_START",
                                  "WALL", "P_END", "F_START", "FLOOR1", "F_END"}));
}

TEST(merge, texture_lumps_come_from_the_merged_set_after_the_levels) {
    // TEXTURE2 stands before PNAMES and TEXTURE1 here, and GENMIDI before them all. The output
    // must still have one TEXTURE1 that takes in TWO, then PNAMES, and both of them behind the
    // level and ahead of GENMIDI.
    std::vector<lump> base = {{"GENMIDI", "midi"},
                              {"TEXTURE2", wadtest::texture_bytes({{"TWO", 8, 8, {{}, {}, {}}}})},
                              {"PNAMES", wadtest::pnames_bytes({"P0"})},
                              {"TEXTURE1", wadtest::texture_bytes({{"ONE", 8, 8, {{}}}})},
                              {"MAP01", ""},
                              {"THINGS", "t"}};
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"-T"}}) {
        merged m = merge(base, {}, args);
        ASSERT_EQ(m.run.exit_code, 0) << m.run.out;
        EXPECT_EQ(names_of(m), (names{"MAP01", "THINGS", "TEXTURE1", "PNAMES", "GENMIDI"}));
        // ONE and TWO with 1 and 3 placements, and with T selected the made-up
        // first definition with 1.
        int made_up = args.empty() ? 1 : 0;
        // A 4-byte count, then 26 bytes a texture (a 4-byte offset and a 22-byte header) and 10 a
        // placement. With T selected that is 4 + 26 * 3 + 10 * 5 = 132 bytes, with -T it is 4 + 26
        // * 2 + 10 * 4 = 96.
        EXPECT_EQ(m.out.entries[2].length, 4 + 26 * (2 + made_up) + 10 * (1 + 3 + made_up));
        // A 4-byte count and one 8-byte name, P0, which all the placements share.
        EXPECT_EQ(m.out.entries[3].length, 4 + 8 * 1);
        // With -T the texture lumps are still written, but the run prints no summary for them.
        EXPECT_EQ(contains(m.run.out, "TEXTURE1s"), args.empty()) << m.run.out;
    }
}

TEST(merge, catalogue_pass_messages) {
    merged m = merge({{"PLAYPAL", "x"}, {"DPPISTOL", "1"}, {"DSPISTOL", "2"}, {"DSRADIO", "3"}}, {},
                     {"--progress"});
    ASSERT_EQ(m.run.exit_code, 0);
    // The progress line repeats after each name once the pass has grown, also
    // for names that are not there.
    EXPECT_TRUE(
        contains(m.run.err, "Merged 1 LUMPS:  PLAYPAL        \rMerged 1 LUMPS: COLORMAP        \r"))
        << m.run.err;
    // DPPISTOL and DSPISTOL count together, so the second of the pair brings the count to 2.
    EXPECT_TRUE(contains(m.run.err, "Merged 2   SOUNDS: DSPISTOL          \r")) << m.run.err;
    // Summary: two blanks, the blank argument in 8 columns (8 spaces for
    // LUMPS, 9 for the others), then the text's own trailing blanks.
    EXPECT_TRUE(contains(m.run.out, "Merged 1 LUMPS" + std::string(2 + 8 + 9, ' ') + "\n"))
        << m.run.out;
    // The two sound passes print a summary each: 2 for the PISTOL pair, then 1 for DSRADIO.
    EXPECT_TRUE(
        contains(m.run.out, "Merged 2 SOUNDS" + std::string(2 + 9 + 9, ' ') + "\nMerged 1 SOUNDS"))
        << m.run.out;
    // A pass that merged nothing prints no summary.
    EXPECT_FALSE(contains(m.run.out, "MUSICS"));
}

TEST(merge, doom_1_names_are_kept) {
    // These names are Doom 1's forms of the music, help, animation and GUS lumps. They must count
    // as known and come out unchanged, each in the place of its class.
    merged m = merge(
        {{"D_E1M1", "music"}, {"HELP1", "help"}, {"WIA00000", "anim"}, {"DMXGUS", "gus"}}, {});
    ASSERT_EQ(m.run.exit_code, 0);
    EXPECT_EQ(names_of(m), (names{"DMXGUS", "D_E1M1", "HELP1", "WIA00000"}));
}

// Makes eleven lumps: an empty marker and the ten data lumps, each holding `tag`. THINGS has to
// come first among the data, because level_list finds a level by it.
std::vector<lump> level(const std::string& name, const std::string& tag) {
    std::vector<lump> l{{name, ""}};
    for (const char* data : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS",
                             "NODES", "SECTORS", "REJECT", "BLOCKMAP"})
        l.push_back({data, tag});
    return l;
}

// Joins the levels in the order of the list, which need not be by number; several cases depend on
// that. A name may also appear twice.
std::vector<lump> levels(std::initializer_list<std::pair<const char*, const char*>> list) {
    std::vector<lump> out;
    for (auto [name, tag] : list) {
        auto l = level(name, tag);
        out.insert(out.end(), l.begin(), l.end());
    }
    return out;
}

// The level markers of the output, each with the tag of its THINGS lump.
names level_list(const merged& m) {
    names out;
    const auto& e = m.out.entries;
    // A level is an empty lump with THINGS right behind it, so markers without data don't show up
    // here. Writing the bound as i + 1 keeps the unsigned arithmetic from wrapping when the output
    // has no entries.
    for (std::size_t i = 0; i + 1 < e.size(); ++i)
        if (e[i + 1].name == "THINGS" && e[i].length == 0)
            out.push_back(e[i].name + "=" + e[i + 1].data);
    return out;
}

TEST(merge, levels_in_number_order) {
    // Without /Z the levels are sorted by name and a patch level replaces the base level of the
    // same name. MAP00 and E0M1 are outside the numbered names: they go to the end in input order,
    // with the base's MAP00 keeping its place but taking the patch's data. With /Z1 or /Z2 nothing
    // is replaced; the levels of both inputs are numbered from MAP01, those of the base or of the
    // patch first. So under /Z1 the patch's MAP01 becomes MAP03 behind two base levels.
    struct {
        const char* what;
        std::vector<lump> base, patch;
        std::vector<std::string> args;
        names expected;
    } cases[] = {
        {"replace",
         levels({{"MAP01", "b"}, {"MAP02", "b"}}),
         levels({{"MAP02", "p"}}),
         {},
         {"MAP01=b", "MAP02=p"}},
        {"new only",
         levels({{"MAP01", "b"}, {"MAP02", "b"}}),
         levels({{"MAP02", "p"}}),
         {"/N"},
         {"MAP01=b", "MAP02=b"}},
        {"not selected",
         levels({{"MAP01", "b"}, {"MAP02", "b"}}),
         levels({{"MAP02", "p"}}),
         {"-W"},
         {"MAP01=b", "MAP02=b"}},
        {"added", levels({{"MAP01", "b"}}), levels({{"MAP03", "p"}}), {}, {"MAP01=b", "MAP03=p"}},
        {"added, new only",
         levels({{"MAP01", "b"}}),
         levels({{"MAP03", "p"}}),
         {"/N"},
         {"MAP01=b", "MAP03=p"}},
        {"added, not selected",
         levels({{"MAP01", "b"}}),
         levels({{"MAP03", "p"}}),
         {"-W"},
         {"MAP01=b"}},
        {"ExMy and MAPxx are different levels",
         levels({{"MAP11", "b"}}),
         levels({{"E1M1", "p"}}),
         {},
         {"MAP11=b", "E1M1=p"}},
        {"a patch with both keeps both",
         levels({{"MAP11", "b"}, {"E1M1", "b"}}),
         levels({{"E1M1", "p"}, {"MAP11", "p"}}),
         {},
         {"MAP11=p", "E1M1=p"}},
        {"ascending",
         levels({{"MAP03", "b"}, {"MAP01", "b"}, {"MAP02", "b"}}),
         {},
         {},
         {"MAP01=b", "MAP02=b", "MAP03=b"}},
        {"MAPxx, then ExMy, then other names in input order",
         levels({{"E4M9", "b"}, {"MAP99", "b"}, {"MAP00", "b"}, {"E1M1", "b"}, {"MAP49", "b"}}),
         levels({{"E0M1", "p"}, {"MAP00", "p"}, {"E9M9", "p"}}),
         {},
         {"MAP49=b", "MAP99=b", "E1M1=b", "E4M9=b", "E9M9=p", "MAP00=p", "E0M1=p"}},
        {"not selected ignores /Z",
         levels({{"MAP02", "b"}, {"MAP01", "b"}}),
         levels({{"MAP01", "p"}}),
         {"-W", "/Z2"},
         {"MAP01=b", "MAP02=b"}},
        {"base first",
         levels({{"MAP02", "b"}, {"MAP01", "b"}}),
         levels({{"MAP01", "p"}}),
         {"/Z1"},
         {"MAP01=b", "MAP02=b", "MAP03=p"}},
        {"patch first",
         levels({{"MAP02", "b"}, {"MAP01", "b"}}),
         levels({{"E1M1", "p"}}),
         {"/Z2"},
         {"MAP01=p", "MAP02=b", "MAP03=b"}},
    };
    for (auto& c : cases) {
        merged m = merge(c.base, c.patch, c.args);
        ASSERT_EQ(m.run.exit_code, 0) << c.what << m.run.out;
        EXPECT_EQ(level_list(m), c.expected) << c.what;
    }
}

TEST(merge, a_repeated_level_name_takes_the_last_with_a_warning_unless_renumbered) {
    // Sorting by name leaves room for one MAP02, so the later b2 wins and the run warns.
    // Renumbering gives each level a name of its own, so both stay, as MAP02 and MAP03, and there
    // is nothing to warn about.
    struct {
        std::vector<std::string> args;
        names expected;
        bool warned;
    } cases[] = {
        {{}, {"MAP01=b", "MAP02=b2"}, true},
        {{"/Z1"}, {"MAP01=b", "MAP02=b1", "MAP03=b2"}, false},
    };
    for (auto& c : cases) {
        merged m = merge(levels({{"MAP01", "b"}, {"MAP02", "b1"}, {"MAP02", "b2"}}), {}, c.args);
        ASSERT_EQ(m.run.exit_code, 0) << m.run.out;
        EXPECT_EQ(level_list(m), c.expected);
        EXPECT_EQ(
            contains(m.run.out,
                     "Warning: base.WAD holds two levels named MAP02; the last one is taken\n"),
            c.warned)
            << m.run.out;
    }
}

TEST(merge, level_messages_count_eleven_lumps_a_level) {
    merged m =
        merge(levels({{"MAP01", "b"}, {"MAP02", "b"}}), levels({{"MAP02", "p"}}), {"--progress"});
    // The output holds 22 level lumps, but the messages count levels, so they must say 2.
    EXPECT_TRUE(contains(m.run.out, "Merged 2 LEVELS             \n")) << m.run.out;
    EXPECT_TRUE(contains(m.run.err, "Merged 1 LEVELS: MAP01   \rMerged 2 LEVELS: MAP02   \r"))
        << m.run.err;
}

TEST(merge, renumbering_stops_at_map99_with_a_warning) {
    std::vector<lump> base;
    // Bare markers are enough to use up all the numbers from MAP01 to MAP99. The extra zero keeps
    // one-digit numbers two digits wide.
    for (int n = 1; n <= 99; ++n)
        base.push_back({(n < 10 ? "MAP0" : "MAP") + std::to_string(n), ""});
    merged m = merge(base, levels({{"E1M1", "p"}}), {"/Z1"});
    ASSERT_EQ(m.run.exit_code, 0);
    // E1M1 would need a hundredth number, so its eleven lumps are all missing. The run still ends
    // with 0. The entries are counted directly because level_list would not see markers without
    // data.
    EXPECT_EQ(m.out.entries.size(), 99u);
    EXPECT_TRUE(contains(m.run.out, "Warning: level E1M1 of patch.WAD left out")) << m.run.out;
}

merged merge_with_order(const std::vector<lump>& base, const std::vector<lump>& patch,
                        const std::string& order_file_text,
                        const std::string& option = "/Z:ORDER.TXT",
                        std::vector<std::string> more_args = {}) {
    // The option goes ahead of the other arguments, and merge() appends the file names. The file
    // is written as order.txt but asked for as ORDER.TXT, so on a case-sensitive file system the
    // program has to find it regardless of case.
    more_args.insert(more_args.begin(), option);
    return merge(base, patch, more_args, {{"order.txt", order_file_text}});
}

TEST(merge, level_order_file) {
    // Each row is an order file run against a base with MAP01 and E1M1 and a patch with MAP07.
    // Only the levels a line names are written, and one level may be written twice. A malformed
    // target or source letter prints the syntax message and skips that line alone, while a
    // well-formed source that no input has is skipped silently. 4294967297 is 2^32 + 1, which
    // would turn into 1 if cut to 32 bits and wrongly pick MAP01.
    struct {
        const char* what;
        std::string text;
        names expected;
        const char* message;
    } cases[] = {
        {"from the patch", "map01=p07\n", {"MAP01=p7"}, ""},
        {"spaces and an episode level", "MAP05 = B11\r\n", {"MAP05=e11"}, ""},
        {"twice under two names", "MAP01=B01\nMAP02=B01\n", {"MAP01=b1", "MAP02=b1"}, ""},
        {"bad source letter",
         "MAP02=X01\nMAP03=B01\n",
         {"MAP03=b1"},
         "Level mapping file syntax error, use MAPnn=Bmm or MAPnn=Pmm\n"},
        {"targets the merge can't write",
         "MAP00=B01\nMAP100=B01\nMAP-5=B01\nMAP99999=B01\nMAP99=B01\n",
         {"MAP99=b1"},
         "Level mapping file syntax error, use MAPnn=Bmm or MAPnn=Pmm\n"
         "Level mapping file syntax error, use MAPnn=Bmm or MAPnn=Pmm\n"
         "Level mapping file syntax error, use MAPnn=Bmm or MAPnn=Pmm\n"
         "Level mapping file syntax error, use MAPnn=Bmm or MAPnn=Pmm\n"},
        {"a name past 8 characters",
         "MAP123456=B01\nMAP04=b01",
         {"MAP04=b1"},
         "Level mapping file syntax error, use MAPnn=Bmm or MAPnn=Pmm\n"},
        {"other lines ignored", "; comment\nMAP01 B01\nlevel=B01\n", {}, ""},
        {"a source nobody has", "MAP01=B42\n", {}, ""},
        {"levels by their names",
         "MAP02=BE1M1\nMAP03=b map01\nMAP04=PMAP07\n",
         {"MAP02=e11", "MAP03=b1", "MAP04=p7"},
         ""},
        {"a name nobody has", "MAP01=BTAVROOM\nMAP02=PE1M1\n", {}, ""},
        {"numbers past 32 bits don't wrap to 1",
         "MAP4294967297=B01\nMAP01=B4294967297\n",
         {},
         "Level mapping file syntax error, use MAPnn=Bmm or MAPnn=Pmm\n"},
    };
    for (auto& c : cases) {
        merged m = merge_with_order(levels({{"MAP01", "b1"}, {"E1M1", "e11"}}),
                                    levels({{"MAP07", "p7"}}), c.text);
        ASSERT_EQ(m.run.exit_code, 0) << c.what;
        EXPECT_EQ(level_list(m), c.expected) << c.what;
        EXPECT_TRUE(contains(m.run.out, c.message)) << c.what;
        // Data lumps keep their names.
        for (const auto& e : m.out.entries) EXPECT_NE(e.name, "MAP07") << c.what;
    }
}

TEST(merge, level_order_number_names_mapxx_before_exmy) {
    // B11 can mean MAP11 or E1M1. With both in the base MAP11 must win, and E1M1 is then reached
    // only by its full name. In level_order_file the base has no MAP11, so there B11 gives E1M1.
    merged m = merge_with_order(levels({{"E1M1", "e11"}, {"MAP11", "m11"}}), {},
                                "MAP01=B11\nMAP02=BE1M1\n");
    ASSERT_EQ(m.run.exit_code, 0) << m.run.out;
    EXPECT_EQ(level_list(m), (names{"MAP01=m11", "MAP02=e11"}));
}

TEST(merge, level_order_progress_shows_the_target_number) {
    merged m = merge_with_order(levels({{"MAP01", "b1"}}), {}, "MAP05=B01\nMAP03=B01\n",
                                "/Z:ORDER.TXT", {"--progress"});
    // The levels are written in the order of the file's lines, MAP05 before MAP03, and not sorted
    // by number.
    EXPECT_TRUE(contains(m.run.err, "Merged 1 LEVELS: MAP05   \rMerged 2 LEVELS: MAP03   \r"))
        << m.run.err;
    EXPECT_TRUE(contains(m.run.out, "Merged 2 LEVELS             \n"));
}

TEST(merge, level_order_file_name_is_taken_verbatim_and_a_missing_one_ends_the_run) {
    wadtest::temp_dir t;
    std::filesystem::create_directory(t / "maps");
    // The slash and the hyphen belong to the file name and must not be read as the start of
    // further options.
    wadtest::write_file(t / "maps" / "new-order.txt", "MAP02=B01\n");
    wadtest::write_file(t / "base.wad", wadtest::wad_bytes(levels({{"MAP01", "b"}})));
    wadtest::write_file(t / "patch.wad", wadtest::wad_bytes({}));
    auto r = wadtest::run_tav(t.path, {"/Z:maps/new-order.txt", "base", "patch", "out"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(wadtest::parse_wad(wadtest::read_file(t / "out.WAD")).entries[0].name, "MAP02");
    // Kept so that the failed second run, which names the same output, can be shown to leave it
    // untouched.
    std::string written = wadtest::read_file(t / "out.WAD");
    r = wadtest::run_tav(t.path, {"/Z:missing.txt", "base", "patch", "out"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.out, "Fatal: level order file missing.txt won't open: no such file\n"))
        << r.out;
    // The earlier output stays, and no temporary file is left.
    EXPECT_EQ(wadtest::read_file(t / "out.WAD"), written);
    EXPECT_EQ(t.files(), (std::set<std::string>{"base.wad", "maps", "out.WAD", "patch.wad"}));
}

TEST(merge, a_lump_outside_its_file_ends_the_run_without_output) {
    // The made base is 32 bytes long: 12 of header, 4 of data and a 16-byte directory entry. Each
    // row puts an offset and a length into that entry that don't fit, such as 12 + 1000, or a
    // negative value that a check of the end alone could let through.
    struct {
        const char* what;
        int32_t offset, length;
    } cases[] = {{"past the end", 12, 1000},
                 {"negative length", 12, -1},
                 {"negative offset", -5, 2},
                 {"offset beyond", 100000, 1}};
    for (auto c : cases) {
        wadtest::temp_dir t;
        std::string bytes = wadtest::wad_bytes({{"PLAYPAL", "abcd"}});
        std::string fields;
        wadtest::put32(fields, c.offset);
        wadtest::put32(fields, c.length);
        // The directory starts at 12 + 4 = 16, and an entry begins with its offset and length, 4
        // bytes each. The position depends on PLAYPAL holding exactly four bytes.
        bytes.replace(16, 8, fields);  // the first directory entry
        wadtest::write_file(t / "base.wad", bytes);
        wadtest::write_file(t / "patch.wad", wadtest::wad_bytes({}));
        wadtest::write_file(t / "out.wad", "keep");
        auto r = wadtest::run_tav(t.path, {"base", "patch", "out"});
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_TRUE(contains(r.out, "Fatal: lump PLAYPAL of base.WAD lies outside the file"))
            << r.out;
        // The exact set shows that neither a temporary file nor an out.WAD was left beside the old
        // out.wad.
        EXPECT_EQ(t.files(), (std::set<std::string>{"base.wad", "patch.wad", "out.wad"})) << c.what;
        EXPECT_EQ(wadtest::read_file(t / "out.wad"), "keep");
    }
}

TEST(merge, a_write_error_ends_with_code_2_and_leaves_no_output) {
    wadtest::temp_dir t;
    // 200000 bytes are well over the limit set below, so the output can't be finished. The test
    // writes this input itself, before the limited command starts.
    wadtest::write_file(t / "base.wad",
                        wadtest::wad_bytes({{"PLAYPAL", std::string(200000, 'x')}}));
    wadtest::write_file(t / "patch.wad", wadtest::wad_bytes({}));
    // A file-size limit of 64 KiB makes the write fail part way.
    auto r = wadtest::run_tav(t.path, {"base", "patch", "out"}, std::nullopt,
                              "trap '' XFSZ; ulimit -f 128;");
    // Ignoring XFSZ matters: by default that signal would kill the program at the limit, and it
    // could not report the error and end with its own code 2.
    EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
    EXPECT_TRUE(contains(r.err, "I/O error during merge write: ")) << r.err;
    // The partly written output must be gone too, under its temporary name as well as its final
    // one.
    EXPECT_EQ(t.files(), (std::set<std::string>{"base.wad", "patch.wad"}));
}

TEST(merge, large_lumps_are_copied_whole) {
    // The extra 17 bytes keep the size from being a multiple of a usual buffer size, so a copy
    // that drops the last partial block fails.
    std::string big(3 * 1024 * 1024 + 17, '\0');
    // The first term repeats every 256 bytes. The second adds 1 from one 4096-byte block to the
    // next, so neighbouring blocks differ and a repeated or swapped one shows.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
    merged m = merge({{"PLAYPAL", big}}, {{"COLORMAP", "c"}});
    ASSERT_EQ(m.run.exit_code, 0);
    ASSERT_EQ(m.out.entries.size(), 2u);
    // Compared with == inside EXPECT_TRUE so that a failure doesn't print two strings of 3 MiB.
    EXPECT_TRUE(m.out.entries[0].data == big);
}

}  // namespace
