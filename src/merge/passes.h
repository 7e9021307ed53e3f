// The passes of the merge and the helpers they share, for merge_wads and
// for the tests of single passes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "wad/catalogue.h"
#include "wad/name_index.h"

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
// catalogue, no marker, no level or namespace lump, no texture lump, and not
// flagged in `taken` (see loose_lumps_taken).
std::vector<int32_t> unclassed_lumps(const wad_input& in, const std::vector<char>& taken = {});

// The lumps of no class, unless /C: the base's in base order, then the
// patch's in patch order, a patch lump of a name the base has too written
// after it (left out with /N).
void merge_other_lumps(run_state& run);

// With /C, one warning per input that has lumps of no class, naming them.
void report_unclassed_lumps(const run_state& run);

// The sprite, patch or flat namespace: markers, lumps, progress and summary.
void merge_namespace(run_state& run, namespace_kind kind);

// Every other namespace (C_START colour maps, HI_START, TX_START, ...), each
// once in the order the base and then the patch open them: the base's lumps
// in order, each replaced by the patch's of its name (unless /N), then the
// patch's new ones, between the markers as the base spells them.
void merge_other_namespaces(run_state& run);

// The lumps of the namespace `key` of `in`, by name: each name's last entry
// in the namespace's blocks.
name_index namespace_names(const wad_input& in, std::string_view key);

// The patch lump that takes the place of a base namespace lump `name`: the
// patch's own of that name in the namespace, else, with `loose_too`, its
// first one outside every namespace; -1 for none.
int32_t replacing_lump(const wad_input& patch, const name_index& patch_names, std::string_view name,
                       bool loose_too);

// Per patch entry: whether the sprite, patch or flat pass takes it, a lump
// outside every namespace, in place of a base lump of its name.
std::vector<char> loose_lumps_taken(const run_state& run);

}  // namespace tav
