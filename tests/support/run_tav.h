// Test-only helpers: a fresh temporary directory, and running the built tav in
// it with its standard output and error captured.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/wad_builder.h"

namespace wadtest {

struct temp_dir {
    std::filesystem::path path;
    temp_dir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tav-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~temp_dir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

    // The names of the files in the directory.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path))
            names.insert(e.path().filename().string());
        return names;
    }
};

struct tav_run {
    int exit_code = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs tav with `args` in `cwd`.  The environment variable TAV is set to
// `tav_env`, or removed when there is none.  `shell_prefix`, when given, runs
// the program through /bin/sh with that text before it (for ulimit and traps).
inline tav_run run_tav(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                       std::optional<std::string> tav_env = std::nullopt,
                       const std::string& shell_prefix = "") {
    temp_dir capture;
    std::string out_path = (capture / "stdout").string();
    std::string err_path = (capture / "stderr").string();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in_fd = open("/dev/null", O_RDONLY);
        if (out_fd < 0 || err_fd < 0 || in_fd < 0) _exit(126);
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        if (tav_env)
            setenv("TAV", tav_env->c_str(), 1);
        else
            unsetenv("TAV");
        std::vector<std::string> argv_text;
        if (shell_prefix.empty()) {
            argv_text.push_back(TAV_BINARY);
            argv_text.insert(argv_text.end(), args.begin(), args.end());
        } else {
            std::string command = shell_prefix + " exec \"$0\" \"$@\"";
            argv_text = {"/bin/sh", "-c", command, TAV_BINARY};
            argv_text.insert(argv_text.end(), args.begin(), args.end());
        }
        std::vector<char*> argv;
        for (std::string& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    tav_run r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    return r;
}

}  // namespace wadtest
