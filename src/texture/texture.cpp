/*
 * Reads a WAD's texture definitions and patch names into arrays, copies definitions from one set
 * into another, and lays the result out again as lumps. read_pnames and read_textures load a lump
 * whole and check its counts and offsets before using them; a lump that fails ends the run with a
 * message. A texture refers to a patch by its position in PNAMES, so add_texture can renumber
 * patches for a definition that moves to another set. A pname_list holds names in 8-byte slots
 * beside an index by name, and code that adds slots must keep the two in step.
 */
#include "texture/texture.h"

#include <cstring>
#include <optional>
#include <string>

#include "common/bytes.h"
#include "common/fail.h"
#include "platform/host.h"

namespace tav {

namespace {

// Writes a name as a fixed field of 8 bytes. The clearing comes first, so "WALL" is followed by
// four zero bytes; the part taken from `name` must fit in 8, for the copy doesn't check.
void set_slot(char* slot, std::string_view name) {
    std::string_view n = lump_name_part(name);
    std::memset(slot, 0, 8);
    std::memcpy(slot, n.data(), n.size());
}

// Ends the run on a texture lump that can't be what it claims to be.
[[noreturn]] void damaged(const char* lump, std::string_view file_name, const std::string& why) {
    std::printf("Fatal - %s in %s is damaged: %s\n", lump, std::string(file_name).c_str(),
                why.c_str());
    end_run(exit_error);
}

// The bytes of lump `name`; nothing when the directory has no such lump.  A
// lump that does not lie inside the file ends the run.
std::optional<std::vector<unsigned char>> read_lump(const wad_dir& dir, std::FILE* f,
                                                    const char* name, std::string_view file_name) {
    int32_t at = dir_find(name, dir);
    if (at < 0) return std::nullopt;
    const dir_entry& e = dir.entries[static_cast<std::size_t>(at)];
    // A negative size skips the test against the file's end, and a lump that lies too far out then
    // shows up as a failed read below. The sum is taken in 64 bits because an offset and a length
    // near 2147483647 would overflow 32.
    int64_t file_size = host::stream_size(f);
    if (e.offset < 0 || e.length < 0 ||
        (file_size >= 0 && int64_t{e.offset} + e.length > file_size))
        damaged(name, file_name,
                "its directory entry (offset " + std::to_string(e.offset) + ", length " +
                    std::to_string(e.length) + ") reaches beyond the end of the file");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(e.length));
    if (std::fseek(f, e.offset, SEEK_SET) != 0 ||
        (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())) {
        std::printf("Fatal - %s in %s could not be read\n", name, std::string(file_name).c_str());
        end_run(exit_error);
    }
    return bytes;
}

// The count at the start of a PNAMES or TEXTUREn lump, checked to be
// non-negative and to leave room for `item_size` bytes per item.
int32_t read_count(const std::vector<unsigned char>& bytes, int32_t item_size, const char* lump,
                   std::string_view file_name) {
    if (bytes.size() < 4) damaged(lump, file_name, "it is too short to hold its count");
    int32_t count = get_le32(bytes.data());
    if (count < 0) damaged(lump, file_name, "its count " + std::to_string(count) + " is negative");
    // Divides instead of multiplying, so that no count can overflow the test. A 24-byte PNAMES has
    // room for (24 - 4) / 8 = 2 names; a count of 3 ends the run, while with a count of 2 the 4
    // spare bytes are accepted.
    if (static_cast<std::size_t>(count) > (bytes.size() - 4) / static_cast<std::size_t>(item_size))
        damaged(lump, file_name,
                "its count " + std::to_string(count) + " needs more than its " +
                    std::to_string(bytes.size()) + " bytes");
    return count;
}

// Reads one TEXTUREn lump into `list`.  Each definition is read at its stored
// offset, as the game finds it.
void read_texture_lump(const wad_dir& dir, std::FILE* f, tex_list& list, const char* lump,
                       std::string_view file_name) {
    list = tex_list{};
    std::optional<std::vector<unsigned char>> lump_bytes = read_lump(dir, f, lump, file_name);
    if (!lump_bytes) return;
    const std::vector<unsigned char>& bytes = *lump_bytes;
    int32_t n = read_count(bytes, 4, lump, file_name);
    std::size_t size = bytes.size();
    list.textures.reserve(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        // Entry i of the offset table follows the 4-byte count: the third is at byte 12. Offsets
        // are checked against the lump's size alone, so definitions may lie in another order or
        // share bytes.
        int32_t off = get_le32(bytes.data() + 4 + 4 * static_cast<std::size_t>(i));
        if (off < 0 || static_cast<std::size_t>(off) + tex_header_size > size)
            damaged(lump, file_name,
                    "definition " + std::to_string(i + 1) + " of " + std::to_string(n) +
                        " at offset " + std::to_string(off) + " reaches beyond its " +
                        std::to_string(size) + " bytes");
        const unsigned char* p = bytes.data() + off;
        tex_def& td = list.textures.emplace_back();
        // Takes the 8 raw bytes, which have no zero at the end when the name fills them. The
        // stored masked and coldir fields are passed over and set to 0.
        std::memcpy(td.name, p, 8);
        td.masked = 0;
        td.width = get_le16(p + 12);
        td.height = get_le16(p + 14);
        td.coldir = 0;
        int16_t patchcount = get_le16(p + 20);
        if (patchcount < 0)
            damaged(lump, file_name,
                    "texture " + std::string(name8(td.name)) + " has a negative patchcount " +
                        std::to_string(patchcount));
        if (static_cast<std::size_t>(off) + tex_header_size +
                static_cast<std::size_t>(tex_patch_size) * static_cast<std::size_t>(patchcount) >
            size)
            damaged(lump, file_name,
                    "the " + std::to_string(patchcount) + " patches of texture " +
                        std::string(name8(td.name)) + " reach beyond its " + std::to_string(size) +
                        " bytes");
        // Such a texture stays in the list with its size and no patches; `continue` only passes
        // over the patch records.
        if (patchcount == 0) {
            std::printf("Warning: texture %s has 0 patches\n", std::string(name8(td.name)).c_str());
            continue;
        }
        td.patches.reserve(static_cast<std::size_t>(patchcount));
        const unsigned char* q = p + tex_header_size;
        for (int16_t j = 0; j < patchcount; ++j, q += tex_patch_size)
            td.patches.push_back(
                {get_le16(q), get_le16(q + 2), get_le16(q + 4), get_le16(q + 6), get_le16(q + 8)});
    }
}

void put_name(std::vector<unsigned char>& out, const char* field) {
    out.insert(out.end(), field, field + 8);
}

}  // namespace

