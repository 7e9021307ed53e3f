/*
 * Runs the file queries against real files, pipes and a pseudo-terminal, so it needs a POSIX host.
 * Each test builds its own temporary directory and compares answers for names in another case,
 * through links, or missing. Where many inputs share one check, a table of cases is looped over
 * and the case is printed on failure.
 */
#include "platform/file_queries.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace tav::host {
namespace {

TEST(make_directory, creates_once_whatever_the_case) {
    wadtest::temp_dir t;
    std::string root = t.path.string();
    EXPECT_TRUE(make_directory(root + "/sprites"));
    // resolve turns the backslash into '/' and matches SPRITES to the existing sprites;
    // create_directory then makes nothing, and the true comes from is_directory.
    EXPECT_TRUE(make_directory(root + "\\SPRITES"));
    EXPECT_EQ(t.files(), (std::set<std::string>{"sprites"}));
    // Only the last component is created, so a missing parent fails.
    EXPECT_FALSE(make_directory(root + "/missing/deeper"));
    wadtest::write_file(t / "file", "x");
    EXPECT_FALSE(make_directory(root + "/file"));
}

TEST(same_file, by_any_spelling_or_link) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "base.wad", "1");
    wadtest::write_file(t / "other.wad", "1");
    std::filesystem::create_symlink(t / "base.wad", t / "link.wad");
    std::string root = t.path.string() + "/";
    EXPECT_TRUE(same_file(root + "BASE.WAD", root + "base.wad"));
    EXPECT_TRUE(same_file(root + "link.wad", root + "base.wad"));
    // Both files hold "1", so a comparison by contents would wrongly pass here.
    EXPECT_FALSE(same_file(root + "other.wad", root + "base.wad"));
    EXPECT_FALSE(same_file(root + "missing.wad", root + "base.wad"));
}

TEST(is_absolute_path_argument, paths_below_existing_directories_are_not_options) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "base.wad", "1");
    std::string root = t.path.string();
    // new.wad doesn't exist, but its parent does, which is enough. "/V" has its only slash at 0,
    // so neither a parent nor a first directory is looked up; "/Z:maps/order.txt" fails because
    // "/Z:maps" is no directory.
    struct {
        std::string arg;
        bool path;
    } cases[] = {
        {root + "/base.wad", true},
        {root + "/BASE", true},
        {root + "/new.wad", true},
        {"/V", false},
        {"/Z:maps/order.txt", false},
        {"/Z1", false},
        {"/", false},
        {"/M", false},
        // Below an existing directory of the root, a mistyped path is still a path.
        {root + "/nodir/x.wad", true},
        {"/no-such-root-dir/x.wad", false},
    };
    for (auto& c : cases) EXPECT_EQ(is_absolute_path_argument(c.arg), c.path) << c.arg;
}

TEST(stream_size, the_file_size_from_any_position_and_minus_one_without_one) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "five", "12345");
    wadtest::write_file(t / "empty", "");
    std::filesystem::create_directory(t / "dir");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[1]);
    std::string root = t.path.string() + "/";
    // The directory is opened with fopen directly, since open_read would refuse it and leave no
    // stream to measure.
    struct {
        const char* what;
        file_ptr f;
        long at;  // the position before and after; -1 for a stream that has none
        int64_t size;
    } cases[] = {
        {"a file", open_read(root + "FIVE"), 0, 5},
        {"a file read from its middle", open_read(root + "five"), 3, 5},
        {"an empty file", open_read(root + "empty"), 0, 0},
        {"a directory", file_ptr(std::fopen((root + "dir").c_str(), "rb")), 0, -1},
        {"a pipe", file_ptr(fdopen(ends[0], "rb")), -1, -1},
        {"a device that seeks", open_read("/dev/null"), 0, 0},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(c.f) << c.what;
        // Only the case at 3 has to be moved: streams at 0 start there, and the pipe's -1 is no
        // position to seek to.
        if (c.at > 0) {
            ASSERT_EQ(std::fseek(c.f.get(), c.at, SEEK_SET), 0) << c.what;
        }
        EXPECT_EQ(stream_size(c.f.get()), c.size) << c.what;
        // ftell itself returns -1 on the pipe, so one comparison covers both kinds of stream.
        EXPECT_EQ(std::ftell(c.f.get()), c.at) << c.what;
    }
}

TEST(open_read, says_why_a_file_wont_open) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "base.wad", "PWAD");
    std::filesystem::create_directory(t / "dir.wad");
    std::string root = t.path.string() + "/";
    // DIR.WAD fails the first fopen and is opened only after resolve finds dir.wad, so it shows
    // that the directory check covers both ways of opening.
    struct {
        std::string name;
        int err;  // 0: opens
    } cases[] = {
        {root + "BASE.WAD", 0},
        {root + "missing.wad", ENOENT},
        {root + "nodir/base.wad", ENOENT},
        {root + "base.wad/x.wad", ENOTDIR},
        {root + "dir.wad", EISDIR},
        {root + "DIR.WAD", EISDIR},
    };
    for (const auto& c : cases) {
        // Cleared so that an errno left by the case before can't satisfy this one.
        errno = 0;
        file_ptr f = open_read(c.name, mode::text);
        EXPECT_EQ(f != nullptr, c.err == 0) << c.name;
        // errno means nothing after a success: BASE.WAD opens on the second try, after a first one
        // that failed.
        if (!f) {
            EXPECT_EQ(errno, c.err) << c.name;
        }
    }
}

TEST(is_terminal, a_terminal_but_no_file_or_pipe) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
    // grantpt and unlockpt must come before the other side, named by ptsname, is opened.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    file_ptr terminal(std::fopen(ptsname(master), "w"));
    ASSERT_TRUE(terminal);
    EXPECT_TRUE(is_terminal(terminal.get()));
    wadtest::temp_dir t;
    file_ptr file(std::fopen((t / "log").c_str(), "w"));
    ASSERT_TRUE(file);
    EXPECT_FALSE(is_terminal(file.get()));
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    file_ptr pipe_end(fdopen(ends[1], "w"));
    close(ends[0]);
    ASSERT_TRUE(pipe_end);
    EXPECT_FALSE(is_terminal(pipe_end.get()));
    terminal.reset();
    close(master);
}

}  // namespace
}  // namespace tav::host
