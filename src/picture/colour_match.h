// True colours to the game's palette: the index of the nearest colour of
// game_palette by squared RGB distance, ties to the lower index.  Index 247,
// the transparent cyan, is chosen only for pure cyan itself.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "picture/palette.h"

namespace tav {

unsigned char nearest_palette_index(uint8_t r, uint8_t g, uint8_t b);

// The same by trying every palette entry: the definition the fast lookup
// must agree with.
unsigned char nearest_palette_index_by_search(uint8_t r, uint8_t g, uint8_t b);

// The game's index for each pixel value of a paletted picture file with the
// colour table `colours`: the value itself when the table is the game's
// (is_game_palette) or the file has none; otherwise each entry's nearest
// colour, so that an entry of pure cyan becomes the transparent index, and
// black for the values past the end of a short table.
std::array<unsigned char, 256> game_indices_of(std::span<const rgb_colour> colours);

}  // namespace tav
