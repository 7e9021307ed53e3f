// Test-only: plays a short demo in dsda-doom, a Boom, MBF21 and UMAPINFO
// port, on an IWAD with PWADs, on a virtual X display; and runs the zdbsp
// node builder.  Either is skipped where it is not installed.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/run_process.h"

namespace wadtest {

inline constexpr const char* dsda_path = "/usr/games/dsda-doom";
inline constexpr const char* zdbsp_path = "/usr/bin/zdbsp";

// What is missing to run dsda-doom here, or empty text when nothing is.
inline std::string dsda_missing() {
    for (const char* p : {dsda_path, "/usr/bin/xvfb-run", "/usr/bin/xauth", "/usr/bin/timeout"})
        if (access(p, X_OK) != 0) return p;
    return "";
}

struct dsda_run : process_run {
    // The engine ends a timed demo with this line on standard output.
    bool timed_demo() const {
        return std::regex_search(out, std::regex("Timed [0-9]+ gametics in [0-9]+ realtics"));
    }
};

// Runs the engine on `iwad` with the PWADs `files` and `options`, in `home`,
// where the engine also keeps its configuration; it is stopped after
// `seconds` (the exit code is then 124).
inline dsda_run run_dsda(const std::filesystem::path& iwad,
                         const std::vector<std::filesystem::path>& files,
                         const std::filesystem::path& home, const std::vector<std::string>& options,
                         int seconds) {
    std::vector<std::string> argv_text = {
        "/usr/bin/timeout",  "-k",       "10",      std::to_string(seconds),
        "/usr/bin/xvfb-run", "-a",       dsda_path, "-iwad",
        iwad.string(),       "-nosound", "-nomusic"};
    if (!files.empty()) argv_text.push_back("-file");
    for (const std::filesystem::path& f : files) argv_text.push_back(f.string());
    argv_text.insert(argv_text.end(), options.begin(), options.end());
    return {run_process(home, argv_text, [&] {
        setenv("HOME", home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    })};
}

// Runs `-timedemo demo` as run_dsda does (-levelstat among the `options`
// writes levelstat.txt); a hung engine is stopped after `seconds`.
inline dsda_run play_dsda(const std::filesystem::path& iwad,
                          const std::vector<std::filesystem::path>& files,
                          const std::filesystem::path& demo, const std::filesystem::path& home,
                          std::vector<std::string> options = {}, int seconds = 60) {
    options.insert(options.end(), {"-timedemo", demo.string()});
    return run_dsda(iwad, files, home, options, seconds);
}

// The levels that -levelstat recorded in `home`, one "MAPxx K: kills/total"
// each, in play order.
inline std::vector<std::string> level_stats(const std::filesystem::path& home) {
    std::vector<std::string> levels;
    std::ifstream f(home / "levelstat.txt");
    std::smatch m;
    for (std::string line; std::getline(f, line);)
        if (std::regex_search(line, m, std::regex("^(\\S+) - .* (K: [0-9]+/[0-9]+)")))
            levels.push_back(m[1].str() + " " + m[2].str());
    return levels;
}

// Runs zdbsp on `in`, writing `out`.
inline process_run build_nodes(const std::filesystem::path& in, const std::filesystem::path& out) {
    return run_process({}, {zdbsp_path, "-o", out.string(), in.string()}, [] {});
}

}  // namespace wadtest
