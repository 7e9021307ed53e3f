// End-to-end tests of what a run says about a file it can't use: why an input
// or the output won't open, a ZIP archive given as a WAD, and which file a
// write error was writing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/run_tav.h"
#include "support/wad_builder.h"

namespace {

using files = std::set<std::string>;
using wadtest::contains;

// Two valid one-lump WADs, so that a case fails because of the file it is about and not because of
// the other input. The test of a PK3 beside its WAD merges this same pair with exit code 0.
const std::string patch_wad = wadtest::wad_bytes({{"ENDOOM", "end"}});
const std::string base_wad = wadtest::wad_bytes({{"PLAYPAL", "pal"}});
// The smallest ZIP archive, one with no files, as a PK3 may be.
const std::string empty_zip = std::string("PK\5\6", 4) + std::string(18, '\0');
// A ZIP archive's first local file header, as a PK3 of one lump begins.
const std::string zip_with_a_file = std::string("PK\3\4\x14\0\0\0\0\0", 10) + std::string(40, 'z');

// One run that must fail. The names in files and dirs are spelled as they stand on disk, while the
// message spells them as the program reports them: a.wad on disk is a.WAD in the text.
struct input_case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // written first
    std::vector<std::string> dirs;                           // made first
    std::vector<std::string> args;
    std::string message;  // the run's last line before the closing blank line
};

TEST(file_messages, an_input_that_cannot_be_merged_says_why_and_leaves_no_output) {
    // The expected names follow the argument as typed, with .WAD added or put in place of its
    // extension: B gives B.WAD although the disk holds b.wad. A ZIP archive found under the exact
    // argument keeps that name, as mod.pk3 does. A mod.pk3 that is no archive is passed over, and
    // the lookup of mod.WAD decides the message.
    const input_case cases[] = {
        {"a missing base",
         {{"b.wad", patch_wad}},
         {},
         {"a", "b", "c"},
         "Base wad: a.WAD won't open: no such file\n"},
        {"a base below a file",
         {{"a.wad", base_wad}, {"b.wad", patch_wad}},
         {},
         {"a.wad/x", "b", "c"},
         "Base wad: a.wad/x.WAD won't open: no such file\n"},
        {"a base in a missing directory",
         {{"b.wad", patch_wad}},
         {},
         {"nodir/a", "b", "c"},
         "Base wad: nodir/a.WAD won't open: no such file\n"},
        {"a patch that is a directory",
         {{"a.wad", base_wad}},
         {"b.wad"},
         {"a", "B", "c"},
         "Patch wad: B.WAD won't open: a directory\n"},
        // A name with an extension of its own is looked for as NAME.WAD.
        {"a PK3 as the patch",
         {{"a.wad", base_wad}, {"mod.pk3", zip_with_a_file}},
         {},
         {"a", "mod.pk3", "c"},
         "Patch wad: mod.pk3 is a ZIP archive, not a WAD\n"},
        {"an empty PK3 as the base",
         {{"mod.PK3", empty_zip}, {"b.wad", patch_wad}},
         {},
         {"mod.PK3", "b", "c"},
         "Base wad: mod.PK3 is a ZIP archive, not a WAD\n"},
        {"a ZIP archive without an extension",
         {{"a.wad", base_wad}, {"mod", zip_with_a_file}},
         {},
         {"a", "mod", "c"},
         "Patch wad: mod is a ZIP archive, not a WAD\n"},
        {"a ZIP archive named .wad",
         {{"a.wad", base_wad}, {"mod.wad", zip_with_a_file}},
         {},
         {"a", "mod", "c"},
         "Patch wad: mod.WAD is a ZIP archive, not a WAD\n"},
        {"a text named .pk3",
         {{"a.wad", base_wad}, {"mod.pk3", "PK is no archive"}},
         {},
         {"a", "mod.pk3", "c"},
         "Patch wad: mod.WAD won't open: no such file\n"},
        {"the output in a missing directory",
         {{"a.wad", base_wad}, {"b.wad", patch_wad}},
         {},
         {"a", "b", "nodir/c"},
         "Output wad: nodir/c.WAD won't open: no such directory\n"},
        {"the output a directory",
         {{"a.wad", base_wad}, {"b.wad", patch_wad}},
         {"c.WAD"},
         {"a", "b", "c"},
         "Output wad: c.WAD won't open: a directory\n"},
    };
    for (const auto& c : cases) {
        // The checks below are shared by the whole table, so a failure has to carry the row's name
        // to be traced back to it.
        SCOPED_TRACE(c.what);
        wadtest::temp_dir t;
        // The names in the directory before the run, made directories included, to compare with
        // what is there afterwards.
        files before;
        for (const auto& [name, bytes] : c.files) {
            wadtest::write_file(t / name, bytes);
            before.insert(name);
        }
        for (const std::string& dir : c.dirs) {
            std::filesystem::create_directory(t / dir);
            before.insert(dir);
        }
        auto r = wadtest::run_tav(t.path, c.args);
        EXPECT_EQ(r.exit_code, 1);
        // The whole of standard output is compared: a blank line, the message, a blank line. An
        // extra warning or progress line would fail the case.
        EXPECT_EQ(r.out, "\n" + c.message + "\n");
        EXPECT_EQ(r.err, "");
        // Equal sets mean that the run left neither an output nor a temporary file and removed no
        // input. Names are compared here, not contents.
        EXPECT_EQ(t.files(), before);
    }
}

