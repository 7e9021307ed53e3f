// Writes two small example WADs, base.wad and patch.wad, into the directory
// given on the command line, for the quick start of the README: levels, a
// palette, sprites, wall patches with their textures, and flats.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/support/wad_builder.h"

namespace {

using wadtest::lump;

void put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// A picture lump of one colour: every column is one post from the top.
std::string solid_picture(int width, int height, unsigned char colour) {
    std::string out;
    put16(out, width);
    put16(out, height);
    put16(out, width / 2);
    put16(out, height - 1);
    std::size_t columns_at = 8 + 4 * static_cast<std::size_t>(width);
    std::size_t column_size = 4 + static_cast<std::size_t>(height) + 1;
    for (int x = 0; x < width; ++x)
        wadtest::put32(
            out, static_cast<int32_t>(columns_at + column_size * static_cast<std::size_t>(x)));
    for (int x = 0; x < width; ++x) {
        out += '\0';                       // top row of the post
        out += static_cast<char>(height);  // its length
        out += static_cast<char>(colour);  // padding byte
        out += std::string(static_cast<std::size_t>(height), static_cast<char>(colour));
        out += static_cast<char>(colour);  // padding byte
        out += static_cast<char>(0xFF);    // end of the column
    }
    return out;
}

std::string name8(const std::string& name) {
    std::string out = name.substr(0, 8);
    out.resize(8, '\0');
    return out;
}

std::string pnames(const std::vector<std::string>& names) {
    std::string out;
    wadtest::put32(out, static_cast<int32_t>(names.size()));
    for (const std::string& n : names) out += name8(n);
    return out;
}

// A TEXTURE1 lump whose textures are each one patch placed at 0,0.
std::string texture1(const std::vector<std::pair<std::string, int>>& textures) {
    std::string out;
    wadtest::put32(out, static_cast<int32_t>(textures.size()));
    int32_t at = 4 + 4 * static_cast<int32_t>(textures.size());
    for (std::size_t i = 0; i < textures.size(); ++i, at += 22 + 10) wadtest::put32(out, at);
    for (const auto& [name, patch] : textures) {
        out += name8(name);
        wadtest::put32(out, 0);  // masked
        put16(out, 64);          // width
        put16(out, 64);          // height
        wadtest::put32(out, 0);  // column directory
        put16(out, 1);           // patch count
        put16(out, 0);           // origin x
        put16(out, 0);           // origin y
        put16(out, patch);       // index into PNAMES
        put16(out, 1);           // step dir
        put16(out, 0);           // colour map
    }
    return out;
}

std::vector<lump> level(const std::string& name, char tag) {
    std::vector<lump> l{{name, ""}};
    for (const char* data : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS",
                             "NODES", "SECTORS", "REJECT", "BLOCKMAP"})
        l.push_back({data, std::string(20, tag)});
    return l;
}

void append(std::vector<lump>& to, const std::vector<lump>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example_wads DIRECTORY\n");
        return 1;
    }
    std::filesystem::path dir = argv[1];
    std::string palette;
    for (int i = 0; i < 256; ++i) palette += std::string(3, static_cast<char>(i));

    std::vector<lump> base{{"PLAYPAL", palette}, {"ENDOOM", std::string(4000, '\x07')}};
    append(base, level("MAP01", 'a'));
    append(base, level("MAP02", 'b'));
    base.push_back({"PNAMES", pnames({"WALL00_1", "WALL01_1"})});
    base.push_back({"TEXTURE1", texture1({{"STARTAN", 0}, {"BRICK", 1}})});
    append(base, {{"S_START", ""},
                  {"TROOA1", solid_picture(16, 24, 0x40)},
                  {"TROOB1", solid_picture(16, 24, 0x41)},
                  {"S_END", ""},
                  {"P_START", ""},
                  {"WALL00_1", solid_picture(64, 64, 0x60)},
                  {"WALL01_1", solid_picture(64, 64, 0x61)},
                  {"P_END", ""},
                  {"F_START", ""},
                  {"FLOOR0_1", std::string(4096, '\x50')},
                  {"F_END", ""}});

    std::vector<lump> patch{{"ENDOOM", std::string(4000, '\x1f')}};
    append(patch, level("MAP02", 'B'));
    append(patch, level("MAP03", 'C'));
    patch.push_back({"PNAMES", pnames({"NEWWALL"})});
    patch.push_back({"TEXTURE1", texture1({{"NEWTEX", 0}})});
    append(patch, {{"SS_START", ""},
                   {"TROOA1", solid_picture(16, 24, 0xB0)},
                   {"SARGA1", solid_picture(20, 20, 0xB1)},
                   {"SS_END", ""},
                   {"PP_START", ""},
                   {"NEWWALL", solid_picture(64, 64, 0x70)},
                   {"PP_END", ""},
                   {"FF_START", ""},
                   {"FLOOR0_1", std::string(4096, '\x51')},
                   {"NUKAGE1", std::string(4096, '\x52')},
                   {"FF_END", ""}});

    wadtest::write_file(dir / "base.wad", wadtest::wad_bytes(base));
    wadtest::write_file(dir / "patch.wad", wadtest::wad_bytes(patch));
    std::printf("Example WADs written to %s\n", dir.string().c_str());
    return 0;
}
