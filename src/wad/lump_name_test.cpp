/*
 * Checks the respelling of marker names by itself, through one table of names and the two options.
 */
#include "wad/lump_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tav {
namespace {

// Only a doubled P, F or S directly before _START or _END is shortened, so FF1_END, XX_END and
// FF_ENDX stay as they are. With both options set, the last two rows, each name changes once and
// the two spellings trade places.
TEST(fix_marker_name, applies_the_marker_spelling_options) {
    struct {
        const char* in;
        bool short_markers, long_markers;
        const char* out;
    } cases[] = {
        {"FF_START", true, false, "F_START"},  {"FF_END", true, false, "F_END"},
        {"SS_START", true, false, "S_START"},  {"PP_END", true, false, "P_END"},
        {"F1_START", true, false, "F1_START"}, {"FF1_END", true, false, "FF1_END"},
        {"FF_ENDX", true, false, "FF_ENDX"},   {"XX_END", true, false, "XX_END"},
        {"F_START", false, true, "FF_START"},  {"S_END", false, true, "SS_END"},
        {"S2_START", false, true, "S2_START"}, {"MAP01", false, true, "MAP01"},
        {"FF_END", false, false, "FF_END"},    {"F_END", false, false, "F_END"},
        {"FF_END", true, true, "F_END"},       {"F_END", true, true, "FF_END"},
    };
    for (auto c : cases) {
        std::string name = c.in;
        fix_marker_name(name, {c.short_markers, c.long_markers});
        EXPECT_EQ(name, c.out) << c.in;
    }
}

}  // namespace
}  // namespace tav
