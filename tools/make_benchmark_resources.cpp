// Writes a control file BENCH.RES into DIR and every resource file it names,
// for timing a compile: at SCALE 1 about 2,000 sprites, 250 textures of two
// patches each, 200 flats, 100 sounds and 8 levels.  SCALE multiplies the
// sprites, textures, patches and flats; levels are capped at 99 (MAP01 to
// MAP99 are the names a level can take) and sounds stay at 100, since a
// repeated sound name is imported only once.  FILES.txt lists the control file
// and every resource file, one path a line, for a copy to compare with.
// The files are the same on every run (fixed seed).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/fail.h"
#include "picture/palette.h"
#include "picture/picture.h"
#include "random_source.h"
#include "wad/catalogue.h"
#include "wad/wad_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr int sprites_per_scale = 2000;
constexpr int textures_per_scale = 250;
constexpr int flats_per_scale = 200;
constexpr int levels_per_scale = 8;
constexpr int max_levels = 99;
constexpr int sounds = 100;
constexpr int max_scale = 50;

std::string base36(uint32_t n, int digits) {
    static const char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, n /= 36) s[static_cast<std::size_t>(i)] = symbols[n % 36];
    return s;
}

// Four sprites share a four-letter prefix, each with a mirrored frame pair,
// as in S00AA2A8: unique for 186,624 sprites.
std::string sprite_name(uint32_t n) {
    char frame = static_cast<char>('A' + n % 4);
    return "S" + base36(n / 4, 3) + frame + '2' + frame + '8';
}

std::string counted_name(const char* prefix, uint32_t n) {
    return prefix + base36(n, 5);
}

// Any palette index but the transparent one.
unsigned char opaque_colour(random_source& r) {
    unsigned char c = static_cast<unsigned char>(r.between(0, 254));
    return c >= tav::transparent_index ? static_cast<unsigned char>(c + 1) : c;
}

tav::pixel_block blank_block(int width, int height) {
    tav::pixel_block b;
    b.width = width;
    b.height = height;
    b.stride = width;
    b.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                    tav::transparent_index);
    return b;
}

// An opaque ellipse on a transparent ground, so columns have one to a few posts.
tav::pixel_block sprite_block(random_source& r, int width, int height) {
    tav::pixel_block b = blank_block(width, height);
    double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double dx = (x - cx) / (cx + 0.5), dy = (y - cy) / (cy + 0.5);
            // A few holes, as in a sprite with gaps between its limbs.
            bool hole = r.between(0, 63) == 0;
            if (dx * dx + dy * dy <= 1.0 && !hole)
                b.pixels[static_cast<std::size_t>(y * width + x)] = opaque_colour(r);
        }
    return b;
}

tav::pixel_block opaque_block(random_source& r, int width, int height) {
    tav::pixel_block b = blank_block(width, height);
    for (unsigned char& p : b.pixels) p = opaque_colour(r);
    return b;
}

// Canonical 44-byte header of an 8-bit mono 11025 Hz RIFF WAVE file.
std::string wave_file(random_source& r, uint32_t samples) {
    std::string w = "RIFF";
    tav::append_le32(w, static_cast<int32_t>(36 + samples));
    w += "WAVEfmt ";
    tav::append_le32(w, 16);
    tav::append_le16(w, 1);  // PCM
    tav::append_le16(w, 1);  // mono
    tav::append_le32(w, 11025);
    tav::append_le32(w, 11025);
    tav::append_le16(w, 1);  // block align
    tav::append_le16(w, 8);  // bits per sample
    w += "data";
    tav::append_le32(w, static_cast<int32_t>(samples));
    double pitch = r.between(200, 2000) * 2 * 3.14159265358979 / 11025;
    for (uint32_t i = 0; i < samples; ++i) {
        double fade = 1.0 - static_cast<double>(i) / samples;
        double v = 128 + 100 * fade * std::sin(pitch * i) + r.between(0, 15) - 7.5;
        w += static_cast<char>(std::clamp(static_cast<int>(v), 0, 255));
    }
    return w;
}

