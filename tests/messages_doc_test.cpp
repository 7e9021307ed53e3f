// The README's table of messages against the program's sources: every
// warning, error and fatal message that the compiler, the picture code and
// the texture code can print has a row there, and every row is a message
// that some part of the program prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/wad_builder.h"

namespace {

namespace fs = std::filesystem;

const fs::path source_dir = TAV_SOURCE_DIR;

// The string literals of a C++ source, adjacent ones joined as the compiler
// joins them, escapes resolved; comments and character literals skipped.
std::vector<std::string> string_literals(const std::string& code) {
    std::vector<std::string> found;
    bool joinable = false;  // only blanks since the last literal ended
    for (std::size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
            i = code.find('\n', i);
            if (i == std::string::npos) break;
            continue;
        }
        if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
            i = code.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
            continue;
        }
        if (c == '\'') {
            for (++i; i < code.size() && code[i] != '\''; ++i)
                if (code[i] == '\\') ++i;
            joinable = false;
            continue;
        }
        if (c != '"') {
            if (c != ' ' && c != '\n' && c != '\t') joinable = false;
            continue;
        }
        std::string text;
        for (++i; i < code.size() && code[i] != '"'; ++i) {
            if (code[i] != '\\' || i + 1 >= code.size()) {
                text += code[i];
                continue;
            }
            char e = code[++i];
            text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
        if (joinable)
            found.back() += text;
        else
            found.push_back(text);
        joinable = true;
    }
    return found;
}

bool is_problem_message(const std::string& text) {
    for (const char* start : {"Warning", "Error", "Fatal", "Cannot"})
        if (text.starts_with(start)) return true;
    return false;
}

// The problem messages of the sources below `dir`, without their newlines.
std::vector<std::string> messages_below(const fs::path& dir) {
    std::vector<std::string> messages;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".cpp" || name.ends_with("_test.cpp")) continue;
        for (std::string text : string_literals(wadtest::read_file(e.path()))) {
            if (!is_problem_message(text)) continue;
            while (!text.empty() && text.back() == '\n') text.pop_back();
            messages.push_back(text);
        }
    }
    return messages;
}

// A printf format as a pattern in which each conversion stands for any text,
// as the table writes NAME, FILE or N in its place.
std::regex format_pattern(const std::string& format) {
    static const std::regex conversion(R"(%[-+ #0]*(\*|[0-9]+)?(\.(\*|[0-9]+))?[hlzjtL]*[a-zA-Z])");
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string pattern;
    std::sregex_iterator at(format.begin(), format.end(), conversion), end;
    std::size_t done = 0;
    for (; at != end; ++at) {
        std::string plain = format.substr(done, static_cast<std::size_t>(at->position()) - done);
        pattern += std::regex_replace(plain, special, R"(\$&)") + ".+";
        done = static_cast<std::size_t>(at->position() + at->length());
    }
    pattern += std::regex_replace(format.substr(done), special, R"(\$&)");
    return std::regex(pattern);
}

// The first cells of the Messages table of the README's resource-compiler
// chapter, without their backquotes.
std::vector<std::string> readme_messages() {
    const std::string readme = wadtest::read_file(source_dir / "README.md");
    std::size_t at = readme.find("\n### Messages\n");
    if (at == std::string::npos) return {};
    std::size_t end = readme.find("\n#", at + 1);
    std::vector<std::string> rows;
    static const std::regex row(R"(\n\| `([^`]+)` \|)");
    std::string section = readme.substr(at, end - at);
    for (std::sregex_iterator m(section.begin(), section.end(), row), stop; m != stop; ++m)
        rows.push_back((*m)[1]);
    return rows;
}

bool any_matches(const std::vector<std::string>& texts, const std::regex& pattern) {
    for (const std::string& t : texts)
        if (std::regex_match(t, pattern)) return true;
    return false;
}

TEST(messages_doc, string_literals_are_read_as_the_compiler_joins_them) {
    auto found = string_literals(
        "f(\"Warning: a \" \"b\\n\", x); // \"Fatal: in a comment\"\n"
        "char q = '\"'; /* \"Error: in a block\" */ g(\"Error: \\\"q\\\"\");\n"
        "h(\"one\", \"two\");");
    EXPECT_EQ(found, (std::vector<std::string>{"Warning: a b\n", "Error: \"q\"", "one", "two"}));
}

TEST(messages_doc, a_format_matches_the_row_that_names_its_values) {
    struct {
        const char* format;
        const char* row;
        bool matches;
    } cases[] = {
        {"Warning: %.*s is not a usable BMP: %s", "Warning: FILE is not a usable BMP: REASON",
         true},
        {"Error: Pathname overflow in line #%d", "Error: Pathname overflow in line #N", true},
        {"Fatal - texture %s has %zu patches (%d)", "Fatal - texture T has N patches (M)", true},
        {"Error: Pathname overflow in line #%d", "Error: Pathname overflow in line N", false},
        {"Warning: %s not made", "Warning: FILE not made, skipped", false},
        {"Fatal - %s not defined", "Fatal: NAME not defined", false},
    };
    for (auto c : cases)
        EXPECT_EQ(std::regex_match(c.row, format_pattern(c.format)), c.matches) << c.format;
}

TEST(messages_doc, every_message_of_the_compiler_pictures_and_textures_has_a_row) {
    const auto rows = readme_messages();
    ASSERT_FALSE(rows.empty()) << "no Messages table in README.md";
    for (const char* dir : {"src/compiler", "src/picture", "src/texture"}) {
        auto messages = messages_below(source_dir / dir);
        EXPECT_FALSE(messages.empty()) << dir;
        for (const std::string& m : messages)
            EXPECT_TRUE(any_matches(rows, format_pattern(m)))
                << "README.md's Messages table has no row for \"" << m << "\" of " << dir;
    }
}

TEST(messages_doc, every_row_is_a_message_the_program_prints) {
    const auto sources = messages_below(source_dir / "src");
    for (const std::string& row : readme_messages()) {
        bool printed = false;
        for (const std::string& m : sources)
            printed = printed || std::regex_match(row, format_pattern(m));
        EXPECT_TRUE(printed) << "no part of the program prints \"" << row << "\"";
    }
}

}  // namespace
