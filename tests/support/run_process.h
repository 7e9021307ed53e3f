// Test-only: runs a program in a child process with standard input from
// /dev/null and its standard output and error captured.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace wadtest {

struct process_run {
    int exit_code = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs argv[0] with `argv` in `cwd` (the current directory when empty);
// `prepare` runs in the child just before the program starts, to set its
// environment.  The program gets no descriptor but 0, 1 and 2, and runs in a
// process group of its own, which is killed when it ends: a server it left
// behind (xvfb-run's Xvfb) would otherwise live on holding whatever the test
// run had open, a lock of the caller's among them.
template <class Prepare>
process_run run_process(const std::filesystem::path& cwd, std::vector<std::string> argv_text,
                        Prepare prepare) {
    temp_dir capture;
    std::string out_path = (capture / "stdout").string();
    std::string err_path = (capture / "stderr").string();
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in_fd = open("/dev/null", O_RDONLY);
        if (out_fd < 0 || err_fd < 0 || in_fd < 0) _exit(126);
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        closefrom(3);
        prepare();
        std::vector<char*> argv;
        for (std::string& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    process_run r;
    // Until the child is reaped its number can't be reused, so the group
    // killed is its own.
    siginfo_t ended{};
    waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT);
    kill(-pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    return r;
}

}  // namespace wadtest
