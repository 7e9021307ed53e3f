#include "compiler/control_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using lines = std::vector<std::string>;

TEST(control_file, opens_the_name_as_given_then_with_sgn_then_with_res) {
    struct {
        lines files;           // each holds its own name as text
        const char* name;      // as given
        const char* form;      // the form found; when nothing opens, the last form tried
        const char* contents;  // null: nothing opens
    } cases[] = {
        {{"a.res"}, "a.res", "a.res", "a.res"},
        {{"a"}, "a", "a", "a"},
        {{"a.SGN", "a.RES"}, "a", "a.SGN", "a.SGN"},
        {{"a.RES"}, "a", "a.RES", "a.RES"},
        {{"a.SGN"}, "a.txt", "a.SGN", "a.SGN"},
        {{"A.sgn"}, "a.res", "a.SGN", "A.sgn"},  // found ignoring case
        {{"d.x/a.RES"}, "d.x\\a", "d.x\\a.RES", "d.x/a.RES"},
        {{}, "a.res", "a.RES", nullptr},
        {{"d.x/b.RES"}, "d.x\\a", "d.x\\a.RES", nullptr},
        {{"a.SGN/x"}, "a", "a.RES", nullptr},  // a directory is no control file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wadtest::temp_dir t;
        for (const std::string& f : c.files) {
            fs::create_directories((t / f).parent_path());
            wadtest::write_file(t / f, f);
        }
        const std::string root = t.path.string() + "/";
        const std::string name = root + c.name;
        std::optional<control_text> opened = open_control_file(name);
        std::optional<std::string> found = find_control_file(name);
        if (!c.contents) {
            EXPECT_FALSE(opened);
            EXPECT_FALSE(found);
            EXPECT_EQ(control_file_forms(name).back(), root + c.form);
            continue;
        }
        EXPECT_EQ(found, root + c.form);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->text, c.contents);
        EXPECT_EQ(opened->at, 0u);
    }
}

lines lines_of(control_text t) {
    lines out;
    for (std::string line; read_control_line(t, line);) out.push_back(line);
    return out;
}

TEST(control_file, skips_a_byte_order_mark_at_the_start_only) {
    wadtest::temp_dir t;
    const std::string bom = "\xEF\xBB\xBF";
    wadtest::write_file(t / "a.res", bom + "[LUMPS]\r\n" + bom + "X\n");
    std::string name = (t / "a.res").string();
    std::optional<control_text> opened = open_control_file(name);
    ASSERT_TRUE(opened);
    EXPECT_EQ(lines_of(*opened), (lines{"[LUMPS]", bom + "X"}));
}

TEST(control_file, reads_lines_of_at_most_4095_characters_without_their_ends) {
    const std::string x4094(4094, 'x'), x4095(4095, 'x');
    struct {
        const char* what;
        std::string text;
        lines expected;
    } cases[] = {
        {"empty text", "", {}},
        {"a last line without its end", "a\nb", {"a", "b"}},
        {"DOS line ends", "a\r\nb\r\n", {"a", "b"}},
        {"blank lines", "\n\r\n\n", {"", "", ""}},
        {"a carriage return alone stays", "a\rb\n", {"a\rb"}},
        {"4094 characters and a DOS end", x4094 + "\r\nb", {x4094, "b"}},
        {"4095 characters and their end", x4095 + "\nb", {x4095, "b"}},
        {"4095 characters and a DOS end", x4095 + "\r\nb", {x4095, "b"}},
        {"4096 characters", x4095 + "y\nb", {x4095, "y", "b"}},
        {"5000 characters", x4095 + std::string(905, 'z') + "\r\n", {x4095, std::string(905, 'z')}},
        {"a carriage return at the limit", x4095 + "\rq\n", {x4095, "\rq"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of({c.text, 0}), c.expected) << c.what;
}

TEST(control_file, gives_no_more_lines_at_the_end) {
    control_text t{"only\n", 0};
    std::string line = "left over";
    ASSERT_TRUE(read_control_line(t, line));
    EXPECT_EQ(line, "only");
    EXPECT_FALSE(read_control_line(t, line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(read_control_line(t, line));
}

}  // namespace
}  // namespace tav
