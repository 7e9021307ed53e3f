/*
 * Checks how a control file is found by name, told apart by its first bytes and handed out as
 * lines. Tests that open files write them into a temporary directory first, while the line limits
 * and the kinds of text are checked on strings in memory. A text that was opened is a control_text
 * whose position moves with every line read, so the tests that read lines start from position 0
 * and go on until a read returns false.
 */
#include "compiler/control_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/fail.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using lines = std::vector<std::string>;

// The extension is replaced, not added to: with just a.SGN there, a.txt is found as a.SGN. A dot
// in a directory name is no extension, so d.x\a becomes d.x\a.RES.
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
            // Makes d.x for d.x/a.RES; for a.SGN/x it turns a.SGN itself into a directory, which
            // the search must pass over.
            fs::create_directories((t / f).parent_path());
            // The contents tell which file was opened: with a.SGN and a.RES both present, the text
            // read back must be "a.SGN".
            wadtest::write_file(t / f, f);
        }
        // Joined as a plain string and not as a path, so that a backslash in the name reaches the
        // reader as written.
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
        // The form keeps the program's spelling, not the disk's: a file A.sgn is reported as
        // a.SGN, though the text below shows it was A.sgn that was read.
        EXPECT_EQ(found, root + c.form);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->text, c.contents);
        EXPECT_EQ(opened->at, 0u);
    }
}

// Takes the text by value, so that reading to the end moves the position of the copy and not the
// caller's.
lines lines_of(control_text t) {
    lines out;
    for (std::string line; read_control_line(t, line);) out.push_back(line);
    return out;
}

TEST(control_file, skips_a_byte_order_mark_at_the_start_only) {
    wadtest::temp_dir t;
    const std::string bom = "\xEF\xBB\xBF";
    // The second mark stands at the start of a line but not of the file, so it must stay as part
    // of that line.
    wadtest::write_file(t / "a.res", bom + "[LUMPS]\r\n" + bom + "X\n");
    std::string name = (t / "a.res").string();
    std::optional<control_text> opened = open_control_file(name);
    ASSERT_TRUE(opened);
    EXPECT_EQ(lines_of(*opened), (lines{"[LUMPS]", bom + "X"}));
}

// The limit counts the characters before the line end, so a full line takes its end with it: 4095
// characters and CR LF give one line, not a blank one after it. With 5000 characters the first
// read gives 4095 and the next the other 905.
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
    for (const auto& c : cases) EXPECT_EQ(lines_of({c.text, 0, "t.res"}), c.expected) << c.what;
}

TEST(control_file, gives_no_more_lines_at_the_end) {
    control_text t{"only\n", 0, "t.res"};
    std::string line = "left over";
    ASSERT_TRUE(read_control_line(t, line));
    EXPECT_EQ(line, "only");
    EXPECT_FALSE(read_control_line(t, line));
    // A read that fails also clears the line, so a caller does not find the last text in it again.
    EXPECT_EQ(line, "");
    EXPECT_FALSE(read_control_line(t, line));
}

// UTF-16 without a mark shows as NULs on one side of the byte pairs, odd offsets for LE and even
// ones for BE. "AB\0\0CD" has them at offsets 2 and 3, on both sides, so it is binary. One side
// alone is not enough: the single NUL in the long line is at offset 21 and still means binary. The
// s suffix keeps the bytes behind a NUL in the string.
TEST(kind_of_text, tells_utf16_and_binary_files_by_their_first_line) {
    using namespace std::string_literals;
    struct {
        const char* what;
        std::string bytes;
        text_kind kind;
    } cases[] = {
        {"empty", "", text_kind::text},
        {"ASCII", "[LUMPS]\r\nENDOOM\r\n", text_kind::text},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[LUMPS]\n", text_kind::text},
        {"UTF-8 letters", "X = CAF\xC3\x89\n", text_kind::text},
        {"a NUL past the first line", "[LUMPS]\nX\0\n"s, text_kind::text},
        {"UTF-16 LE with its mark", "\xFF\xFE[\0L\0"s, text_kind::utf16},
        {"UTF-16 BE with its mark", "\xFE\xFF\0[\0L"s, text_kind::utf16},
        {"a mark alone", "\xFF\xFE", text_kind::utf16},
        {"UTF-16 LE without a mark", "[\0L\0U\0M\0P\0S\0]\0\r\0\n\0X\0"s, text_kind::utf16},
        {"UTF-16 BE without a mark", "\0[\0L\0U\0M\0P\0S\0]\0\r\0\n\0X"s, text_kind::utf16},
        {"UTF-16 LE, first line empty", "\n\0[\0L\0"s, text_kind::utf16},
        {"UTF-16 LE with an accent", "X\0 \0=\0 \0\xC9\0\n\0"s, text_kind::utf16},
        {"a WAD", "PWAD\x0B\0\0\0\x0C\0\0\0"s, text_kind::binary},
        {"one NUL in a long line", "[LUMPS] and more text\0\n"s, text_kind::binary},
        {"NULs on both sides", "AB\0\0CD\n"s, text_kind::binary},
    };
    for (const auto& c : cases) EXPECT_EQ(kind_of_text(c.bytes), c.kind) << c.what;
}

TEST(control_file, a_utf16_or_binary_file_ends_the_run_naming_its_form) {
    using namespace std::string_literals;
    struct {
        std::string bytes;
        const char* message;  // behind the directory
    } cases[] = {
        {"\xFF\xFE[\0L\0"s, "a.SGN is UTF-16 text; save it as UTF-8 or ASCII\n"},
        {"PWAD\0\0\0\0"s, "a.SGN is not a text file\n"},
    };
    for (const auto& c : cases) {
        wadtest::temp_dir t;
        wadtest::write_file(t / "a.SGN", c.bytes);
        const std::string root = t.path.string() + "/";
        // Empties the buffer first, so that text printed earlier does not land in the capture.
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        // Only a.SGN exists, so the message must name that form although the call asked for "a".
        EXPECT_THROW(open_control_file(root + "a"), run_end);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fatal: " + root + c.message);
    }
}

TEST(control_file, remembers_the_form_it_was_opened_under) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "a.RES", "[LUMPS]\n");
    const std::string root = t.path.string() + "/";
    std::optional<control_text> opened = open_control_file(root + "a");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->name, root + "a.RES");
}

}  // namespace
}  // namespace tav
