// The merge engine: writes the output WAD from the base and the patch file.
#pragma once

namespace tav {

struct run_state;

// Writes the complete output file: header, lumps, directory.
void merge_wads(run_state& run);

}  // namespace tav
