// The texture lumps PNAMES and TEXTURE1-TEXTURE3 and their in-memory model.
#pragma once

namespace tav {

// A file's texture set.
struct wad_tex {};

void init_wad_tex(wad_tex& t);

}  // namespace tav
