// Writes into the directory given on the command line one small PWAD for each
// layout that mods made for Boom, MBF21 and the ZDoom family use: colour
// maps, ANIMATED and SWITCHES with the textures and flats they name, an MBF21
// DEHACKED with a UMAPINFO, UDMF levels, a Hexen-format level, a level with
// GL nodes, hi-res and other marker ranges, two flat blocks in one file, a
// DS_START block, E1M1 beside MAP11, and PNG, OGG and MIDI lumps at names
// where the game expects its own formats.
//
// Every level is one convex square room with a player 1 start: one subsector
// holds all its walls, so it needs no nodes.  Walls and flats that a file does
// not bring itself are Freedoom's (STARTAN3, FLOOR4_8), so each file plays on
// top of freedoom2.wad.  The output is the same on every run.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/doom_lumps.h"
#include "support/png_files.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;
using lumps = std::vector<lump>;
using names = std::vector<std::string>;

const char* const iwad_wall = "STARTAN3";
const char* const iwad_flat = "FLOOR4_8";
constexpr int16_t room_size = 512;
constexpr int16_t player1_start = 1;

lumps room(const std::string& name, const std::string& wall = iwad_wall,
           const std::string& floor = iwad_flat) {
    return room_level(name, room_size, wall, floor, {{256, 256, 90, player1_start}});
}

void append(lumps& to, const lumps& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The data of the lump `name` of a level, to read or to change.
template <class Lumps>
auto& data_of(Lumps& level, const std::string& name) {
    for (auto& x : level)
        if (x.name == name) return x.data;
    throw std::runtime_error(name + " is not in the level");
}

void set16(std::string& s, std::size_t at, int16_t v) {
    std::string b;
    put16(b, v);
    s.replace(at, 2, b);
}

// Boom colour maps: 34 tables of 256 indices like COLORMAP (32 light levels,
// the invulnerability map and an unused one), here each a shift of the
// palette.  One wall of the room is a linedef 242 whose upper and lower
// textures name the map, which Boom looks up among the colour maps first.
lumps colormaps() {
    std::string map;
    for (int table = 0; table < 34; ++table)
        for (int i = 0; i < 256; ++i) map += static_cast<char>((i + table) % 256);
    lumps l{{"C_START", ""}, {"TAVCMAP", map}, {"C_END", ""}};
    lumps level = room("MAP01");
    std::string& linedefs = data_of(level, "LINEDEFS");
    set16(linedefs, 6, 242);  // special
    set16(linedefs, 8, 1);    // a tag no sector has: no height transfer
    std::string& sidedefs = data_of(level, "SIDEDEFS");
    sidedefs.replace(4, 16, name_field("TAVCMAP") + name_field("TAVCMAP"));
    append(l, level);
    return l;
}

// A wall patch with vertical stripes of `colour`.
std::string wall_patch(int colour) {
    return picture_bytes(64, 128, 0, 0, [=](int x, int) { return x % 16 < 8 ? colour : 4; });
}

struct anim_range {
    bool texture;
    std::string first, last;
    int32_t speed;
};

// Boom ANIMATED: 23-byte records (type, last name, first name, speed), ended
// by a type byte of 0xFF.
std::string animated_bytes(const std::vector<anim_range>& ranges) {
    std::string out;
    for (const anim_range& r : ranges) {
        out += static_cast<char>(r.texture ? 1 : 0);
        out += name_field(r.last) + '\0';
        out += name_field(r.first) + '\0';
        put32(out, r.speed);
    }
    out += static_cast<char>(0xFF);
    return out;
}

// Boom SWITCHES: 20-byte records (off name, on name, episode), ended by a
// record of episode 0.
std::string switches_bytes(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [off, on] : pairs) {
        out += name_field(off) + '\0' + name_field(on) + '\0';
        put16(out, 1);  // every game
    }
    out += std::string(18, '\0');
    put16(out, 0);
    return out;
}

