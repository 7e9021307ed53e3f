#include "texture/texture.h"

namespace tav {

void init_wad_tex(wad_tex& t) { t = wad_tex{}; }

}  // namespace tav
