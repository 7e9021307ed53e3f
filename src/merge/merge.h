// The merge engine: writes the output WAD from the base and the patch file,
// class pass by class pass, each lump's data back to back after the header and
// the directory last.
#pragma once

namespace tav {

struct run_state;

// Reads the base's and the patch's texture lumps and merges them into the
// output set `owt`, in the order the merge gives, so that every animation
// range of either file stays whole.
void prepare_output_textures(run_state& run);

// Writes the complete output file: header, lumps, directory.
void merge_wads(run_state& run);

}  // namespace tav
