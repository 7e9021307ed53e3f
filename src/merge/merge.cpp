#include "merge/merge.h"
#include "merge/passes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/prefetch.h"
#include "common/progress.h"
#include "run/run_state.h"
#include "texture/texture.h"

namespace tav {

namespace {

void merge_texture_lumps(run_state& run) {
    std::vector<unsigned char> texture1 = texture1_lump(run.owt);
    if (!texture1.empty()) {
        run.out_wad.write_lump("TEXTURE1", texture1);
        if (run.opts.sel_textures)
            print_message("Merged %ld + %ld ->%ld TEXTURE1s                     \n",
                          definition_count(run.base_wad.tex), definition_count(run.patch_wad.tex),
                          definition_count(run.owt));
    }
    std::vector<unsigned char> pnames = pnames_lump(run.owt);
    if (!pnames.empty()) {
        run.out_wad.write_lump("PNAMES", pnames);
        if (run.opts.sel_textures)
            print_message("Merged %ld + %ld -> %ld PNAMES                      \n",
                          pname_count(run.base_wad.tex), pname_count(run.patch_wad.tex),
                          pname_count(run.owt));
    }
}

}  // namespace

void copy_lump(run_state& run, wad_input& in, int32_t index, std::string_view out_name) {
    const dir_entry& e = in.dir.entries.at(static_cast<std::size_t>(index));
    if (is_marker(entry_name(e)))
        return;  // markers reach the output only through the namespace pass
    run.out_wad.copy_lump(in, index, out_name);
}

void prefetch_lump(const wad_input& in, int32_t index) {
    // Past these bytes the processor's own prefetching follows the copy.
    constexpr int32_t ahead = 1024;
    const unsigned char* mapped = in.map ? in.map->data() : nullptr;
    if (!mapped || index < 0 || index >= in.dir.count()) return;
    const dir_entry& e = in.dir.entries[static_cast<std::size_t>(index)];
    if (e.offset < 0 || e.length <= 0 || int64_t{e.offset} + e.length > in.file_size) return;
    const unsigned char* data = mapped + e.offset;
    for (int32_t at = 0; at < std::min(e.length, ahead); at += cache_line) prefetch(data + at);
}

void merge_lump(run_state& run, std::string_view name, bool class_selected) {
    wad_input* first = &run.base_wad;
    wad_input* second = nullptr;
    if (class_selected) {
        first = run.opts.new_only ? &run.base_wad : &run.patch_wad;
        second = run.opts.new_only ? &run.patch_wad : &run.base_wad;
    }
    for (wad_input* in : {first, second}) {
        if (!in) continue;
        int32_t found = dir_find(name, in->dir);
        if (found >= 0) {
            copy_lump(run, *in, found);
            return;
        }
    }
}

void merge_catalogue_group(run_state& run, catalogue_group group) {
    struct pass_texts {
        bool options::*selected;
        const char* progress;
        const char* summary;
        const char* blank;
    };
    auto texts = [](catalogue_group g) -> pass_texts {
        switch (g) {
            case catalogue_group::lumps:
                return {&options::sel_lumps, "Merged %-1d LUMPS: %8s        \r",
                        "Merged %d LUMPS  %8s         \n", "        "};
            case catalogue_group::midi:
                return {&options::sel_lumps, "Merged %-1d MIDI LUMPS: %8s     \r",
                        "Merged %d MIDI LUMPS  %8s     \n", "         "};
            case catalogue_group::sounds1:
            case catalogue_group::sounds2:
                return {&options::sel_effects, "Merged %-3d SOUNDS: %8s          \r",
                        "Merged %d SOUNDS  %8s         \n", "         "};
            case catalogue_group::musics:
                return {&options::sel_musics, "Merged %-2d MUSICS: %8s          \r",
                        "Merged %d MUSICS  %8s        \n", "         "};
            case catalogue_group::graphics:
                break;
        }
        return {&options::sel_graphics, "Merged %-3d GRAPHICS: %8s         \r",
                "Merged %d GRAPHICS  %8s        \n", "         "};
    };
    pass_texts t = texts(group);
    int32_t origin = run.out_wad.count();
    for (const char* name : lump_catalogue(group)) {
        merge_lump(run, name, run.opts.*t.selected);
        if (int32_t grown = run.out_wad.count() - origin) print_progress(t.progress, grown, name);
    }
    if (int32_t grown = run.out_wad.count() - origin) print_message(t.summary, grown, t.blank);
}

void merge_wads(run_state& run) {
    merge_catalogue_group(run, catalogue_group::lumps);
    merge_levels(run);
    merge_texture_lumps(run);
    merge_catalogue_group(run, catalogue_group::midi);
    merge_catalogue_group(run, catalogue_group::sounds1);
    merge_catalogue_group(run, catalogue_group::musics);
    merge_catalogue_group(run, catalogue_group::sounds2);
    merge_catalogue_group(run, catalogue_group::graphics);
    merge_other_lumps(run);
    merge_namespace(run, namespace_kind::sprites);
    merge_namespace(run, namespace_kind::patches);
    merge_namespace(run, namespace_kind::flats);

    run.out_wad.finish(run.opts.write_iwad);
    report_unclassed_lumps(run);
}

}  // namespace tav
