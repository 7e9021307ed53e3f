#include "platform/temp_output.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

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

TEST(temp_output, takes_its_name_only_when_committed) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "out.wad", "old");
    std::string out = (t / "OUT.WAD").string();
    {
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
        EXPECT_EQ(o.commit(), 0);
    }
    // The existing file of that name in another case is the one written.
    EXPECT_EQ(t.files(), (std::set<std::string>{"out.wad"}));
    EXPECT_EQ(wadtest::read_file(t / "out.wad"), "new");
    temp_output missing_dir;
    EXPECT_FALSE(missing_dir.create((t / "nodir" / "x.wad").string()));
}

// Runs `body` in a child process and returns its wait status.
template <class Body>
int status_of_child(Body body) {
    pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(temp_output, a_signal_removes_every_live_temporary_file) {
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
                for (int i = 0; i < live; ++i) {
                    if (!o[i].create(names[3 - live + i])) _exit(2);
                    std::fputs("partial", o[i].file());
                }
                std::raise(sig);
                _exit(3);  // not reached: the signal stops the child
            });
            std::string what = std::to_string(sig) + " with " + std::to_string(live) + " live";
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << what;
            EXPECT_EQ(t.files(), (std::set<std::string>{"out.wad", "signs"})) << what;
            EXPECT_TRUE(std::filesystem::is_empty(t / "signs")) << what;
            EXPECT_EQ(wadtest::read_file(t / "out.wad"), "old") << what;
        }
    }
}

TEST(install_signal_handlers, keeps_ignored_signals_ignored_and_survives_file_size_limits) {
    wadtest::temp_dir t;
    int status = status_of_child([&] {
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
    for (std::size_t length : lengths) {
        wadtest::temp_dir t;
        std::string final_name(length, 'o');
        temp_output o;
        ASSERT_TRUE(o.create((t / final_name).string())) << length;
        std::set<std::string> during = t.files();
        ASSERT_EQ(during.size(), 1u) << length;
        const std::string& temp = *during.begin();
        EXPECT_EQ(temp.size(), 18u) << temp;
        EXPECT_EQ(temp.rfind(".tav-", 0), 0u) << temp;
        EXPECT_EQ(temp.find_first_not_of("0123456789", 5), 14u) << temp;
        EXPECT_EQ(temp.substr(14), ".tmp") << temp;
        std::fputs("done", o.file());
        EXPECT_EQ(o.commit(), 0) << length;
        EXPECT_EQ(t.files(), (std::set<std::string>{final_name})) << length;
        EXPECT_EQ(wadtest::read_file(t / final_name), "done") << length;
    }
}

TEST(temp_output, one_more_than_the_table_holds_is_refused) {
    wadtest::temp_dir t;
    std::vector<temp_output> live(max_live_temp_outputs);
    for (std::size_t i = 0; i < live.size(); ++i)
        ASSERT_TRUE(live[i].create((t / ("f" + std::to_string(i))).string())) << i;
    temp_output extra;
    errno = 0;
    EXPECT_FALSE(extra.create((t / "extra").string()));
    EXPECT_EQ(errno, EMFILE);
    EXPECT_EQ(t.files().size(), static_cast<std::size_t>(max_live_temp_outputs));
    // A discarded one frees its place.
    live[7].discard();
    ASSERT_TRUE(extra.create((t / "extra").string()));
    EXPECT_EQ(extra.commit(), 0);
    EXPECT_TRUE(std::filesystem::exists(t / "extra"));
}

}  // namespace
}  // namespace tav::host