// The field needs no terminating zero, as the view is bounded at 8 bytes. The result may lack one
// as well, so it is copied to a std::string before printing with %s.
std::string_view name8(const char* field) {
    return lump_name_part(std::string_view(field, 8));
}

void init_wad_tex(wad_tex& wt) {
    wt = wad_tex{};
}

// An index outside the list gives an empty string, not an error: dump_wad_tex passes patch numbers
// as the file holds them, and reading doesn't check those against PNAMES.
std::string pname_at(const pname_list& pl, int32_t index) {
    if (index < 0 || index >= pl.count()) return {};
    return std::string(name8(pl.patchname.data() + 8 * static_cast<std::size_t>(index)));
}

int32_t find_pname(const pname_list& pl, std::string_view name) {
    return index_find(pl.first_of_name, lump_name_key(name));
}

void add_pname(pname_list& pl, std::string_view name) {
    if (find_pname(pl, name) < 0) append_pname(pl, name);
}

// Adds a slot even when the name is there already; add_pname is the one that looks first. `name`
// must not point into pl.patchname, since the resize may move those bytes before they are copied.
int32_t append_pname(pname_list& pl, std::string_view name) {
    int32_t index = pl.count();
    pl.patchname.resize(pl.patchname.size() + 8);
    set_slot(pl.patchname.data() + 8 * static_cast<std::size_t>(index), name);
    return index_add_first(pl.first_of_name, lump_name_key(name), index);
}

