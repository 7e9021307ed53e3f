/*
 * Checks which names pass as sprite names, and that the warning appears, word for word, only for
 * those that don't.
 */
#include "wad/sprite_name.h"

#include <gtest/gtest.h>

#include <string>

#include "common/progress.h"

namespace tav {
namespace {

// Several failing names sit just outside a limit: @ and ^ on either side of the letters A to ], /
// and 9 on either side of the digits 0 to 8. MEDIAO ends in the letter O where MEDIA0 has a zero.
// TRO A1 passes because the first four characters may be anything.
TEST(is_sprite_name, a_frame_letter_a_to_bracket_and_a_rotation_0_to_8) {
    struct {
        const char* name;
        bool sprite;
    } cases[] = {
        {"MEDIA0", true},    {"TROOA1", true},     {"TROOH8", true},   {"TROO]0", true},
        {"TROO[1", true},    {"TROO\\2", true},    {"VILE[1", true},   {"TROOA2A8", true},
        {"SARGB4E6", true},  {"MEDIAO", false},    {"TROO^0", false},  {"TROO@0", false},
        {"TROOA9", false},   {"TROOA/", false},    {"trooa0", false},  {"TROOa1", false},
        {"TROO", false},     {"TROOA", false},     {"TROOA1B", false}, {"TROOA1B9", false},
        {"TROOA1b2", false}, {"TROOA1 2", false},  {"TRO A1", true},   {"", false},
        {"TROOA10", false},  {"TROOA1B2C", false},
    };
    for (auto c : cases) EXPECT_EQ(is_sprite_name(c.name), c.sprite) << c.name;
}

TEST(warn_unless_sprite_name, warns_only_for_a_name_engines_refuse) {
    struct {
        const char* name;
        const char* warning;
    } cases[] = {
        {"MEDIA0", ""},
        {"MEDIAO",
         "Warning: MEDIAO is not a sprite name (four characters, a frame letter A to ], a "
         "rotation 0 to 8); engines refuse it\n"},
        {"TROOA1B",
         "Warning: TROOA1B is not a sprite name (four characters, a frame letter A to ], a "
         "rotation 0 to 8); engines refuse it\n"},
    };
    for (auto c : cases) {
        // A new capture for each case, so its text holds the output for this name alone; a good
        // name must leave it empty.
        message_capture captured;
        warn_unless_sprite_name(c.name);
        EXPECT_EQ(captured.text, c.warning) << c.name;
    }
}

}  // namespace
}  // namespace tav
