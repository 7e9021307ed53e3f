/*
 * Runs the passes of pass_order over the base and the patch and fills the output WAD. merge_pass
 * hands each pass to its handler: catalogue groups are settled name by name through merge_lump,
 * while levels, namespaces and the remaining lumps go to functions of their own. merge_lump picks
 * the input that supplies a name, and copy_lump adds the entry to the output, as it does for the
 * level and namespace code. The handlers share run_state, whose out_wad grows in pass order.
 */
#include "merge/merge.h"
#include "merge/passes.h"

#include <algorithm>
#include <cstdio>

#include "common/prefetch.h"
#include "common/progress.h"
#include "run/run_state.h"
#include "texture/texture.h"

namespace tav {

namespace {

// The write comes before the option test: with textures not selected the lumps still go out, and
// just the count messages are dropped.
void merge_texture_lumps(run_state& run) {
    texture_lumps_written written = write_texture_lumps(run.out_wad, run.owt);
    if (!run.opts.sel_textures) return;
    if (written.texture1)
        print_message("Merged %ld + %ld ->%ld TEXTURE1s                     \n",
                      definition_count(run.base_wad.tex), definition_count(run.patch_wad.tex),
                      definition_count(run.owt));
    if (written.pnames)
        print_message("Merged %ld + %ld -> %ld PNAMES                      \n",
                      pname_count(run.base_wad.tex), pname_count(run.patch_wad.tex),
                      pname_count(run.owt));
}

// The first two tests return at once, so a pass that stands for a catalogue group or a namespace
// never reaches the comparisons below.
void merge_pass(run_state& run, wad_pass pass) {
    if (std::optional<catalogue_group> group = walked_group(pass))
        return merge_catalogue_group(run, *group);
    if (std::optional<namespace_kind> kind = written_namespace(pass))
        return merge_namespace(run, *kind);
    if (pass == wad_pass::levels) merge_levels(run);
    if (pass == wad_pass::texture_lumps) merge_texture_lumps(run);
    if (pass == wad_pass::other_lumps) merge_other_lumps(run);
    if (pass == wad_pass::other_namespaces) merge_other_namespaces(run);
}

}  // namespace

// An index outside the directory throws from at() before anything is written. Since a marker adds
// no entry, callers that need to know whether a lump went out compare the output's count before
// and after.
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
    // The sum is taken in 64 bits: offset 2147483000 with length 1000 would overflow 32 bits and
    // could pass the test against the file size.
    if (e.offset < 0 || e.length <= 0 || int64_t{e.offset} + e.length > in.file_size) return;
    const unsigned char* data = mapped + e.offset;
    for (int32_t at = 0; at < std::min(e.length, ahead); at += cache_line) prefetch(data + at);
}

// Selected, the patch is searched first and the base is the fallback, or the reverse with
// new_only; not selected, the base alone. The first hit ends the search, and a name found in
// neither writes nothing.
void merge_lump(run_state& run, std::string_view name, bool class_selected) {
    wad_input* first = &run.base_wad;
    wad_input* second = nullptr;
    if (class_selected) {
        first = run.opts.new_only ? &run.base_wad : &run.patch_wad;
        second = run.opts.new_only ? &run.patch_wad : &run.base_wad;
    }
    for (wad_input* in : {first, second}) {
        if (!in) continue;
        // A lump inside a namespace (a HI_START picture named STBAR) is no game lump.
        int32_t found = find_outside_namespaces(name, in->scan);
        if (found >= 0) {
            copy_lump(run, *in, found);
            return;
        }
    }
}

void merge_catalogue_group(run_state& run, catalogue_group group) {
    struct pass_texts {
        const char* progress;
        const char* summary;
        const char* blank;
    };
    auto texts = [](catalogue_group g) -> pass_texts {
        switch (g) {
            case catalogue_group::lumps:
                return {"Merged %-1d LUMPS: %8s        \r", "Merged %d LUMPS  %8s         \n",
                        "        "};
            case catalogue_group::midi:
                return {"Merged %-1d MIDI LUMPS: %8s     \r", "Merged %d MIDI LUMPS  %8s     \n",
                        "         "};
            case catalogue_group::sounds1:
            case catalogue_group::sounds2:
                return {"Merged %-3d SOUNDS: %8s          \r", "Merged %d SOUNDS  %8s         \n",
                        "         "};
            case catalogue_group::musics:
                return {"Merged %-2d MUSICS: %8s          \r", "Merged %d MUSICS  %8s        \n",
                        "         "};
            case catalogue_group::graphics:
                break;
        }
        return {"Merged %-3d GRAPHICS: %8s         \r", "Merged %d GRAPHICS  %8s        \n",
                "         "};
    };
    // The texts are printf formats, so a changed one must keep its number first and its string
    // second.
    pass_texts t = texts(group);
    bool selected = run.opts.*class_option(group);
    walk_catalogue_group(group, run.out_wad.dir(), t.progress, t.summary, t.blank,
                         [&](const char* name) { merge_lump(run, name, selected); });
}

void merge_wads(run_state& run) {
    for (wad_pass pass : pass_order) merge_pass(run, pass);
    // Has to follow the last pass, as the passes are what add entries to out_wad.
    run.out_wad.finish(run.opts.write_iwad);
    report_unclassed_lumps(run);
}

}  // namespace tav