// ANIMATED and SWITCHES with the textures and flats they name.  The texture
// cycle TAVW8..TAVW11 and the flat cycle TAVFL8..TAVFL10 do not sort by name,
// so a list sorted by name would break both.  A PWAD's TEXTURE1 replaces the
// whole list of the IWAD, and the engine looks the sky textures up at every
// level, so the file brings SKY1 to SKY4 too; the first entry is a
// placeholder, since texture 0 is never drawn.
lumps boom_animated() {
    names wall_names = {"TAVW8", "TAVW9", "TAVW10", "TAVW11", "TAVSW1", "TAVSW2"};
    names patch_names = {"TAVP8", "TAVP9", "TAVP10", "TAVP11", "TAVSWP1", "TAVSWP2", "TAVSKYP"};
    std::vector<texture> defs{{"TAVNONE", 64, 128, {{0, 0, 0, 1, 0}}}};
    for (std::size_t i = 0; i < wall_names.size(); ++i)
        defs.push_back({wall_names[i], 64, 128, {{0, 0, static_cast<int16_t>(i), 1, 0}}});
    for (const char* sky : {"SKY1", "SKY2", "SKY3", "SKY4"})
        defs.push_back({sky, 256, 128, {{0, 0, 6, 1, 0}}});

    lumps l{{"PNAMES", pnames_bytes(patch_names)}, {"TEXTURE1", texture_bytes(defs)}};
    l.push_back({"PP_START", ""});
    for (std::size_t i = 0; i < 6; ++i)
        l.push_back({patch_names[i], wall_patch(static_cast<int>(112 + 16 * i))});
    l.push_back(
        {"TAVSKYP", picture_bytes(256, 128, 0, 0, [](int, int y) { return 192 + y / 16; })});
    l.push_back({"PP_END", ""});
    l.push_back({"FF_START", ""});
    l.push_back({"TAVFL8", flat_bytes(112, 4)});
    l.push_back({"TAVFL9", flat_bytes(120, 4)});
    l.push_back({"TAVFL10", flat_bytes(127, 4)});
    l.push_back({"FF_END", ""});
    l.push_back({"ANIMATED",
                 animated_bytes({{true, "TAVW8", "TAVW11", 8}, {false, "TAVFL8", "TAVFL10", 8}})});
    l.push_back({"SWITCHES", switches_bytes({{"TAVSW1", "TAVSW2"}})});
    lumps level = room("MAP01", "TAVW8", "TAVFL8");
    // The north wall is the switch: S1 exit.
    std::string& sidedefs = data_of(level, "SIDEDEFS");
    sidedefs.replace(30 + 20, 8, name_field("TAVSW1"));
    set16(data_of(level, "LINEDEFS"), 14 + 6, 11);
    append(l, level);
    return l;
}

// A room whose north wall is an S1 exit switch, with the player 1 start 32
// units before it, facing it, and an imp in the far corner.
lumps exit_room(const std::string& name) {
    constexpr int16_t imp = 3001;
    lumps level = room_level(name, room_size, iwad_wall, iwad_flat,
                             {{256, 480, 90, player1_start}, {64, 64, 90, imp}});
    set16(data_of(level, "LINEDEFS"), 14 + 6, 11);  // linedef 1, from (0,512) to (512,512)
    data_of(level, "SIDEDEFS").replace(30 + 20, 8, name_field("SW1STRTN"));
    return level;
}

// MBF21 DEHACKED and UMAPINFO, each with an effect that shows in a port's
// level statistics: the imp no longer counts as a kill (its Bits lack
// COUNTKILL), and MAP01 leads to MAP04 instead of MAP02.  Both levels are
// exit rooms, so a demo that presses use leaves each at once.
lumps mbf21() {
    std::string dehacked =
        "Patch File for DeHackEd v3.0\n"
        "Doom version = 2021\n"
        "Patch format = 6\n"
        "\n"
        "Misc 0\n"
        "Initial Health = 150\n"
        "\n"
        "Thing 12 (Imp)\n"
        "Hit points = 120\n"
        "Bits = SOLID+SHOOTABLE\n"
        "MBF21 Bits = LOGRAV\n"
        "\n"
        "[STRINGS]\n"
        "GOTARMOR = Picked up the modern armor.\n";
    std::string umapinfo =
        "MAP MAP01\n"
        "{\n"
        "    levelname = \"Modern Test Room\"\n"
        "    label = \"TAV\"\n"
        "    next = \"MAP04\"\n"
        "}\n"
        "\n"
        "MAP MAP04\n"
        "{\n"
        "    levelname = \"Modern Test Exit\"\n"
        "    label = \"TAV\"\n"
        "}\n";
    lumps l{{"DEHACKED", dehacked}, {"UMAPINFO", umapinfo}};
    append(l, exit_room("MAP01"));
    append(l, exit_room("MAP04"));
    return l;
}

