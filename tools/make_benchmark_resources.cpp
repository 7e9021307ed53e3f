// Writes a control file BENCH.RES into DIR and every resource file it names,
// for timing a compile: at SCALE 1 about 2,000 sprites, 250 textures of two
// patches each, 200 flats, 100 sounds and 8 levels.  SCALE multiplies the
// sprites, textures, patches and flats; levels are capped at 99 (MAP01 to
// MAP99 are the names a level can take) and sounds stay at 100, since a
// repeated sound name is imported only once.  FILES.txt lists the control file
// and every resource file, one path a line, for a copy to compare with.
// The files are the same on every run (fixed seed).  A third argument `png`
// (`bmp` is the default) writes the pictures as RGBA PNG files of the same
// pixels, named NAME.PNG, for the compiler to match to the palette.
#if TAV_LIBPNG
#include <png.h>

#include <csetjmp>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"
#include "common/fail.h"
#include "picture/palette.h"
#include "picture/picture.h"
#include "random_source.h"
#include "wad/catalogue.h"
#include "wad/lump_files.h"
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

// The game palette repeats six colours (white four times), and a colour
// matches the first index that has it; so the pictures use first indices
// only, and the PNG pictures compile to the same WAD as the BMPs.
struct first_indices {
    unsigned char of[256];
    first_indices() {
        for (int c = 0; c < 256; ++c) {
            int i = 0;
            while (std::memcmp(tav::game_palette[i], tav::game_palette[c], 3) != 0) ++i;
            of[c] = static_cast<unsigned char>(i);
        }
    }
};

// Pictures are shaded like drawn art: one of the palette's 16-colour ramps
// per picture, bands of a colour across it, and a little dither, so that
// their files compress as real art does rather than as noise.
struct shading {
    int ramp;  // first index of the ramp
    int band;  // pixels per shade step
};

shading pick_shading(random_source& r) {
    return {16 * static_cast<int>(r.between(1, 14)), static_cast<int>(r.between(3, 9))};
}

// A shade of the ramp at x, y; never the transparent index.
unsigned char opaque_colour(random_source& r, shading s, int x, int y) {
    static const first_indices first;
    int step = ((x + 2 * y) / s.band + (r.between(0, 15) == 0 ? 1 : 0)) % 16;
    int c = s.ramp + step;
    if (c == tav::transparent_index) ++c;
    return first.of[c];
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
    shading shade = pick_shading(r);
    double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double dx = (x - cx) / (cx + 0.5), dy = (y - cy) / (cy + 0.5);
            // A few holes, as in a sprite with gaps between its limbs.
            bool hole = r.between(0, 63) == 0;
            if (dx * dx + dy * dy <= 1.0 && !hole)
                b.pixels[static_cast<std::size_t>(y * width + x)] = opaque_colour(r, shade, x, y);
        }
    return b;
}

tav::pixel_block opaque_block(random_source& r, int width, int height) {
    tav::pixel_block b = blank_block(width, height);
    shading shade = pick_shading(r);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.pixels[static_cast<std::size_t>(y * width + x)] = opaque_colour(r, shade, x, y);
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
    // Bottom row first.
    const std::size_t stride = static_cast<std::size_t>(b.stride);
    for (std::size_t y = static_cast<std::size_t>(b.height); y-- > 0;) {
        const unsigned char* first = b.pixels.data() + y * stride;
        f.append(reinterpret_cast<const char*>(first), static_cast<std::size_t>(b.width));
        f.append(static_cast<std::size_t>(row - b.width), '\0');
    }
    write_file(path, f);
}