// With keep_indices the patch numbers stay as they are and xidx is not used. Otherwise xidx maps a
// patch's old position to its new one: with {5, 9}, patch 1 becomes 9, while patch 2, or an entry
// below 0, ends the run.
void add_texture(tex_list& ol, const tex_def& td, bool keep_indices,
                 std::span<const int32_t> xidx) {
    tex_def copy;
    std::memcpy(copy.name, td.name, sizeof copy.name);
    copy.masked = td.masked;
    copy.width = td.width;
    copy.height = td.height;
    copy.coldir = td.coldir;
    copy.patches = td.patches;
    if (!keep_indices) {
        for (tex_patch& p : copy.patches) {
            // The index must name a slot of the patch set's PNAMES that has a
            // place in the merged list, which a placement can address in 16 bits.
            int32_t to = (p.patch >= 0 && static_cast<std::size_t>(p.patch) < xidx.size())
                             ? xidx[static_cast<std::size_t>(p.patch)]
                             : -1;
            if (to < 0) {
                std::printf(
                    "Fatal - texture %s uses patch %d, which is not in the patch wad's "
                    "PNAMES\n",
                    std::string(name8(td.name)).c_str(), p.patch);
                end_run(exit_error);
            }
            // The patch field has 16 signed bits: 32768 would turn into -32768 in the cast below.
            if (to > INT16_MAX) {
                std::printf(
                    "Fatal - texture %s uses patch %d, which lands at index %d of the "
                    "merged PNAMES, beyond the 32767 a texture can address\n",
                    std::string(name8(td.name)).c_str(), p.patch, to);
                end_run(exit_error);
            }
            p.patch = static_cast<int16_t>(to);
        }
    }

    // The list is touched only here, after every patch has its new number, so td may even be an
    // element of ol.
    ol.textures.push_back(std::move(copy));
}

