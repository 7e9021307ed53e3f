// Test-only: running the built tav with its standard output and error
// captured.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/wad_builder.h"

namespace wadtest {

using tav_run = process_run;

// Runs tav with `args` in `cwd`.  The environment variable TAV is set to
// `tav_env`, or removed when there is none.  `shell_prefix`, when given, runs
// the program through /bin/sh with that text before it (for ulimit and traps).
inline tav_run run_tav(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                       std::optional<std::string> tav_env = std::nullopt,
                       const std::string& shell_prefix = "") {
    std::vector<std::string> argv_text;
    if (shell_prefix.empty()) {
        argv_text.push_back(TAV_BINARY);
    } else {
        argv_text = {"/bin/sh", "-c", shell_prefix + " exec \"$0\" \"$@\"", TAV_BINARY};
    }
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    return run_process(cwd, argv_text, [&] {
        if (tav_env)
            setenv("TAV", tav_env->c_str(), 1);
        else
            unsetenv("TAV");
    });
}

}  // namespace wadtest
