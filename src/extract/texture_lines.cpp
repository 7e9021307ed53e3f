/*
 * Turns the PNAMES, TEXTURE1 and TEXTURE2 lumps into control file lines, or gives nothing when the
 * lines could not bring the same bytes back. Each lump is read into names and numbers, built again
 * from those alone and compared with the source, so that a detail the lines can't carry shows up
 * as a difference. PNAMES goes first, since the texture lists refer to its slots by number. One
 * lump that fails drops the text for all three.
 */
#include "extract/texture_lines.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/bytes.h"
#include "extract/control_text.h"
#include "texture/texture.h"

namespace tav {

namespace {

// A texture lump's definitions as the lines hold them: the patch of each
// placement by its name.
struct named_placement {
    std::string patch;
    int16_t x, y;
    int16_t stepdir, colormap;  // unused by the engines, written as read
};
struct named_texture {
    std::string name;
    int16_t width, height;
    std::vector<named_placement> placements;
};

std::optional<std::vector<std::string>> read_pnames(std::span<const unsigned char> lump) {
    if (lump.size() < 4) return std::nullopt;
    int32_t count = get_le32(lump.data());
    // Dividing the room instead of multiplying the count keeps a huge count from overflowing: 20
    // bytes have room for (20 - 4) / 8 = 2 names.
    if (count < 0 || (lump.size() - 4) / 8 < static_cast<std::size_t>(count)) return std::nullopt;
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) {
        const auto* field = reinterpret_cast<const char*>(lump.data() + 4 + 8 * i);
        names.emplace_back(name8(field));
    }
    return names;
}

std::optional<std::vector<named_texture>> read_definitions(std::span<const unsigned char> lump,
                                                           const std::vector<std::string>& pnames) {
    if (lump.size() < 4) return std::nullopt;
    int32_t count = get_le32(lump.data());
    if (count < 0 || (lump.size() - 4) / 4 < static_cast<std::size_t>(count)) return std::nullopt;
    std::vector<named_texture> textures;
    for (int32_t i = 0; i < count; ++i) {
        int32_t offset = get_le32(lump.data() + 4 + 4 * i);
        if (offset < 0 || lump.size() - tex_header_size < static_cast<std::size_t>(offset))
            return std::nullopt;
        const unsigned char* d = lump.data() + offset;
        named_texture t;
        t.name = std::string(name8(reinterpret_cast<const char*>(d)));
        t.width = get_le16(d + 12);
        t.height = get_le16(d + 14);
        int16_t patches = get_le16(d + 20);
        // A negative patch count is taken as 0 just for this sum and refused below.
        std::size_t end = static_cast<std::size_t>(offset) + tex_header_size +
                          tex_patch_size * static_cast<std::size_t>(patches < 0 ? 0 : patches);
        if (patches < 0 || end > lump.size()) return std::nullopt;
        for (int16_t k = 0; k < patches; ++k) {
            const unsigned char* p = d + tex_header_size + tex_patch_size * k;
            int16_t patch = get_le16(p + 4);
            // A slot outside pnames refuses the whole lump; with no PNAMES that is any placement.
            if (patch < 0 || static_cast<std::size_t>(patch) >= pnames.size()) return std::nullopt;
            t.placements.push_back({pnames[static_cast<std::size_t>(patch)], get_le16(p),
                                    get_le16(p + 2), get_le16(p + 6), get_le16(p + 8)});
        }
        textures.push_back(std::move(t));
    }
    return textures;
}

// The definitions as the compiler makes them from the lines: each patch by
// the first PNAMES slot of its name, masked and coldir 0.
tex_list compiled_list(const std::vector<named_texture>& textures, const wad_tex& set) {
    tex_list list;
    for (const named_texture& t : textures) {
        tex_def td;
        std::memcpy(td.name, t.name.data(), t.name.size());
        td.width = t.width;
        td.height = t.height;
        // Where PNAMES repeats a name, a placement that used the later slot gets the first one
        // here; the bytes then differ and the lump is refused.
        for (const named_placement& p : t.placements)
            td.patches.push_back({p.x, p.y, static_cast<int16_t>(find_pname(set.pnames, p.patch)),
                                  p.stepdir, p.colormap});
        list.textures.push_back(std::move(td));
    }
    return list;
}

bool same_bytes(const std::vector<unsigned char>& made, std::span<const unsigned char> lump) {
    // The sizes go first, as std::equal reads as many bytes of lump as made holds.
    return made.size() == lump.size() && std::equal(made.begin(), made.end(), lump.begin());
}

bool lines_can_name(const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (!is_line_name(n)) return false;
    return true;
}

// A placement of PATCH at 8, -4 with stepdir 1 and colormap 0 gives "*PATCH 8 -4"; with stepdir 0
// it gives "*PATCH 8 -4 0 0", both numbers or neither.
void texture_section(std::string& text, const char* header,
                     const std::vector<named_texture>& textures) {
    // No header for a list that is empty, which here means its lump was empty.
    if (textures.empty()) return;
    text += header;
    text += '\n';
    for (const named_texture& t : textures) {
        text += t.name + ' ' + std::to_string(t.width) + ' ' + std::to_string(t.height) + '\n';
        for (const named_placement& p : t.placements) {
            text += '*' + p.patch + ' ' + std::to_string(p.x) + ' ' + std::to_string(p.y);
            // The placement's stepdir and colormap, where not the usual 1 and 0.
            if (p.stepdir != 1 || p.colormap != 0)
                text += ' ' + std::to_string(p.stepdir) + ' ' + std::to_string(p.colormap);
            text += '\n';
        }
    }
}

}  // namespace

std::optional<std::string> texture_lines(const texture_lumps& lumps) {
    std::vector<std::string> pnames;
    if (!lumps.pnames.empty()) {
        std::optional<std::vector<std::string>> read = read_pnames(lumps.pnames);
        if (!read) return std::nullopt;
        pnames = std::move(*read);
    }
    wad_tex set;
    init_wad_tex(set);
    // compiled_list looks patches up in this set, so it is filled before the lists are read.
    for (const std::string& n : pnames) append_pname(set.pnames, n);
    // read_pnames ignores bytes behind the last name; they make the rebuilt lump differ here.
    if (!same_bytes(pnames_lump(set), lumps.pnames) || !lines_can_name(pnames)) return std::nullopt;

    std::vector<named_texture> lists[2];
    std::span<const unsigned char> sources[2] = {lumps.texture1, lumps.texture2};
    for (int k = 0; k < 2; ++k) {
        if (sources[k].empty()) continue;
        std::optional<std::vector<named_texture>> read = read_definitions(sources[k], pnames);
        if (!read) return std::nullopt;
        // A list without a texture makes no lump, and the compiler drops a
        // last texture without patches: neither comes back.
        if (read->empty() || read->back().placements.empty()) return std::nullopt;
        for (const named_texture& t : *read)
            if (!is_line_name(t.name)) return std::nullopt;
        // The one check on what read_definitions passes over, such as bytes 8 to 11 and 16 to 19
        // of a texture's header and where the definitions lie in the lump.
        if (!same_bytes(texture_list_lump(compiled_list(*read, set)), sources[k]))
            return std::nullopt;
        lists[k] = std::move(*read);
    }

    // Nothing is written before both lists have passed, so no half-made text can come out.
    std::string text;
    if (!pnames.empty()) {
        text += "[PNAMES]\n";
        for (const std::string& n : pnames) text += n + '\n';
    }
    texture_section(text, "[TEXTURES]", lists[0]);
    texture_section(text, "[TEXTURE2]", lists[1]);
    return text;
}

}  // namespace tav
