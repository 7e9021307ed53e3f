/*
 * Builds the output's texture set in run.owt from both inputs' PNAMES and texture lumps.
 * merge_pnames must run before merge_textures, which takes the index table xidx it fills.
 */
#include "merge/merge.h"
#include "run/run_state.h"
#include "texture/texture_merge.h"

namespace tav {

void prepare_output_textures(run_state& run) {
    for (wad_input* in : {&run.base_wad, &run.patch_wad}) {
        init_wad_tex(in->tex);
        // An input without a file keeps the empty set made just above.
        if (!in->file) continue;
        read_pnames(in->dir, in->file.get(), in->tex, in->name);
        read_textures(in->dir, in->file.get(), in->tex, in->name);
    }
    init_wad_tex(run.owt);
    std::vector<int32_t> xidx;
    const options& o = run.opts;
    merge_pnames(run.owt, xidx, run.base_wad.tex, run.patch_wad.tex, run.patch_wad.dir,
                 o.sel_textures);
    merge_textures(run.owt, run.base_wad.tex, run.patch_wad.tex, xidx, o.sel_textures, o.new_only);
}

}  // namespace tav