// The room as UDMF text in the "doom" namespace, read from the vanilla lumps
// so that both formats describe the same geometry.
std::string textmap_of(const lumps& level) {
    const std::string& vertexes = data_of(level, "VERTEXES");
    const std::string& linedefs = data_of(level, "LINEDEFS");
    const std::string& sidedefs = data_of(level, "SIDEDEFS");
    const std::string& things = data_of(level, "THINGS");
    auto name_at = [](const std::string& s, std::size_t at) {
        std::string n = s.substr(at, 8);
        return n.substr(0, n.find('\0'));
    };
    std::string t = "namespace = \"doom\";\n";
    for (std::size_t at = 0; at < things.size(); at += 10)
        t += "thing { x = " + std::to_string(get16(things, at)) +
             ".0; y = " + std::to_string(get16(things, at + 2)) +
             ".0; angle = " + std::to_string(get16(things, at + 4)) +
             "; type = " + std::to_string(get16(things, at + 6)) +
             "; skill1 = true; skill2 = true; skill3 = true; skill4 = true; skill5 = true; "
             "single = true; coop = true; dm = true; }\n";
    for (std::size_t at = 0; at < vertexes.size(); at += 4)
        t += "vertex { x = " + std::to_string(get16(vertexes, at)) +
             ".0; y = " + std::to_string(get16(vertexes, at + 2)) + ".0; }\n";
    for (std::size_t at = 0; at < linedefs.size(); at += 14)
        t += "linedef { v1 = " + std::to_string(get16(linedefs, at)) +
             "; v2 = " + std::to_string(get16(linedefs, at + 2)) +
             "; sidefront = " + std::to_string(get16(linedefs, at + 10)) + "; blocking = true; }\n";
    for (std::size_t at = 0; at < sidedefs.size(); at += 30)
        t += "sidedef { sector = " + std::to_string(get16(sidedefs, at + 28)) +
             "; texturemiddle = \"" + name_at(sidedefs, at + 20) + "\"; }\n";
    const std::string& sectors = data_of(level, "SECTORS");
    t += "sector { heightfloor = " + std::to_string(get16(sectors, 0)) +
         "; heightceiling = " + std::to_string(get16(sectors, 2)) + "; texturefloor = \"" +
         name_at(sectors, 4) + "\"; textureceiling = \"" + name_at(sectors, 12) +
         "\"; lightlevel = " + std::to_string(get16(sectors, 20)) + "; }\n";
    return t;
}

// A compiled ACS object with no scripts and no strings: the "ACS\0" header,
// the offset of the directory, and a directory of two zero counts.
std::string empty_behavior() {
    std::string b = "ACS";
    b += '\0';
    put32(b, 8);
    put32(b, 0);  // scripts
    put32(b, 0);  // strings
    return b;
}

const char* const acs_source = "// This level has no scripts.\n";

// UDMF levels: MAP01 alone, MAP02 with its scripts between TEXTMAP and
// ENDMAP, and a level whose name is no MAPxx or ExMy.  Nodes are left to
// the engine or a node builder.
lumps udmf() {
    std::string textmap = textmap_of(room("MAP01"));
    lumps l;
    for (const char* name : {"MAP01", "MAP02", "TAVROOM"}) {
        l.push_back({name, ""});
        l.push_back({"TEXTMAP", textmap});
        if (std::string(name) == "MAP02") {
            l.push_back({"BEHAVIOR", empty_behavior()});
            l.push_back({"SCRIPTS", acs_source});
        }
        l.push_back({"ENDMAP", ""});
    }
    return l;
}

// The room in Hexen record formats (20-byte things with a thing ID, height
// and special; 16-byte linedefs with a special and five arguments), with
// BEHAVIOR and SCRIPTS after BLOCKMAP.
lumps hexen() {
    lumps level = room("MAP01");
    const std::string& things = data_of(level, "THINGS");
    std::string hexen_things;
    for (std::size_t at = 0; at < things.size(); at += 10) {
        put16(hexen_things, 0);  // thing ID
        put16(hexen_things, get16(things, at));
        put16(hexen_things, get16(things, at + 2));
        put16(hexen_things, 0);  // height
        put16(hexen_things, get16(things, at + 4));
        put16(hexen_things, get16(things, at + 6));
        // Skills as before; every class (0xE0); single, coop, deathmatch (0x700).
        put16(hexen_things, static_cast<int16_t>(get16(things, at + 8) | 0x7E0));
        hexen_things += std::string(6, '\0');  // special and its arguments
    }
    const std::string& linedefs = data_of(level, "LINEDEFS");
    std::string hexen_lines;
    for (std::size_t at = 0; at < linedefs.size(); at += 14) {
        for (std::size_t field : {0u, 2u, 4u}) put16(hexen_lines, get16(linedefs, at + field));
        hexen_lines += std::string(6, '\0');  // special and its arguments
        put16(hexen_lines, get16(linedefs, at + 10));
        put16(hexen_lines, get16(linedefs, at + 12));
    }
    data_of(level, "THINGS") = hexen_things;
    data_of(level, "LINEDEFS") = hexen_lines;
    level.push_back({"BEHAVIOR", empty_behavior()});
    level.push_back({"SCRIPTS", acs_source});
    return level;
}

