// End-to-end tests of the program driver: usage, file names, open failures,
// exit codes, and what is left on disk.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/run_tav.h"
#include "support/wad_builder.h"

namespace {

using wadtest::parse_wad;
using wadtest::read_file;
using wadtest::run_tav;
using wadtest::temp_dir;
using wadtest::write_file;
using files = std::set<std::string>;

// A WAD without entries, used by many tests here as a neutral input: it opens as a real WAD and
// adds no lump. Two of them merged give exactly these bytes again, so an output can be compared
// with it whole.
const std::string empty_wad = wadtest::wad_bytes({});

using wadtest::contains;

TEST(driver, too_few_file_names_print_the_usage_and_open_nothing) {
    // The first element spells out its type because a list of bare braces gives the loop nothing
    // to deduce; the other two then convert to it. The third has two arguments but only one file
    // name, so an option must not count towards the three names.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"a", "b"}, {"/V", "a"}}) {
        temp_dir t;
        write_file(t / "a.wad", empty_wad);
        auto r = run_tav(t.path, args);
        EXPECT_EQ(r.exit_code, 1);
        // With position 0, rfind can match only at the very start, so this tests a prefix and does
        // not search the rest of the output.
        EXPECT_EQ(r.out.rfind("\n\nTAV ", 0), 0u) << r.out;
        EXPECT_TRUE(contains(
            r.out, "Merge base and patch wads to form output wad with resources of both\n"));
        EXPECT_TRUE(contains(
            r.out,
            "\nUsage: TAV [options] basefile[.res|.wad] patchfile[.res|.wad] outfile[.wad]\n"));
        EXPECT_TRUE(contains(
            r.out, " /Zx x=0 Replace, x=1 Base 1st, x=2 Patch 1st x=:file Read Level Order\n"));
        // The host's shell syntax, and the manual where this build installs it.
        EXPECT_TRUE(contains(r.out,
                             "\n General options, use export TAV=\"options\" to set "
                             "defaults:\n"))
            << r.out;
        EXPECT_TRUE(r.out.ends_with("\nSee " TAV_DOC_DIR "/TAV.TXT for details.\n")) << r.out;
        // The directory holds a file that the name "a" could find, and still nothing is added
        // beside it.
        EXPECT_EQ(t.files(), files{"a.wad"});
    }
}

TEST(driver, four_file_names_are_refused) {
    temp_dir t;
    auto r = run_tav(t.path, {"a", "b", "c", "d"});
    EXPECT_EQ(r.exit_code, 1);
    // The output is compared whole: this refusal prints its one line with no usage text or banner
    // around it.
    EXPECT_EQ(r.out, "\nOnly 3 parameters allowed on command line\n");
    EXPECT_TRUE(t.files().empty());
}

