#include "texture/texture_merge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

#include "common/fail.h"
#include "driver/run_state.h"
#include "texture/grow.h"

namespace tav {

namespace {

const uint64_t aashitty_key = lump_name_key("AASHITTY");

uint64_t key_of(const tex_def& td) {
    return lump_name_key(std::string_view(td.name, 8));
}

// The game never draws the texture at index 0, so a made-up one takes that
// place ahead of every real texture.
tex_def made_up_aashitty() {
    tex_def td;
    std::memcpy(td.name, "AASHITTY", 8);
    td.width = 64;
    td.height = 64;
    grow_or_fail(__LINE__, "td.patches", [&] { td.patches.push_back({0, 0, 0, 1, 0}); });
    return td;
}

// The first definition of each name over a set's three lists, TEXTURE1 first.
struct definition_index {
    std::vector<const tex_def*> defs;
    name_index first;  // name -> position in defs

    const tex_def* find(uint64_t key) const {
        int32_t at = index_find(first, key);
        return at < 0 ? nullptr : defs[static_cast<std::size_t>(at)];
    }
};

definition_index first_definitions(const wad_tex& wt) {
    definition_index index;
    grow_or_fail(__LINE__, "buffer", [&] {
        index_reserve(index.first, static_cast<std::size_t>(definition_count(wt)));
        for (const tex_list* l : {&wt.t1, &wt.t2, &wt.t3})
            for (const tex_def& td : l->textures) {
                index_add_first(index.first, key_of(td), static_cast<int32_t>(index.defs.size()));
                index.defs.push_back(&td);
            }
    });
    return index;
}

unsigned char lower(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

}  // namespace

void merge_pnames(wad_tex& owt, std::vector<int32_t>& xidx, const wad_tex& base,
                  const wad_tex& patch, const wad_dir& patch_dir, bool sel_textures) {
    xidx.clear();
    const pname_list& bp = base.pnames;
    const pname_list& pp = patch.pnames;
    if (bp.count() + pp.count() == 0) return;

    grow_or_fail(__LINE__, "owt.pnames.patchname", [&] { owt.pnames = bp; });
    std::vector<std::string> names;
    std::vector<int32_t> in_base;  // each name's index in the base list, or -1
    for (int32_t j = 0; j < pp.count(); ++j) {
        names.push_back(pname_at(pp, j));
        in_base.push_back(find_pname(bp, names.back()));
    }
    if (sel_textures)
        for (std::size_t j = 0; j < names.size(); ++j)
            if (in_base[j] < 0) append_pname(owt.pnames, names[j]);

    grow_or_fail(__LINE__, "XIdx", [&] { xidx.resize(names.size()); });
    for (std::size_t j = 0; j < names.size(); ++j) {
        const std::string& name = names[j];
        // The output list begins with the base list, so a base name has its
        // base index there.  Another name must be a lump of the patch file.
        xidx[j] = in_base[j];
        if (xidx[j] < 0 && dir_find(name, patch_dir) >= 0) xidx[j] = find_pname(owt.pnames, name);
        // Without textures selected no patch definition is used, so an
        // untranslatable name does no harm.
        if (xidx[j] < 0 && sel_textures) {
            std::printf("Fatal - %s not defined in base or patch wad\n", name.c_str());
            end_run(exit_error);
        }
    }
}

void merge_textures(wad_tex& owt, const wad_tex& base, const wad_tex& patch,
                    std::span<const int32_t> xidx, bool sel_textures, bool new_only) {
    tex_list& out = owt.t1;
    auto patch_defs = first_definitions(patch);

    // All three base lists go to the output, so nothing of the base is lost.
    bool first = true;
    for (const tex_list* l : {&base.t1, &base.t2, &base.t3}) {
        for (const tex_def& td : l->textures) {
            if (first && sel_textures) append_texture(out, made_up_aashitty(), true);
            first = false;
            if (key_of(td) == aashitty_key) continue;
            if (!sel_textures || new_only) {
                append_texture(out, td, true);
                continue;
            }
            if (const tex_def* replacement = patch_defs.find(key_of(td)))
                append_texture(out, *replacement, false, xidx);
            else
                append_texture(out, td, true);
        }
    }
    if (sel_textures) {
        definition_index base_defs = first_definitions(base);
        name_index taken;  // names of the patch already added
        for (const tex_list* l : {&patch.t1, &patch.t2, &patch.t3})
            for (const tex_def& td : l->textures) {
                uint64_t key = key_of(td);
                if (base_defs.find(key) || index_find(taken, key) >= 0) continue;
                index_add_first(taken, key, 0);
                append_texture(out, td, false, xidx);
            }
    }
    lay_out_offsets(out);
}

int compare_textures(const tex_def& a, const tex_def& b) {
    bool a_first = key_of(a) == aashitty_key;
    bool b_first = key_of(b) == aashitty_key;
    if (a_first || b_first) return int{b_first} - int{a_first};
    std::string_view x = name8(a.name);
    std::string_view y = name8(b.name);
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        unsigned char cx = lower(x[i]);
        unsigned char cy = lower(y[i]);
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

void sort_textures(tex_list& l) {
    // Sorted by one number per definition that orders as compare_textures
    // does: AASHITTY first, then the name's bytes with A-Z lowered, read as a
    // big-endian number (a shorter name, padded with NULs, comes first).  The
    // list position breaks ties, so equal names keep their order.
    struct place {
        bool after_first;
        uint64_t name;
        std::size_t index;
        bool operator<(const place& o) const {
            return std::tie(after_first, name, index) < std::tie(o.after_first, o.name, o.index);
        }
    };
    std::vector<place> order;
    grow_or_fail(__LINE__, "ol->textures", [&] { order.reserve(l.textures.size()); });
    for (std::size_t i = 0; i < l.textures.size(); ++i) {
        std::string_view n = name8(l.textures[i].name);
        uint64_t name = 0;
        for (std::size_t c = 0; c < 8; ++c) name = name << 8 | (c < n.size() ? lower(n[c]) : 0u);
        order.push_back({key_of(l.textures[i]) != aashitty_key, name, i});
    }
    std::sort(order.begin(), order.end());
    std::vector<tex_def> sorted;
    grow_or_fail(__LINE__, "ol->textures", [&] { sorted.reserve(l.textures.size()); });
    for (const place& p : order) sorted.push_back(std::move(l.textures[p.index]));
    l.textures = std::move(sorted);
    lay_out_offsets(l);
}

void prepare_output_textures(run_state& run) {
    for (wad_input* in : {&run.base_wad, &run.patch_wad}) {
        init_wad_tex(in->tex);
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
    if (run.owt.t1.N() > 0) sort_textures(run.owt.t1);
}

}  // namespace tav
