// Test-only helpers: small lumps that the game itself accepts (a column
// picture, a flat, a one-room level), for WADs that an engine is to play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace wadtest {

// A picture lump in the game's column format.  `pixel(x, y)` gives the palette
// index at that point, or -1 where the picture is transparent; each run of
// opaque pixels of a column becomes one post, its fillers repeating its first
// and last pixel as in the IWADs.  Heights up to 254 rows.
template <class Pixel>
std::string picture_bytes(int width, int height, int left, int top, Pixel pixel) {
    std::string header;
    put16(header, static_cast<int16_t>(width));
    put16(header, static_cast<int16_t>(height));
    put16(header, static_cast<int16_t>(left));
    put16(header, static_cast<int16_t>(top));
    std::string columns;
    for (int x = 0; x < width; ++x) {
        put32(header, 8 + 4 * width + static_cast<int32_t>(columns.size()));
        std::size_t length_at = 0;  // the open post's length byte, 0 when none is open
        for (int y = 0; y < height; ++y) {
            int p = pixel(x, y);
            if (p < 0) {
                if (length_at) columns += columns.back();
                length_at = 0;
                continue;
            }
            if (!length_at) {
                columns += static_cast<char>(y);
                length_at = columns.size();
                columns += '\0';
                columns += '\0';
            }
            if (++columns[length_at] == 1) columns[length_at + 1] = static_cast<char>(p);
            columns += static_cast<char>(p);
        }
        if (length_at) columns += columns.back();
        columns += static_cast<char>(255);
    }
    return header + columns;
}

// A 64 x 64 flat: a checkerboard of 8-pixel squares in two palette indices.
inline std::string flat_bytes(unsigned char a, unsigned char b) {
    std::string flat;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) flat += static_cast<char>(((x / 8 + y / 8) % 2) ? a : b);
    return flat;
}

struct map_thing {
    int16_t x, y, angle, type;
};

// A level the engine loads: one square room of `size` units (a multiple of 128
// up to 1024) with walls of the texture `wall`, floor and ceiling of `flat`,
// and the given things on all skill levels.  The room is convex, so one
// subsector holds all four walls and the level needs no nodes.
inline std::vector<lump> room_level(const std::string& name, int16_t size, const std::string& wall,
                                    const std::string& flat, const std::vector<map_thing>& things) {
    std::string thing_data;
    for (const map_thing& t : things) {
        for (int16_t v : {t.x, t.y, t.angle, t.type}) put16(thing_data, v);
        put16(thing_data, 7);  // easy, medium and hard
    }

    // Clockwise, so that the right (front) side of each wall faces the room.
    const int16_t corners[4][2] = {{0, 0}, {0, size}, {size, size}, {size, 0}};
    const int16_t wall_angle[4] = {16384, 0, -16384, -32768};  // north, east, south, west
    std::string vertexes, linedefs, sidedefs, segs;
    for (int16_t i = 0; i < 4; ++i) {
        int16_t next = static_cast<int16_t>((i + 1) % 4);
        put16(vertexes, corners[i][0]);
        put16(vertexes, corners[i][1]);
        for (int16_t v : {i, next, int16_t{1}, int16_t{0}, int16_t{0}, i, int16_t{-1}})
            put16(linedefs, v);  // from, to, impassable, no special, no tag, front side, no back
        put16(sidedefs, 0);
        put16(sidedefs, 0);
        sidedefs += name_field("-") + name_field("-") + name_field(wall);
        put16(sidedefs, 0);
        for (int16_t v : {i, next, wall_angle[i], i, int16_t{0}, int16_t{0}})
            put16(segs, v);  // from, to, angle, linedef, front side, offset
    }

    std::string sectors;
    put16(sectors, 0);    // floor height
    put16(sectors, 128);  // ceiling height
    sectors += name_field(flat) + name_field(flat);
    for (int16_t v : {int16_t{192}, int16_t{0}, int16_t{0}})
        put16(sectors, v);  // light, special, tag

    std::string ssectors;
    put16(ssectors, 4);
    put16(ssectors, 0);

    // Blocks of 128 units from (-8, -8); every block shares one list of all
    // four walls, which the engine tests one by one anyway.
    int16_t blocks = static_cast<int16_t>((size + 8) / 128 + 1);
    std::string blockmap;
    for (int16_t v : {int16_t{-8}, int16_t{-8}, blocks, blocks}) put16(blockmap, v);
    int16_t list_at = static_cast<int16_t>(4 + blocks * blocks);  // in 16-bit words
    for (int i = 0; i < blocks * blocks; ++i) put16(blockmap, list_at);
    constexpr int16_t walls[] = {0, 0, 1, 2, 3, -1};  // the list, ended by -1
    for (int16_t v : walls) put16(blockmap, v);

    return {{name, ""},
            {"THINGS", thing_data},
            {"LINEDEFS", linedefs},
            {"SIDEDEFS", sidedefs},
            {"VERTEXES", vertexes},
            {"SEGS", segs},
            {"SSECTORS", ssectors},
            {"NODES", ""},
            {"SECTORS", sectors},
            {"REJECT", std::string(1, '\0')},  // one sector: one bit
            {"BLOCKMAP", blockmap}};
}

}  // namespace wadtest
