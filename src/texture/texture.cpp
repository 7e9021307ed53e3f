#include "texture/texture.h"

namespace tav {

void init_wad_tex(wad_tex& t) { t = wad_tex{}; }

std::vector<unsigned char> texture1_lump(const wad_tex&) { return {}; }
std::vector<unsigned char> pnames_lump(const wad_tex&) { return {}; }
long definition_count(const wad_tex&) { return 0; }
long pname_count(const wad_tex&) { return 0; }

}  // namespace tav
