// True colours to the game's palette: the index of the nearest colour of
// game_palette by squared RGB distance, ties to the lower index.  Index 247,
// the transparent cyan, is chosen only for pure cyan itself.
#pragma once

#include <cstdint>

namespace tav {

unsigned char nearest_palette_index(uint8_t r, uint8_t g, uint8_t b);

// The same by trying every palette entry: the definition the fast lookup
// must agree with.
unsigned char nearest_palette_index_by_search(uint8_t r, uint8_t g, uint8_t b);

}  // namespace tav
