// The sprite, patch and flat namespaces.  Each output namespace holds the
// base's lumps in base order (replaced by the patch's lump of the same name
// when the class is selected and /N is not set), then the patch's new lumps;
// patches and flats keep up to three numbered sub-ranges with their markers.
#include <array>
#include <cstdio>
#include <string>

#include "common/prefetch.h"
#include "common/progress.h"
#include "merge/passes.h"
#include "run/run_state.h"

namespace tav {

namespace {

using ranges = std::array<lump_range, 4>;

// The walks start loading what they will read a few entries ahead, in steps
// of this many entries: first the name's index slot, then (in the base walk,
// whose lumps may come from anywhere in the patch) the chosen directory entry,
// then the lump's data; each step finds the one before it in the cache.
constexpr int32_t step = 4;

// The texts of one namespace's progress lines, by walk, and of its summary.
struct namespace_texts {
    const char* base_walk[3];  // sections 1 to 3
    const char* patch_walk[3];
    const char* summary;
};

const namespace_texts sprite_texts = {
    {"Merged %-3d SPRITES: %8s          \r", "", ""},
    {"Merged %-3d SPRITES: %8s         \r", "", ""},
    "Merged %d SPRITES  %8s         \n",
};
const namespace_texts patch_texts = {
    {"Merged %-3d PATCHES: %8s         \r", "Merged %-3d PATCHES: %8s          \r",
     "Merged %-3d PATCHES: %8s         \r"},
    {"Merged %-3d PATCHES: %8s         \r", "Merged %-3d PATCHES: %8s       \r",
     "Merged %-3d PATCHES: %8s       \r"},
    "Merged %d PATCHES %8s        \n",
};
const namespace_texts flat_texts = {
    {"Merged %-3d FLATS: %8s         \r", "Merged %-3d FLATS: %8s          \r",
     "Merged %-3d FLATS: %8s         \r"},
    {"Merged %-3d FLATS: %8s          \r", "Merged %-3d FLATS: %8s          \r",
     "Merged %-3d FLATS: %8s           \r"},
    "Merged %d FLATS %8s           \n",
};

struct namespace_pass {
    run_state& run;
    const ranges& base;
    const ranges& patch;
    bool selected;
    const namespace_texts& texts;
    int32_t origin = 0;  // output entry count when the lumps began

