// Test-only helpers for unit tests that drive the program's own code: opening a
// WAD as a run's input, and catching a run that ends early.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "common/fail.h"
#include "platform/host.h"
#include "wad/wad_file.h"

namespace wadtest {

// Opens `path` into `in` as the driver does: the header, then for a WAD its
// directory.  False when the file won't open or its directory can't be read.
inline bool load_input(tav::wad_file& in, const std::filesystem::path& path) {
    in.name = path.filename().string();
    in.file = tav::host::open_read(path.string());
    if (!in.file) return false;
    tav::dir_init(in.dir);
    return tav::read_wad_file(in);
}

// Runs `f`, which must end the run with exit code 1, and gives what it printed
// on standard output.
template <class F>
std::string fatal_output(F&& f) {
    testing::internal::CaptureStdout();
    int code = -1;
    try {
        f();
    } catch (const tav::run_end& end) {
        code = end.code;
    } catch (...) {
        testing::internal::GetCapturedStdout();
        throw;
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, tav::exit_error) << out;
    return out;
}

// Runs `f` and gives what it printed on standard output.
template <class F>
std::string printed(F&& f) {
    testing::internal::CaptureStdout();
    try {
        f();
    } catch (...) {
        testing::internal::GetCapturedStdout();
        throw;
    }
    return testing::internal::GetCapturedStdout();
}

}  // namespace wadtest