void read_pnames(const wad_dir& dir, std::FILE* f, wad_tex& wt, std::string_view file_name) {
    wt.pnames = pname_list{};
    std::optional<std::vector<unsigned char>> lump_bytes = read_lump(dir, f, "PNAMES", file_name);
    if (!lump_bytes) return;
    const std::vector<unsigned char>& bytes = *lump_bytes;
    int32_t count = read_count(bytes, 8, "PNAMES", file_name);
    pname_list& pl = wt.pnames;
    const unsigned char* body = bytes.data() + 4;
    // Names are kept byte for byte, repeated ones too, because textures count on the position.
    // Bytes after the last counted name are dropped.
    pl.patchname.assign(body, body + 8 * static_cast<std::size_t>(count));
    index_reserve(pl.first_of_name, static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        index_add_first(pl.first_of_name,
                        lump_name_key(std::string_view(
                            pl.patchname.data() + 8 * static_cast<std::size_t>(i), 8)),
                        i);
}

void read_textures(const wad_dir& dir, std::FILE* f, wad_tex& wt, std::string_view file_name) {
    static constexpr const char* lumps[3] = {"TEXTURE1", "TEXTURE2", "TEXTURE3"};
    tex_list* lists[3] = {&wt.t1, &wt.t2, &wt.t3};
    for (int i = 0; i < 3; ++i) read_texture_lump(dir, f, *lists[i], lumps[i], file_name);
}

std::vector<unsigned char> texture1_lump(const wad_tex& t) {
    return texture_list_lump(t.t1);
}

// Works in passes: the first checks and sizes, the second writes the table of offsets, the third
// the definitions. With two textures, the first of one patch, the count and table take 4 + 4 * 2 =
// 12 bytes, so the offsets are 12 and 12 + 22 + 10 = 44. The last two passes must agree on order
// and sizes, or an offset would point into the middle of a definition. An empty list gives no
// bytes at all, not a count of 0.
std::vector<unsigned char> texture_list_lump(const tex_list& l) {
    if (l.count() == 0) return {};
    std::size_t size = 4 + 4 * l.textures.size();
    for (const tex_def& td : l.textures) {
        if (td.patches.size() > INT16_MAX) {
            std::printf("Fatal - texture %s has %zu patches, more than a texture can hold\n",
                        std::string(name8(td.name)).c_str(), td.patches.size());
            end_run(exit_error);
        }
        size += tex_header_size + tex_patch_size * td.patches.size();
    }
    std::vector<unsigned char> out;
    out.reserve(size);
    append_le32(out, l.count());
    // The offsets follow from the layout, so they are right whatever the list
    // was built from.
    int32_t off = 4 + 4 * l.count();
    for (const tex_def& td : l.textures) {
        append_le32(out, off);
        off += tex_header_size + tex_patch_size * td.patchcount();
    }
    for (const tex_def& td : l.textures) {
        // These fields up to the patch count take 22 bytes and a patch record 10; tex_header_size
        // and tex_patch_size must match them.
        put_name(out, td.name);
        append_le32(out, 0);  // masked
        append_le16(out, td.width);
        append_le16(out, td.height);
        append_le32(out, 0);  // coldir
        append_le16(out, td.patchcount());
        for (const tex_patch& p : td.patches) {
            append_le16(out, p.originx);
            append_le16(out, p.originy);
            append_le16(out, p.patch);
            append_le16(out, p.stepdir);
            append_le16(out, p.colormap);
        }
    }
    return out;
}

std::vector<unsigned char> pnames_lump(const wad_tex& t) {
    const pname_list& pl = t.pnames;
    if (pl.count() == 0) return {};
    std::vector<unsigned char> out;
    out.reserve(4 + pl.patchname.size());
    append_le32(out, pl.count());
    out.insert(out.end(), pl.patchname.begin(), pl.patchname.begin() + 8 * pl.count());
    return out;
}

// Lumps go out in the order TEXTURE1, TEXTURE2, PNAMES; an empty one is skipped and its flag left
// as it started. The list t3 is not written here.
texture_lumps_written write_texture_lumps(wad_writer& out, const wad_tex& t) {
    texture_lumps_written written;
    std::vector<unsigned char> texture1 = texture1_lump(t);
    if (!texture1.empty()) {
        out.write_lump("TEXTURE1", texture1);
        written.texture1 = true;
    }
    std::vector<unsigned char> texture2 = texture_list_lump(t.t2);
    if (!texture2.empty()) {
        out.write_lump("TEXTURE2", texture2);
        written.texture2 = true;
    }
    std::vector<unsigned char> pnames = pnames_lump(t);
    if (!pnames.empty()) {
        out.write_lump("PNAMES", pnames);
        written.pnames = true;
    }
    return written;
}

long definition_count(const wad_tex& t) {
    return long{t.t1.count()} + t.t2.count() + t.t3.count();
}

long pname_count(const wad_tex& t) {
    return t.pnames.count();
}

void dump_wad_tex(const wad_tex& wt) {
    if (wt.pnames.count() > 0) {
        std::printf("PNames:\n");
        for (int32_t i = 0; i < wt.pnames.count(); ++i)
            std::printf("%-8s\n", pname_at(wt.pnames, i).c_str());
        std::printf("\n");
    }
    const char* headings[3] = {"Texture Lump TEXTURE1:\n", "Texture Lump TEXTURE2:\n",
                               "Texture Lump TEXTURE3:\n"};
    const tex_list* lists[3] = {&wt.t1, &wt.t2, &wt.t3};
    for (int i = 0; i < 3; ++i) {
        if (lists[i]->count() == 0) continue;
        std::fputs(headings[i], stdout);
        for (const tex_def& td : lists[i]->textures) {
            // Textures with no patches are left out of the listing, though definition_count
            // includes them.
            if (td.patchcount() <= 0) continue;
            std::printf("%-8s %d %d\n", std::string(name8(td.name)).c_str(), td.width, td.height);
            for (const tex_patch& p : td.patches)
                std::printf("*    %-8s %d %d\n", pname_at(wt.pnames, p.patch).c_str(), p.originx,
                            p.originy);
        }
    }
}

}  // namespace tav
