#include "compiler/line_textures.h"

#include <cstring>

#include "common/progress.h"
#include "compiler/graphic_import.h"

namespace tav {

namespace {

tex_patch placement(const wad_tex& set, const res_entry& e, int32_t x, int32_t y) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y),
            static_cast<int16_t>(find_pname(set.pnames, e.name)), 1, 0};
}

}  // namespace

void assemble_textures(compile_state& c, wad_tex& set) {
    init_wad_tex(set);
    const res_table& textures = c.tables.textures;
    for (const res_entry& e : textures.entries)
        if (e.asterisk || !e.sign.empty()) add_pname(set.pnames, e.name);
    for (const res_entry& e : c.tables.patches.entries) add_pname(set.pnames, e.name);
    print_message("Info: %ld Non-duplicate patchnames found\n",
                  static_cast<long>(set.pnames.count()));

    tex_def td;
    bool open = false;  // a texture line has been read
    for (const res_entry& e : textures.entries) {
        if (!e.asterisk) {
            if (open) add_texture(set.t1, td, /*keep_indices=*/true);
            td = tex_def{};
            std::memcpy(td.name, e.name.data(), std::min<std::size_t>(e.name.size(), 8));
            td.width = static_cast<int16_t>(e.num1);
            td.height = static_cast<int16_t>(e.num2);
            open = true;
            if (!e.sign.empty()) {
                make_sign_bmp(c.fonts, c.opts, "[PATCHES]", td.width, e.name, e.path, e.sign);
                td.patches.push_back(placement(set, e, 0, 0));
            }
            continue;
        }
        if (!open) {
            // No texture to place it on: the name is in PNAMES all the same.
            print_message("Warning: patch %s stands before the first texture; not placed\n",
                          e.name.c_str());
        } else {
            td.patches.push_back(placement(set, e, e.num1, e.num2));
        }
        if (!e.sign.empty())
            make_sign_bmp(c.fonts, c.opts, "[PATCHES]", td.width, e.name, e.path, e.sign);
    }
    if (open && !td.patches.empty()) add_texture(set.t1, td, /*keep_indices=*/true);
    print_message("Info: %ld textures built\n", static_cast<long>(set.t1.count()));
}

}  // namespace tav
