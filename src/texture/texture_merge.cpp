#include "texture/texture_merge.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/fail.h"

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
    td.patches.push_back({0, 0, 0, 1, 0});
    return td;
}

// The definitions of a set's three lists in order, TEXTURE1 first, with the
// position of each name's first definition.
struct definition_index {
    std::vector<const tex_def*> defs;
    std::vector<int32_t> first_of;  // per definition: its name's first position
    name_index first;               // name -> its first position
};

definition_index first_definitions(const wad_tex& wt) {
    definition_index index;
    auto count = static_cast<std::size_t>(definition_count(wt));
    index_reserve(index.first, count);
    index.defs.reserve(count);
    index.first_of.reserve(count);
    for (const tex_list* l : {&wt.t1, &wt.t2, &wt.t3})
        for (const tex_def& td : l->textures) {
            auto position = static_cast<int32_t>(index.defs.size());
            index.first_of.push_back(index_add_first(index.first, key_of(td), position));
            index.defs.push_back(&td);
        }
    return index;
}

}  // namespace

void merge_pnames(wad_tex& owt, std::vector<int32_t>& xidx, const wad_tex& base,
                  const wad_tex& patch, const wad_dir& patch_dir, bool sel_textures) {
    xidx.clear();
    const pname_list& bp = base.pnames;
    const pname_list& pp = patch.pnames;
    if (bp.count() + pp.count() == 0) return;

    owt.pnames = bp;
    xidx.resize(static_cast<std::size_t>(pp.count()));
    // A base name keeps its base index, as the output list begins with the
    // base list; another name is appended (with textures selected) and found
    // at its first slot in the output list.
    for (int32_t j = 0; j < pp.count(); ++j) {
        std::string_view name = name8(pp.patchname.data() + 8 * static_cast<std::size_t>(j));
        int32_t& to = xidx[static_cast<std::size_t>(j)];
        to = find_pname(bp, name);
        if (to < 0 && sel_textures) to = append_pname(owt.pnames, name);
    }
    // Only a name that is a lump of the patch file is a patch there.
    for (int32_t j = 0; j < pp.count(); ++j) {
        std::string_view name = name8(pp.patchname.data() + 8 * static_cast<std::size_t>(j));
        int32_t& to = xidx[static_cast<std::size_t>(j)];
        if (to >= bp.count() && dir_find(name, patch_dir) < 0) to = -1;
        // Without textures selected no patch definition is used, so an
        // untranslatable name does no harm.
        if (to < 0 && sel_textures) {
            std::printf("Fatal - %s not defined in base or patch wad\n", std::string(name).c_str());
            end_run(exit_error);
        }
    }
}

void merge_textures(wad_tex& owt, const wad_tex& base, const wad_tex& patch,
                    std::span<const int32_t> xidx, bool sel_textures, bool new_only) {
    tex_list& out = owt.t1;
    definition_index patch_defs = first_definitions(patch);
    // By a name's first position: the base holds the name, or the patch's
    // definition has been added.
    std::vector<char> done;
    done.assign(patch_defs.defs.size(), 0);

    // All three base lists go to the output, so nothing of the base is lost.
    bool first = true;
    for (const tex_list* l : {&base.t1, &base.t2, &base.t3}) {
        for (const tex_def& td : l->textures) {
            if (first && sel_textures) add_texture(out, made_up_aashitty(), true);
            first = false;
            int32_t at = sel_textures ? index_find(patch_defs.first, key_of(td)) : -1;
            if (at >= 0) done[static_cast<std::size_t>(at)] = 1;
            if (key_of(td) == aashitty_key) continue;
            if (at < 0 || new_only)
                add_texture(out, td, true);
            else
                add_texture(out, *patch_defs.defs[static_cast<std::size_t>(at)], false, xidx);
        }
    }
    if (sel_textures) {
        for (std::size_t i = 0; i < patch_defs.defs.size(); ++i) {
            char& seen = done[static_cast<std::size_t>(patch_defs.first_of[i])];
            if (seen) continue;
            seen = 1;
            add_texture(out, *patch_defs.defs[i], false, xidx);
        }
    }
}

}  // namespace tav
