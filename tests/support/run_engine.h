// Test-only: plays a demo of an IWAD in Chocolate Doom on a virtual X
// display, and reads how the engine ended.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/run_tav.h"
#include "support/wad_builder.h"

namespace wadtest {

inline constexpr const char* engine_path = "/usr/games/chocolate-doom";
inline constexpr const char* xvfb_run_path = "/usr/bin/xvfb-run";

// What is missing to run the engine here, or empty text when nothing is.
inline std::string engine_missing() {
    for (const char* p : {engine_path, xvfb_run_path, "/usr/bin/xauth", "/usr/bin/timeout"})
        if (access(p, X_OK) != 0) return p;
    return "";
}

struct engine_run {
    int exit_code = -1;  // 124 when the time ran out
    std::string out, err;

    // The engine ends a timed demo through its error exit, so success is this
    // line on standard error, not the exit code.
    bool timed_demo() const {
        return std::regex_search(err, std::regex("timed [0-9]+ gametics in [0-9]+ realtics"));
    }
};

// Runs `-timedemo demo` on `iwad`, whose file name (doom.wad, doom2.wad) tells
// the engine which game it is.  The engine keeps its configuration under
// `home`; a hung engine is stopped after `seconds`.
inline engine_run play_demo(const std::filesystem::path& iwad, const std::filesystem::path& home,
                            const std::string& demo = "demo1", int seconds = 120) {
    temp_dir capture;
    std::string out_path = (capture / "stdout").string();
    std::string err_path = (capture / "stderr").string();
    pid_t pid = fork();
    if (pid == 0) {
        int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in_fd = open("/dev/null", O_RDONLY);
        if (out_fd < 0 || err_fd < 0 || in_fd < 0) _exit(126);
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        setenv("HOME", home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The engine would prefer these to HOME for its configuration.
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        // timeout stops the whole process group: xvfb-run, Xvfb and the engine.
        std::vector<std::string> argv_text = {
            "/usr/bin/timeout", "-k",       "10",        std::to_string(seconds),
            xvfb_run_path,      "-a",       engine_path, "-iwad",
            iwad.string(),      "-nosound", "-nomusic",  "-nogui",
            "-timedemo",        demo};
        std::vector<char*> argv;
        for (std::string& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    engine_run r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    return r;
}

}  // namespace wadtest
