// The built-in colour tables shared by the BMP writer and the sign renderer.
#pragma once

namespace tav {

// Palette 0 of the game's PLAYPAL as (red, green, blue); index 247, the
// transparent index of pixel blocks, is the palette's one pure cyan.
extern const unsigned char game_palette[256][3];

// The game's COLORMAP: 34 maps of 256 palette indices.  Map 4 x s darkens to
// shade s (0 to 7); map 33 maps everything to black.
extern const unsigned char light_maps[34][256];

}  // namespace tav
