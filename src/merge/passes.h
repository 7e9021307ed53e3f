// The passes of the merge and the helpers they share, for merge_wads and
// for the tests of single passes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "wad/catalogue.h"

namespace tav {

struct run_state;
struct wad_input;

// Copies lump `index` of `in` to the output and adds its entry, under
// `out_name` when one is given.  A namespace marker is never copied.  A lump
// whose data lies outside its file ends the run.
void copy_lump(run_state& run, wad_input& in, int32_t index, std::string_view out_name = {});

// Starts loading the first bytes of lump `index` of `in`, for a copy_lump soon
// after; the lumps of a namespace often lie far apart.
void prefetch_lump(const wad_input& in, int32_t index);

// Copies the lump `name` from the input that the class rule picks: the base
// only when the class is not selected; else the patch first (the base first
// with /N), the other input when the first lacks it.
void merge_lump(run_state& run, std::string_view name, bool class_selected);

// One pass over a catalogue group, with its progress and summary lines.
void merge_catalogue_group(run_state& run, catalogue_group group);

// The level pass.
void merge_levels(run_state& run);

// The entries of `in` that belong to no class, in file order: not in the
// catalogue, no marker, no level or namespace lump, no texture lump.
std::vector<int32_t> unclassed_lumps(const wad_input& in);

// With /K, the lumps of no class: the base's in base order, each replaced by
// the patch's lump of its name (unless /N), then the patch's new ones.
void merge_other_lumps(run_state& run);

// Without /K, one warning per input that has lumps of no class, naming them.
void report_unclassed_lumps(const run_state& run);

// The sprite, patch or flat namespace: markers, lumps, progress and summary.
void merge_namespace(run_state& run, namespace_kind kind);

}  // namespace tav
