// Writes two large synthetic WADs, base.wad and patch.wad, of LUMPS directory
// entries each, for timing a merge: catalogue lumps, levels, texture lumps and
// big sprite, patch and flat namespaces.  Most of the patch's namespace lumps
// share a name with one of the base's, so they replace it; the rest are new.
// The files are the same on every run (fixed seed).  With --shuffled the
// patch lists its lumps in random order instead of the base's.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "random_source.h"
#include "wad/catalogue.h"

namespace {

void put_name(std::string& out, const std::string& name) {
    std::string field = name.substr(0, 8);
    field.resize(8, '\0');
    out += field;
}

// Eight characters: a three-letter prefix and the number in five base-36
// digits (60 million names per prefix).
std::string counted_name(const char* prefix, uint32_t n) {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string name(prefix);
    char tail[5];
    for (int i = 4; i >= 0; --i, n /= 36) tail[i] = digits[n % 36];
    return name.append(tail, 5);
}

// Streams lump data to the file and keeps the directory for the end.
class wad_writer {
  public:
    wad_writer(const std::filesystem::path& path, random_source& random)
        : path_(path), random_(random) {
        file_ = std::fopen(path.string().c_str(), "wb");
        if (!file_) fail("cannot create");
        // Written in 1 MiB pieces, as an unpacker or a copying tool writes.
        // (A null buffer would leave the stream its default size.)
        buffer_.resize(1 << 20);
        std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
        static const char header[12] = {};
        write(header, sizeof header);
        // Data is drawn from a pool of random bytes, so no lump is all zeros.
        pool_.resize(1 << 16);
        for (char& c : pool_) c = static_cast<char>(random_.next());
    }

    void marker(const std::string& name) { add(name, 0); }

    void lump(const std::string& name, const std::string& data) {
        add(name, static_cast<uint32_t>(data.size()));
        write(data.data(), data.size());
    }

    void random_lump(const std::string& name, uint32_t size) {
        add(name, size);
        for (uint32_t left = size; left > 0;) {
            uint32_t piece = std::min<uint32_t>(left, static_cast<uint32_t>(pool_.size()) / 2);
            write(pool_.data() + random_.between(0, static_cast<uint32_t>(pool_.size()) / 2),
                  piece);
            left -= piece;
        }
    }

    std::size_t count() const { return directory_.size() / 16; }

    // Writes the directory and the header; returns the file size.
    uint64_t finish() {
        uint64_t dir_offset = offset_;
        write(directory_.data(), directory_.size());
        std::string header = "PWAD";
        tav::append_le32(header, static_cast<int32_t>(count()));
        tav::append_le32(header, static_cast<int32_t>(dir_offset));
        if (std::fseek(file_, 0, SEEK_SET) != 0) fail("cannot seek in");
        write(header.data(), header.size());
        if (std::fclose(file_) != 0) fail("cannot write");
        file_ = nullptr;
        return dir_offset + directory_.size();
    }

  private:
    void add(const std::string& name, uint32_t size) {
        tav::append_le32(directory_, static_cast<int32_t>(offset_));
        tav::append_le32(directory_, static_cast<int32_t>(size));
        put_name(directory_, name);
    }

    void write(const void* data, std::size_t size) {
        if (size > 0 && std::fwrite(data, 1, size, file_) != size) fail("cannot write");
        offset_ += size;
        if (offset_ > 0x7FFFFFFF) fail("2 GiB exceeded in");
    }

    [[noreturn]] void fail(const char* what) {
        std::fprintf(stderr, "make_benchmark_wads: %s %s\n", what, path_.string().c_str());
        std::exit(1);
    }

