// Writes two small example WADs, base.wad and patch.wad, into the directory
// given on the command line, for the quick start of the README: levels, a
// palette, sprites, wall patches with their textures, and flats.  They are
// written with the program's own WAD writer, picture encoder and texture
// lumps.  Beside them go the pictures and the sound that the example control
// file examples/example.res names: ART\*.BMP and SND\BANG.WAV.
#include <cstdio>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/fail.h"
#include "picture/bmp.h"
#include "picture/picture.h"
#include "platform/file_names.h"
#include "platform/host.h"
#include "texture/texture.h"
#include "wad/wad_writer.h"

namespace {

using bytes = std::vector<unsigned char>;

struct lump {
    std::string name;
    bytes data;  // empty for a marker
};

// A picture lump of one colour.
bytes solid_picture(int width, int height, unsigned char colour) {
    tav::pixel_block block;
    block.width = block.stride = width;
    block.height = height;
    block.pixels.assign(static_cast<std::size_t>(width * height), colour);
    tav::picture p;
    tav::encode_picture(block, width / 2, height - 1, false, p, "example");
    return tav::picture_lump(p);
}

// PNAMES and TEXTURE1 of textures that are each one 64 x 64 patch at 0,0.
std::vector<lump> texture_lumps(const std::vector<std::pair<std::string, std::string>>& textures) {
    tav::wad_tex set;
    for (const auto& [name, patch] : textures) {
        tav::add_pname(set.pnames, patch);
        tav::tex_def td;
        name.copy(td.name, 8);
        td.width = td.height = 64;
        td.patches.push_back(
            {0, 0, static_cast<int16_t>(tav::find_pname(set.pnames, patch)), 1, 0});
        tav::add_texture(set.t1, td, /*keep_indices=*/true);
    }
    return {{"PNAMES", tav::pnames_lump(set)}, {"TEXTURE1", tav::texture1_lump(set)}};
}

std::vector<lump> level(const std::string& name, unsigned char tag) {
    std::vector<lump> l{{name, {}}};
    for (const char* data : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS",
                             "NODES", "SECTORS", "REJECT", "BLOCKMAP"})
        l.push_back({data, bytes(20, tag)});
    return l;
}