#if TAV_LIBPNG
// libpng reports errors by longjmp, so this frame holds no C++ object.
bool png_written(std::FILE* f, png_uint_32 width, png_uint_32 height, png_bytepp rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// 8-bit RGBA: each index as its game palette colour, the transparent one
// with alpha 0.
void write_png(const tav::pixel_block& b, const std::string& path) {
    const std::size_t row = 4 * static_cast<std::size_t>(b.width);
    std::vector<unsigned char> rgba(row * static_cast<std::size_t>(b.height));
    std::vector<png_bytep> rows(static_cast<std::size_t>(b.height));
    const std::size_t stride = static_cast<std::size_t>(b.stride);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        unsigned char* to = rgba.data() + y * row;
        rows[y] = to;
        const unsigned char* from = b.pixels.data() + y * stride;
        for (int x = 0; x < b.width; ++x, to += 4) {
            const unsigned char* rgb = tav::game_palette[from[x]];
            to[0] = rgb[0];
            to[1] = rgb[1];
            to[2] = rgb[2];
            to[3] = from[x] == tav::transparent_index ? 0 : 255;
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && png_written(f, static_cast<png_uint_32>(b.width),
                               static_cast<png_uint_32>(b.height), rows.data());
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "make_benchmark_resources: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}
#endif

const char* const level_lumps[] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                   "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

// A level WAD holding one MAPnn and its ten data lumps of random bytes.
void write_level(random_source& r, const std::string& path, const std::string& map) {
    tav::wad_writer w;
    if (!w.create(path, {}, /*pad_lumps=*/false)) {
        std::fprintf(stderr, "make_benchmark_resources: cannot create %s\n", path.c_str());
        std::exit(1);
    }
    w.add_marker(map);
    for (const char* lump : level_lumps) {
        std::vector<unsigned char> data(r.between(100, 800));
        for (unsigned char& c : data) c = static_cast<unsigned char>(r.next());
        w.write_lump(lump, data);
    }
    w.finish(/*iwad=*/false);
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

// The pictures in the chosen format: extension and writer.
struct picture_format {
    std::string_view extension;
    void (*write)(const tav::pixel_block&, const std::string&);
};

// A native path in the default folder of `files`: the folder, '/', the file
// name of lump `name` and `extension`.
std::string default_file(const tav::resource_class& files, const std::string& name,
                         std::string_view extension) {
    return std::string(files.folder) + '/' + tav::lump_to_file_name(name) + std::string(extension);
}

void run(int scale, picture_format pictures) {
    random_source r{3};
    resource_set set;
    for (const tav::resource_class& files :
         {tav::sprite_files, tav::patch_files, tav::flat_files, tav::sound_files, tav::level_files})
        fs::create_directories(files.folder);
    std::string& c = set.control;
    c += "; benchmark control file: written by make_benchmark_resources\n";

    // Half the sprites name their file, half are found in the default directory
    // (as NAME.PNG by the fallback from NAME.BMP, for PNG pictures).
    c += "[SPRITES]\n";
    const int sprite_count = sprites_per_scale * scale;
    for (int i = 0; i < sprite_count; ++i) {
        std::string name = sprite_name(static_cast<uint32_t>(i));
        int width = static_cast<int>(r.between(20, 120));
        int height = static_cast<int>(r.between(20, 120));
        std::string path = default_file(tav::sprite_files, name, pictures.extension);
        pictures.write(sprite_block(r, width, height), path);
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
            std::string path = default_file(tav::patch_files, name, pictures.extension);
            pictures.write(opaque_block(r, 64, 128), path);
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
        std::string path = default_file(tav::flat_files, name, pictures.extension);
        pictures.write(opaque_block(r, 64, 64), path);
        set.added(path);
        c += name + '\n';
    }

    c += "[SOUNDS]\n";
    std::vector<std::string> sound_names = ds_sound_names();
    const int sound_count = std::min<int>(sounds, static_cast<int>(sound_names.size()));
    for (int i = 0; i < sound_count; ++i) {
        const std::string& name = sound_names[static_cast<std::size_t>(i)];
        std::string path = default_file(tav::sound_files, name, tav::sound_files.extension);
        write_file(path, wave_file(r, r.between(2000, 8000)));
        set.added(path);
        c += name + '\n';
    }

    // Each level WAD has its own file name, so the line names it.
    c += "[LEVELS]\n";
    const int level_count = std::min(levels_per_scale * scale, max_levels);
    for (int m = 1; m <= level_count; ++m) {
        char map[16], number[16];  // room for any int, so no warning of a cut
        std::snprintf(map, sizeof map, "MAP%02d", m);
        std::snprintf(number, sizeof number, "L%02d", m);
        std::string file = default_file(tav::level_files, number, tav::level_files.extension);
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
    const bool png = argc == 4 && std::string_view(argv[3]) == "png";
    if (argc != 3 && !png && !(argc == 4 && std::string_view(argv[3]) == "bmp")) {
        std::fprintf(stderr, "usage: make_benchmark_resources DIRECTORY SCALE [bmp | png]\n");
        return 1;
    }
    char* end = nullptr;
    long scale = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || scale < 1 || scale > max_scale) {
        std::fprintf(stderr, "make_benchmark_resources: SCALE must be a number from 1 to %d\n",
                     max_scale);
        return 1;
    }
#if TAV_LIBPNG
    const picture_format pictures = png ? picture_format{tav::png_extension, write_png}
                                        : picture_format{tav::bmp_extension, write_bmp};
#else
    if (png) {
        std::fprintf(stderr, "make_benchmark_resources: built without PNG support\n");
        return 1;
    }
    const picture_format pictures{tav::bmp_extension, write_bmp};
#endif
    try {
        fs::create_directories(argv[1]);
        fs::current_path(argv[1]);
        run(static_cast<int>(scale), pictures);
    } catch (const tav::run_end& e) {
        return e.code;  // a write error of the program's own writers, already reported
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_benchmark_resources: %s\n", e.what());
        return 1;
    }
    return 0;
}
