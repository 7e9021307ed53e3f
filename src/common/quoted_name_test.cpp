/*
 * Checks the writer against fixed texts, the reader against what the writer gives, and the reader
 * alone on incomplete escapes and missing quotes.
 */
#include "common/quoted_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tav {
namespace {

TEST(quote_name, escapes_quotes_backslashes_and_bytes_outside_printable_ascii) {
    struct {
        std::string name;
        const char* quoted;
    } cases[] = {
        {"_DEUTEX_", "\"_DEUTEX_\""},
        {"A B;(=)*", "\"A B;(=)*\""},
        {"A\"B", "\"A\\\"B\""},
        {"VILE\\1", "\"VILE\\\\1\""},
        {"\x01\x7F\xE9Z", "\"\\x01\\x7F\\xE9Z\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quote_name(c.name), c.quoted) << c.quoted;
}

TEST(read_quoted_name, gives_back_every_name_quote_name_writes) {
    for (int b = 1; b < 256; ++b) {
        // Each byte value but 0 stands inside a name that ends in a backslash and an x, so text
        // that looks like an escape must come back unchanged too.
        std::string name = "A" + std::string(1, static_cast<char>(b)) + "\\x";
        std::string line = quote_name(name) + " 1 2 (FILE)";
        std::optional<quoted_name> q = read_quoted_name(line);
        ASSERT_TRUE(q.has_value()) << b;
        EXPECT_EQ(q->name, name) << b;
        EXPECT_EQ(line.substr(q->length), " 1 2 (FILE)") << b;
    }
}

// In the \x4 case the closing quote stands where the second digit would; it must still end the
// name rather than be taken into an escape.
TEST(read_quoted_name, takes_a_backslash_before_another_character_as_itself) {
    struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"\"A\\1\"", "A\\1"},       // no escape
        {"\"\\x4\"", "\\x4"},       // one hex digit only
        {"\"\\x4g\"", "\\x4g"},     // no hex digit
        {"\"\\x4a\"", "J"},         // either case of hex digit
        {"\"A;B\" ; note", "A;B"},  // the quotes hold a semicolon
    };
    for (const auto& c : cases) {
        std::optional<quoted_name> q = read_quoted_name(c.text);
        ASSERT_TRUE(q.has_value()) << c.text;
        EXPECT_EQ(q->name, c.name) << c.text;
    }
}

// The last quote of the third text is escaped. In the fourth, three backslashes read as one
// escaped backslash and then an escaped quote, so neither text is closed.
TEST(read_quoted_name, finds_no_name_without_the_closing_quote) {
    for (const char* text : {"\"", "\"ABC", "\"ABC\\\"", "\"AB\\\\\\\""})
        EXPECT_FALSE(read_quoted_name(text).has_value()) << text;
}

}  // namespace
}  // namespace tav
