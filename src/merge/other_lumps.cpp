// Lumps of no class: neither in the catalogue, nor a marker, nor part of a
// level, a namespace or the texture lumps (DEHACKED, MAPINFO, a CREDITS text,
// ...).  The merge writes them after the graphics as an engine stacks files:
// the base's, then the patch's, so that every loader that reads all lumps of
// a name sees both.  With /C they are reported and left out.
#include <string>
#include <vector>

#include "common/progress.h"
#include "merge/passes.h"
#include "run/run_state.h"
#include "wad/catalogue.h"
#include "wad/classify.h"
#include "wad/name_index.h"

namespace tav {

namespace {

// The first index of each name among `lumps` (entries of `in`).
name_index index_of(const wad_input& in, const std::vector<int32_t>& lumps) {
    name_index ix;
    index_reserve(ix, lumps.size());
    for (std::size_t i = 0; i < lumps.size(); ++i)
        index_add_first(
            ix, lump_name_key(entry_name(in.dir.entries[static_cast<std::size_t>(lumps[i])])),
            static_cast<int32_t>(i));
    return ix;
}

}  // namespace

std::vector<int32_t> unclassed_lumps(const wad_input& in, const std::vector<char>& taken) {
    std::vector<char> in_level(static_cast<std::size_t>(in.dir.count()), 0);
    // A level's lumps go with it, whatever their names.
    for (const level_range& level : in.scan.levels)
        for (const lump_range* r : {static_cast<const lump_range*>(&level), &level.gl})
            for (int32_t i = r->start; !r->empty() && i <= r->end; ++i)
                in_level[static_cast<std::size_t>(i)] = 1;
    std::vector<int32_t> lumps;
    for (int32_t i = 0; i < in.dir.count(); ++i) {
        auto at = static_cast<std::size_t>(i);
        if (in_level[at] || in.scan.block_of[at] >= 0 || (at < taken.size() && taken[at])) continue;
        if (is_unclassed_name(entry_name(in.dir.entries[at]))) lumps.push_back(i);
    }
    return lumps;
}

void merge_other_lumps(run_state& run) {
    if (run.opts.classes_only) return;
    std::vector<int32_t> base = unclassed_lumps(run.base_wad);
    std::vector<int32_t> patch = unclassed_lumps(run.patch_wad, loose_lumps_taken(run));
    name_index base_names;
    if (run.opts.new_only) base_names = index_of(run.base_wad, base);
    int32_t origin = run.out_wad.count();
    auto copy = [&](wad_input& in, int32_t i) {
        std::string_view name = entry_name(in.dir.entries[static_cast<std::size_t>(i)]);
        if (&in == &run.patch_wad && run.opts.new_only &&
            index_find(base_names, lump_name_key(name)) >= 0)
            return;
        copy_lump(run, in, i);
        print_progress("Merged %-1d OTHER LUMPS: %8s        \r", run.out_wad.count() - origin,
                       name);
    };
    for (int32_t i : base) copy(run.base_wad, i);
    for (int32_t i : patch) copy(run.patch_wad, i);
    if (int32_t grown = run.out_wad.count() - origin)
        print_message("Merged %d OTHER LUMPS  %8s         \n", grown, "        ");
}

void report_unclassed_lumps(const run_state& run) {
    if (!run.opts.classes_only) return;
    constexpr std::size_t listed = 20;
    for (const wad_input* in : {&run.base_wad, &run.patch_wad}) {
        std::vector<int32_t> lumps = unclassed_lumps(
            *in, in == &run.patch_wad ? loose_lumps_taken(run) : std::vector<char>{});
        if (lumps.empty()) continue;
        std::string names;
        for (std::size_t i = 0; i < lumps.size() && i < listed; ++i) {
            if (i > 0) names += ", ";
            names += entry_name(in->dir.entries[static_cast<std::size_t>(lumps[i])]);
        }
        if (lumps.size() > listed) names += ", ...";
        print_message("Warning: %d lumps of %s belong to no class and were left out: %s\n",
                      static_cast<int>(lumps.size()), in->name.c_str(), names.c_str());
    }
}

}  // namespace tav
