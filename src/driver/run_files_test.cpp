/*
 * Checks which files the three command-line names turn into, and which combinations are refused
 * with which message. Each row of the resolve_run_files tables gets a fresh names_dir as its
 * current directory, so the relative names in the rows are looked up there. The files hold just
 * "x", since resolving goes by names and file kinds and doesn't read a WAD. Refusals show as
 * captured standard output together with the run_end that carries the exit code.
 */
#include "driver/run_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/fail.h"
#include "support/temp_dir.h"

namespace tav {
namespace {

// A directory holding two WADs, control files, and directories standing
// where a WAD would go; the current directory while it lives.
struct names_dir {
    wadtest::work_dir w;
    names_dir() {
        // The names are picked to collide or nearly so: s.res and s.sgn compile into one WAD,
        // b.res has b.wad beside it, u has only an upper-case .SGN, and d.res would compile onto
        // the directory d.WAD.
        for (const char* f : {"a.wad", "b.wad", "s.res", "s.sgn", "b.res", "u.SGN", "d.res",
                              "in.d/x.res", "older.res", "older.WAD"})
            w.put(f, "x");
        for (const char* d : {"d.WAD", "adir.WAD"}) std::filesystem::create_directory(w.dir / d);
    }
};

TEST(resolve_run_files, names_become_the_wads_read_and_written_and_the_control_files_compiled) {
    struct wad_and_control {
        std::string wad, control;
    };
    // A WAD name has its extension replaced (out.x gives out.WAD), while the leading dot of .o
    // starts no extension, so .WAD is added. Control files match without regard to case but keep
    // the spelling they were asked for, as s.Sgn does. In in.d\x.rest the backslash separates too,
    // and the name is found only once .RES replaces .rest.
    struct {
        std::vector<std::string> args;
        wad_and_control base, patch;
        const char* output;
    } cases[] = {
        {{"a", "b", "c"}, {"a.WAD", ""}, {"b.WAD", ""}, "c.WAD"},
        {{"a.wad", "s.res", "out.x"}, {"a.WAD", ""}, {"s.WAD", "s.res"}, "out.WAD"},
        {{"s.Sgn", "b", ".o"}, {"s.WAD", "s.Sgn"}, {"b.WAD", ""}, ".o.WAD"},
        // A control file is looked for with .SGN, then .RES.
        {{"u.res", "b", "c"}, {"u.WAD", "u.SGN"}, {"b.WAD", ""}, "c.WAD"},
        {{"a", "in.d\\x.rest", "in.d/o"},
         {"a.WAD", ""},
         {"in.d\\x.WAD", "in.d\\x.RES"},
         "in.d/o.WAD"},
        // A compile may replace an older WAD of its name.
        {{"a", "older.res", "c"}, {"a.WAD", ""}, {"older.WAD", "older.res"}, "c.WAD"},
        // Whether an input opens is found when it is opened.
        {{"nothere", "b", "c"}, {"nothere.WAD", ""}, {"b.WAD", ""}, "c.WAD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        // Has to stand before the call, which looks names up in the current directory.
        names_dir d;
        run_files f = resolve_run_files(c.args[0], c.args[1], c.args[2]);
        EXPECT_EQ(f.base.wad, c.base.wad);
        EXPECT_EQ(f.base.control, c.base.control);
        EXPECT_EQ(f.patch.wad, c.patch.wad);
        EXPECT_EQ(f.patch.control, c.patch.control);
        EXPECT_EQ(f.output, c.output);
        // The given name stays as typed, even where u.res was found as u.SGN.
        EXPECT_EQ(f.base.given, c.args[0]);
        EXPECT_EQ(f.patch.given, c.args[1]);
    }
}

TEST(resolve_run_files, every_refusal_prints_its_message_and_ends_the_run) {
    // A missing control file is reported under the last form tried, so x.sgn is named x.RES. The
    // output S collides with the compile of s.res although no s.WAD exists yet, because names are
    // also compared without case. Refusals that go through end_refused_run end with a blank line,
    // hence the second newline in the later rows.
    struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"a", "x.res", "c"}, "Fatal: Cannot open input file: x.RES\n"},
        {{"x.sgn", "b", "c"}, "Fatal: Cannot open input file: x.RES\n"},
        {{"s.res", "b", "S"},
         "Output wad: S.WAD is the same file as an input wad; name a different output\n"},
        {{"a", "s.res", "./s.WAD"},
         "Output wad: ./s.WAD is the same file as an input wad; name a different output\n"},
        {{"s.res", "S.SGN", "c"},
         "Fatal: s.res and S.SGN would both be compiled into s.WAD; rename one of them\n"},
        {{"b.res", "b", "c"},
         "Fatal: compiling b.res would write b.WAD, which is the other input wad\n"},
        {{"b", "b.res", "c"},
         "Fatal: compiling b.res would write b.WAD, which is the other input wad\n"},
        {{"a", "d.res", "c"}, "Fatal: Cannot create output file: d.WAD\n"},
        {{"d.res", "s.res", "c"}, "Fatal: Cannot create output file: d.WAD\n"},
        {{"a", "A.WAD", "c"},
         "Patch wad: A.WAD is the same file as the base wad a.WAD; name two different files\n\n"},
        {{"a", "b", "B"},
         "Output wad: B.WAD is the same file as an input wad; name a different output\n\n"},
        {{"a", "b", "adir"}, "Output wad: adir.WAD won't open: a directory\n\n"},
        {{"a", "s.res", "adir"}, "Output wad: adir.WAD won't open: a directory\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        names_dir d;
        testing::internal::CaptureStdout();
        int code = -1;
        try {
            resolve_run_files(c.args[0], c.args[1], c.args[2]);
        } catch (const run_end& e) {
            code = e.code;
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(code, exit_error);
    }
}

// Only the last extension of the file-name part counts: in d.res\a the dot belongs to the folder,
// .res is a bare name with no extension, and a.r.es ends in "es". The extension need only begin
// with RES or SGN, so a.RESX passes and a.re is too short.
TEST(is_control_file_name, extensions_beginning_with_res_or_sgn_name_control_files) {
    struct {
        const char* name;
        bool control;
    } cases[] = {
        {"a.res", true}, {"a.RESX", true}, {"a.sGn", true}, {"d.res\\a", false}, {"a.wad", false},
        {"a", false},    {".res", false},  {"a.re", false}, {"d/x.sgn", true},   {"a.r.es", false},
    };
    for (auto c : cases) EXPECT_EQ(is_control_file_name(c.name), c.control) << c.name;
}

}  // namespace
}  // namespace tav