// The counterpart of the PK3 row above: the same archive is named on the command line, but with a
// mod.wad beside it the run merges that WAD instead of reporting the ZIP.
TEST(file_messages, a_pk3_beside_its_wad_leaves_the_wad_merged) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "a.wad", base_wad);
    wadtest::write_file(t / "mod.pk3", zip_with_a_file);
    wadtest::write_file(t / "mod.wad", patch_wad);
    auto r = wadtest::run_tav(t.path, {"a", "mod.pk3", "c"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Patching a.WAD with mod.WAD to c.WAD\n")) << r.out;
    EXPECT_EQ(t.files(), (files{"a.wad", "c.WAD", "mod.pk3", "mod.wad"}));
}

// Runs tav as a user without privileges: as nobody when the tests run as root,
// who may read and write anything, else as the user running them.  `dir` is
// opened to everyone for it.
wadtest::tav_run run_tav_unprivileged(const std::filesystem::path& dir,
                                      const std::vector<std::string>& args) {
    // The user id that tav gets may not own the directory. Without access to it, a case would fail
    // on the directory rather than on the file that was locked.
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    std::vector<std::string> argv;
    if (geteuid() == 0)
        argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    // Under root the program's path follows setpriv's own options, so setpriv takes it as the
    // command to start with the lowered ids. Otherwise it is the first element and runs directly.
    argv.push_back(TAV_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    return wadtest::run_process(dir, argv, [] { unsetenv("TAV"); });
}

TEST(file_messages, a_file_without_permission_says_so) {
    // Root passes permission checks, so the locked files would open and the cases would prove
    // nothing. An ordinary user needs no setpriv, hence the test on both conditions.
    if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "running as root without setpriv to drop the privileges";
    struct {
        const char* what;
        const char* locked;  // made unreadable and unwritable
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"the base", "a.wad", {"a", "b", "c"}, "Base wad: a.WAD won't open: no permission\n"},
        {"the patch", "b.wad", {"a", "b", "c"}, "Patch wad: b.WAD won't open: no permission\n"},
        {"the output's directory",
         "ro",
         {"a", "b", "ro/c"},
         "Output wad: ro/c.WAD won't open: no permission\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wadtest::temp_dir t;
        wadtest::write_file(t / "a.wad", base_wad);
        wadtest::write_file(t / "b.wad", patch_wad);
        // Made in every case, even where a WAD is the locked file, so that one expected set of
        // names fits all three rows.
        std::filesystem::create_directory(t / "ro");
        // Locking comes after the files are written and before the run. For the directory ro,
        // having no permissions also bars creating ro/c.WAD inside it.
        std::filesystem::permissions(t / c.locked, std::filesystem::perms::none);
        auto r = run_tav_unprivileged(t.path, c.args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "\n" + c.message + "\n");
        EXPECT_EQ(t.files(), (files{"a.wad", "b.wad", "ro"}));
        // Access has to come back before the next check, since listing ro needs read permission on
        // it.
        std::filesystem::permissions(t / c.locked, std::filesystem::perms::owner_all);
        EXPECT_TRUE(std::filesystem::is_empty(t / "ro"));
    }
}

// Unlike a WAD argument, the name given to /Z: is reported as typed, with no .WAD added: maps
// stays maps.
TEST(file_messages, a_level_order_file_that_wont_open_says_why) {
    struct {
        const char* option;
        std::string message;
    } cases[] = {
        {"/Z:missing.txt", "Fatal: level order file missing.txt won't open: no such file\n"},
        {"/Z:maps", "Fatal: level order file maps won't open: a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        wadtest::temp_dir t;
        wadtest::write_file(t / "a.wad", base_wad);
        wadtest::write_file(t / "b.wad", patch_wad);
        std::filesystem::create_directory(t / "maps");
        auto r = wadtest::run_tav(t.path, {c.option, "a", "b", "c"});
        EXPECT_EQ(r.exit_code, 1);
        // Just the end of the output is compared, so text printed before the fatal message doesn't
        // matter. The message must be the last line, with no blank line after it.
        EXPECT_TRUE(r.out.ends_with(c.message)) << r.out;
        EXPECT_EQ(t.files(), (files{"a.wad", "b.wad", "maps"}));
    }
}

TEST(file_messages, a_write_error_names_the_file_being_written) {
    // A file-size limit of 64 KiB stops the writes of a lump of 200,000 bytes:
    // the merge's output, or the WAD a compile writes.
    const std::string big(200000, 'x');
    // The messages take the system's own wording through strerror, so they hold whatever text the
    // C library has for EFBIG.
    struct {
        const char* what;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"the merge's output",
         {"a", "b", "out"},
         std::string("I/O error during merge write: out.WAD: ") + std::strerror(EFBIG) + "\n"},
        {"a compiled WAD",
         {"a", "mod.res", "out"},
         std::string("I/O error during merge write: mod.WAD: ") + std::strerror(EFBIG) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wadtest::temp_dir t;
        // Both cases get the same four inputs. The large PLAYPAL makes the merged out.WAD pass the
        // limit, and BIG.LMP does the same to the mod.WAD compiled from mod.res. 200,000 bytes is
        // about three times the 65,536 allowed.
        wadtest::write_file(t / "a.wad", wadtest::wad_bytes({{"PLAYPAL", big}}));
        wadtest::write_file(t / "b.wad", patch_wad);
        wadtest::write_file(t / "mod.res", "[LUMPS]\nENDOOM (BIG.LMP)\n");
        wadtest::write_file(t / "BIG.LMP", big);
        auto r = wadtest::run_tav(t.path, c.args, std::nullopt, "ulimit -f 128;");
        // A failed write ends with 2 and reports on standard error, whereas a file that won't open
        // ends with 1 and reports on standard output.
        EXPECT_EQ(r.exit_code, 2) << r.out;
        EXPECT_EQ(r.err, c.message);
        // The partly written file is gone as well: neither out.WAD nor mod.WAD is among the names.
        EXPECT_EQ(t.files(), (files{"BIG.LMP", "a.wad", "b.wad", "mod.res"}));
    }
}

}  // namespace
