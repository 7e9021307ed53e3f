// The built-in colour tables shared by the BMP writer and the sign renderer.
#pragma once

#include <array>
#include <span>

namespace tav {

// Palette 0 of the game's PLAYPAL as (red, green, blue); index 247, the
// transparent index of pixel blocks, is the palette's one pure cyan.
extern const unsigned char game_palette[256][3];

// The game's COLORMAP: 34 maps of 256 palette indices.  Map 4 x s darkens to
// shade s (0 to 7); map 33 maps everything to black.
extern const unsigned char light_maps[34][256];

// One entry of a picture file's colour table, as (red, green, blue).
using rgb_colour = std::array<unsigned char, 3>;

// True when a picture file's colour table is the game palette, or the first
// colours of it when shorter: its pixel values are then the game's indices.
// The transparent index's entry may hold any colour, since the game's own
// PLAYPAL has black there where the files this program writes have cyan.  An
// empty table is not the game's.
bool is_game_palette(std::span<const rgb_colour> colours);

}  // namespace tav