    std::filesystem::path path_;
    random_source& random_;
    std::vector<char> buffer_;  // the stream's buffer; outlives the stream
    std::FILE* file_ = nullptr;
    std::string directory_;
    std::string pool_;
    uint64_t offset_ = 0;
};

const char* const level_lumps[] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                   "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

void write_level(wad_writer& w, random_source& random, const std::string& name) {
    w.marker(name);
    for (const char* data : level_lumps) w.random_lump(data, random.between(1024, 16384));
}

// Lumps that no pass takes: they cost a directory entry and are left out.
const char* const unknown_lumps[] = {"DEHACKED", "MAPINFO", "ANIMATED", "SWITCHES"};

// PNAMES naming every patch lump, and a TEXTURE1 with one texture per patch
// (named after its patch, one placement at 0,0).
void write_texture_lumps(wad_writer& w, const std::vector<uint32_t>& patch_ids) {
    std::string pnames;
    tav::append_le32(pnames, static_cast<int32_t>(patch_ids.size()));
    for (uint32_t id : patch_ids) put_name(pnames, counted_name("WAL", id));
    std::string texture1;
    tav::append_le32(texture1, static_cast<int32_t>(patch_ids.size()));
    int32_t at = 4 + 4 * static_cast<int32_t>(patch_ids.size());
    for (std::size_t i = 0; i < patch_ids.size(); ++i, at += 22 + 10)
        tav::append_le32(texture1, at);
    for (std::size_t i = 0; i < patch_ids.size(); ++i) {
        put_name(texture1, counted_name("TEX", patch_ids[i]));
        tav::append_le32(texture1, 0);  // masked
        tav::append_le16(texture1, 64);
        tav::append_le16(texture1, 128);
        tav::append_le32(texture1, 0);  // column directory
        tav::append_le16(texture1, 1);  // placements
        tav::append_le16(texture1, 0);  // origin x
        tav::append_le16(texture1, 0);  // origin y
        tav::append_le16(texture1, static_cast<int16_t>(i));
        tav::append_le16(texture1, 1);  // step dir
        tav::append_le16(texture1, 0);  // colour map
    }
    w.lump("PNAMES", pnames);
    w.lump("TEXTURE1", texture1);
}

// How the entries that remain after the fixed lumps are shared out.
struct namespace_counts {
    uint32_t sprites, patches[3], flats[3];
};

namespace_counts share_out(std::size_t left) {
    auto part = [&](double f) { return static_cast<uint32_t>(static_cast<double>(left) * f); };
    namespace_counts c{};
    c.patches[0] = part(0.25 * 0.6);
    c.patches[1] = part(0.25 * 0.3);
    c.patches[2] = part(0.25 * 0.1);
    c.flats[0] = part(0.15 * 0.5);
    c.flats[1] = part(0.15 * 0.3);
    c.flats[2] = part(0.15 * 0.2);
    c.sprites = static_cast<uint32_t>(left) - c.patches[0] - c.patches[1] - c.patches[2] -
                c.flats[0] - c.flats[1] - c.flats[2];
    return c;
}

uint32_t sprite_size(random_source& r) {
    return r.between(200, 2500);
}
uint32_t patch_size(random_source& r) {
    return r.between(300, 3000);
}
uint32_t flat_size(random_source&) {
    return 4096;
}

// Ids of a patch namespace's lumps: three in four taken from the base's ids,
// the rest new.  The taken ones keep the base's order, with the new ones
// spread among them, as in a patch made from the base's own lumps; or, when
// `shuffled`, everything comes in random order, so that nearly every lump
// copied from the patch needs a seek.
std::vector<uint32_t> patch_ids(random_source& r, std::vector<uint32_t> base, uint32_t count,
                                uint32_t& next_new, bool shuffled) {
    auto shuffle = [&r](auto& v) {
        for (std::size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[r.between(0, static_cast<uint32_t>(i - 1))]);
    };
    shuffle(base);
    uint32_t reused = std::min<uint32_t>(count / 4 * 3, static_cast<uint32_t>(base.size()));
    base.resize(reused);
    if (shuffled) {
        while (base.size() < count) base.push_back(next_new++);
        shuffle(base);
        return base;
    }
    std::sort(base.begin(), base.end());
    std::vector<char> is_new(count, 0);
    std::fill(is_new.begin() + reused, is_new.end(), 1);
    shuffle(is_new);
    std::vector<uint32_t> ids;
    ids.reserve(count);
    auto taken = base.begin();
    for (char n : is_new) ids.push_back(n ? next_new++ : *taken++);
    return ids;
}

std::vector<uint32_t> counting(uint32_t from, uint32_t count) {
    std::vector<uint32_t> ids(count);
    for (uint32_t i = 0; i < count; ++i) ids[i] = from + i;
    return ids;
}

std::vector<std::string> catalogue_names() {
    using tav::catalogue_group;
    std::vector<std::string> names;
    for (catalogue_group g :
         {catalogue_group::lumps, catalogue_group::midi, catalogue_group::sounds1,
          catalogue_group::sounds2, catalogue_group::musics, catalogue_group::graphics})
        for (const char* n : tav::lump_catalogue(g)) names.emplace_back(n);
    return names;
}

void write_catalogue(wad_writer& w, random_source& r, const std::vector<std::string>& names,
                     int every) {
    for (std::size_t i = 0; i < names.size(); i += static_cast<std::size_t>(every))
        w.random_lump(names[i], r.between(256, 8192));
}

std::size_t must_fit(std::size_t lumps, std::size_t fixed) {
    if (lumps < fixed + 1000) {
        std::fprintf(stderr, "make_benchmark_wads: at least %zu lumps are needed\n", fixed + 1000);
        std::exit(1);
    }
    return lumps - fixed;
}

struct written {
    std::size_t lumps;
    uint64_t bytes;
};

// Base: every catalogue name, MAP01-MAP32 and E4M1-E4M9, sprites in
// S_START/S_END, patches and flats in three numbered sub-ranges each.
written write_base(const std::filesystem::path& path, std::size_t lumps,
                   const std::vector<std::string>& catalogue, namespace_counts& c,
                   std::vector<uint32_t> (&ids)[7]) {
    random_source r{1};
    std::size_t levels = 32 + 9;
    std::size_t fixed = catalogue.size() + std::size(unknown_lumps) + 11 * levels + 2 + 2 + 8 + 8;
    c = share_out(must_fit(lumps, fixed));
    // ids[0] sprites, ids[1..3] patch sub-ranges, ids[4..6] flat sub-ranges.
    uint32_t next = 0;
    ids[0] = counting(next, c.sprites);
    for (int k = 0; k < 3; ++k) {
        ids[1 + k] = counting(next, c.patches[k]);
        next += c.patches[k];
    }
    next = 0;
    for (int k = 0; k < 3; ++k) {
        ids[4 + k] = counting(next, c.flats[k]);
        next += c.flats[k];
    }

    wad_writer w(path, r);
    write_catalogue(w, r, catalogue, 1);
    for (const char* n : unknown_lumps) w.random_lump(n, r.between(100, 2000));
    for (int m = 1; m <= 32; ++m)
        write_level(w, r, "MAP" + std::string(m < 10 ? "0" : "") + std::to_string(m));
    for (int m = 1; m <= 9; ++m) write_level(w, r, "E4M" + std::to_string(m));
    std::vector<uint32_t> all_patches;
    for (int k = 1; k <= 3; ++k)
        all_patches.insert(all_patches.end(), ids[k].begin(), ids[k].end());
    write_texture_lumps(w, all_patches);

    w.marker("S_START");
    for (uint32_t id : ids[0]) w.random_lump(counted_name("SPR", id), sprite_size(r));
    w.marker("S_END");
    w.marker("P_START");
    for (int k = 1; k <= 3; ++k) {
        w.marker("P" + std::to_string(k) + "_START");
        for (uint32_t id : ids[k]) w.random_lump(counted_name("WAL", id), patch_size(r));
        w.marker("P" + std::to_string(k) + "_END");
    }
    w.marker("P_END");
    w.marker("F_START");
    for (int k = 1; k <= 3; ++k) {
        w.marker("F" + std::to_string(k) + "_START");
        for (uint32_t id : ids[3 + k]) w.random_lump(counted_name("FLT", id), flat_size(r));
        w.marker("F" + std::to_string(k) + "_END");
    }
    w.marker("F_END");
    return {w.count(), w.finish()};
}

// Patch: every other catalogue name, the even levels MAP02-MAP32 plus MAP33-
// MAP40 and E4M1-E4M4, and the add-on spellings SS_, PP_, FF_ without
// sub-ranges.
written write_patch(const std::filesystem::path& path, std::size_t lumps,
                    const std::vector<std::string>& catalogue, const namespace_counts& base,
                    const std::vector<uint32_t> (&base_ids)[7], bool shuffled) {
    random_source r{2};
    std::size_t levels = 16 + 8 + 4;
    std::size_t fixed =
        (catalogue.size() + 1) / 2 + std::size(unknown_lumps) + 11 * levels + 2 + 2 + 2 + 2;
    namespace_counts c = share_out(must_fit(lumps, fixed));
    uint32_t patches = c.patches[0] + c.patches[1] + c.patches[2];
    uint32_t flats = c.flats[0] + c.flats[1] + c.flats[2];

    std::vector<uint32_t> all_patches, all_flats;
    for (int k = 1; k <= 3; ++k)
        all_patches.insert(all_patches.end(), base_ids[k].begin(), base_ids[k].end());
    for (int k = 4; k <= 6; ++k)
        all_flats.insert(all_flats.end(), base_ids[k].begin(), base_ids[k].end());
    uint32_t next_sprite = base.sprites;
    uint32_t next_patch = static_cast<uint32_t>(all_patches.size());
    uint32_t next_flat = static_cast<uint32_t>(all_flats.size());
    std::vector<uint32_t> sprite_ids = patch_ids(r, base_ids[0], c.sprites, next_sprite, shuffled);
    std::vector<uint32_t> wall_ids = patch_ids(r, all_patches, patches, next_patch, shuffled);
    std::vector<uint32_t> flat_ids = patch_ids(r, all_flats, flats, next_flat, shuffled);

    wad_writer w(path, r);
    write_catalogue(w, r, catalogue, 2);
    for (const char* n : unknown_lumps) w.random_lump(n, r.between(100, 2000));
    for (int m = 2; m <= 40; m += m < 32 ? 2 : 1)
        write_level(w, r, "MAP" + std::string(m < 10 ? "0" : "") + std::to_string(m));
    for (int m = 1; m <= 4; ++m) write_level(w, r, "E4M" + std::to_string(m));
    write_texture_lumps(w, wall_ids);

    w.marker("SS_START");
    for (uint32_t id : sprite_ids) w.random_lump(counted_name("SPR", id), sprite_size(r));
    w.marker("SS_END");
    w.marker("PP_START");
    for (uint32_t id : wall_ids) w.random_lump(counted_name("WAL", id), patch_size(r));
    w.marker("PP_END");
    w.marker("FF_START");
    for (uint32_t id : flat_ids) w.random_lump(counted_name("FLT", id), flat_size(r));
    w.marker("FF_END");
    return {w.count(), w.finish()};
}

}  // namespace

int main(int argc, char** argv) {
    bool shuffled = argc == 4 && std::string(argv[1]) == "--shuffled";
    if (argc != 3 && !shuffled) {
        std::fprintf(stderr, "usage: make_benchmark_wads [--shuffled] LUMPS DIRECTORY\n");
        return 1;
    }
    const char* count = argv[argc - 2];
    char* end = nullptr;
    unsigned long long lumps = std::strtoull(count, &end, 10);
    if (end == count || *end != '\0' || lumps > 10'000'000) {
        std::fprintf(stderr, "make_benchmark_wads: LUMPS must be a number up to 10000000\n");
        return 1;
    }
    std::filesystem::path dir = argv[argc - 1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<std::string> catalogue = catalogue_names();
    namespace_counts counts{};
    std::vector<uint32_t> ids[7];
    written base = write_base(dir / "base.wad", lumps, catalogue, counts, ids);
    written patch = write_patch(dir / "patch.wad", lumps, catalogue, counts, ids, shuffled);
    std::printf("base.wad: %zu lumps, %llu bytes; patch.wad: %zu lumps, %llu bytes\n", base.lumps,
                static_cast<unsigned long long>(base.bytes), patch.lumps,
                static_cast<unsigned long long>(patch.bytes));
    return 0;
}
