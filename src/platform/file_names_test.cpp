/*
 * Checks the two path helpers on literal strings, and host::is_directory on entries made in a
 * temporary directory.
 */
#include "platform/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

TEST(set_extension, replaces_only_the_file_names_extension) {
    // A dot counts only in the last part of the path: X.D\B has none there and gains .SGN, as does
    // ..\x, while a.b.c loses just .c. Both separators are tried.
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"A\\B.RES", "A\\B.SGN"},
        {"A\\B", "A\\B.SGN"},
        {"X.D\\B", "X.D\\B.SGN"},
        {"x.d/b", "x.d/b.SGN"},
        {"B.RES", "B.SGN"},
        {"..\\x", "..\\x.SGN"},
        {"", ""},
        {"a.b.c", "a.b.SGN"},
    };
    for (auto c : cases) {
        std::string path = c.in;
        set_extension(path, ".SGN");
        EXPECT_EQ(path, c.out) << c.in;
    }
}

TEST(join_path, puts_a_backslash_between_directory_and_file) {
    EXPECT_EQ(join_path("SPRITES", "TROOA1.BMP"), "SPRITES\\TROOA1.BMP");
    EXPECT_EQ(join_path("", "TROOA1.BMP"), "TROOA1.BMP");
}

TEST(is_directory, tells_directories_from_files_and_missing_paths) {
    wadtest::temp_dir t;
    std::filesystem::create_directory(t / "Sprites");
    wadtest::write_file(t / "file.bmp", "x");
    EXPECT_TRUE(host::is_directory((t / "Sprites").string()));
    // The directory was created as Sprites, so this spelling is found only if case is ignored.
    EXPECT_TRUE(host::is_directory((t / "SPRITES").string()));
    EXPECT_FALSE(host::is_directory((t / "file.bmp").string()));
    EXPECT_FALSE(host::is_directory((t / "missing").string()));
}

}  // namespace
}  // namespace tav
