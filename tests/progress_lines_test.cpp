// End-to-end tests of the progress lines: on standard error when it is a
// terminal or --progress asks for them, and nowhere when it is a file or a
// pipe, while the summary lines and messages on standard output stay the same.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace {

using wadtest::contains;

struct terminal_run {
    int exit_code = -1;
    std::string out;       // standard output, a file
    std::string terminal;  // what reached the terminal of standard error
};

// Runs tav with `args` in `dir`, its standard error on a terminal (the slave
// of a pseudo-terminal in raw mode, so that the bytes arrive as written) and
// its standard output in a file.
terminal_run run_tav_on_a_terminal(const std::filesystem::path& dir,
                                   std::vector<std::string> args) {
    terminal_run r;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return r;
    const std::string slave_name = ptsname(master);
    // Held open here too, so that the terminal lives until everything is read.
    int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    termios mode{};
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    wadtest::temp_dir capture;
    const std::string out_path = (capture / "stdout").string();
    args.insert(args.begin(), TAV_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in_fd = open("/dev/null", O_RDONLY);
        if (chdir(dir.c_str()) != 0 || out_fd < 0 || in_fd < 0) _exit(126);
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(slave, 2);
        closefrom(3);
        unsetenv("TAV");
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    for (bool ended = false;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, ended ? 0 : 20) > 0) {
            char buffer[4096];
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got > 0) {
                r.terminal.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
        }
        if (ended) break;
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    close(slave);
    close(master);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = wadtest::read_file(out_path);
    return r;
}

// A merge and a compile that both print progress lines.
struct progress_dir {
    wadtest::temp_dir t;
    progress_dir() {
        wadtest::write_file(t / "base.wad", wadtest::wad_bytes({{"PLAYPAL", "p"}, {"MAP01", ""}}));
        wadtest::write_file(t / "patch.wad",
                            wadtest::wad_bytes({{"ENDOOM", "e"}, {"DSPISTOL", "s"}}));
        wadtest::write_file(t / "mod.res", "[LUMPS]\nENDOOM (E.LMP)\n");
        wadtest::write_file(t / "E.LMP", "endoom");
    }
};

const std::vector<std::vector<std::string>> runs = {
    {"base", "patch", "out"},
    {"base", "mod.res", "out"},
};

TEST(progress_lines, only_on_a_terminal_or_when_asked_for) {
    for (const auto& names : runs) {
        SCOPED_TRACE(names[1]);
        progress_dir d;
        std::vector<std::string> asked = names;
        asked.insert(asked.begin(), "--progress");
        auto with_progress = wadtest::run_tav(d.t.path, asked);
        ASSERT_EQ(with_progress.exit_code, 0) << with_progress.out;
        EXPECT_TRUE(contains(with_progress.err, "Merged 1 LUMPS:  PLAYPAL        \r"))
            << with_progress.err;
        EXPECT_FALSE(contains(with_progress.err, "\n")) << with_progress.err;
        if (names[1] == "mod.res") {
            EXPECT_TRUE(contains(with_progress.err, "Inserted 1 LUMPS:   ENDOOM\r"))
                << with_progress.err;
        }
        const std::string written = wadtest::read_file(d.t / "out.WAD");

        // Standard error a file: no progress, and standard output unchanged.
        auto in_a_log = wadtest::run_tav(d.t.path, names);
        EXPECT_EQ(in_a_log.exit_code, 0);
        EXPECT_EQ(in_a_log.err, "");
        EXPECT_EQ(in_a_log.out, with_progress.out);
        EXPECT_EQ(wadtest::read_file(d.t / "out.WAD"), written);

        // The word may stand in the variable TAV too.
        auto from_env = wadtest::run_tav(d.t.path, names, "/N --progress");
        EXPECT_EQ(from_env.exit_code, 0);
        EXPECT_EQ(from_env.err, with_progress.err);

        // Standard error a terminal: the same lines there, unasked.
        terminal_run on_terminal = run_tav_on_a_terminal(d.t.path, names);
        EXPECT_EQ(on_terminal.exit_code, 0);
        EXPECT_EQ(on_terminal.terminal, with_progress.err);
        EXPECT_EQ(on_terminal.out, with_progress.out);
        EXPECT_EQ(wadtest::read_file(d.t / "out.WAD"), written);
    }
}

}  // namespace
