// What the fuzz targets share: a private scratch directory, files written from
// the input, the run_end catch, and the libFuzzer entry points.
//
// Each target's handler takes the input bytes and tells how the input ended:
// 0 when the program took it all the way through, the code of the run_end
// that stopped it otherwise, or fuzz_rejected for an input the handler does not
// feed to the program.  The regression test calls the same handlers, so every
// target file defines its entry points only outside that test.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/fail.h"

namespace tav::fuzz {

using bytes = std::span<const uint8_t>;

// An input the handler turned away before the program saw it.
inline constexpr int fuzz_rejected = -1;

// The handlers, one per target.
int wad_target(bytes in);
int texture_target(bytes in);
int bmp_target(bytes in);
int wave_target(bytes in);
int level_order_target(bytes in);
int sign_target(bytes in);
int control_line_target(bytes in);
int compile_target(bytes in);
int wad_check_target(bytes in);
int lump_target(bytes in);

// A directory of this process's own, made on first use and removed at exit, so
// parallel fuzzing jobs and test processes never share a file.
inline const std::filesystem::path& scratch_dir() {
    struct scratch {
        std::filesystem::path path;
        scratch() {
            std::string pattern = (std::filesystem::temp_directory_path() / "tav-fuzz-XXXXXX");
            if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch directory");
            path = pattern;
        }
        ~scratch() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static scratch s;
    return s.path;
}

inline void write_file(const std::filesystem::path& p, std::string_view data) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!f) throw std::runtime_error("cannot write " + p.string());
}

inline void write_file(const std::filesystem::path& p, bytes data) {
    write_file(p, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

inline std::string_view as_text(bytes in) {
    return {reinterpret_cast<const char*>(in.data()), in.size()};
}

// A character of the file names the compile target makes.
inline bool name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// True when no path that `data` gives the compiler can be absolute or climb:
// no "..", and no '/' or '\' but after a name character.
inline bool stays_inside(std::string_view data) {
    if (data.find("..") != std::string_view::npos) return false;
    for (std::size_t i = 0; i < data.size(); ++i)
        if ((data[i] == '/' || data[i] == '\\') && (i == 0 || !name_char(data[i - 1])))
            return false;
    return true;
}

// Runs `f`; a run that ends early is one of the program's normal outcomes.
template <class F>
int run_catching(F&& f) {
    try {
        f();
    } catch (const run_end& end) {
        return end.code;
    }
    return 0;
}

// The program prints on stdout and stderr at every step; libFuzzer's
// -close_fd_mask=3 discards that while libFuzzer's own report still shows, so
// the flag is added unless the command line chooses a mask itself.
inline void add_close_fd_mask(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-close_fd_mask=", 15) == 0) return;
    static std::vector<char*> args;
    static char mask[] = "-close_fd_mask=3";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, mask);
    args.push_back(nullptr);
    *argv = args.data();
    *argc += 1;
}

}  // namespace tav::fuzz

#ifdef TAV_FUZZ_REGRESSIONS
#define TAV_FUZZ_TARGET(handler)
#else
#define TAV_FUZZ_TARGET(handler)                                                               \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {                             \
        ::tav::fuzz::add_close_fd_mask(argc, argv);                                            \
        return 0;                                                                              \
    }                                                                                          \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {             \
        return handler(::tav::fuzz::bytes(data, size)) == ::tav::fuzz::fuzz_rejected ? -1 : 0; \
    }
#endif
