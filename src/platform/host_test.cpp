/*
 * Runs the host layer against real temporary directories: name lookup, making directories, telling
 * files apart, telling paths from options, and temporary outputs. The last test forks a child and
 * stops it by a signal, so it needs a POSIX host. Most expectations compare the directory's full
 * list of names, so a stray file fails them as well as a missing one.
 */
#include "platform/host.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "support/run_tav.h"

namespace tav::host {
namespace {

TEST(extension_dot, only_in_the_file_name_part) {
    struct {
        const char* name;
        std::size_t dot;
    } cases[] = {{"a.wad", 1},
                 {"..\\x", std::string::npos},
                 {"../x", std::string::npos},
                 {"x.d\\b", std::string::npos},
                 {"x.d/b.res", 5},
                 {"noext", std::string::npos}};
    // The failing name is printed, since all cases share this one line.
    for (auto c : cases) EXPECT_EQ(extension_dot(c.name), c.dot) << c.name;
}

TEST(resolve, finds_files_ignoring_case_through_either_separator) {
    wadtest::temp_dir t;
    std::filesystem::create_directories(t / "Maps" / "Sub");
    wadtest::write_file(t / "Maps" / "Sub" / "Base.wad", "x");
    std::string root = t.path.string();
    EXPECT_EQ(resolve(root + "\\MAPS\\sub\\BASE.WAD"), t / "Maps" / "Sub" / "Base.wad");
    EXPECT_EQ(resolve(root + "/maps/SUB/base.wad"), t / "Maps" / "Sub" / "Base.wad");
    // A file to be created keeps its spelling; the directories are found.
    EXPECT_EQ(resolve(root + "\\MAPS\\New.WAD"), t / "Maps" / "New.WAD");
    EXPECT_TRUE(open_read(root + "\\maps\\sub\\base.WAD"));
}

TEST(resolve, exact_match_wins_and_ambiguous_names_are_not_found) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "a.wad", "1");
    wadtest::write_file(t / "A.wad", "2");
    std::string root = t.path.string() + "/";
    EXPECT_EQ(resolve(root + "A.wad"), t / "A.wad");
    // "A.WAD" matches both files when case is ignored and neither exactly, so picking one would be
    // a guess.
    EXPECT_FALSE(open_read(root + "A.WAD"));
}

TEST(make_directory, creates_once_whatever_the_case) {
    wadtest::temp_dir t;
    std::string root = t.path.string();
    EXPECT_TRUE(make_directory(root + "/sprites"));
    // A directory that is already there counts as success, and the other case must find it instead
    // of adding a second one.
    EXPECT_TRUE(make_directory(root + "\\SPRITES"));
    EXPECT_EQ(t.files(), (std::set<std::string>{"sprites"}));
    // Only the last component is made; a missing parent is a failure.
    EXPECT_FALSE(make_directory(root + "/missing/deeper"));
    wadtest::write_file(t / "file", "x");
    // A regular file holding the name is no directory, so this must not pass as already made.
    EXPECT_FALSE(make_directory(root + "/file"));
}

TEST(same_file, by_any_spelling_or_link) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "base.wad", "1");
    // The same content as base.wad, so a comparison by content instead of identity would fail
    // below.
    wadtest::write_file(t / "other.wad", "1");
    std::filesystem::create_symlink(t / "base.wad", t / "link.wad");
    std::string root = t.path.string() + "/";
    EXPECT_TRUE(same_file(root + "BASE.WAD", root + "base.wad"));
    EXPECT_TRUE(same_file(root + "link.wad", root + "base.wad"));
    EXPECT_FALSE(same_file(root + "other.wad", root + "base.wad"));
    // A name with no file behind it equals nothing, even when the other file exists.
    EXPECT_FALSE(same_file(root + "missing.wad", root + "base.wad"));
}

// An existing directory in front of the last component is enough, so "/new.wad" under the
// temporary directory is a path although no such file exists, while "/nodir/x.wad" there is not.
// "/V" and "/Z1" have only the root before them and stay options.
TEST(is_absolute_path_argument, paths_in_existing_directories_are_not_options) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "base.wad", "1");
    std::string root = t.path.string();
    struct {
        std::string arg;
        bool path;
    } cases[] = {
        {root + "/base.wad", true},     {root + "/BASE", true},
        {root + "/new.wad", true},      {"/V", false},
        {"/Z:maps/order.txt", false},   {"/Z1", false},
        {root + "/nodir/x.wad", false}, {"/", false},
    };
    for (auto& c : cases) EXPECT_EQ(is_absolute_path_argument(c.arg), c.path) << c.arg;
}

TEST(temp_output, takes_its_name_only_when_committed) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "out.wad", "old");
    // Spelled in another case than the file on disk, so that create has to resolve it to
    // "out.wad".
    std::string out = (t / "OUT.WAD").string();
    {
        // Going out of scope without a commit discards the output: the old file keeps its content
        // and nothing else stays in the directory.
        temp_output o;
        ASSERT_TRUE(o.create(out));
        std::fputs("partial", o.file());
    }
    EXPECT_EQ(t.files(), (std::set<std::string>{"out.wad"}));
    EXPECT_EQ(wadtest::read_file(t / "out.wad"), "old");
    {
        temp_output o;
        ASSERT_TRUE(o.create(out));
        std::fputs("new", o.file());
        // The name is taken already, so the commit has to replace the old file by a rename.
        EXPECT_EQ(o.commit(), 0);
    }
    // The existing file of that name in another case is the one written.
    EXPECT_EQ(t.files(), (std::set<std::string>{"out.wad"}));
    EXPECT_EQ(wadtest::read_file(t / "out.wad"), "new");
    // The directory is not created on the way; create fails instead.
    temp_output missing_dir;
    EXPECT_FALSE(missing_dir.create((t / "nodir" / "x.wad").string()));
}

TEST(temp_output, an_interrupted_run_leaves_no_temporary_file) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        // Each signal gets its own directory, so leftovers of one round can't show up in the next.
        wadtest::temp_dir t;
        wadtest::write_file(t / "out.wad", "old");
        pid_t child = fork();
        if (child == 0) {
            temp_output o;
            // _exit runs no destructors, so the child doesn't clean up the directory it shares
            // with the parent. Codes 2 and 3 are normal exits, which the WIFSIGNALED check turns
            // into failures.
            if (!o.create((t / "out.wad").string())) _exit(2);
            std::fputs("partial", o.file());
            std::raise(sig);
            _exit(3);  // not reached: the signal stops the child
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The child must die of the signal itself, not exit with a code: the handler in
        // temp_output.cpp restores the default action and raises the signal again for this.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
        EXPECT_EQ(t.files(), (std::set<std::string>{"out.wad"})) << sig;
        EXPECT_EQ(wadtest::read_file(t / "out.wad"), "old");
    }
}

}  // namespace
}  // namespace tav::host
