/*
 * Checks leading_number against fixed values, against atoi, and on leading blanks, where the two
 * differ.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tav {
namespace {

// The limits are not symmetric: 2147483648 is held to INT32_MAX, yet with a minus it is exactly
// INT32_MIN, so the digits may reach one above the maximum before the sign is applied.
TEST(leading_number, reads_a_sign_and_digits_up_to_the_first_other_character) {
    struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-17", -17},
        {"+8", 8},
        {"12abc", 12},
        {"7 8", 7},
        {"", 0},
        {"-", 0},
        {"x12", 0},
        {"+-3", 0},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MAX},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999", INT32_MAX},
        {"-99999999999999999999999", INT32_MIN},
    };
    for (auto c : cases) EXPECT_EQ(leading_number(c.text), c.value) << '"' << c.text << '"';
}

TEST(leading_number, agrees_with_atoi_where_atoi_is_defined_and_no_blank_leads) {
    for (const char* text : {"123", "-45x", "+6", "0012", "9 9", "abc", "", "-0", "65535"})
        EXPECT_EQ(leading_number(text), std::atoi(text)) << '"' << text << '"';
}

// A blank counts as the first other character, so no digit is read; atoi would give 5.
TEST(leading_number, does_not_skip_leading_white_space) {
    for (const char* text : {" 5", "\t5", "\v5", "\n5"}) EXPECT_EQ(leading_number(text), 0) << text;
}

}  // namespace
}  // namespace tav
