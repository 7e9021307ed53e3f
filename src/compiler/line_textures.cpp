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
    for (const std::string* word : {&e.num1_text, &e.num2_text, &e.num3_text, &e.num4_text})
        if (!word->empty() && !is_number(*word)) return word;
    return nullptr;
}

bool fits_16_bits(int32_t n) {
    return n >= min_offset && n <= max_offset;
}

// A placement's stepdir and colormap as the line gives them, else 1 and 0.
int32_t stepdir_of(const res_entry& e) {
    return e.num3_text.empty() ? 1 : e.num3;
}
int32_t colormap_of(const res_entry& e) {
    return e.num4_text.empty() ? 0 : e.num4;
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
    if (!fits_16_bits(e.num1) || !fits_16_bits(e.num2)) {
        print_message(
            "Warning: patch %s of texture %s is at %d, %d; "
            "a patch offset must be -32768 to 32767; not placed\n",
            e.name.c_str(), texture.name.c_str(), e.num1, e.num2);
        return false;
    }
    if (!fits_16_bits(stepdir_of(e)) || !fits_16_bits(colormap_of(e))) {
        print_message(
            "Warning: patch %s of texture %s has stepdir %d and colormap %d; "
            "each must be -32768 to 32767; not placed\n",
            e.name.c_str(), texture.name.c_str(), stepdir_of(e), colormap_of(e));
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

// A texture line's own sign patch lies at 0,0 with the usual stepdir and colormap.
tex_patch placement(const wad_tex& set, const res_entry& e, int32_t x, int32_t y,
                    int32_t stepdir = 1, int32_t colormap = 0) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y),
            static_cast<int16_t>(find_pname(set.pnames, e.name)), static_cast<int16_t>(stepdir),
            static_cast<int16_t>(colormap)};
}

// The patch names the taken lines of one texture section use, each once, in
// the order of first use.
void add_used_pnames(wad_tex& set, const res_table& textures, const std::vector<bool>& taken) {
    for (std::size_t i = 0; i < textures.entries.size(); ++i) {
        const res_entry& e = textures.entries[i];
        if (taken[i] && (e.asterisk || !e.sign.empty())) add_pname(set.pnames, e.name);
    }
}

// The texture lines left out, each of which has said so: "...; not made".
int32_t left_out(const res_table& textures, const std::vector<bool>& taken) {
    int32_t n = 0;
    for (std::size_t i = 0; i < textures.entries.size(); ++i)
        if (!taken[i] && !textures.entries[i].asterisk) ++n;
    return n;
}

// The definitions of one texture section, into `list`.
void build_list(compile_state& c, const res_table& textures, const std::vector<bool>& taken,
                const wad_tex& set, tex_list& list) {
    tex_def td;
    bool open = false;  // a texture line has been read, and its texture is made
    for (std::size_t i = 0; i < textures.entries.size(); ++i) {
        const res_entry& e = textures.entries[i];
        if (!e.asterisk) {
            if (open) add_texture(list, td, /*keep_indices=*/true);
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
            td.patches.push_back(placement(set, e, e.num1, e.num2, stepdir_of(e), colormap_of(e)));
        }
        if (!e.sign.empty())
            make_sign_bmp(c.fonts, c.opts, "[PATCHES]", td.width, e.name, e.path, e.sign);
    }
    if (open && !td.patches.empty()) add_texture(list, td, /*keep_indices=*/true);
}

}  // namespace

void assemble_textures(compile_state& c, wad_tex& set) {
    init_wad_tex(set);
    const res_tables& t = c.tables;
    std::vector<bool> taken1 = lines_taken(t.textures);
    std::vector<bool> taken2 = lines_taken(t.texture2);
    c.not_made += left_out(t.textures, taken1) + left_out(t.texture2, taken2);
    // PNAMES may hold a name twice: each [PNAMES] line is a slot.
    for (const res_entry& e : t.pnames.entries) append_pname(set.pnames, e.name);
    add_used_pnames(set, t.textures, taken1);
    add_used_pnames(set, t.texture2, taken2);
    // A quoted [PATCHES] line is a patch of its own, which PNAMES does not list.
    if (t.pnames.entries.empty())
        for (const res_entry& e : t.patches.entries)
            if (!e.quoted) add_pname(set.pnames, e.name);
    print_message("Info: %ld Non-duplicate patchnames found\n",
                  static_cast<long>(set.pnames.count()));

    build_list(c, t.textures, taken1, set, set.t1);
    build_list(c, t.texture2, taken2, set, set.t2);
    print_message("Info: %ld textures built\n", static_cast<long>(set.t1.count()) + set.t2.count());
}

}  // namespace tav
