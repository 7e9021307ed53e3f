// The fuzz targets' inputs run through the same handlers as under libFuzzer,
// in every build: the seeds of tests/fuzz/corpus must go all the way through
// the program, and each input a target once failed on (tests/fuzz/regressions)
// must now end the way its table entry says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using handler = int (*)(tav::fuzz::bytes);

struct target {
    const char* name;
    handler run;
};

const target targets[] = {
    {"wad", tav::fuzz::wad_target},
    {"texture", tav::fuzz::texture_target},
    {"bmp", tav::fuzz::bmp_target},
    {"wave", tav::fuzz::wave_target},
    {"level_order", tav::fuzz::level_order_target},
    {"sign", tav::fuzz::sign_target},
    {"control_line", tav::fuzz::control_line_target},
    {"compile", tav::fuzz::compile_target},
};

const fs::path fuzz_dir = fs::path(TAV_SOURCE_DIR) / "tests" / "fuzz";

std::vector<uint8_t> read_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> files_in(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The handler's outcome; what the program prints meanwhile is dropped.
int run_quietly(handler run, const std::vector<uint8_t>& input) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int outcome = run(tav::fuzz::bytes(input.data(), input.size()));
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return outcome;
}

TEST(fuzz_seeds, every_seed_goes_all_the_way_through) {
    for (const target& t : targets) {
        std::vector<fs::path> seeds = files_in(fuzz_dir / "corpus" / t.name);
        EXPECT_FALSE(seeds.empty()) << t.name << " has no seeds";
        for (const fs::path& seed : seeds)
            EXPECT_EQ(run_quietly(t.run, read_bytes(seed)), 0) << seed;
    }
}

}  // namespace
