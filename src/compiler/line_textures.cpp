#include "compiler/line_textures.h"

#include <cstring>
#include <vector>

#include "common/progress.h"
#include "compiler/graphic_import.h"

namespace tav {

namespace {

// TEXTURE1 holds sizes and patch offsets as signed 16-bit fields.  A texture
// of a side below 1 draws nothing, and Chocolate Doom crashes on a negative one.
constexpr int32_t max_side = 32767;
constexpr int32_t min_offset = -32768;
constexpr int32_t max_offset = 32767;

// A number word: an optional sign and digits, nothing else.  An absent word
// reads 0 and is no fault of its own.
bool is_number(std::string_view word) {
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
    return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// The entry's first number word that is no number, or null.
const std::string* not_a_number(const res_entry& e) {
    for (const std::string* word : {&e.num1_text, &e.num2_text})
        if (!word->empty() && !is_number(*word)) return word;
    return nullptr;
}

bool texture_fits(const res_entry& e) {
    if (const std::string* word = not_a_number(e)) {
        print_message("Warning: texture %s: %s is not a number; not made\n", e.name.c_str(),
                      word->c_str());
        return false;
    }
    if (e.num1 < 1 || e.num1 > max_side || e.num2 < 1 || e.num2 > max_side) {
        print_message(
            "Warning: texture %s is %d x %d; "
            "a texture must be 1 to 32767 on each side; not made\n",
            e.name.c_str(), e.num1, e.num2);
        return false;
    }
    return true;
}

// A patch placed outside the offsets the format holds could not reach the
// texture anyway, as a picture is at most 32767 wide: the texture is made
// without it.
bool patch_fits(const res_entry& texture, const res_entry& e) {
    if (const std::string* word = not_a_number(e)) {
        print_message("Warning: patch %s of texture %s: %s is not a number; not placed\n",
                      e.name.c_str(), texture.name.c_str(), word->c_str());
        return false;
    }
    if (e.num1 < min_offset || e.num1 > max_offset || e.num2 < min_offset || e.num2 > max_offset) {
        print_message(
            "Warning: patch %s of texture %s is at %d, %d; "
            "a patch offset must be -32768 to 32767; not placed\n",
            e.name.c_str(), texture.name.c_str(), e.num1, e.num2);
        return false;
    }
    return true;
}

// Per entry of the textures table: whether it takes part.  A texture line
// whose size the format cannot hold is left out with its patch lines, a
// patch line whose offsets it cannot hold on its own; neither names a patch
// nor draws its sign.  Patch lines above every texture line take part as
// before, named but not placed.
std::vector<bool> lines_taken(const res_table& textures) {
    std::vector<bool> taken(textures.entries.size(), true);
    const res_entry* texture = nullptr;  // the texture line above
    bool texture_taken = false;
    for (std::size_t i = 0; i < textures.entries.size(); ++i) {
        const res_entry& e = textures.entries[i];
        if (!e.asterisk) {
            texture = &e;
            texture_taken = texture_fits(e);
            taken[i] = texture_taken;
        } else if (texture) {
            taken[i] = texture_taken && patch_fits(*texture, e);
        }
    }
    return taken;
}

tex_patch placement(const wad_tex& set, const res_entry& e, int32_t x, int32_t y) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y),
            static_cast<int16_t>(find_pname(set.pnames, e.name)), 1, 0};
}

}  // namespace

void assemble_textures(compile_state& c, wad_tex& set) {
    init_wad_tex(set);
    const res_table& textures = c.tables.textures;
    std::vector<bool> taken = lines_taken(textures);
    for (std::size_t i = 0; i < textures.entries.size(); ++i) {
        const res_entry& e = textures.entries[i];
        if (taken[i] && (e.asterisk || !e.sign.empty())) add_pname(set.pnames, e.name);
        // Each texture left out has said so: "...; not made".
        if (!taken[i] && !e.asterisk) ++c.not_made;
    }
    for (const res_entry& e : c.tables.patches.entries) add_pname(set.pnames, e.name);
    print_message("Info: %ld Non-duplicate patchnames found\n",
                  static_cast<long>(set.pnames.count()));

    tex_def td;
    bool open = false;  // a texture line has been read, and its texture is made
    for (std::size_t i = 0; i < textures.entries.size(); ++i) {
        const res_entry& e = textures.entries[i];
        if (!e.asterisk) {
            if (open) add_texture(set.t1, td, /*keep_indices=*/true);
            open = taken[i];
            if (!open) continue;
            td = tex_def{};
            std::memcpy(td.name, e.name.data(), std::min<std::size_t>(e.name.size(), 8));
            td.width = static_cast<int16_t>(e.num1);
            td.height = static_cast<int16_t>(e.num2);
            if (!e.sign.empty()) {
                make_sign_bmp(c.fonts, c.opts, "[PATCHES]", td.width, e.name, e.path, e.sign);
                td.patches.push_back(placement(set, e, 0, 0));
            }
            continue;
        }
        if (!taken[i]) continue;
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
