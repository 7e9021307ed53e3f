// The texture lumps PNAMES and TEXTURE1-TEXTURE3 and their in-memory model.
#pragma once

#include <vector>

namespace tav {

// A file's texture set.
struct wad_tex {};

void init_wad_tex(wad_tex& t);

// The bytes of the set's TEXTURE1 lump (from its TEXTURE1 list), or nothing
// when that list is empty.
std::vector<unsigned char> texture1_lump(const wad_tex& t);
// The bytes of the set's PNAMES lump, or nothing when it holds no names.
std::vector<unsigned char> pnames_lump(const wad_tex& t);

// The number of texture definitions in all three lists, and of patch names.
long definition_count(const wad_tex& t);
long pname_count(const wad_tex& t);

}  // namespace tav
