// Writes two small example WADs, base.wad and patch.wad, into the directory
// given on the command line, for the quick start of the README: levels, a
// palette, sprites, wall patches with their textures, and flats.  They are
// written with the program's own WAD writer, picture encoder and texture
// lumps.
#include <cstdio>
#include <string>
#include <vector>

#include "common/fail.h"
#include "picture/picture.h"
#include "platform/file_names.h"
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
    if (!tav::wad_create(w, name, {}, /*pad_lumps=*/false)) {
        std::fprintf(stderr, "make_example_wads: cannot create %s\n", name.c_str());
        tav::end_run(tav::exit_error);
    }
    for (const lump& l : lumps) {
        if (l.data.empty())
            tav::wad_add_marker(w, l.name);
        else
            tav::wad_write_lump(w, l.name, l.data);
    }
    tav::wad_finish(w, /*iwad=*/false);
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
