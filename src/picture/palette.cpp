/*
 * Compares a colour table with the game's entry by entry, skipping transparent_index, and stops at
 * the first difference.
 */
#include "picture/palette.h"

#include "picture/picture.h"

namespace tav {

#include "game_palette.inc"  // IWYU pragma: keep
#include "light_maps.inc"    // IWYU pragma: keep

bool is_game_palette(std::span<const rgb_colour> colours) {
    // game_palette has 256 entries, so a longer table would index past its end.
    if (colours.empty() || colours.size() > 256) return false;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (i == transparent_index) continue;
        const rgb_colour& c = colours[i];
        if (c[0] != game_palette[i][0] || c[1] != game_palette[i][1] || c[2] != game_palette[i][2])
            return false;
    }
    return true;
}

}  // namespace tav
