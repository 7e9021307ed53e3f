/*
 * Checks parse_control_line through tables of lines, each with the fields, status or printed text
 * it must give. All of them go through one helper that captures standard output during the call,
 * so messages do not mix with the test report and can be compared exactly. The tables for fields
 * leave the output aside; the last two tests compare it, without and with the debug line. Rows
 * that break two rules at once fix which message or status wins.
 */
#include "compiler/control_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace tav {
namespace {

// The result of one call and all it printed.
struct parsed {
    control_line line;
    std::string printed;
};

// The file name is fixed and the line number is 12 unless given, which is why the expected
// messages say "line #12 of sub\mod.res". Calls cannot be nested, since gtest allows one capture
// of standard output at a time.
parsed parse(std::string_view text, int line_number = 12, bool verbose = false,
             bool placement = false) {
    // Text still buffered from before the capture would otherwise be counted as printed by the
    // parser.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    control_line l = parse_control_line(text, "sub\\mod.res", line_number, verbose, placement);
    std::fflush(stdout);
    return {l, testing::internal::GetCapturedStdout()};
}

// Several rows show which mark wins. In "NAME ( x = y )" the '=' is taken first: the sign is "y
// )", and the "NAME ( x " left over has a '(' without its pair, hence the unbalanced status. In
// "WALL (a) (b)" the first pair is the path, and "(b)" stays behind as a number word that reads 0.
TEST(parse_control_line, splits_lines_into_fields) {
    // Numbers beyond int32_t stop at its limits, so 99999999999 and 2147483647 give the same
    // value.
    constexpr int32_t max = INT32_MAX, min = INT32_MIN;
    struct {
        // The line as C++ spells it: "A\\;B" is A\;B in the file, whose sign is then A;B.
        const char* text;
        const char* name;
        const char* path;
        const char* sign;
        bool asterisk;
        int32_t num1, num2;
        // One status for the whole line, the highest it set. "NINECHARS 1 2 3" has a name too long
        // and a word too many, and gives the name's.
        int status;
        // Depends on what is left once the path and sign are gone. "(X.BMP)" and "= text" leave
        // nothing and are empty although a field is set; "(X.BMP) " leaves one blank, so it is not
        // empty and gets an error.
        bool empty;
    } cases[] = {
        {"", "", "", "", 0, 0, 0, line_ok, true},
        {" \t ", "", "", "", 0, 0, 0, line_ok, true},
        {"  ; a comment line", "", "", "", 0, 0, 0, line_ok, true},
        {"*", "", "", "", 1, 0, 0, line_ok, true},
        {"* ; comment", "", "", "", 1, 0, 0, line_ok, true},
        {"WALL1 64 128", "WALL1", "", "", 0, 64, 128, line_ok, false},
        {"  *  DOORP2\t64\t0 ; patch", "DOORP2", "", "", 1, 64, 0, line_ok, false},
        {"SIGN1 64 8 = A\\;B", "SIGN1", "", "A;B", 0, 64, 8, line_ok, false},
        {"SIGN1 64 8 = A;B", "SIGN1", "", "A", 0, 64, 8, line_ok, false},
        {"S = a\\;b\\;c ; d", "S", "", "a;b;c", 0, 0, 0, line_ok, false},
        {"EXITSIGN  64 16 = EXIT       ; texture", "EXITSIGN", "", "EXIT", 0, 64, 16, line_ok,
         false},
        {"(ART\\X.BMP) WALL1 64 64", "WALL1", "ART\\X.BMP", "", 0, 64, 64, line_ok, false},
        {"WALL1 64 64 (ART\\X.BMP)", "WALL1", "ART\\X.BMP", "", 0, 64, 64, line_ok, false},
        {"WALL1 (  ART\\X  ) 1 2", "WALL1", "ART\\X", "", 0, 1, 2, line_ok, false},
        {"WALL1(X)64", "WALL164", "X", "", 0, 0, 0, line_ok, false},
        {"(X.BMP)", "", "X.BMP", "", 0, 0, 0, line_ok, true},
        {"= text", "", "", "text", 0, 0, 0, line_ok, true},
        {"(X.BMP) ", "", "X.BMP", "", 0, 0, 0, line_missing_resource, false},
        {"NAME = text (x)", "NAME", "", "text (x)", 0, 0, 0, line_ok, false},
        {"NAME = a = b", "NAME", "", "a = b", 0, 0, 0, line_ok, false},
        {"NAME ( x = y )", "NAME", "", "y )", 0, 0, 0, line_unbalanced_parentheses, false},
        {"NAME (a", "NAME", "", "", 0, 0, 0, line_unbalanced_parentheses, false},
        {"NAME a) (b", "NAME", "", "", 0, 0, 0, line_unbalanced_parentheses, false},
        {"WALL (a) (b)", "WALL", "a", "", 0, 0, 0, line_ok, false},
        {"NAME) (x)", "NAME)", "x", "", 0, 0, 0, line_ok, false},
        {"NAME 1 2 3", "NAME", "", "", 0, 1, 2, line_extra_data, false},
        {"NINECHARS 1 2", "NINECHARS", "", "", 0, 1, 2, line_name_too_long, false},
        {"NINECHARS 1 2 3", "NINECHARS", "", "", 0, 1, 2, line_name_too_long, false},
        {"EIGHTCHR", "EIGHTCHR", "", "", 0, 0, 0, line_ok, false},
        {"1WALL 0 0", "1WALL", "", "", 0, 0, 0, line_missing_name, false},
        {"_WALL", "_WALL", "", "", 0, 0, 0, line_missing_name, false},
        {"INCLUDE (EXTRA)", "INCLUDE", "EXTRA", "", 0, 0, 0, line_ok, false},
        {"[TEXTURES]", "[TEXTURES]", "", "", 0, 0, 0, line_ok, false},
        {"[ textures ] trailing", "[textures]", "", "", 0, 0, 0, line_ok, false},
        {"  [\tLEVELS\t]", "[LEVELS]", "", "", 0, 0, 0, line_ok, false},
        {"[A=B (c]", "[A=B (c]", "", "", 0, 0, 0, line_ok, false},
        {"[FOO", "[FOO", "", "", 0, 0, 0, line_unterminated_section, false},
        {"[FOO ; ]", "[FOO", "", "", 0, 0, 0, line_unterminated_section, false},
        {"W 12x -5", "W", "", "", 0, 12, -5, line_ok, false},
        {"W + x7", "W", "", "", 0, 0, 0, line_ok, false},
        {"W +7 -0", "W", "", "", 0, 7, 0, line_ok, false},
        {"W 2147483647 -2147483648", "W", "", "", 0, max, min, line_ok, false},
        {"W 99999999999 -99999999999", "W", "", "", 0, max, min, line_ok, false},
    };
    for (auto c : cases) {
        // The messages are dropped here; a later test compares them.
        control_line l = parse(c.text).line;
        EXPECT_EQ(l.name, c.name) << c.text;
        EXPECT_EQ(l.path, c.path) << c.text;
        EXPECT_EQ(l.sign, c.sign) << c.text;
        EXPECT_EQ(l.asterisk, c.asterisk) << c.text;
        EXPECT_EQ(l.num1, c.num1) << c.text;
        EXPECT_EQ(l.num2, c.num2) << c.text;
        EXPECT_EQ(l.status, c.status) << c.text;
        EXPECT_EQ(l.empty, c.empty) << c.text;
    }
}

TEST(parse_control_line, takes_a_quoted_name_as_it_stands_whatever_it_holds) {
    struct {
        const char* text;
        const char* name;
        const char* path;
        const char* sign;
        bool asterisk;
        int32_t num1, num2;
        int status;
    } cases[] = {
        {"\"_DEUTEX_\" (LUMPS\\_DEUTEX_.TXT)", "_DEUTEX_", "LUMPS\\_DEUTEX_.TXT", "", 0, 0, 0,
         line_ok},
        {"  * \"A;B (=)\" 3 -4 (F.LMP) ; note", "A;B (=)", "F.LMP", "", 1, 3, -4, line_ok},
        {"\"[X]\" = sign", "[X]", "", "sign", 0, 0, 0, line_ok},
        {"\"INCLUDE\" (EXTRA)", "INCLUDE", "EXTRA", "", 0, 0, 0, line_ok},
        {"\"\\x01\\\"\\\\\"", "\x01\"\\", "", "", 0, 0, 0, line_ok},
        {"\"\"", "", "", "", 0, 0, 0, line_ok},
        {"\"PLAYPAL\" 1 2 3", "PLAYPAL", "", "", 0, 1, 2, line_extra_data},
        {"\"NINECHARS\"", "NINECHARS", "", "", 0, 0, 0, line_name_too_long},
        {"\"OPEN 1 2", "", "", "", 0, 0, 0, line_unterminated_name},
        {"(X) \"NAME\"", "\"NAME\"", "X", "", 0, 0, 0, line_missing_name},  // not first
    };
    for (auto c : cases) {
        parsed p = parse(c.text);
        const control_line& l = p.line;
        // Two rows are not quoted: the one without a closing quote, and the one where the path
        // comes first. There the quote is not at the start when the parser looks for it, so the
        // word keeps its quotes, and '"' is no letter.
        EXPECT_EQ(l.quoted, c.status != line_unterminated_name && c.text[0] != '(') << c.text;
        EXPECT_EQ(l.name, c.name) << c.text;
        EXPECT_EQ(l.path, c.path) << c.text;
        EXPECT_EQ(l.sign, c.sign) << c.text;
        EXPECT_EQ(l.asterisk, c.asterisk) << c.text;
        EXPECT_EQ(l.num1, c.num1) << c.text;
        EXPECT_EQ(l.num2, c.num2) << c.text;
        EXPECT_EQ(l.status, c.status) << c.text;
        // A quoted line without a complaint must not be skipped, not even "" with its empty name.
        // The unterminated one is empty, but its status is not line_ok.
        EXPECT_FALSE(l.empty && c.status == line_ok) << c.text;
    }
    // The rest of an unterminated line is not parsed, so this is the one message even though "OPEN
    // 1 2" follows the quote.
    EXPECT_EQ(parse("\"OPEN 1 2").printed,
              "Error: Unterminated quoted name in line #12 of sub\\mod.res\n");
}

// The texts keep what the values lose: "12x" reads as 12, and "+" as 0 like a number that is
// absent.
TEST(parse_control_line, keeps_the_number_words_as_written) {
    struct {
        const char* text;
        // Empty when the word is absent. In "WALL1(X)64" the 64 joins the name once the path is
        // cut out, so there is no number word.
        const char* num1_text;
        // In the row with "= 9 10" the words behind the '=' belong to the sign, so +8 is the last
        // number.
        const char* num2_text;
    } cases[] = {
        {"WALL1", "", ""},
        {"WALL1 64", "64", ""},
        {"W 12x -5", "12x", "-5"},
        {"W + x7", "+", "x7"},
        {"W 99999999999 abc", "99999999999", "abc"},
        {"NAME 1 2 3", "1", "2"},
        {"WALL1 (X.BMP) 007 +8 = 9 10", "007", "+8"},
        {"WALL1(X)64", "", ""},
    };
    for (auto c : cases) {
        control_line l = parse(c.text).line;
        EXPECT_EQ(l.num1_text, c.num1_text) << c.text;
        EXPECT_EQ(l.num2_text, c.num2_text) << c.text;
    }
}

// Four numbers need both the '*' and the texture header; with one of them lacking, a third number
// is already extra. "*W13_1 1 2 3 4 5" splits into six words where five are allowed: the status is
// line_extra_data, and the first four numbers are kept.
TEST(parse_control_line, a_patch_line_under_a_texture_holds_four_numbers) {
    struct {
        const char* text;
        bool placement;  // under a texture header
        // Words as written, with "" for one that is absent or beyond the line's limit.
        const char *num1, *num2, *num3, *num4;
        // The values of the third and fourth words; "x4" has no leading digits and reads 0.
        int32_t stepdir, colormap;
        int status;
    } cases[] = {
        {"*W13_1 0 0 0 0", true, "0", "0", "0", "0", 0, 0, line_ok},
        {"*W13_1 1 2 -3", true, "1", "2", "-3", "", -3, 0, line_ok},
        {"*W13_1 1 2 3 x4", true, "1", "2", "3", "x4", 3, 0, line_ok},
        {"*W13_1 (A.BMP) 1 2 3 4 = S", true, "1", "2", "3", "4", 3, 4, line_ok},
        {"*W13_1 1 2 3 4 5", true, "1", "2", "3", "4", 3, 4, line_extra_data},
        {"W13_1 1 2 3", true, "1", "2", "", "", 0, 0, line_extra_data},  // a texture line
        {"*W13_1 1 2 3", false, "1", "2", "", "", 0, 0, line_extra_data},
        {"*TOOLONGNAME 1 2 3 4", true, "1", "2", "3", "4", 3, 4, line_name_too_long},
    };
    for (auto c : cases) {
        // Line number 12 and verbose false are the defaults, spelled out to reach the last
        // argument.
        control_line l = parse(c.text, 12, false, c.placement).line;
        EXPECT_EQ(l.num1_text, c.num1) << c.text;
        EXPECT_EQ(l.num2_text, c.num2) << c.text;
        EXPECT_EQ(l.num3_text, c.num3) << c.text;
        EXPECT_EQ(l.num4_text, c.num4) << c.text;
        EXPECT_EQ(l.num3, c.stepdir) << c.text;
        EXPECT_EQ(l.num4, c.colormap) << c.text;
        EXPECT_EQ(l.status, c.status) << c.text;
    }
}

// The sign is trimmed before it is measured: 4095 characters with "xyz" and two blanks make 4098,
// cut to 4095. The path is measured first: a blank and 255 characters make 256, the cut keeps the
// blank and 254 of them, and trimming leaves 254, which is what path255.substr(1) stands for. A
// section name of 300 characters is kept whole.
TEST(parse_control_line, long_texts_are_cut_at_their_limits) {
    std::string sign4095(4095, 's'), path255(255, 'p');
    std::string section(300, 'T');
    struct {
        std::string text;
        std::string path, sign, name;
        int status;
    } cases[] = {
        {"S = " + sign4095, "", sign4095, "S", line_ok},
        {"S = " + sign4095 + "xyz  ", "", sign4095, "S", line_sign_overflow},
        {"P (" + path255 + ")", path255, "", "P", line_ok},
        {"P (" + path255 + "qq)", path255, "", "P", line_path_overflow},
        {"P ( " + path255 + ")", path255.substr(1), "", "P", line_path_overflow},
        {"[ " + section + " ]", "", "", "[" + section + "]", line_ok},
    };
    for (const auto& c : cases) {
        control_line l = parse(c.text).line;
        // The size goes first and the input is named by its length, so a failure can be read
        // without going through thousands of characters.
        EXPECT_EQ(l.path.size(), c.path.size()) << c.text.size();
        EXPECT_EQ(l.path, c.path);
        EXPECT_EQ(l.sign.size(), c.sign.size()) << c.text.size();
        EXPECT_EQ(l.sign, c.sign);
        EXPECT_EQ(l.name, c.name);
        EXPECT_EQ(l.status, c.status) << c.text.size();
    }
}

// Messages come in the order the parts are taken off the line: sign, path, then name. The row with
// all three too long prints three and ends with the name's status, 5, the highest of 1, 3 and 5. A
// path of 256 characters alone gives one message, since nothing is left of the line to complain
// about.
TEST(parse_control_line, prints_each_message_with_the_line_number_and_file) {
    struct {
        std::string text;
        const char* printed;
        int status;
    } cases[] = {
        {"WALL1 64 64 (X) = EXIT", "", line_ok},
        {"* ; comment", "", line_ok},
        {"(X.BMP)", "", line_ok},
        {"S = " + std::string(4096, 'a'),
         "Warning: Sign overflow in line #12 of sub\\mod.res, truncating\n", line_sign_overflow},
        {"NAME 1 2 3", "Warning: extra data following resource info in line #12 of sub\\mod.res\n",
         line_extra_data},
        {"N (" + std::string(256, 'x') + ")",
         "Error: Pathname overflow in line #12 of sub\\mod.res\n", line_path_overflow},
        {"NAME (a", "Error: Unbalanced parentheses in line #12 of sub\\mod.res\n",
         line_unbalanced_parentheses},
        {"NINECHARS 1 2 3", "Error: Resource name longer than 8 in line #12 of sub\\mod.res\n",
         line_name_too_long},
        {"(X.BMP) ", "Error: Missing resource information in line #12 of sub\\mod.res\n",
         line_missing_resource},
        {"1WALL", "Error: Missing resource name in line #12 of sub\\mod.res\n", line_missing_name},
        {"[FOO",
         "Error: Unterminated section name in line #12 of sub\\mod.res\n"
         "Error: Missing resource name in line #12 of sub\\mod.res\n",
         line_unterminated_section},
        {"TOOLONGNAME (" + std::string(300, 'p') + ") = " + std::string(4100, 's'),
         "Warning: Sign overflow in line #12 of sub\\mod.res, truncating\n"
         "Error: Pathname overflow in line #12 of sub\\mod.res\n"
         "Error: Resource name longer than 8 in line #12 of sub\\mod.res\n",
         line_name_too_long},
        {"(" + std::string(256, 'p') + ")",
         "Error: Pathname overflow in line #12 of sub\\mod.res\n", line_path_overflow},
    };
    for (const auto& c : cases) {
        parsed p = parse(c.text, 12);
        // Compares the whole output, so a message too many fails as well as one too few. The input
        // is cut to 40 characters because some rows hold thousands.
        EXPECT_EQ(p.printed, c.printed) << c.text.substr(0, 40);
        EXPECT_EQ(p.line.status, c.status) << c.text.substr(0, 40);
    }
}

// The debug line comes last, behind the line's messages, and shows the fields as parsed: "NAME -1
// 2 3" gives -1 and 2 without the extra word. Empty texts keep their separating blanks, which is
// why four stand between the line number and the first 0 of a blank line. A section header returns
// early from the parser and must still print its own.
TEST(parse_control_line, verbose_prints_a_debug_line_for_every_line) {
    struct {
        const char* text;
        int line_number;
        const char* printed;
    } cases[] = {
        {"", 1, "Debug: 1    0 0 0\n"},
        {"; comment", 2, "Debug: 2    0 0 0\n"},
        {"*", 3, "Debug: 3    1 0 0\n"},
        {"[ TEXTURES ] x", 4, "Debug: 4 [TEXTURES]   0 0 0\n"},
        {"*DOORP1 0 8 (ART\\DOOR.BMP) = HI", 5, "Debug: 5 DOORP1 ART\\DOOR.BMP HI 1 0 8\n"},
        {"NAME -1 2 3", 6,
         "Warning: extra data following resource info in line #6 of sub\\mod.res\n"
         "Debug: 6 NAME   0 -1 2\n"},
        {"[FOO", 70000,
         "Error: Unterminated section name in line #70000 of sub\\mod.res\n"
         "Error: Missing resource name in line #70000 of sub\\mod.res\n"
         "Debug: 70000 [FOO   0 0 0\n"},
    };
    for (auto c : cases) EXPECT_EQ(parse(c.text, c.line_number, true).printed, c.printed) << c.text;
}

}  // namespace
}  // namespace tav
