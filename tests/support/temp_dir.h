// Test-only: a fresh directory for a test's files, removed with everything
// in it when the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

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

// Makes `p` the current directory for the object's life.
struct in_dir {
    std::filesystem::path old = std::filesystem::current_path();
    explicit in_dir(const std::filesystem::path& p) { std::filesystem::current_path(p); }
    ~in_dir() {
        std::error_code ec;
        std::filesystem::current_path(old, ec);
    }
    in_dir(const in_dir&) = delete;
    in_dir& operator=(const in_dir&) = delete;
};

// A temporary directory that is also the current one, for code that finds
// relative DOS paths (SPRITES\X.BMP) from the current directory.
struct work_dir {
    temp_dir dir;
    in_dir cwd{dir.path};

    // Writes `bytes` to `rel` (a native path), making its directories.
    void put(const std::string& rel, const std::string& bytes) const {
        std::filesystem::path p = dir / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f) throw std::runtime_error("cannot write " + p.string());
    }
};

}  // namespace wadtest