// The room with version 2 GL nodes after its lumps: GL_VERT holds only the
// "gNd2" signature (the one subsector uses the level's own vertices), GL_SEGS
// the four walls as 10-byte segs without partners, GL_SSECT the subsector, and
// GL_NODES and GL_PVS are empty as in a map without nodes.
lumps gl_nodes() {
    lumps l = room("MAP01");
    const std::string& segs = data_of(l, "SEGS");
    std::string gl_segs;
    for (std::size_t at = 0; at < segs.size(); at += 12) {
        put16(gl_segs, get16(segs, at));               // from
        put16(gl_segs, get16(segs, at + 2));           // to
        put16(gl_segs, get16(segs, at + 6));           // linedef
        put16(gl_segs, get16(segs, at + 8));           // side
        put16(gl_segs, static_cast<int16_t>(0xFFFF));  // no partner seg
    }
    std::string ssect = data_of(l, "SSECTORS");
    l.insert(l.end(), {{"GL_MAP01", ""},
                       {"GL_VERT", "gNd2"},
                       {"GL_SEGS", gl_segs},
                       {"GL_SSECT", ssect},
                       {"GL_NODES", ""},
                       {"GL_PVS", ""}});
    return l;
}

// A PNG of one colour.
std::string png_of(int width, int height, unsigned r, unsigned g, unsigned b) {
    png_picture p;
    p.width = width;
    p.height = height;
    for (int i = 0; i < width * height; ++i) p.samples.insert(p.samples.end(), {r, g, b});
    return png_bytes(p);
}

// A KVX voxel of one voxel: its size and pivot, the column offsets, one slab
// of one colour, and the 6-bit palette.
std::string one_voxel() {
    std::string v;
    put32(v, 40);  // bytes of this level of detail after this field
    for (int32_t size : {1, 1, 1}) put32(v, size);
    for (int32_t pivot : {128, 128, 256}) put32(v, pivot);  // 8.8 fixed point
    put32(v, 12);                                           // xoffset[0]
    put32(v, 16);                                           // xoffset[1]
    put16(v, 0);                                            // xyoffset[0][0]
    put16(v, 4);                                            // xyoffset[0][1]
    v += std::string{'\0', '\1', '\x3F', '\x70'};           // top, height, faces, colour
    for (int i = 0; i < 256; ++i) v += std::string(3, static_cast<char>(i / 4));
    return v;
}

// Hi-res replacements (HI_, a PNG named like the status bar), a texture
// (TX_), an ACS library (A_) and a voxel (VX_).
lumps ranges() {
    return {{"HI_START", ""},
            {"STBAR", png_of(640, 64, 96, 96, 96)},
            {"HI_END", ""},
            {"TX_START", ""},
            {"TAVTX", png_of(64, 64, 160, 32, 32)},
            {"TX_END", ""},
            {"A_START", ""},
            {"TAVLIB", empty_behavior()},
            {"A_END", ""},
            {"VX_START", ""},
            {"TAVVA0", one_voxel()},
            {"VX_END", ""}};
}

// Two FF_START..FF_END blocks, and a room whose floor is a flat of the
// first and whose ceiling is one of the second.
lumps flat_blocks() {
    lumps l{{"FF_START", ""}, {"TAVFA", flat_bytes(160, 164)}, {"FF_END", ""},
            {"FF_START", ""}, {"TAVFB", flat_bytes(200, 204)}, {"FF_END", ""}};
    lumps level = room("MAP01", iwad_wall, "TAVFA");
    data_of(level, "SECTORS").replace(12, 8, name_field("TAVFB"));
    append(l, level);
    return l;
}

// A DS_START block, which no engine takes for sprites, holding a text lump
// whose name begins like a sound's.
lumps ds_block() {
    return {{"DS_START", ""},
            {"DSNOTES", "Notes kept in a DS_START block; no sound.\n"},
            {"DS_END", ""}};
}

