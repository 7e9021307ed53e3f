// Test-only: plays a demo of an IWAD in Chocolate Doom on a virtual X
// display, and reads how the engine ended.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/run_process.h"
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

// The exit code is 124 when the time ran out.
struct engine_run : process_run {
    // The engine ends a timed demo through its error exit, so success is this
    // line on standard error, not the exit code.
    bool timed_demo() const {
        return std::regex_search(err, std::regex("timed [0-9]+ gametics in [0-9]+ realtics"));
    }
};

// Runs `-timedemo demo` on `iwad`, whose file name (doom.wad, doom2.wad) tells
// the engine which game it is, with the PWADs `files` (-file).  The engine
// keeps its configuration under `home`; a hung engine is stopped after
// `seconds`.
inline engine_run play_demo(const std::filesystem::path& iwad, const std::filesystem::path& home,
                            const std::string& demo = "demo1", int seconds = 120,
                            const std::vector<std::filesystem::path>& files = {}) {
    // timeout stops the whole process group: xvfb-run, Xvfb and the engine.
    std::vector<std::string> argv_text = {
        "/usr/bin/timeout", "-k",       "10",        std::to_string(seconds),
        xvfb_run_path,      "-a",       engine_path, "-iwad",
        iwad.string(),      "-nosound", "-nomusic",  "-nogui"};
    if (!files.empty()) argv_text.push_back("-file");
    for (const std::filesystem::path& f : files) argv_text.push_back(f.string());
    argv_text.insert(argv_text.end(), {"-timedemo", demo});
    return {run_process({}, argv_text, [&] {
        setenv("HOME", home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The engine would prefer these to HOME for its configuration.
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    })};
}

}  // namespace wadtest
