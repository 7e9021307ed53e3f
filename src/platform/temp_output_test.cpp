/*
 * Checks temporary outputs and the stop by a signal against real files on a POSIX host, several
 * tests with both namings. The tests work in fresh temporary directories and often compare the
 * full list of names left there, so a stray temporary file fails them as surely as a missing
 * output. Work that a signal may end runs in a forked child, and the handlers are installed only
 * there, which leaves the test process's own signal handling alone. The child reports through its
 * wait status, by signal or by an exit code, and the parent then examines the directory.
 */
#include "platform/temp_output.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tav::host {
namespace {

using files = std::set<std::string>;

// Both ways of making the file: the unnamed one where the file system has
// it, and the named one it falls back to elsewhere.
constexpr temp_naming namings[] = {temp_naming::unnamed_where_possible, temp_naming::named};

const char* name_of(temp_naming naming) {
    return naming == temp_naming::named ? "named" : "unnamed";
}

// True when the file system of `dir` makes files with no name.
bool has_unnamed_files(const std::filesystem::path& dir) {
    // Asks the file system itself by making such a file. No directory entry names it, so the close
    // is all the cleaning up it needs.
    int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

TEST(temp_output, takes_its_name_only_when_committed) {
    for (temp_naming naming : namings) {
        SCOPED_TRACE(name_of(naming));
        wadtest::temp_dir t;
        wadtest::write_file(t / "out.wad", "old");
        // Another name of the old file, which a replacement must not write into.
        std::filesystem::create_hard_link(t / "out.wad", t / "link.wad");
        // Differs from the existing out.wad in case alone, so both outputs below also check that
        // the old file's spelling is kept.
        std::string out = (t / "OUT.WAD").string();
        {
            temp_output o;
            ASSERT_TRUE(o.create(out, naming));
            std::fputs("partial", o.file());
        }
        EXPECT_EQ(t.files(), (files{"link.wad", "out.wad"}));
        EXPECT_EQ(wadtest::read_file(t / "out.wad"), "old");
        {
            temp_output o;
            ASSERT_TRUE(o.create(out, naming));
            std::fputs("new", o.file());
            EXPECT_EQ(o.commit(), 0);
        }
        // The existing file of that name in another case is the one replaced.
        EXPECT_EQ(t.files(), (files{"link.wad", "out.wad"}));
        EXPECT_EQ(wadtest::read_file(t / "out.wad"), "new");
        // Shows that the commit moved the name to a new file: writing into the old one would have
        // changed what link.wad reads as well.
        EXPECT_EQ(wadtest::read_file(t / "link.wad"), "old");
        {
            temp_output o;
            ASSERT_TRUE(o.create((t / "new.wad").string(), naming));
            std::fputs("first", o.file());
            EXPECT_EQ(o.commit(), 0);
        }
        EXPECT_EQ(t.files(), (files{"link.wad", "new.wad", "out.wad"}));
        EXPECT_EQ(wadtest::read_file(t / "new.wad"), "first");
        temp_output missing_dir;
        // Cleared so that the ENOENT checked below must come from this create.
        errno = 0;
        EXPECT_FALSE(missing_dir.create((t / "nodir" / "x.wad").string(), naming));
        EXPECT_EQ(errno, ENOENT);
    }
}

TEST(temp_output, an_unnamed_file_is_seen_nowhere_until_it_is_committed) {
    wadtest::temp_dir t;
    if (!has_unnamed_files(t.path)) GTEST_SKIP() << "the file system has no unnamed files";
    std::filesystem::create_directory(t / "sub");
    temp_output o;
    ASSERT_TRUE(o.create((t / "sub" / "out.wad").string()));
    std::fputs("whole", o.file());
    EXPECT_TRUE(std::filesystem::is_empty(t / "sub"));
    // So its directory can even go: the commit then fails and leaves nothing.
    std::filesystem::remove(t / "sub");
    // linkat finds no directory to put the name in; link_unnamed hands that ENOENT on, and commit
    // returns the errno of the failed step.
    EXPECT_EQ(o.commit(), ENOENT);
    EXPECT_TRUE(t.files().empty());
}

TEST(temp_output, a_kill_that_no_handler_sees_leaves_no_unnamed_file) {
    wadtest::temp_dir t;
    if (!has_unnamed_files(t.path)) GTEST_SKIP() << "the file system has no unnamed files";
    for (temp_naming naming : namings) {
        SCOPED_TRACE(name_of(naming));
        wadtest::temp_dir d;
        wadtest::write_file(d / "out.wad", "old");
        pid_t child = fork();
        if (child == 0) {
            install_signal_handlers();
            temp_output o[2];
            if (!o[0].create((d / "out.wad").string(), naming) ||
                !o[1].create((d / "new.wad").string(), naming))
                _exit(2);
            for (temp_output& each : o) {
                std::fputs("partial", each.file());
                // Pushes the bytes out of the stream's buffer to the system, so that the files
                // hold data at the moment of the kill.
                std::fflush(each.file());
            }
            std::raise(SIGKILL);
            _exit(3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(wadtest::read_file(d / "out.wad"), "old");
        std::set<std::string> left = d.files();
        // What remains is counted, not named, because the temporary names are random: two for the
        // two named outputs, none for unnamed ones.
        left.erase("out.wad");
        // The named files, which only a handler could have removed, stay.
        EXPECT_EQ(left.size(), naming == temp_naming::named ? 2u : 0u);
    }
}

// Runs `body` in a child process and returns its wait status.
template <class Body>
int status_of_child(Body body) {
    pid_t child = fork();
    if (child == 0) {
        body();
        // _exit skips destructors and exit handlers: the child holds copies of the parent's
        // objects, and its copy of a temporary directory must not clean up what the parent is
        // about to inspect.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(temp_output, a_signal_removes_every_live_temporary_file) {
    for (temp_naming naming : namings) {
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            for (int live : {2, 3}) {
                wadtest::temp_dir t;
                std::filesystem::create_directory(t / "signs");
                wadtest::write_file(t / "out.wad", "old");
                // A compiled WAD, a sign picture in another directory, the output.
                const std::string names[] = {(t / "compiled.wad").string(),
                                             (t / "signs" / "sign.bmp").string(),
                                             (t / "out.wad").string()};
                int status = status_of_child([&] {
                    install_signal_handlers();
                    temp_output o[3];
                    // Takes the last `live` names: with 2 live, i = 0 and 1 give names[1] and
                    // names[2]; with 3 live, all of them. The output that would replace out.wad is
                    // thus in both cases, and with 2 the third object stays uncreated.
                    for (int i = 0; i < live; ++i) {
                        if (!o[i].create(names[3 - live + i], naming)) _exit(2);
                        std::fputs("partial", o[i].file());
                    }
                    std::raise(sig);
                    _exit(3);  // not reached: the signal stops the child
                });
                std::string what = std::to_string(sig) + " with " + std::to_string(live) +
                                   " live, " + name_of(naming);
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << what;
                EXPECT_EQ(t.files(), (std::set<std::string>{"out.wad", "signs"})) << what;
                EXPECT_TRUE(std::filesystem::is_empty(t / "signs")) << what;
                EXPECT_EQ(wadtest::read_file(t / "out.wad"), "old") << what;
            }
        }
    }
}

// The child's exit codes tell the failures apart: 2 for no output, 3 for a stop that didn't come,
// 4 for a stop seen before the signal, 5 for a signal that wasn't marked.
TEST(stop_deferral, holds_a_signal_off_until_the_last_one_goes) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        wadtest::temp_dir t;
        int status = status_of_child([&] {
            install_signal_handlers();
            temp_output o;
            // Created before the deferral and still alive when it ends, so the stop has a live
            // file to remove.
            if (!o.create((t / "out.wad").string(), temp_naming::named)) _exit(2);
            {
                stop_deferral outer;
                {
                    stop_deferral inner;
                    if (stop_requested()) _exit(4);
                    std::raise(sig);
                    std::raise(sig);  // a second one changes nothing
                    if (!stop_requested()) _exit(5);
                }
                // Still held off by the outer one.
                wadtest::write_file(t / "held", "yes");
            }
            _exit(3);  // not reached: the stop happens as the outer one goes
        });
        std::string what = "signal " + std::to_string(sig);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << what << ": " << status;
        // The temporary file went with the stop.
        EXPECT_EQ(t.files(), (std::set<std::string>{"held"})) << what;
    }
}

// Both raised signals must return for the child to reach its commit; exit code 0 therefore proves
// that neither ended it.
TEST(install_signal_handlers, keeps_ignored_signals_ignored_and_survives_file_size_limits) {
    wadtest::temp_dir t;
    int status = status_of_child([&] {
        // Has to come before the install, since what counts is whether the signal is ignored at
        // that time.
        std::signal(SIGHUP, SIG_IGN);  // as under nohup
        install_signal_handlers();
        temp_output o;
        if (!o.create((t / "out.wad").string())) _exit(2);
        std::fputs("whole", o.file());
        std::raise(SIGHUP);
        std::raise(SIGXFSZ);
        _exit(o.commit() == 0 ? 0 : 4);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(t.files(), (std::set<std::string>{"out.wad"}));
    EXPECT_EQ(wadtest::read_file(t / "out.wad"), "whole");
}

TEST(temp_output, the_temporary_name_is_short_whatever_the_output_name) {
    // 255 bytes is the longest file name the system takes.
    constexpr std::size_t lengths[] = {1, 100, 234, 250, 251, 255};
    for (temp_naming naming : namings) {
        for (std::size_t length : lengths) {
            SCOPED_TRACE(std::string(name_of(naming)) + " " + std::to_string(length));
            wadtest::temp_dir t;
            // Tells which kind of file create will really make: the request alone doesn't, since
            // it falls back to a named file when the file system has no unnamed ones.
            bool unnamed = naming != temp_naming::named && has_unnamed_files(t.path);
            std::string final_name(length, 'o');
            // An older file is replaced through a temporary name, also by an unnamed one.
            for (const char* content : {"done", "again"}) {
                temp_output o;
                ASSERT_TRUE(o.create((t / final_name).string(), naming));
                std::set<std::string> during = t.files();
                // On the second round the file committed by the first is there too; what is left
                // after this is the temporary name.
                during.erase(final_name);
                if (unnamed) {
                    EXPECT_TRUE(during.empty());
                } else {
                    ASSERT_EQ(during.size(), 1u);
                    const std::string& temp = *during.begin();
                    // The 5 characters of ".tav-", 9 digits and the 4 of ".tmp" make 18. The first
                    // character from index 5 on that is no digit must be the dot at 5 + 9 = 14.
                    EXPECT_EQ(temp.size(), 18u) << temp;
                    EXPECT_EQ(temp.rfind(".tav-", 0), 0u) << temp;
                    EXPECT_EQ(temp.find_first_not_of("0123456789", 5), 14u) << temp;
                    EXPECT_EQ(temp.substr(14), ".tmp") << temp;
                }
                std::fputs(content, o.file());
                EXPECT_EQ(o.commit(), 0);
                EXPECT_EQ(t.files(), (files{final_name}));
                EXPECT_EQ(wadtest::read_file(t / final_name), content);
            }
        }
    }
}

TEST(temp_output, one_more_than_the_table_holds_is_refused) {
    for (temp_naming naming : namings) {
        SCOPED_TRACE(name_of(naming));
        wadtest::temp_dir t;
        // Sized at construction because temp_output can't be copied or moved, so the vector could
        // not grow one by one.
        std::vector<temp_output> live(max_live_temp_outputs);
        for (std::size_t i = 0; i < live.size(); ++i)
            ASSERT_TRUE(live[i].create((t / ("f" + std::to_string(i))).string(), naming)) << i;
        temp_output extra;
        errno = 0;
        EXPECT_FALSE(extra.create((t / "extra").string(), naming));
        EXPECT_EQ(errno, EMFILE);
        // The refused create must leave no file of its own: 32 live outputs, 32 names.
        if (naming == temp_naming::named) {
            EXPECT_EQ(t.files().size(), static_cast<std::size_t>(max_live_temp_outputs));
        }
        // A discarded one frees its place.
        live[7].discard();
        ASSERT_TRUE(extra.create((t / "extra").string(), naming));
        EXPECT_EQ(extra.commit(), 0);
        EXPECT_TRUE(std::filesystem::exists(t / "extra"));
    }
}

}  // namespace
}  // namespace tav::host
