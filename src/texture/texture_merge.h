// Merging the texture sets of the base and the patch into the output set.
#pragma once

namespace tav {

struct run_state;

// Reads the base's and the patch's texture lumps and merges them into the
// output set `owt`, sorted.
void prepare_output_textures(run_state& run);

}  // namespace tav