void write_file(const std::string& path, const std::string& data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "make_benchmark_resources: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// An uncompressed 8-bit BMP with the game palette, bottom row first, as the
// program's own writer makes it.  Written here with a plain fopen: the
// program's writer looks up each new name in its directory, which grows
// slow with tens of thousands of files in one directory.
void write_bmp(const tav::pixel_block& b, const std::string& path) {
    const int row = (b.width + 3) / 4 * 4;
    const int data_offset = 14 + 40 + 1024;
    std::string f = "BM";
    tav::append_le32(f, data_offset + row * b.height);
    tav::append_le32(f, 0);
    tav::append_le32(f, data_offset);
    tav::append_le32(f, 40);
    tav::append_le32(f, b.width);
    tav::append_le32(f, b.height);
    tav::append_le16(f, 1);  // planes
    tav::append_le16(f, 8);  // bits per pixel
    tav::append_le32(f, 0);  // no compression
    tav::append_le32(f, row * b.height);
    tav::append_le32(f, 0);  // resolution: none given
    tav::append_le32(f, 0);
    tav::append_le32(f, 256);  // colours used
    tav::append_le32(f, 256);  // important colours
    for (const auto& rgb : tav::game_palette) {
        f += static_cast<char>(rgb[2]);
        f += static_cast<char>(rgb[1]);
        f += static_cast<char>(rgb[0]);
        f += '\0';
    }
    for (int y = b.height - 1; y >= 0; --y) {
        const unsigned char* first = b.pixels.data() + static_cast<std::size_t>(y) * b.stride;
        f.append(reinterpret_cast<const char*>(first), static_cast<std::size_t>(b.width));
        f.append(static_cast<std::size_t>(row - b.width), '\0');
    }
    write_file(path, f);
}

const char* const level_lumps[] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                   "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

// A level WAD holding one MAPnn and its ten data lumps of random bytes.
void write_level(random_source& r, const std::string& path, const std::string& map) {
    tav::wad_writer w;
    if (!tav::wad_create(w, path, {}, /*pad_lumps=*/false)) {
        std::fprintf(stderr, "make_benchmark_resources: cannot create %s\n", path.c_str());
        std::exit(1);
    }
    tav::wad_add_marker(w, map);
    for (const char* lump : level_lumps) {
        std::vector<unsigned char> data(r.between(100, 800));
        for (unsigned char& c : data) c = static_cast<unsigned char>(r.next());
        tav::wad_write_lump(w, lump, data);
    }
    tav::wad_finish(w, /*iwad=*/false);
}

std::vector<std::string> ds_sound_names() {
    std::vector<std::string> names;
    for (tav::catalogue_group g : {tav::catalogue_group::sounds1, tav::catalogue_group::sounds2})
        for (const char* n : tav::lump_catalogue(g))
            if (std::string_view(n).starts_with("DS")) names.emplace_back(n);
    return names;
}

// Keeps the control file and the list of the files it names.
struct resource_set {
    std::string control;
    std::vector<std::string> files;  // as the host spells them, '/' between parts
    uint64_t bytes = 0;

    // The program's spelling, with '\', for the control file.
    static std::string dos(std::string path) {
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    void added(const std::string& path) {
        files.push_back(path);
        bytes += fs::file_size(path);
    }
};

void run(int scale) {
    random_source r{3};
    resource_set set;
    for (const char* dir : {"SPRITES", "PATCHES", "FLATS", "SOUNDS", "LEVELS"})
        fs::create_directories(dir);
    std::string& c = set.control;
    c += "; benchmark control file: written by make_benchmark_resources\n";

    // Half the sprites name their file, half are found in the default directory.
    c += "[SPRITES]\n";
    const int sprite_count = sprites_per_scale * scale;
    for (int i = 0; i < sprite_count; ++i) {
        std::string name = sprite_name(static_cast<uint32_t>(i));
        int width = static_cast<int>(r.between(20, 120));
        int height = static_cast<int>(r.between(20, 120));
        std::string path = "SPRITES/" + name + ".BMP";
        write_bmp(sprite_block(r, width, height), path);
        set.added(path);
        c += name + ' ' + std::to_string(width / 2) + ' ' + std::to_string(height - 4);
        c += i % 2 ? " (" + resource_set::dos(path) + ")\n" : "\n";
    }

    // Textures of 128 x 128, each from two 64 x 128 patches side by side.
    c += "[TEXTURES]\n";
    const int texture_count = textures_per_scale * scale;
    std::vector<std::string> patch_names;
    for (int t = 0; t < texture_count; ++t) {
        c += counted_name("TEX", static_cast<uint32_t>(t)) + " 128 128\n";
        for (int k = 0; k < 2; ++k) {
            std::string name = counted_name("WAL", static_cast<uint32_t>(2 * t + k));
            std::string path = "PATCHES/" + name + ".BMP";
            write_bmp(opaque_block(r, 64, 128), path);
            set.added(path);
            c += "*" + name + ' ' + std::to_string(64 * k) + " 0\n";
            patch_names.push_back(name);
        }
    }
    // As a control file that lists its PNAMES does; no further files.
    c += "[PATCHES]\n";
    for (const std::string& name : patch_names) c += name + '\n';

    c += "[FLATS]\n";
    const int flat_count = flats_per_scale * scale;
    for (int i = 0; i < flat_count; ++i) {
        std::string name = counted_name("FLT", static_cast<uint32_t>(i));
        std::string path = "FLATS/" + name + ".BMP";
        write_bmp(opaque_block(r, 64, 64), path);
        set.added(path);
        c += name + '\n';
    }

    c += "[SOUNDS]\n";
    std::vector<std::string> sound_names = ds_sound_names();
    const int sound_count = std::min<int>(sounds, static_cast<int>(sound_names.size()));
    for (int i = 0; i < sound_count; ++i) {
        const std::string& name = sound_names[static_cast<std::size_t>(i)];
        std::string path = "SOUNDS/" + name + ".WAV";
        write_file(path, wave_file(r, r.between(2000, 8000)));
        set.added(path);
        c += name + '\n';
    }

    // Each level WAD has its own file name, so the line names it.
    c += "[LEVELS]\n";
    const int level_count = std::min(levels_per_scale * scale, max_levels);
    for (int m = 1; m <= level_count; ++m) {
        char map[8], file[16];
        std::snprintf(map, sizeof map, "MAP%02d", m);
        std::snprintf(file, sizeof file, "LEVELS/L%02d.WAD", m);
        write_level(r, file, map);
        set.added(file);
        c += std::string(map) + " (" + resource_set::dos(file) + ")\n";
    }

    write_file("BENCH.RES", c);
    std::string list = "BENCH.RES\n";
    for (const std::string& f : set.files) list += f + '\n';
    write_file("FILES.txt", list);
    std::printf(
        "BENCH.RES: %d sprites, %d textures of %zu patches, %d flats, %d sounds, %d levels; "
        "%zu files, %llu bytes\n",
        sprite_count, texture_count, patch_names.size(), flat_count, sound_count, level_count,
        set.files.size() + 1, static_cast<unsigned long long>(set.bytes + c.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_benchmark_resources DIRECTORY SCALE\n");
        return 1;
    }
    char* end = nullptr;
    long scale = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || scale < 1 || scale > max_scale) {
        std::fprintf(stderr, "make_benchmark_resources: SCALE must be a number from 1 to %d\n",
                     max_scale);
        return 1;
    }
    try {
        fs::create_directories(argv[1]);
        fs::current_path(argv[1]);
        run(static_cast<int>(scale));
    } catch (const tav::run_end& e) {
        return e.code;  // a write error of the program's own writers, already reported
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_benchmark_resources: %s\n", e.what());
        return 1;
    }
    return 0;
}