TEST(driver, names_get_the_wad_extension_and_are_found_ignoring_case) {
    temp_dir t;
    write_file(t / "base.wad", empty_wad);
    write_file(t / "Patch.Wad", empty_wad);
    // The extension is settled before the search. BASE becomes BASE.WAD and finds base.wad;
    // patch.x loses its .x, becomes patch.WAD and finds Patch.Wad; c.lmp is written as c.WAD.
    auto r = run_tav(t.path, {"BASE", "patch.x", "c.lmp"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    // The message gives the names as typed, with the new extension, and not as the disk spells
    // them.
    EXPECT_TRUE(contains(r.out, "Patching BASE.WAD with patch.WAD to c.WAD\n")) << r.out;
    EXPECT_EQ(t.files(), (files{"base.wad", "Patch.Wad", "c.WAD"}));
    auto w = parse_wad(read_file(t / "c.WAD"));
    EXPECT_EQ(w.ident, "PWAD");
    EXPECT_TRUE(w.entries.empty());
    EXPECT_EQ(read_file(t / "c.WAD"), empty_wad);
}

TEST(driver, a_name_whose_dots_stand_in_a_directory_keeps_its_directory) {
    temp_dir t;
    std::filesystem::create_directory(t / "in.d");
    write_file(t / "in.d" / "x.WAD", empty_wad);
    write_file(t / "p.WAD", empty_wad);
    // Cutting at the last dot without regard to separators would turn in.d\x into in.WAD. The
    // backslash has to count as a separator too, since x.WAD lies inside in.d, yet the message
    // still prints it as typed.
    auto r = run_tav(t.path, {"in.d\\x", "p", "in.d/out"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Patching in.d\\x.WAD with p.WAD to in.d/out.WAD\n")) << r.out;
    EXPECT_TRUE(std::filesystem::exists(t / "in.d" / "out.WAD"));
}

TEST(driver, open_failures_give_their_message_and_leave_no_output) {
    // The flags base and patch say which inputs are put on disk; base_bytes matters only when base
    // is true. The last case is a bare 12-byte header that claims 5 entries from offset 12,
    // exactly where the file ends, so no directory can be read. Its length is passed to
    // std::string because the first zero byte would otherwise end the string.
    struct {
        const char* what;
        bool base, patch;
        std::string base_bytes;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"base missing",
         false,
         true,
         "",
         {"a", "b", "c"},
         "Base wad: a.WAD won't open: no such file\n\n"},
        {"patch missing",
         true,
         false,
         empty_wad,
         {"a", "b", "c"},
         "Patch wad: b.WAD won't open: no such file\n\n"},
        {"output directory missing",
         true,
         true,
         empty_wad,
         {"a", "b", "nodir/c"},
         "Output wad: nodir/c.WAD won't open: no such directory\n\n"},
        {"base directory beyond the file",
         true,
         true,
         std::string("PWAD\x05\0\0\0\x0c\0\0\0", 12),
         {"a", "b", "c"},
         "Error reading base wad:a.WAD directory\n\n"},
    };
    for (auto& c : cases) {
        temp_dir t;
        // Collects just the names written for this case, so the comparison after the run catches
        // an output left behind as well as an input that went missing.
        files before;
        if (c.base) {
            write_file(t / "a.wad", c.base_bytes);
            before.insert("a.wad");
        }
        if (c.patch) {
            write_file(t / "b.wad", empty_wad);
            before.insert("b.wad");
        }
        auto r = run_tav(t.path, c.args);
        EXPECT_EQ(r.exit_code, 1) << c.what;
        // Other lines may come first, but the failure has to be the last thing printed.
        EXPECT_TRUE(r.out.ends_with(c.message)) << c.what << ": " << r.out;
        EXPECT_EQ(t.files(), before) << c.what;
    }
}

TEST(driver, an_unreadable_patch_directory_is_reported) {
    temp_dir t;
    write_file(t / "a.wad", empty_wad);
    std::string bad = wadtest::wad_bytes({{"X", "1"}});
    // Byte 4 is the low byte of the little-endian entry count, right after the four-letter ident.
    // The ident stays valid, so the file is still taken for a WAD and the run fails on its
    // directory; a file with a wrong ident would merely count as empty.
    bad[4] = 9;  // nine entries claimed, one present
    write_file(t / "b.wad", bad);
    auto r = run_tav(t.path, {"a", "b", "c"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.out.ends_with("Error reading patch wad:b.WAD directory\n\n")) << r.out;
    EXPECT_EQ(t.files(), (files{"a.wad", "b.wad"}));
}

TEST(driver, inputs_that_are_no_wads_count_as_empty_with_a_warning) {
    std::string patch = wadtest::wad_bytes({{"ENDOOM", "end"}});
    // The contents fail in different ways: no bytes at all, a full-length header whose ident is in
    // lower case, text shorter than a 12-byte header, and a start with other letters. The ident is
    // therefore compared with regard to case, unlike file names.
    for (std::string bytes : {std::string(), std::string("pwad\0\0\0\0\0\0\0\0", 12),
                              std::string("hello"), std::string("BM\x36\0\0\0")}) {
        temp_dir t;
        write_file(t / "a.wad", bytes);
        write_file(t / "b.wad", patch);
        auto r = run_tav(t.path, {"a", "b", "c"});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        // With nothing taken from the base, the merge has to reproduce the patch byte for byte, so
        // the run must go on normally after the warning.
        EXPECT_EQ(read_file(t / "c.WAD"), patch);
        EXPECT_TRUE(contains(r.out, "Warning: a.WAD is not a WAD file; nothing is taken from it\n"))
            << r.out;
    }
    // An empty WAD is a WAD.
    temp_dir t;
    write_file(t / "a.wad", empty_wad);
    write_file(t / "b.wad", patch);
    auto r = run_tav(t.path, {"a", "b", "c"});
    // This base gives no lumps either, but its header is valid: the warning depends on the header
    // and not on the number of entries.
    EXPECT_FALSE(contains(r.out, "is not a WAD file")) << r.out;
}

TEST(driver, names_that_cannot_be_inputs_are_refused_before_anything_is_written) {
    // The comparison has to be made on the file found and not on the text typed. A.WAD and
    // link.WAD both lead to a.wad, one through the search that ignores case, the other through a
    // symbolic link.
    struct {
        const char* what;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"a directory as the base",
         {"dir.wad", "b", "c"},
         "Base wad: dir.WAD won't open: a directory\n"},
        {"a directory as the patch",
         {"a", "DIR.WAD", "c"},
         "Patch wad: DIR.WAD won't open: a directory\n"},
        {"the patch is the base",
         {"a", "A.WAD", "c"},
         "Patch wad: A.WAD is the same file as the base wad a.WAD; name two different files\n"},
        {"the patch is a link to the base",
         {"a", "link", "c"},
         "Patch wad: link.WAD is the same file as the base wad a.WAD; name two different files\n"},
    };
    for (auto& c : cases) {
        temp_dir t;
        write_file(t / "a.wad", empty_wad);
        write_file(t / "b.wad", empty_wad);
        std::filesystem::create_directory(t / "dir.wad");
        std::filesystem::create_symlink(t / "a.wad", t / "link.wad");
        auto r = run_tav(t.path, c.args);
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_TRUE(contains(r.out, c.message)) << c.what << ": " << r.out;
        EXPECT_EQ(t.files(), (files{"a.wad", "b.wad", "dir.wad", "link.wad"})) << c.what;
    }
}

TEST(driver, outputs_that_would_destroy_something_are_refused_before_anything_is_written) {
    temp_dir t;
    // This control file compiles into a.WAD, which with case ignored is the a.wad written next.
    // The output name A becomes A.WAD and so means that same file again.
    write_file(t / "a.res", "[LUMPS]\n");
    write_file(t / "a.wad", "an older a.wad");
    write_file(t / "b.wad", empty_wad);
    std::filesystem::create_directory(t / "out.WAD");
    // The output would be the WAD the control file compiles into.
    auto r = run_tav(t.path, {"a.res", "b", "A"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.out, "Output wad: A.WAD is the same file as an input wad")) << r.out;
    // The old text must survive, so the refusal has to come before the compile writes its WAD, not
    // just before the merge.
    EXPECT_EQ(read_file(t / "a.wad"), "an older a.wad");
    // A directory where the output goes.
    r = run_tav(t.path, {"a.wad", "b", "out"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.out, "Output wad: out.WAD won't open: a directory\n")) << r.out;
    EXPECT_EQ(t.files(), (files{"a.res", "a.wad", "b.wad", "out.WAD"}));
    EXPECT_TRUE(std::filesystem::is_directory(t / "out.WAD"));
}

TEST(driver, a_compile_whose_run_is_refused_is_not_made) {
    // In each case s.res could be compiled and something else is at fault: the output adir.WAD or
    // the compile target d.WAD is a directory, or x.res does not exist. The whole run must
    // therefore be checked before the first compile writes s.WAD.
    struct {
        const char* what;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"an output that is a directory",
         {"base", "s.res", "adir"},
         "Output wad: adir.WAD won't open: a directory\n\n"},
        {"the other compile's WAD a directory",
         {"s.res", "d.res", "out"},
         "Fatal: Cannot create output file: d.WAD\n"},
        {"the other control file missing",
         {"s.res", "x.res", "out"},
         "Fatal: Cannot open input file: x.RES\n"},
    };
    for (const auto& c : cases) {
        // Both states are needed: a compile made too early shows up as a new file when there was
        // no s.WAD, but only as changed contents when there was one.
        for (bool older : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (older ? ", with an older s.WAD" : ""));
            temp_dir t;
            write_file(t / "base.wad", empty_wad);
            write_file(t / "s.res", "[LUMPS]\nENDOOM (E.TXT)\n");
            write_file(t / "d.res", "[LUMPS]\nENDOOM (E.TXT)\n");
            // Both control files name this source, so a missing lump file cannot be what makes a
            // run fail.
            write_file(t / "E.TXT", "endoom");
            std::filesystem::create_directory(t / "adir.WAD");
            std::filesystem::create_directory(t / "d.WAD");
            files before{"E.TXT", "adir.WAD", "base.wad", "d.WAD", "d.res", "s.res"};
            if (older) {
                write_file(t / "s.WAD", "an older s.WAD");
                before.insert("s.WAD");
            }
            auto r = run_tav(t.path, c.args);
            EXPECT_EQ(r.exit_code, 1);
            // Comparing the whole output also rules out the line that reports a control file
            // converted to a WAD.
            EXPECT_EQ(r.out, std::string("\n") + c.message);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(t.files(), before);
            if (older) {
                EXPECT_EQ(read_file(t / "s.WAD"), "an older s.WAD");
            }
        }
    }
}

TEST(driver, a_mistyped_absolute_path_is_a_file_name_and_a_leading_dot_no_extension) {
    temp_dir t;
    write_file(t / "a.wad", empty_wad);
    write_file(t / "b.wad", empty_wad);
    // The path starts with a slash, as options do, and leads into a directory that does not exist.
    // Seeing it in full in the message proves that it was read as a file name.
    std::string missing = t.path.string() + "/nodir/Base";
    auto r = run_tav(t.path, {missing, "b", "c"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.out, "Base wad: " + missing + ".WAD won't open: no such file\n"))
        << r.out;
    // The only dot starts the name, so .WAD is added after it. Taken as an extension, "hidden"
    // would be replaced and the output would be called just .WAD.
    r = run_tav(t.path, {"a", "b", ".hidden"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(t.files(), (files{".hidden.WAD", "a.wad", "b.wad"}));
}

TEST(driver, an_output_that_is_an_input_is_refused_before_anything_is_written) {
    // Four ways to reach an input: the base in another case, the patch without its extension, a
    // link to the base, and the patch through ./ in another case.
    for (std::vector<std::string> args : {std::vector<std::string>{"a", "b", "A.WAD"},
                                          {"a", "b", "b"},
                                          {"a", "b", "link"},
                                          {"a", "b", "./B.wad"}}) {
        temp_dir t;
        write_file(t / "a.wad", empty_wad);
        // The patch has a lump so that a merge written over a.wad would no longer equal the empty
        // WAD checked below.
        std::string patch = wadtest::wad_bytes({{"PLAYPAL", "x"}});
        write_file(t / "b.wad", patch);
        // A relative link target is resolved from the directory of the link, so this leads to the
        // a.wad beside it.
        std::filesystem::create_symlink("a.wad", t / "link.WAD");
        auto r = run_tav(t.path, args);
        EXPECT_EQ(r.exit_code, 1) << args[2];
        EXPECT_TRUE(contains(r.out, "is the same file as an input wad")) << r.out;
        EXPECT_EQ(read_file(t / "a.wad"), empty_wad);
        EXPECT_EQ(read_file(t / "b.wad"), patch);
        EXPECT_EQ(t.files(), (files{"a.wad", "b.wad", "link.WAD"}));
    }
}

TEST(driver, an_existing_output_is_replaced_only_by_a_complete_one) {
    temp_dir t;
    write_file(t / "a.wad", empty_wad);
    write_file(t / "b.wad", empty_wad);
    write_file(t / "c.wad", "previous");
    // C becomes C.WAD and, with case ignored, means the existing c.wad, which keeps its spelling
    // on disk. The exact set of names below rules out a second C.WAD and any leftover working
    // file.
    auto r = run_tav(t.path, {"a", "b", "C"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(t.files(), (files{"a.wad", "b.wad", "c.wad"}));
    EXPECT_EQ(read_file(t / "c.wad"), empty_wad);
}

TEST(driver, iwad_option_marks_the_output) {
    temp_dir t;
    write_file(t / "a.wad", empty_wad);
    write_file(t / "b.wad", empty_wad);
    auto r = run_tav(t.path, {"/I", "a", "b", "c"});
    EXPECT_EQ(r.exit_code, 0);
    // Two such inputs give a PWAD by default, so this ident can come only from /I.
    EXPECT_EQ(parse_wad(read_file(t / "c.WAD")).ident, "IWAD");
}

TEST(driver, environment_options_come_first_and_unknown_ones_warn) {
    temp_dir t;
    write_file(t / "a.wad", empty_wad);
    write_file(t / "b.wad", empty_wad);
    // The last argument of run_tav carries the options from the environment. /Q stands before /I
    // to show that an unknown option is passed over with a warning while the one after it still
    // takes effect.
    auto r = run_tav(t.path, {"a", "b", "c"}, "/Q /I");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(contains(r.out, "Warning: command line option: Q not understood\n")) << r.out;
    EXPECT_EQ(parse_wad(read_file(t / "c.WAD")).ident, "IWAD");
}

TEST(driver, verbose_lists_levels_and_ranges_of_both_inputs) {
    temp_dir t;
    write_file(t / "a.wad", wadtest::wad_bytes({{"MAP01", ""}, {"THINGS", "1234"}}));
    write_file(t / "b.wad", empty_wad);
    auto r = run_tav(t.path, {"/V", "a", "b", "c"});
    EXPECT_EQ(r.exit_code, 0);
    // Start and end are entry indexes, both inclusive: the marker is entry 0 and THINGS entry 1,
    // so the length is 1 - 0 + 1 = 2.
    EXPECT_TRUE(contains(r.out, "1 levels:\nlevel   start  end    len\nMAP01     0     1     2\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "No levels\n"));
}

TEST(driver, names_longer_than_dos_allowed_are_used_whole) {
    temp_dir t;
    std::string dir(150, 'd');
    std::filesystem::create_directory(t / dir);
    write_file(t / dir / "a.wad", empty_wad);
    write_file(t / "b.wad", empty_wad);
    // With .WAD added, the output path has 150 + 1 + 120 + 4 = 275 characters, while each part
    // stays below the 255 bytes that common file systems allow for one name.
    auto r = run_tav(t.path, {dir + "/a", "b", dir + "/" + std::string(120, 'o')});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(t / dir / (std::string(120, 'o') + ".WAD")));
}

TEST(driver, absolute_paths_are_file_names_not_options) {
    temp_dir t;
    write_file(t / "a.wad", empty_wad);
    write_file(t / "b.wad", empty_wad);
    std::string root = t.path.string();
    // All four arguments begin with a slash and only /I may be taken as an option. The path ending
    // in /B has to find b.wad, so case is ignored in absolute paths too.
    auto r = run_tav(t.path, {"/I", root + "/a.wad", root + "/B", root + "/c"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(parse_wad(read_file(t / "c.WAD")).ident, "IWAD");
}

TEST(driver, a_control_file_input_is_compiled_and_its_wad_merged) {
    temp_dir t;
    // The section name is in lower case here and END.TXT has to find end.txt, so neither match may
    // depend on case.
    write_file(t / "a.res", "[lumps]\nENDOOM (END.TXT)\n");
    write_file(t / "end.txt", "the end");
    write_file(t / "a.wad", "an older a.wad");
    write_file(t / "b.wad", empty_wad);
    auto r = run_tav(t.path, {"a.res", "b", "c"});
    // Without a successful run there may be no c.WAD to read, so the test ends here on failure.
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Info: Control file converted to wad: a.WAD\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "Patching a.WAD with b.WAD to c.WAD\n")) << r.out;
    // The compiled WAD replaces the older one of that name; both hold the lump.
    EXPECT_EQ(t.files(), (files{"a.res", "a.wad", "b.wad", "c.WAD", "end.txt"}));
    for (const char* wad : {"a.wad", "c.WAD"}) {
        wadtest::parsed_wad w = parse_wad(read_file(t / wad));
        // The next lines read entries[0], which must not happen on an empty list.
        ASSERT_EQ(w.entries.size(), 1u) << wad;
        EXPECT_EQ(w.entries[0].name, "ENDOOM");
        EXPECT_EQ(w.entries[0].data, "the end");
    }
}

}  // namespace
