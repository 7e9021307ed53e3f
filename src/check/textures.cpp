// The texture lumps as the engine reads them at start-up: PNAMES and its
// patches, TEXTURE1 and TEXTURE2, and each texture's columns.
#include "check/steps.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "check/engine_messages.h"
#include "common/bytes.h"
#include "texture/texture.h"
#include "wad/lump_name.h"

namespace tav {

namespace {

// The size of a texture's columns that two or more patches cover, which the
// engine composes into one block addressed by 16-bit offsets.
constexpr int32_t composite_limit = 0x10000;

// A texture whose patches name no lump.
struct missing_patches {
    std::string texture;
    std::string shown;                   // the texture's name as the engine prints it
    std::vector<std::string> patches{};  // each name once
    int count = 0;                       // placements of them
};

struct pnames_view {
    std::vector<std::string> names;
    std::vector<int32_t> lumps;  // per name: its picture, or -1
};

// The picture a patch name stands for: any lump of the name for the vanilla
// engine; for a Boom-compatible one a lump outside the namespaces it unites,
// else a sprite.
int32_t patch_lump(const check_context& c, std::string_view name) {
    if (c.vanilla()) return find_last(c.wad.last_of_name, name);
    int32_t found = find_last(c.wad.last_global, name);
    return found >= 0 ? found : find_last(c.wad.last_sprite, name);
}

// The lump `name` the engine reads first among the texture lumps, or -1 after
// reporting its absence.
int32_t required_lump(check_context& c, const char* name) {
    int32_t i = find_last(c.wad.last_of_name, name);
    if (i < 0)
        report_error(c.report, text_of(engine_lump_missing(c.target), name),
                     "lump %s is missing: the engine reads its textures from it at start-up", name);
    return i;
}

pnames_view read_pnames(check_context& c, int32_t lump) {
    pnames_view p;
    std::span<const unsigned char> data = lump_data(c.wad, lump);
    if (data.size() < 4) {
        report_error(c.report, "", "PNAMES holds no count of names (the engine reads garbage)");
        return p;
    }
    int32_t claimed = get_le32(data.data());
    int64_t held = static_cast<int64_t>(data.size() - 4) / 8;
    if (claimed < 0 || claimed > held)
        report_error(c.report, "",
                     "PNAMES claims %d names, and holds %lld (the engine reads past its end)",
                     claimed, static_cast<long long>(held));
    int32_t count = static_cast<int32_t>(std::clamp<int64_t>(claimed, 0, held));
    p.names.reserve(static_cast<std::size_t>(count));
    p.lumps.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const char* field = reinterpret_cast<const char*>(data.data()) + 4 + 8 * i;
        p.names.push_back(lump_name8(field));
        p.lumps.push_back(patch_lump(c, p.names.back()));
    }
    return p;
}

// The name as the engine prints a texture it holds: the 8-byte field, run on
// into the width and the height stored after it in memory.
std::string shown_texture_name(const unsigned char* field, int16_t width, int16_t height) {
    unsigned char held[12];
    std::memcpy(held, field, 8);
    put_le16(held + 8, width);
    put_le16(held + 10, height);
    return engine_name_text(held, sizeof held, 0);
}

// Reads the textures of one lump onto the list.  False when the engine stops
// at its directory, after reporting it.
bool read_texture_lump(check_context& c, const char* lump_name, int32_t lump,
                       const pnames_view& pnames, std::vector<missing_patches>& missing_ones) {
    std::span<const unsigned char> data = lump_data(c.wad, lump);
    if (data.size() < 4) {
        report_error(c.report, "", "%s holds no count of textures (the engine reads garbage)",
                     lump_name);
        return false;
    }
    int32_t count = get_le32(data.data());
    if (count < 0 || 4 + 4 * int64_t{count} > static_cast<int64_t>(data.size())) {
        report_error(c.report, "",
                     "%s claims %d textures, more than its offset table holds (the engine reads "
                     "garbage)",
                     lump_name, count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t offset = get_le32(data.data() + 4 + 4 * i);
        if (offset < 0 || offset > static_cast<int32_t>(data.size())) {
            report_error(c.report, engine_bad_texture_directory(c.target),
                         "%s: the offset of texture %d, %d, lies outside the lump's %lu bytes",
                         lump_name, i, offset, static_cast<unsigned long>(data.size()));
            return false;
        }
        std::size_t at = static_cast<std::size_t>(offset);
        if (at + tex_header_size > data.size()) {
            report_error(c.report, "",
                         "%s: texture %d runs past the end of the lump (the engine "
                         "reads garbage)",
                         lump_name, i);
            continue;
        }
        const unsigned char* def = data.data() + at;
        engine_texture t;
        t.name = lump_name8(reinterpret_cast<const char*>(def));
        t.width = get_le16(def + 12);
        t.height = get_le16(def + 14);
        t.shown_name = shown_texture_name(def, t.width, t.height);
        int16_t patch_count = get_le16(def + 20);
        if (patch_count < 0 ||
            at + tex_header_size + tex_patch_size * std::size_t(patch_count) > data.size()) {
            report_error(c.report, "",
                         "texture %s: its %d patches run past the end of %s (the engine reads "
                         "garbage)",
                         t.name.c_str(), patch_count, lump_name);
            patch_count = 0;
        }
        missing_patches missing{t.name, t.shown_name};
        for (int16_t k = 0; k < patch_count; ++k) {
            const unsigned char* mp = def + tex_header_size + tex_patch_size * k;
            texture_patch p;
            p.originx = get_le16(mp);
            p.originy = get_le16(mp + 2);
            int16_t index = get_le16(mp + 4);
            if (index < 0 || index >= static_cast<int32_t>(pnames.names.size())) {
                report_error(c.report, "",
                             "texture %s: patch %d is number %d, outside the %lu names of PNAMES "
                             "(the engine reads garbage)",
                             t.name.c_str(), k, index,
                             static_cast<unsigned long>(pnames.names.size()));
            } else {
                p.lump = pnames.lumps[static_cast<std::size_t>(index)];
                if (p.lump < 0) {
                    ++missing.count;
                    const std::string& patch = pnames.names[static_cast<std::size_t>(index)];
                    if (std::find(missing.patches.begin(), missing.patches.end(), patch) ==
                        missing.patches.end())
                        missing.patches.push_back(patch);
                }
            }
            t.patches.push_back(p);
        }
        if (missing.count > 0) missing_ones.push_back(std::move(missing));
        c.textures.list.push_back(std::move(t));
    }
    return true;
}

// The width of the picture `lump`, or -1 when it is too short for one.
int32_t picture_width(const check_context& c, int32_t lump) {
    std::span<const unsigned char> data = lump_data(c.wad, lump);
    if (data.size() < 8) return -1;
    return get_le16(data.data());
}

// The engine's look-up table of a texture's columns, made at start-up: a
// column no patch covers ends it with a printed line; the columns of two or
// more patches are composed into one block, which must stay below 64 KiB.
void check_columns(check_context& c, int32_t number) {
    const engine_texture& t = c.textures.list[static_cast<std::size_t>(number)];
    if (t.width <= 0) return;
    std::vector<uint16_t> patches_over(static_cast<std::size_t>(t.width), 0);
    for (const texture_patch& p : t.patches) {
        if (p.lump < 0) return;  // reported with the texture
        int32_t width = picture_width(c, p.lump);
        if (width < 0) {
            report_error(c.report, "",
                         "texture %s: its patch %s is too short for a picture (the "
                         "engine reads garbage)",
                         t.name.c_str(), std::string(name_at(c.wad, p.lump)).c_str());
            return;
        }
        int32_t x1 = p.originx;
        int32_t x2 = std::min<int32_t>(x1 + width, t.width);
        for (int32_t x = std::max(x1, 0); x < x2; ++x) ++patches_over[static_cast<std::size_t>(x)];
    }
    int32_t composite = 0;
    for (int32_t x = 0; x < t.width; ++x) {
        uint16_t over = patches_over[static_cast<std::size_t>(x)];
        if (over == 0) {
            if (c.vanilla())
                report_warning(c.report,
                               "texture %s: no patch covers column %d (the engine prints \""
                               "R_GenerateLookup: column without a patch (%s)\" and draws "
                               "garbage there)",
                               t.name.c_str(), x, t.shown_name.c_str());
            else
                report_warning(c.report,
                               "texture %s: no patch covers column %d (the engine draws garbage "
                               "there)",
                               t.name.c_str(), x);
            return;
        }
        if (over > 1 && c.vanilla()) {
            if (composite > composite_limit - t.height) {
                report_error(c.report, text_of(engine_texture_over_64k, number),
                             "texture %s is %dx%d, and its columns of two or more patches pass "
                             "the 64 KiB the engine composes them in",
                             t.name.c_str(), t.width, t.height);
                return;
            }
            composite += t.height;
        }
    }
}

bool is_power_of_two(int32_t n) {
    return n > 0 && (n & (n - 1)) == 0;
}

}  // namespace

void check_textures(check_context& c) {
    c.textures_complete = false;
    int32_t pnames = required_lump(c, "PNAMES");
    int32_t texture1 = required_lump(c, "TEXTURE1");
    if (pnames < 0 || texture1 < 0) return;
    pnames_view p = read_pnames(c, pnames);
    std::vector<missing_patches> missing;
    bool complete = read_texture_lump(c, "TEXTURE1", texture1, p, missing);
    if (int32_t texture2 = find_last(c.wad.last_of_name, "TEXTURE2"); complete && texture2 >= 0)
        complete = read_texture_lump(c, "TEXTURE2", texture2, p, missing);
    // The vanilla engine stops at the first texture; the Boom-compatible one
    // lists them all, then stops with their count.
    int placements = 0;
    for (const missing_patches& m : missing) placements += m.count;
    for (const missing_patches& m : missing) {
        std::string names;
        for (const std::string& n : m.patches) names += (names.empty() ? "" : ", ") + n;
        report_error(c.report,
                     c.vanilla() ? text_of(engine_missing_patch, m.shown.c_str())
                                 : text_of(engine_texture_errors, placements),
                     m.patches.size() > 1 ? "texture %s: its patches %s are in no lump"
                                          : "texture %s: its patch %s is in no lump",
                     m.texture.c_str(), names.c_str());
    }

    engine_textures& t = c.textures;
    index_reserve(t.first_of_name, t.list.size());
    for (std::size_t i = 0; i < t.list.size(); ++i)
        index_add_first(t.first_of_name, lump_name_key(t.list[i].name), static_cast<int32_t>(i));
    c.textures_complete = complete;

    for (int32_t i = 0; i < static_cast<int32_t>(t.list.size()); ++i) {
        check_columns(c, i);
        const engine_texture& tex = t.list[static_cast<std::size_t>(i)];
        // The vanilla engine wraps a texture at the power of two at most its width.
        if (c.vanilla() && tex.width > 0 && !is_power_of_two(tex.width)) {
            int32_t wraps = 1;
            while (wraps * 2 <= tex.width) wraps *= 2;
            report_warning(c.report,
                           "texture %s is %d wide, not a power of two (the engine draws its first "
                           "%d columns over and over)",
                           tex.name.c_str(), tex.width, wraps);
        }
    }
}

int32_t find_texture(const engine_textures& t, std::string_view name) {
    if (!name.empty() && name[0] == '-') return -1;
    return index_find(t.first_of_name, lump_name_key(name));
}

namespace {

// Marks in `rows` (one byte a row of the texture's column) the rows that the
// posts of column `col` of the picture cover, moved down by `originy`.
void mark_column(std::span<const unsigned char> pic, int32_t col, int32_t originy,
                 std::span<unsigned char> rows) {
    std::size_t at = 8 + 4 * static_cast<std::size_t>(col);
    if (at + 4 > pic.size()) return;
    int32_t offset = get_le32(pic.data() + at);
    if (offset < 0) return;
    auto height = static_cast<int32_t>(rows.size());
    int32_t previous_top = -1;
    for (auto p = static_cast<std::size_t>(offset); p + 2 <= pic.size();) {
        int32_t top = pic[p];
        if (top == 0xFF) break;
        // The tall-picture form: a start at most the last one counts from it.
        if (top <= previous_top) top += previous_top;
        int32_t count = pic[p + 1];
        int32_t first = std::max(0, originy + top);
        int32_t end = std::min(height, originy + top + count);
        if (first < end) std::memset(rows.data() + first, 1, static_cast<std::size_t>(end - first));
        previous_top = top;
        p += static_cast<std::size_t>(count) + 4;
    }
}

// Whether a texture of one patch leaves a pixel uncovered: 1 or 0, or -1
// when its posts do not run top to bottom, which only the pixel map tells.
int single_patch_see_through(const engine_texture& t, std::span<const unsigned char> pic) {
    const texture_patch& p = t.patches.front();
    int32_t width = get_le16(pic.data());
    if (p.originx > 0 || p.originx + width < t.width) return 1;  // columns without the patch
    for (int32_t x = 0; x < t.width; ++x) {
        std::size_t at = 8 + 4 * static_cast<std::size_t>(x - p.originx);
        if (at + 4 > pic.size()) return -1;
        int32_t offset = get_le32(pic.data() + at);
        if (offset < 0) return -1;
        int32_t covered = 0;
        int32_t previous_top = -1;
        for (auto q = static_cast<std::size_t>(offset); covered < t.height;) {
            if (q + 2 > pic.size()) return -1;
            int32_t top = pic[q];
            if (top == 0xFF) break;
            if (top <= previous_top) top += previous_top;  // the tall-picture form
            int32_t rows = pic[q + 1];
            if (p.originy + top > covered) return 1;
            covered = std::max(covered, p.originy + top + rows);
            previous_top = top;
            q += static_cast<std::size_t>(rows) + 4;
        }
        if (covered < t.height) return 1;
    }
    return 0;
}

}  // namespace

bool texture_is_see_through(check_context& c, int32_t texture) {
    engine_texture& t = c.textures.list[static_cast<std::size_t>(texture)];
    if (t.see_through >= 0) return t.see_through != 0;
    // A texture with a missing patch is reported as such.
    bool all_patches = std::all_of(t.patches.begin(), t.patches.end(), [&](const texture_patch& p) {
        return lump_data(c.wad, p.lump).size() >= 8;
    });
    if (t.width <= 0 || t.height <= 0 || t.patches.empty() || !all_patches) {
        t.see_through = 0;
        return false;
    }
    if (t.patches.size() == 1) {
        int single = single_patch_see_through(t, lump_data(c.wad, t.patches.front().lump));
        if (single >= 0) {
            t.see_through = static_cast<int8_t>(single);
            return single != 0;
        }
    }
    // One byte a pixel, column by column: set where a patch covers it.
    auto height = static_cast<std::size_t>(t.height);
    std::vector<unsigned char> covered(static_cast<std::size_t>(t.width) * height, 0);
    for (const texture_patch& p : t.patches) {
        std::span<const unsigned char> pic = lump_data(c.wad, p.lump);
        int32_t first = std::max<int32_t>(0, p.originx);
        int32_t last = std::min<int32_t>(t.width, p.originx + get_le16(pic.data()));
        for (int32_t x = first; x < last; ++x)
            mark_column(pic, x - p.originx, p.originy,
                        std::span(covered).subspan(static_cast<std::size_t>(x) * height, height));
    }
    bool see_through = std::memchr(covered.data(), 0, covered.size()) != nullptr;
    t.see_through = see_through ? 1 : 0;
    return see_through;
}

}  // namespace tav
