/*
 * Checks the usage text for both shells on whatever host runs the test, since usage_text takes the
 * shell and the manual's directory as arguments.
 */
#include "driver/help.h"

#include <gtest/gtest.h>

#include <string>

namespace tav {
namespace {

TEST(usage_text, names_the_variable_and_the_manual_as_the_host_writes_them) {
    struct {
        shell_syntax shell;
        const char* doc_dir;
        const char* environment_line;
        const char* manual_line;
    } cases[] = {
        {shell_syntax::posix, "/usr/share/doc/tav",
         "\n General options, use export TAV=\"options\" to set defaults:\n",
         "\nSee /usr/share/doc/tav/TAV.TXT for details.\n"},
        {shell_syntax::windows, "C:\\Program Files\\TAV\\share\\doc\\tav",
         "\n General options, use set TAV=options to set defaults:\n",
         "\nSee C:\\Program Files\\TAV\\share\\doc\\tav\\TAV.TXT for details.\n"},
    };
    // Holds the first row's text without its two host lines; the later row must leave the same
    // remainder.
    std::string rest_of_first;
    for (auto c : cases) {
        std::string text = usage_text(c.shell, c.doc_dir);
        std::size_t at = text.find(c.environment_line);
        // Stops the test on a miss, because erasing at npos below would throw.
        ASSERT_NE(at, std::string::npos) << text;
        ASSERT_TRUE(text.ends_with(c.manual_line)) << text;
        // Every other line is the same on both hosts.
        std::string rest = text.substr(0, text.size() - std::string(c.manual_line).size());
        // The manual line was cut from the end first, so the position found in the full text still
        // holds.
        rest.erase(at, std::string(c.environment_line).size());
        if (rest_of_first.empty())
            rest_of_first = rest;
        else
            EXPECT_EQ(rest, rest_of_first);
    }
    EXPECT_TRUE(rest_of_first.starts_with(std::string("\n") + banner())) << rest_of_first;
}

}  // namespace
}  // namespace tav
