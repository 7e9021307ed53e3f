// PNAMES and TEXTURE1-3 of a base and a patch, read and merged as a run does.
//
// The input is a flags byte, then up to eight parts, each a 16-bit
// little-endian length and that many bytes (cut at the input's end): the
// base's PNAMES, TEXTURE1, TEXTURE2, TEXTURE3, then the patch's.  A length of
// 0xFFFF, or a part the input doesn't reach, leaves that lump out.
//
// Flags: 1 textures selected, 2 new only, 4 the patch file also holds an
// empty lump for each name of its PNAMES part (so its new names have a place),
// 8 the base's last lump claims one byte more than its file holds.
#include <algorithm>

#include "common/bytes.h"
#include "fuzz/fuzz_support.h"
#include "run/run_state.h"
#include "support/wad_builder.h"
#include "texture/texture.h"
#include "texture/texture_merge.h"

namespace tav::fuzz {

namespace {

constexpr const char* lump_names[] = {"PNAMES", "TEXTURE1", "TEXTURE2", "TEXTURE3"};
constexpr std::size_t max_patch_name_lumps = 512;
constexpr uint16_t absent = 0xFFFF;

using wadtest::lump;

// The WAD of the lumps; with `last_too_long` the last lump claims one byte
// more than the file holds.
std::string wad_of(const std::vector<lump>& lumps, bool last_too_long) {
    std::string wad = wadtest::wad_bytes(lumps);
    if (last_too_long && !lumps.empty()) {
        std::size_t length_at = wad.size() - 16 + 4;
        std::string grown;
        wadtest::put32(grown, static_cast<int32_t>(lumps.back().data.size() + 1));
        wad.replace(length_at, 4, grown);
    }
    return wad;
}

// The names a PNAMES part holds, as far as it holds them.
std::vector<std::string> part_names(const std::string& pnames) {
    std::vector<std::string> names;
    if (pnames.size() < 4) return names;
    uint32_t count =
        static_cast<uint32_t>(get_le32(reinterpret_cast<const uint8_t*>(pnames.data())));
    for (std::size_t i = 0; i < count && names.size() < max_patch_name_lumps; ++i) {
        std::size_t at = 4 + 8 * i;
        if (at + 8 > pnames.size()) break;
        names.push_back(pnames.substr(at, 8));
    }
    return names;
}

void load(wad_input& in, const std::filesystem::path& path, std::string_view name) {
    in.name = name;
    in.file = host::open_read(path.string());
    if (!in.file) throw std::runtime_error("an input won't open");
    dir_init(in.dir);
    if (!read_wad_file(in)) throw std::runtime_error("a made WAD has no directory");
}

}  // namespace

int texture_target(bytes in) {
    if (in.empty()) return fuzz_rejected;
    const uint8_t flags = in[0];
    std::vector<lump> files[2];
    std::size_t at = 1;
    for (int part = 0; part < 8 && at + 2 <= in.size(); ++part) {
        uint16_t length = static_cast<uint16_t>(in[at] | in[at + 1] << 8);
        at += 2;
        if (length == absent) continue;
        std::size_t taken = std::min<std::size_t>(length, in.size() - at);
        files[part / 4].push_back(
            {lump_names[part % 4], std::string(as_text(in.subspan(at, taken)))});
        at += taken;
    }
    if (flags & 4)
        for (const lump& l : std::vector<lump>(files[1]))
            if (l.name == "PNAMES")
                for (const std::string& n : part_names(l.data)) files[1].push_back({n, ""});

    const std::filesystem::path base_path = scratch_dir() / "base.wad";
    const std::filesystem::path patch_path = scratch_dir() / "patch.wad";
    write_file(base_path, wad_of(files[0], (flags & 8) != 0));
    write_file(patch_path, wad_of(files[1], false));
    return run_catching([&] {
        run_state run;
        run.opts.sel_textures = (flags & 1) != 0;
        run.opts.new_only = (flags & 2) != 0;
        load(run.base_wad, base_path, "base.wad");
        load(run.patch_wad, patch_path, "patch.wad");
        for (wad_input* w : {&run.base_wad, &run.patch_wad}) {
            init_wad_tex(w->tex);
            read_pnames(w->dir, w->file.get(), w->tex, w->name);
            read_textures(w->dir, w->file.get(), w->tex, w->name);
        }
        init_wad_tex(run.owt);
        std::vector<int32_t> xidx;
        merge_pnames(run.owt, xidx, run.base_wad.tex, run.patch_wad.tex, run.patch_wad.dir,
                     run.opts.sel_textures);
        merge_textures(run.owt, run.base_wad.tex, run.patch_wad.tex, xidx, run.opts.sel_textures,
                       run.opts.new_only);
        std::vector<unsigned char> t1 = texture1_lump(run.owt);
        std::vector<unsigned char> pn = pnames_lump(run.owt);
        // What was written must read back as the same lumps.
        const std::filesystem::path out_path = scratch_dir() / "out.wad";
        wad_input back;
        std::vector<lump> written;
        if (!pn.empty()) written.push_back({"PNAMES", std::string(pn.begin(), pn.end())});
        if (!t1.empty()) written.push_back({"TEXTURE1", std::string(t1.begin(), t1.end())});
        write_file(out_path, wad_of(written, false));
        load(back, out_path, "out.wad");
        init_wad_tex(back.tex);
        read_pnames(back.dir, back.file.get(), back.tex, back.name);
        read_textures(back.dir, back.file.get(), back.tex, back.name);
        if (texture1_lump(back.tex) != t1 || pnames_lump(back.tex) != pn)
            throw std::logic_error("the written texture lumps read back differently");
    });
}

}  // namespace tav::fuzz

TAV_FUZZ_TARGET(tav::fuzz::texture_target)