void append(std::vector<lump>& to, const std::vector<lump>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

void write_wad(const std::string& name, const std::vector<lump>& lumps) {
    tav::wad_writer w;
    if (!w.create(name, {}, /*pad_lumps=*/false)) {
        std::fprintf(stderr, "make_example_wads: cannot create %s\n", name.c_str());
        tav::end_run(tav::exit_error);
    }
    for (const lump& l : lumps) {
        if (l.data.empty())
            w.add_marker(l.name);
        else
            w.write_lump(l.name, l.data);
    }
    w.finish(/*iwad=*/false);
}

// A picture of `width` x `height` with a frame of `edge` around `fill`.
tav::pixel_block framed(int width, int height, unsigned char fill, unsigned char edge) {
    tav::pixel_block block;
    block.width = block.stride = width;
    block.height = height;
    block.pixels.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            block.pixels[static_cast<std::size_t>(y * width + x)] =
                (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) ? edge : fill;
    return block;
}

// A canonical 8-bit mono WAVE file at 11025 Hz: a falling buzz.
void write_wave(const std::string& path) {
    bytes samples;
    for (int i = 0; i < 4000; ++i) {
        int level = 100 * (4000 - i) / 4000;
        samples.push_back(static_cast<unsigned char>(128 + ((i / 9) % 2 ? level : -level)));
    }
    bytes file{'R', 'I', 'F', 'F'};
    tav::append_le32(file, static_cast<int32_t>(36 + samples.size()));
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    tav::append_le32(file, 16);
    tav::append_le16(file, 1);  // PCM
    tav::append_le16(file, 1);  // mono
    tav::append_le32(file, 11025);
    tav::append_le32(file, 11025);  // bytes per second
    tav::append_le16(file, 1);      // block alignment
    tav::append_le16(file, 8);      // bits per sample
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    tav::append_le32(file, static_cast<int32_t>(samples.size()));
    file.insert(file.end(), samples.begin(), samples.end());
    tav::host::file_ptr f(std::fopen(tav::host::resolve(path).string().c_str(), "wb"));
    if (!f || std::fwrite(file.data(), 1, file.size(), f.get()) != file.size()) {
        std::fprintf(stderr, "make_example_wads: cannot write %s\n", path.c_str());
        tav::end_run(tav::exit_error);
    }
}

// The files examples/example.res names.
void write_example_art(const std::string& dir) {
    std::string art = tav::join_path(dir, "ART");
    std::string snd = tav::join_path(dir, "SND");
    tav::host::make_directory(art);
    tav::host::make_directory(snd);
    tav::write_bmp(framed(64, 128, 0x60, 0x6F), tav::join_path(art, "DOORL.BMP"));
    tav::write_bmp(framed(64, 128, 0x50, 0x5F), tav::join_path(art, "DOORR.BMP"));
    tav::write_bmp(framed(16, 24, 0xB0, 0xBF), tav::join_path(art, "TROOA1.BMP"));
    tav::write_bmp(framed(64, 64, 0x7C, 0x78), tav::join_path(art, "FLOOR.BMP"));
    // The plate under a sign: solid, since a sign is see-through between its letters.
    tav::write_bmp(framed(64, 16, 0x64, 0x6C), tav::join_path(art, "EXITBACK.BMP"));
    write_wave(tav::join_path(snd, "BANG.WAV"));
}

void write_examples(const std::string& dir) {
    bytes palette;
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), 3, static_cast<unsigned char>(i));

    std::vector<lump> base{{"PLAYPAL", palette}, {"ENDOOM", bytes(4000, 0x07)}};
    append(base, level("MAP01", 'a'));
    append(base, level("MAP02", 'b'));
    append(base, texture_lumps({{"STARTAN", "WALL00_1"}, {"BRICK", "WALL01_1"}}));
    append(base, {{"S_START", {}},
                  {"TROOA1", solid_picture(16, 24, 0x40)},
                  {"TROOB1", solid_picture(16, 24, 0x41)},
                  {"S_END", {}},
                  {"P_START", {}},
                  {"WALL00_1", solid_picture(64, 64, 0x60)},
                  {"WALL01_1", solid_picture(64, 64, 0x61)},
                  {"P_END", {}},
                  {"F_START", {}},
                  {"FLOOR0_1", bytes(4096, 0x50)},
                  {"F_END", {}}});

    std::vector<lump> patch{{"ENDOOM", bytes(4000, 0x1f)}};
    append(patch, level("MAP02", 'B'));
    append(patch, level("MAP03", 'C'));
    append(patch, texture_lumps({{"NEWTEX", "NEWWALL"}}));
    append(patch, {{"SS_START", {}},
                   {"TROOA1", solid_picture(16, 24, 0xB0)},
                   {"SARGA1", solid_picture(20, 20, 0xB1)},
                   {"SS_END", {}},
                   {"PP_START", {}},
                   {"NEWWALL", solid_picture(64, 64, 0x70)},
                   {"PP_END", {}},
                   {"FF_START", {}},
                   {"FLOOR0_1", bytes(4096, 0x51)},
                   {"NUKAGE1", bytes(4096, 0x52)},
                   {"FF_END", {}}});

    write_wad(tav::join_path(dir, "base.wad"), base);
    write_wad(tav::join_path(dir, "patch.wad"), patch);
    write_example_art(dir);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example_wads DIRECTORY\n");
        return 1;
    }
    try {
        write_examples(argv[1]);
    } catch (const tav::run_end& end) {
        return end.code;
    }
    std::printf("Example WADs written to %s\n", argv[1]);
    return 0;
}
