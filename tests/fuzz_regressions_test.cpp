// The fuzz targets' inputs run through the same handlers as under libFuzzer,
// in every build: the seeds of tests/fuzz/corpus must go all the way through
// the program, and each input a target once failed on (tests/fuzz/regressions)
// must now end the way its entry in `findings` says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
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
    {"check", tav::fuzz::wad_check_target},
    {"lump", tav::fuzz::lump_target},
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

struct outcome {
    int code;             // the handler's result
    std::string printed;  // on standard output
};

outcome run_quietly(handler run, const std::vector<uint8_t>& input) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = run(tav::fuzz::bytes(input.data(), input.size()));
    testing::internal::GetCapturedStderr();
    return {code, testing::internal::GetCapturedStdout()};
}

handler handler_of(std::string_view name) {
    for (const target& t : targets)
        if (t.name == name) return t.run;
    return nullptr;
}

TEST(fuzz_seeds, every_seed_goes_all_the_way_through) {
    for (const target& t : targets) {
        std::vector<fs::path> seeds = files_in(fuzz_dir / "corpus" / t.name);
        EXPECT_FALSE(seeds.empty()) << t.name << " has no seeds";
        for (const fs::path& seed : seeds)
            EXPECT_EQ(run_quietly(t.run, read_bytes(seed)).code, 0) << seed;
    }
}

// Each input a target failed on, with how it must end now.
struct finding {
    const char* target;
    const char* file;  // in tests/fuzz/regressions/<target>/
    int code;          // the handler's result
    const char* printed;
};

const finding findings[] = {
    // A 119-byte PNG claiming 20487 x 30468 pixels made the reader ask for
    // 2.5 GB before it read a row (the target sets its chunk CRCs right).
    {"bmp", "png-claims-20487x30468", 0, "is not a usable PNG file: it is too large to read"},
};

TEST(fuzz_findings, each_saved_input_ends_as_its_entry_says) {
    for (const finding& f : findings) {
        handler run = handler_of(f.target);
        ASSERT_NE(run, nullptr) << f.target;
        const fs::path input = fuzz_dir / "regressions" / f.target / f.file;
        ASSERT_TRUE(fs::is_regular_file(input)) << input;
        outcome o = run_quietly(run, read_bytes(input));
        EXPECT_EQ(o.code, f.code) << input;
        EXPECT_NE(o.printed.find(f.printed), std::string::npos) << input << ": " << o.printed;
    }
}

TEST(fuzz_findings, every_saved_input_has_an_entry) {
    for (const target& t : targets) {
        const fs::path dir = fuzz_dir / "regressions" / t.name;
        if (!fs::is_directory(dir)) continue;
        for (const fs::path& input : files_in(dir)) {
            bool listed = false;
            for (const finding& f : findings)
                listed = listed || (f.target == std::string_view(t.name) &&
                                    f.file == input.filename().string());
            EXPECT_TRUE(listed) << input << " has no entry in the findings table";
        }
    }
}

}  // namespace
