#include "picture/palette.h"

namespace tav {

#include "game_palette.inc"  // IWYU pragma: keep
#include "light_maps.inc"    // IWYU pragma: keep

}  // namespace tav
