#include "platform/host_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_queries.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav::host {
namespace {

TEST(extension_dot, only_in_the_file_name_part) {
    struct {
        const char* name;
        std::size_t dot;
    } cases[] = {{"a.wad", 1},
                 {"..\\x", std::string::npos},
                 {"../x", std::string::npos},
                 {"x.d\\b", std::string::npos},
                 {"x.d/b.res", 5},
                 {"noext", std::string::npos},
                 {".hidden", std::string::npos},
                 {"dir/.hidden", std::string::npos},
                 {".hidden.wad", 7}};
    for (auto c : cases) EXPECT_EQ(extension_dot(c.name), c.dot) << c.name;
}

TEST(resolve, finds_files_ignoring_case_through_either_separator) {
    wadtest::temp_dir t;
    std::filesystem::create_directories(t / "Maps" / "Sub");
    wadtest::write_file(t / "Maps" / "Sub" / "Base.wad", "x");
    std::string root = t.path.string();
    EXPECT_EQ(resolve(root + "\\MAPS\\sub\\BASE.WAD"), t / "Maps" / "Sub" / "Base.wad");
    EXPECT_EQ(resolve(root + "/maps/SUB/base.wad"), t / "Maps" / "Sub" / "Base.wad");
    // A file to be created keeps its spelling; the directories are found.
    EXPECT_EQ(resolve(root + "\\MAPS\\New.WAD"), t / "Maps" / "New.WAD");
    EXPECT_TRUE(open_read(root + "\\maps\\sub\\base.WAD"));
}

TEST(resolve, exact_match_wins_and_ambiguous_names_are_not_found) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "a.wad", "1");
    wadtest::write_file(t / "A.wad", "2");
    std::string root = t.path.string() + "/";
    EXPECT_EQ(resolve(root + "A.wad"), t / "A.wad");
    EXPECT_FALSE(open_read(root + "A.WAD"));
}

}  // namespace
}  // namespace tav::host
