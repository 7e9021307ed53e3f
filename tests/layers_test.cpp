// The source folders stand in layers: each may include only its own headers
// and those of the folders below it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

// Checks each quoted include under src against a table that maps a folder to the folders it may
// include from. The sets are written out in full, not derived from one another, so a new folder
// needs its own row and an entry in the row of each folder that may use it.
const std::map<std::string, std::set<std::string>> may_include = {
    {"common", {"common"}},
    {"platform", {"platform", "common"}},
    {"wad", {"wad", "platform", "common"}},
    {"texture", {"texture", "wad", "platform", "common"}},
    {"picture", {"picture", "wad", "platform", "common"}},
    {"run", {"run", "texture", "picture", "wad", "platform", "common"}},
    {"merge", {"merge", "run", "texture", "picture", "wad", "platform", "common"}},
    {"compiler", {"compiler", "run", "texture", "picture", "wad", "platform", "common"}},
    {"extract", {"extract", "run", "texture", "picture", "wad", "platform", "common"}},
    {"check", {"check", "run", "texture", "picture", "wad", "platform", "common"}},
    {"driver",
     {"driver", "merge", "compiler", "extract", "check", "run", "texture", "picture", "wad",
      "platform", "common"}},
};

TEST(layers, no_folder_includes_one_above_it) {
    std::filesystem::path src = std::filesystem::path(TAV_SOURCE_DIR) / "src";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        // Only the innermost folder name counts. A file directly in src would be looked up as
        // "src" and stop the test at the assertion below.
        std::string folder = entry.path().parent_path().filename().string();
        auto allowed = may_include.find(folder);
        ASSERT_NE(allowed, may_include.end()) << "a folder with no layer: " << folder;
        bool test = entry.path().stem().string().ends_with("_test");
        std::ifstream in(entry.path());
        ++files;
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("#include \"")) continue;
            // The prefix is 10 characters long, so an include of "wad/wad_file.h" gives
            // wad/wad_file.h here and the folder wad below.
            std::string target = line.substr(10, line.find('"', 10) - 10);
            std::size_t slash = target.find('/');
            if (slash == std::string::npos) continue;  // a data table
            std::string included = target.substr(0, slash);
            // Unit tests that stand beside the sources may also use the shared test helpers.
            if (test && included == "support") continue;
            EXPECT_TRUE(allowed->second.contains(included))
                << entry.path().string() << " includes " << target;
        }
    }
    // Without this, an empty src would pass with nothing checked.
    EXPECT_GT(files, 0);
}

}  // namespace
