// Merging the texture sets of the base and the patch into the output set.
//
// The output's PNAMES begins with the base's names, so base definitions keep
// their patch indices; patch definitions are translated through xidx, which
// gives for each name of the patch's PNAMES its index in the output's.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "texture/texture.h"
#include "wad/wdir.h"

namespace tav {

// Fills owt.pnames with the base's names and, when textures are selected, the
// patch's names that the base lacks; fills xidx.  A patch name that has no
// place in the output (not in the base, and with textures selected no lump of
// the patch file either) ends the run when textures are selected.
void merge_pnames(wad_tex& owt, std::vector<int32_t>& xidx, const wad_tex& base,
                  const wad_tex& patch, const wad_dir& patch_dir, bool sel_textures);

// Fills owt.t1: a made-up AASHITTY when textures are selected, the base's
// definitions of all three lists (each replaced by the patch's definition of
// that name when textures are selected without new_only), then with textures
// selected the patch's definitions whose names the base lacks, each name once.
void merge_textures(wad_tex& owt, const wad_tex& base, const wad_tex& patch,
                    std::span<const int32_t> xidx, bool sel_textures, bool new_only);

}  // namespace tav