    int32_t grown() const { return run.out_wad.count() - origin; }
};

const ranges& ranges_of(const wad_scan& scan, namespace_kind kind) {
    switch (kind) {
        case namespace_kind::sprites:
            return scan.sprite_ranges;
        case namespace_kind::patches:
            return scan.patch_ranges;
        case namespace_kind::flats:
            break;
    }
    return scan.flat_ranges;
}

std::string name_at(const wad_input& in, int32_t index) {
    return std::string(entry_name(in.dir.entries[static_cast<std::size_t>(index)]));
}

// The name of a range's start marker.  A range that has an end marker but no
// start marker runs from the first entry; its start marker is named after
// the end marker.
std::string start_marker_name(const wad_input& in, const lump_range& r) {
    if (r.start > 0) return name_at(in, r.start - 1);
    std::string end = name_at(in, r.end + 1);
    std::size_t at = end.rfind("_END");
    return end.substr(0, at) + "_START";
}

// Adds the start or end marker of record k, named as the base holds it when
// the base has the namespace at all, else as the patch holds it.
void add_marker(namespace_pass& p, int k, bool start) {
    const wad_input* in = &p.run.base_wad;
    const lump_range* r = &p.base[static_cast<std::size_t>(k)];
    if (p.base[0].empty()) {
        if (p.patch[0].empty()) return;
        in = &p.run.patch_wad;
        r = &p.patch[static_cast<std::size_t>(k)];
    }
    if (r->empty()) return;
    std::string name = start ? start_marker_name(*in, *r) : name_at(*in, r->end + 1);
    p.run.out_wad.add_marker(name);
}

void add_start_marker(namespace_pass& p, int k) {
    add_marker(p, k, true);
}
void add_end_marker(namespace_pass& p, int k) {
    add_marker(p, k, false);
}

bool inside(const lump_range& r, int32_t i) {
    return !r.empty() && i >= r.start && i <= r.end;
}

// Section 1 is the main range without the entries of sub-ranges 2 and 3, which
// have sections of their own.
bool in_section(const ranges& r, int section, bool sub_ranges, int32_t i) {
    if (section > 1) return true;
    return !sub_ranges || !(inside(r[2], i) || inside(r[3], i));
}

// Where a base walk takes entry i from: the patch's lump of that name when
// it replaces the base's, else the base's own.
struct lump_source {
    wad_input* in;
    int32_t index;
};

lump_source base_walk_source(namespace_pass& p, bool replace, int32_t i) {
    run_state& run = p.run;
    const dir_entry& e = run.base_wad.dir.entries[static_cast<std::size_t>(i)];
    int32_t j = replace ? dir_find_entry(e, run.patch_wad.dir) : -1;
    return j >= 0 ? lump_source{&run.patch_wad, j} : lump_source{&run.base_wad, i};
}

// A patch lump is new unless a namesake lies in the base's namespace, where
// the base walk handled it.
bool new_in_patch(namespace_pass& p, int32_t i) {
    const dir_entry& e = p.run.patch_wad.dir.entries[static_cast<std::size_t>(i)];
    return !inside(p.base[0], dir_find_entry(e, p.run.base_wad.dir));
}

void base_walk(namespace_pass& p, const lump_range& r, int section, bool sub_ranges) {
    run_state& run = p.run;
    bool replace = p.selected && !run.opts.new_only;
    for (int32_t i = r.start; i <= r.end; ++i) {
        if (!in_section(p.base, section, sub_ranges, i)) continue;
        if (replace && i + 3 * step <= r.end)
            dir_prefetch_entry(run.base_wad.dir.entries[static_cast<std::size_t>(i + 3 * step)],
                               run.patch_wad.dir);
        if (i + 2 * step <= r.end) {
            lump_source later = base_walk_source(p, replace, i + 2 * step);
            prefetch(&later.in->dir.entries[static_cast<std::size_t>(later.index)]);
        }
        if (i + step <= r.end) {
            lump_source next = base_walk_source(p, replace, i + step);
            prefetch_lump(*next.in, next.index);
        }
        lump_source source = base_walk_source(p, replace, i);
        copy_lump(run, *source.in, source.index);
        if (p.grown())
            print_progress(p.texts.base_walk[section - 1], p.grown(),
                           entry_name(run.base_wad.dir.entries[static_cast<std::size_t>(i)]));
    }
}

void patch_walk(namespace_pass& p, const lump_range& r, int section, bool sub_ranges) {
    run_state& run = p.run;
    for (int32_t i = r.start; i <= r.end; ++i) {
        if (!in_section(p.patch, section, sub_ranges, i)) continue;
        if (i + 2 * step <= r.end)
            dir_prefetch_entry(run.patch_wad.dir.entries[static_cast<std::size_t>(i + 2 * step)],
                               run.base_wad.dir);
        if (i + step <= r.end && new_in_patch(p, i + step)) prefetch_lump(run.patch_wad, i + step);
        if (!new_in_patch(p, i)) continue;
        copy_lump(run, run.patch_wad, i);
        if (p.grown())
            print_progress(p.texts.patch_walk[section - 1], p.grown(),
                           entry_name(run.patch_wad.dir.entries[static_cast<std::size_t>(i)]));
    }
}

void walk_section(namespace_pass& p, const lump_range& base, const lump_range& patch, int section,
                  bool sub_ranges) {
    base_walk(p, base, section, sub_ranges);
    if (p.selected) patch_walk(p, patch, section, sub_ranges);
}

}  // namespace

void merge_namespace(run_state& run, namespace_kind kind) {
    bool sub_ranges = has_sub_ranges(kind);
    const namespace_texts& texts = kind == namespace_kind::sprites   ? sprite_texts
                                   : kind == namespace_kind::patches ? patch_texts
                                                                     : flat_texts;
    bool selected = kind == namespace_kind::sprites   ? run.opts.sel_sprites
                    : kind == namespace_kind::patches ? run.opts.sel_patches
                                                      : run.opts.sel_flats;
    namespace_pass p{run, ranges_of(run.base_wad.scan, kind), ranges_of(run.patch_wad.scan, kind),
                     selected, texts};
    if (p.base[0].empty() && p.patch[0].empty()) return;

    add_start_marker(p, 0);
    if (sub_ranges) add_start_marker(p, 1);
    p.origin = run.out_wad.count();
    walk_section(p, p.base[0], p.patch[0], 1, sub_ranges);
    if (sub_ranges) {
        for (int k = 2; k <= 3; ++k) {
            add_end_marker(p, k - 1);
            add_start_marker(p, k);
            walk_section(p, p.base[static_cast<std::size_t>(k)],
                         p.patch[static_cast<std::size_t>(k)], k, sub_ranges);
        }
    }
    if (p.grown()) print_message(texts.summary, p.grown(), "         ");
    if (sub_ranges) add_end_marker(p, 3);
    add_end_marker(p, 0);
}

}  // namespace tav
