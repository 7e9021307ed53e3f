/*
 * Decides whether a name has the form of a sprite lump and prints a warning when it doesn't; the
 * warning doesn't stop the run.
 */
#include "wad/sprite_name.h"

#include "common/progress.h"

namespace tav {

namespace {

constexpr std::size_t sprite_prefix = 4;

bool is_frame(char letter, char rotation) {
    return letter >= 'A' && letter <= ']' && rotation >= '0' && rotation <= '8';
}

}  // namespace

bool is_sprite_name(std::string_view name) {
    if (name.size() != sprite_prefix + 2 && name.size() != sprite_prefix + 4) return false;
    // Checks pairs: A2 and then A8 for TROOA2A8. The first four characters are not examined.
    for (std::size_t at = sprite_prefix; at < name.size(); at += 2)
        if (!is_frame(name[at], name[at + 1])) return false;
    return true;
}

void warn_unless_sprite_name(std::string_view name) {
    if (is_sprite_name(name)) return;
    print_message(
        "Warning: %.*s is not a sprite name "
        "(four characters, a frame letter A to ], a rotation 0 to 8); engines refuse it\n",
        static_cast<int>(name.size()), name.data());
}

}  // namespace tav
