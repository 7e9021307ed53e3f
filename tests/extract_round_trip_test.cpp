// The guarantee of extraction, on every WAD at hand: the control file and
// files it writes compile back into the same lumps (pictures it names as
// pixel-identical into the same pixels), in the same levels and namespaces
// and in the same order within each; a WAD the compiler wrote comes back byte
// for byte; and extracting the compiled WAD writes the same files again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/lump_layout.h"
#include "support/run_process.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace {

namespace fs = std::filesystem;
using wadtest::read_file;
using wadtest::run_tav;
using wadtest::temp_dir;

// The files below `root` and their bytes, but for `except`.
std::map<std::string, std::string> files_below(const fs::path& root, const std::string& except) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string rel = fs::relative(e.path(), root).generic_string();
        if (e.is_regular_file() && rel != except) files[rel] = read_file(e.path());
    }
    return files;
}

// The names the control file lists as pixel-identical, in its last comments.
std::set<std::string> pixel_identical_names(const std::string& control) {
    std::set<std::string> names;
    std::istringstream in(control);
    bool listing = false;
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with("; otherwise:")) {
            listing = true;
            continue;
        }
        if (!listing || !line.starts_with(";")) continue;
        std::istringstream words(line.substr(1));
        for (std::string w; words >> w;) names.insert(w);
    }
    return names;
}

struct extracted {
    fs::path folder;
    std::string control;  // its name
    fs::path wad;         // the WAD compiled from it
};

// Extracts `wad` into `folder` and compiles it back, as an IWAD where `iwad`.
extracted extract_and_compile(const fs::path& cwd, const fs::path& wad, const std::string& folder,
                              bool iwad) {
    wadtest::tav_run x = run_tav(cwd, {"/D:" + folder, wad.string()});
    EXPECT_EQ(x.exit_code, 0) << x.out;
    std::string control;
    for (const auto& e : fs::directory_iterator(cwd / folder))
        if (e.path().extension() == ".RES") control = e.path().filename().string();
    std::vector<std::string> args;
    if (iwad) args.push_back("/I");
    args.push_back(folder + "/" + control);
    wadtest::tav_run c = run_tav(cwd, args);
    EXPECT_EQ(c.exit_code, 0) << c.out;
    // The one warning a compile of an extraction may draw: the compiler's word
    // on a sound whose rate vanilla engines don't expect, which comes back
    // all the same (Freedoom holds such sounds).
    std::istringstream lines(c.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("Warning")) continue;
        EXPECT_TRUE(line.starts_with("Warning: bad sample rate ")) << line;
    }
    fs::path compiled = cwd / folder / (control.substr(0, control.size() - 4) + ".WAD");
    return {cwd / folder, control, compiled};
}

void expect_round_trip(const fs::path& source, bool iwad) {
    temp_dir dir;
    extracted first = extract_and_compile(dir.path, source, "first", iwad);
    ASSERT_TRUE(fs::exists(first.wad)) << source;
    std::set<std::string> pixels = pixel_identical_names(read_file(first.folder / first.control));
    std::vector<std::string> differences = wadtest::layout_differences(
        wadtest::layout_of(wadtest::parse_wad(read_file(source))),
        wadtest::layout_of(wadtest::parse_wad(read_file(first.wad))), pixels);
    std::string listed;
    for (std::size_t i = 0; i < differences.size() && i < 20; ++i) listed += differences[i] + "\n";
    EXPECT_TRUE(differences.empty())
        << source << ": " << differences.size() << " differences, the first:\n"
        << listed;

    // The compiled WAD is the compiler's own: it comes back byte for byte,
    // and its files are those of the first extraction.
    extracted second = extract_and_compile(dir.path, first.wad, "second", iwad);
    EXPECT_EQ(first.control, second.control);
    EXPECT_TRUE(read_file(second.wad) == read_file(first.wad)) << source;
    std::string compiled_name = first.wad.filename().string();
    EXPECT_TRUE(files_below(first.folder, compiled_name) ==
                files_below(second.folder, compiled_name))
        << source;
}

struct iwad_case {
    const char* name;
    const char* path;
};

class extract_iwad : public testing::TestWithParam<iwad_case> {};

TEST_P(extract_iwad, comes_back_from_its_files) {
    if (!fs::exists(GetParam().path)) GTEST_SKIP() << GetParam().path << " is missing";
    expect_round_trip(GetParam().path, /*iwad=*/true);
}

INSTANTIATE_TEST_SUITE_P(
    freedoom, extract_iwad,
    testing::Values(iwad_case{"freedoom1", "/usr/share/games/doom/freedoom1.wad"},
                    iwad_case{"freedoom2", "/usr/share/games/doom/freedoom2.wad"},
                    iwad_case{"freedm", "/usr/share/games/doom/freedm.wad"}),
    [](const auto& test) { return std::string(test.param.name); });

// Every PWAD the layout and example tools write.
TEST(extract_pwads, of_the_modern_layouts_and_the_example_come_back_from_their_files) {
    temp_dir tools;
    for (const char* maker : {TAV_MAKE_MODERN_WADS, TAV_MAKE_EXAMPLE_WADS}) {
        wadtest::process_run made = wadtest::run_process({}, {maker, tools.path.string()}, [] {});
        ASSERT_EQ(made.exit_code, 0) << made.err;
    }
    int wads = 0;
    for (const auto& e : fs::directory_iterator(tools.path)) {
        if (e.path().extension() != ".wad") continue;
        SCOPED_TRACE(e.path().filename().string());
        expect_round_trip(e.path(), /*iwad=*/false);
        ++wads;
    }
    EXPECT_GT(wads, 2);
}

}  // namespace
