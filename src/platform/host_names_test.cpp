/*
 * Checks how names are split, resolved against the disk and turned into paths and back. The
 * lookups run in a fresh temporary directory with mixed-case entries, and the expected results
 * need a file system that tells case apart.
 */
#include "platform/host_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_queries.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav::host {
namespace {

// In ".hidden.wad" the file name starts at 0 and the last dot is at 7, so 7 is returned; in
// "dir/.hidden" both are at 4, so the dot starts no extension.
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
    // The temporary directory's own path is spelled exactly, so only the components behind it need
    // the search in a listing.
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
    // Both files fold to the same upper-case name, so the listing counts two entries for it; the
    // name stays as spelled, and no file has that spelling.
    EXPECT_FALSE(open_read(root + "A.WAD"));
}

TEST(path_as_spelled, takes_either_separator_and_spelling_of_gives_the_name_back) {
    struct {
        const char* spelled;
        const char* path;
    } cases[] = {{"LEVELS\\MAP01.WAD", "LEVELS/MAP01.WAD"},
                 {"ÜBER-Ω/ΩMEGA.RES", "ÜBER-Ω/ΩMEGA.RES"},
                 {"a\\b/c", "a/b/c"},
                 // No UTF-8: the bytes as they are.
                 {"\xff\xfe.wad", "\xff\xfe.wad"}};
    for (auto c : cases) {
        std::filesystem::path p = path_as_spelled(c.spelled);
        EXPECT_EQ(p, std::filesystem::path(c.path)) << c.spelled;
        // Separators that were '\' come back as '/', so the result is compared with the path
        // column, not with the name first given.
        EXPECT_EQ(spelling_of(p), c.path) << c.spelled;
    }
}

TEST(path_as_spelled, looks_for_no_other_case) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "base.wad", "x");
    std::string root = t.path.string() + "/";
    EXPECT_EQ(path_as_spelled(root + "BASE.WAD"), t / "BASE.WAD");
    // The same name through resolve does find the lower-case file, which shows that the difference
    // lies in the search and not in the directory.
    EXPECT_EQ(resolve(root + "BASE.WAD"), t / "base.wad");
}

}  // namespace
}  // namespace tav::host