// Both numbering schemes at once: E1M1 and MAP11 are different levels.
lumps e1m1_and_map11() {
    lumps l = room("E1M1");
    append(l, room("MAP11"));
    return l;
}

// An Ogg Vorbis stream's first page: the identification header (one channel
// at 11025 Hz), with the page checksum the Ogg format asks for.
std::string ogg_start() {
    std::string packet = "\x01vorbis";
    put32(packet, 0);      // version
    packet += '\x01';      // channels
    put32(packet, 11025);  // rate
    put32(packet, 0);      // bitrate maximum
    put32(packet, 32000);  // nominal
    put32(packet, 0);      // minimum
    packet += '\xB8';      // block sizes 256 and 2048
    packet += '\x01';      // framing
    std::string page = "OggS";
    page += '\0';                  // version
    page += '\x02';                // first page of the stream
    page += std::string(8, '\0');  // granule position
    put32(page, 0x54415631);       // stream serial number
    put32(page, 0);                // page number
    put32(page, 0);                // checksum, filled in below
    page += '\x01';                // one segment
    page += static_cast<char>(packet.size());
    page += packet;
    uint32_t crc = 0;
    for (char c : page) {
        crc ^= static_cast<uint32_t>(static_cast<unsigned char>(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    std::string sum;
    put32(sum, static_cast<int32_t>(crc));
    page.replace(22, 4, sum);
    return page;
}

// A standard MIDI file of format 0: one note.
std::string midi_file() {
    std::string track = {'\0',   '\xC0', '\0',   '\0', '\x90', '\x3C', '\x64', '\x60',
                         '\x80', '\x3C', '\x40', '\0', '\xFF', '\x2F', '\0'};
    std::string m = "MThd";
    m += std::string{'\0', '\0', '\0', '\x06', '\0', '\0', '\0', '\x01', '\0', '\x60'};
    m += "MTrk";
    m += std::string{'\0', '\0', '\0', static_cast<char>(track.size())};
    return m + track;
}

// Lumps at names where the game expects its own formats, in the formats that
// ports read instead: a PNG title picture, OGG level music and MIDI title
// music.
lumps modern_formats() {
    return {{"TITLEPIC", png_of(320, 200, 32, 64, 128)},
            {"D_RUNNIN", ogg_start()},
            {"D_DM2TTL", midi_file()}};
}

struct wad_file {
    const char* name;
    const char* about;
    lumps (*make)();
};

const wad_file wad_files[] = {
    {"boom_colormaps.wad", "Boom colour map TAVCMAP in C_START..C_END, used by a linedef 242",
     colormaps},
    {"boom_animated.wad",
     "ANIMATED (TAVW8..TAVW11, TAVFL8..TAVFL10) and SWITCHES (TAVSW1/TAVSW2) with their textures "
     "and flats",
     boom_animated},
    {"mbf21_dehacked.wad", "MBF21 DEHACKED and UMAPINFO for MAP01 and MAP04", mbf21},
    {"udmf_levels.wad", "UDMF levels MAP01, MAP02 (with BEHAVIOR, SCRIPTS) and TAVROOM", udmf},
    {"hexen_level.wad", "Hexen-format MAP01 with BEHAVIOR and SCRIPTS", hexen},
    {"gl_nodes.wad", "MAP01 with GL nodes GL_MAP01..GL_PVS", gl_nodes},
    {"hires_ranges.wad", "HI_ (a PNG STBAR), TX_, A_ and VX_ ranges", ranges},
    {"two_flat_blocks.wad", "two FF_START..FF_END blocks (TAVFA, TAVFB)", flat_blocks},
    {"ds_block.wad", "DS_START..DS_END with the text lump DSNOTES", ds_block},
    {"e1m1_and_map11.wad", "levels E1M1 and MAP11", e1m1_and_map11},
    {"modern_formats.wad", "PNG TITLEPIC, OGG D_RUNNIN, MIDI D_DM2TTL", modern_formats},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_modern_wads DIRECTORY\n");
        return 1;
    }
    try {
        std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        for (const wad_file& f : wad_files) {
            lumps l = f.make();
            write_file(dir / f.name, wad_bytes(l));
            std::printf("%s: %s, %zu lumps\n", f.name, f.about, l.size());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_modern_wads: %s\n", e.what());
        return 1;
    }
    return 0;
}
