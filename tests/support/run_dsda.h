// Test-only: plays a short demo in dsda-doom, a Boom, MBF21 and UMAPINFO
// port, on an IWAD with PWADs, on a virtual X display; and runs the zdbsp
// node builder.  Either is skipped where it is not installed.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

// A demo in the version 1.9 format: the header (skill 4, one player) for
// `map` of `episode`, then `tics` tics in which the player stands still.
inline std::string standing_demo(int episode, int map, int tics) {
    std::string d = {
        109, 3, static_cast<char>(episode), static_cast<char>(map), 0, 0, 0, 0, 0, 1, 0, 0, 0};
    d += std::string(4 * static_cast<std::size_t>(tics), '\0');
    d += '\x80';
    return d;
}

struct dsda_run : process_run {
    // The engine ends a timed demo with this line on standard output.
    bool timed_demo() const {
        return std::regex_search(out, std::regex("Timed [0-9]+ gametics in [0-9]+ realtics"));
    }
};

// Runs `-timedemo demo` on `iwad` with the PWADs `files`; the engine keeps its
// configuration under `home`, and is stopped after `seconds`.
inline dsda_run play_dsda(const std::filesystem::path& iwad,
                          const std::vector<std::filesystem::path>& files,
                          const std::filesystem::path& demo, const std::filesystem::path& home,
                          int seconds = 60) {
    std::vector<std::string> argv_text = {
        "/usr/bin/timeout",  "-k",       "10",      std::to_string(seconds),
        "/usr/bin/xvfb-run", "-a",       dsda_path, "-iwad",
        iwad.string(),       "-nosound", "-nomusic"};
    if (!files.empty()) argv_text.push_back("-file");
    for (const std::filesystem::path& f : files) argv_text.push_back(f.string());
    argv_text.insert(argv_text.end(), {"-timedemo", demo.string()});
    return {run_process({}, argv_text, [&] {
        setenv("HOME", home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    })};
}

// Runs zdbsp on `in`, writing `out`.
inline process_run build_nodes(const std::filesystem::path& in, const std::filesystem::path& out) {
    return run_process({}, {zdbsp_path, "-o", out.string(), in.string()}, [] {});
}

}  // namespace wadtest
