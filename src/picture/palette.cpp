#include "picture/palette.h"

namespace tav {

#include "game_palette.inc"
#include "light_maps.inc"

}  // namespace tav
