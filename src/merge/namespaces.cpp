// The sprite, patch and flat namespaces.  Each output namespace holds the
// base's lumps in base order (replaced by the patch's lump of the same name
// when the class is selected and /N is not set), then the patch's new lumps;
// patches and flats keep up to three numbered sub-ranges with their markers.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "common/prefetch.h"
#include "common/progress.h"
#include "merge/passes.h"
#include "run/run_state.h"
#include "wad/lump_name.h"
#include "wad/name_index.h"
#include "wad/sprite_name.h"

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
    std::string_view key;
    bool loose_too;  // a patch lump outside every namespace replaces a base lump too
    bool sprites;    // the lumps written are sprites, whose names engines check
    name_index base_names;
    name_index patch_names;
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

uint64_t key_of(const wad_input& in, int32_t index) {
    return lump_name_key(entry_name(in.dir.entries[static_cast<std::size_t>(index)]));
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

// What section 1 walks: every block of the namespace, in file order.
std::vector<lump_range> first_section(const wad_scan& scan, std::string_view key) {
    std::vector<lump_range> walked;
    for (const namespace_block& b : scan.blocks)
        if (b.key == key) walked.push_back(b.inside);
    return walked;
}

// Where a base walk takes entry i from: the patch's lump of that name when
// it replaces the base's, else the base's own.
struct lump_source {
    wad_input* in;
    int32_t index;
};

lump_source base_walk_source(namespace_pass& p, bool replace, int32_t i) {
    run_state& run = p.run;
    int32_t j =
        replace ? replacing_lump(run.patch_wad, p.patch_names,
                                 entry_name(run.base_wad.dir.entries[static_cast<std::size_t>(i)]),
                                 p.loose_too)
                : -1;
    return j >= 0 ? lump_source{&run.patch_wad, j} : lump_source{&run.base_wad, i};
}

// Copies a lump into the namespace; a sprite is warned about once it is
// written when engines would refuse its name.
void copy_into(namespace_pass& p, wad_input& in, int32_t index) {
    int32_t before = p.run.out_wad.count();
    copy_lump(p.run, in, index);
    if (p.sprites && p.run.out_wad.count() > before)
        warn_unless_sprite_name(entry_name(in.dir.entries[static_cast<std::size_t>(index)]));
}

// A patch lump is new unless a namesake lies in the base's namespace, where
// the base walk handled it.
bool new_in_patch(namespace_pass& p, int32_t i) {
    return index_find(p.base_names, key_of(p.run.patch_wad, i)) < 0;
}

void base_walk(namespace_pass& p, const lump_range& r, int section, bool sub_ranges) {
    run_state& run = p.run;
    bool replace = p.selected && !run.opts.new_only;
    for (int32_t i = r.start; i <= r.end; ++i) {
        if (!in_section(p.base, section, sub_ranges, i)) continue;
        if (replace && i + 3 * step <= r.end)
            index_prefetch(p.patch_names, key_of(run.base_wad, i + 3 * step));
        if (i + 2 * step <= r.end) {
            lump_source later = base_walk_source(p, replace, i + 2 * step);
            prefetch(&later.in->dir.entries[static_cast<std::size_t>(later.index)]);
        }
        if (i + step <= r.end) {
            lump_source next = base_walk_source(p, replace, i + step);
            prefetch_lump(*next.in, next.index);
        }
        lump_source source = base_walk_source(p, replace, i);
        copy_into(p, *source.in, source.index);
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
            index_prefetch(p.base_names, key_of(run.patch_wad, i + 2 * step));
        if (i + step <= r.end && new_in_patch(p, i + step)) prefetch_lump(run.patch_wad, i + step);
        if (!new_in_patch(p, i)) continue;
        copy_into(p, run.patch_wad, i);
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

void walk_first_section(namespace_pass& p, bool sub_ranges) {
    for (const lump_range& r : first_section(p.run.base_wad.scan, p.key))
        base_walk(p, r, 1, sub_ranges);
    if (p.selected)
        for (const lump_range& r : first_section(p.run.patch_wad.scan, p.key))
            patch_walk(p, r, 1, sub_ranges);
}

// The keys of the namespaces other than sprites, patches and flats, in the
// order the base and then the patch first open them.
std::vector<std::string> other_namespace_keys(const run_state& run) {
    std::vector<std::string> keys;
    for (const wad_input* in : {&run.base_wad, &run.patch_wad})
        for (const namespace_block& b : in->scan.blocks)
            if (b.key != "S" && b.key != "P" && b.key != "F" &&
                std::find(keys.begin(), keys.end(), b.key) == keys.end())
                keys.push_back(b.key);
    return keys;
}

void merge_other_namespace(run_state& run, const std::string& key) {
    std::string shown = printf_literal(key);
    std::string progress = "Merged %-3d " + shown + "_ LUMPS: %8s          \r";
    std::string summary = "Merged %d " + shown + "_ LUMPS  %8s         \n";
    namespace_texts texts = {
        {progress.c_str(), "", ""}, {progress.c_str(), "", ""}, summary.c_str()};
    static const ranges no_ranges{};
    namespace_pass p{run,
                     no_ranges,
                     no_ranges,
                     true,
                     texts,
                     key,
                     false,
                     false,
                     namespace_names(run.base_wad, key),
                     namespace_names(run.patch_wad, key)};
    // The markers as the base spells them when it has the namespace.
    auto first_block = [&](const wad_input& in) {
        return std::find_if(in.scan.blocks.begin(), in.scan.blocks.end(),
                            [&](const namespace_block& b) { return b.key == key; });
    };
    bool in_base = first_block(run.base_wad) != run.base_wad.scan.blocks.end();
    const wad_input& named = in_base ? run.base_wad : run.patch_wad;
    auto first = first_block(named);
    run.out_wad.add_marker(start_marker_name(named, first->inside));
    p.origin = run.out_wad.count();
    walk_first_section(p, false);
    if (p.grown()) print_message(texts.summary, p.grown(), "         ");
    run.out_wad.add_marker(name_at(named, first->inside.end + 1));
}

}  // namespace

void merge_namespace(run_state& run, namespace_kind kind) {
    bool sub_ranges = has_sub_ranges(kind);
    const namespace_texts& texts = kind == namespace_kind::sprites   ? sprite_texts
                                   : kind == namespace_kind::patches ? patch_texts
                                                                     : flat_texts;
    bool selected = run.opts.*namespace_option(kind);
    std::string_view key = namespace_key(kind);
    namespace_pass p{run,
                     ranges_of(run.base_wad.scan, kind),
                     ranges_of(run.patch_wad.scan, kind),
                     selected,
                     texts,
                     key,
                     true,
                     kind == namespace_kind::sprites,
                     namespace_names(run.base_wad, key),
                     namespace_names(run.patch_wad, key)};
    if (p.base[0].empty() && p.patch[0].empty()) return;

    add_start_marker(p, 0);
    if (sub_ranges) add_start_marker(p, 1);
    p.origin = run.out_wad.count();
    walk_first_section(p, sub_ranges);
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

void merge_other_namespaces(run_state& run) {
    for (const std::string& key : other_namespace_keys(run)) merge_other_namespace(run, key);
}

name_index namespace_names(const wad_input& in, std::string_view key) {
    name_index names;
    std::size_t lumps = 0;
    for (const namespace_block& b : in.scan.blocks)
        if (b.key == key && !b.inside.empty())
            lumps += static_cast<std::size_t>(b.inside.end - b.inside.start + 1);
    if (lumps == 0) return names;
    index_reserve(names, lumps);
    // Backwards, so that each name keeps its last entry, the one engines find.
    for (auto b = in.scan.blocks.rbegin(); b != in.scan.blocks.rend(); ++b) {
        if (b->key != key) continue;
        for (int32_t i = b->inside.end; i >= b->inside.start; --i)
            index_add_first(names, key_of(in, i), i);
    }
    return names;
}

int32_t replacing_lump(const wad_input& patch, const name_index& patch_names, std::string_view name,
                       bool loose_too) {
    int32_t j = index_find(patch_names, lump_name_key(name));
    if (j < 0 && loose_too) j = find_outside_namespaces(name, patch.scan);
    return j;
}

std::vector<char> loose_lumps_taken(const run_state& run) {
    std::vector<char> taken(run.patch_wad.scan.block_of.size(), 0);
    if (run.opts.new_only) return taken;
    for (namespace_kind kind :
         {namespace_kind::sprites, namespace_kind::patches, namespace_kind::flats}) {
        if (!(run.opts.*namespace_option(kind))) continue;
        std::string_view key = namespace_key(kind);
        name_index patch_names = namespace_names(run.patch_wad, key);
        for (const namespace_block& b : run.base_wad.scan.blocks) {
            if (b.key != key) continue;
            for (int32_t i = b.inside.start; i <= b.inside.end; ++i) {
                std::string_view name =
                    entry_name(run.base_wad.dir.entries[static_cast<std::size_t>(i)]);
                int32_t j = replacing_lump(run.patch_wad, patch_names, name, true);
                if (j >= 0 && run.patch_wad.scan.block_of[static_cast<std::size_t>(j)] < 0)
                    taken[static_cast<std::size_t>(j)] = 1;
            }
        }
    }
    return taken;
}

}  // namespace tav
