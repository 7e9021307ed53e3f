#include "check/standing_room.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tav {
namespace {

void put16(std::vector<unsigned char>& out, int32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

// A level of axis-aligned walls, each with its own vertices and sidedefs.
struct map_lumps {
    std::vector<unsigned char> things, linedefs, sidedefs, vertexes, sectors;

    int32_t sector(int32_t floor, int32_t ceiling) {
        put16(sectors, floor);
        put16(sectors, ceiling);
        sectors.resize(sectors.size() + 22);
        return static_cast<int32_t>(sectors.size() / 26 - 1);
    }
    int32_t side(int32_t sector) {
        sidedefs.resize(sidedefs.size() + 28);
        put16(sidedefs, sector);
        return static_cast<int32_t>(sidedefs.size() / 30 - 1);
    }
    // `back` -1 for a one-sided wall.
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t front, int32_t back,
              int32_t special = 0) {
        auto first = static_cast<int32_t>(vertexes.size() / 4);
        for (int32_t v : {x1, y1, x2, y2}) put16(vertexes, v);
        for (int32_t v : {first, first + 1, back < 0 ? 1 : 4, special, 0, side(front),
                          back < 0 ? 0xFFFF : side(back)})
            put16(linedefs, v);
    }
    void thing(int32_t x, int32_t y, int32_t type) {
        for (int32_t v : {x, y, 0, type, 7}) put16(things, v);
    }
    level_map map() const { return {things, linedefs, sidedefs, vertexes, sectors}; }
};

// A 256-unit room, sector 0, and east of it a niche 128 units long and
// `depth` deep, sector 1, open to the room.
struct niche_case {
    const char* what;
    int32_t depth;
    int32_t floor = 0;  // the niche's; the room's is 0
    int32_t ceiling = 128;
    int32_t opening_special = 0;  // of the line between room and niche
    int32_t thing = 0;            // a thing of this type in the niche
    bool stands = true;
};

map_lumps niche_level(const niche_case& c) {
    map_lumps m;
    int32_t room = m.sector(0, 128);
    int32_t niche = m.sector(c.floor, c.ceiling);
    int32_t east = 256 + c.depth;
    m.line(0, 0, 0, 256, room, -1);
    m.line(0, 256, 256, 256, room, -1);
    m.line(256, 256, 256, 192, room, -1);
    m.line(256, 192, 256, 64, room, niche, c.opening_special);
    m.line(256, 64, 256, 0, room, -1);
    m.line(256, 0, 0, 0, room, -1);
    m.line(256, 192, east, 192, niche, -1);
    m.line(east, 192, east, 64, niche, -1);
    m.line(east, 64, 256, 64, niche, -1);
    if (c.thing != 0) m.thing(256 + c.depth / 2, 128, c.thing);
    return m;
}

TEST(player_can_stand_in, where_his_square_fits_or_he_starts_or_teleports) {
    const niche_case cases[] = {
        {"a niche deeper than the player", 48},
        {"a niche half his width deep", 16, 0, 128, 0, 0, false},
        // His centre may stand 8 units into it, his square in the room.
        {"a niche 24 deep", 24},
        {"a narrow niche with his start", 16, 0, 128, 0, 1},
        {"a narrow niche with another player's start", 16, 0, 128, 0, 4},
        {"a narrow niche with a teleport destination", 16, 0, 128, 0, 14},
        {"a narrow niche with an imp", 16, 0, 128, 0, 3001, false},
        {"a niche 40 units high", 48, 0, 40, 0, 0, false},
        {"a niche 40 units high behind a door", 48, 0, 40, 1},
        {"a niche 40 units high behind a line of another special", 48, 0, 40, 11, 0, false},
        // Standing 8 units into it his square still reaches the room, 40 above.
        {"a niche 24 deep, 40 below the room", 24, -40, 88, 0, 0, false},
        {"a niche 24 deep, 24 below the room", 24, -24, 104},
    };
    for (const niche_case& c : cases) {
        map_lumps m = niche_level(c);
        level_map map = m.map();
        EXPECT_EQ(player_can_stand_in(map, 1, movable_sectors(map)), c.stands) << c.what;
        EXPECT_TRUE(player_can_stand_in(map, 0, movable_sectors(map))) << c.what << ": the room";
    }
}

TEST(movable_sectors, are_the_backs_of_doors_and_the_sectors_tagged_by_a_special) {
    map_lumps m;
    for (int32_t s = 0; s < 4; ++s) m.sector(0, 128);
    m.sectors[26 * 2 + 24] = 7;    // sector 2 tagged 7
    m.sectors[26 * 3 + 24] = 8;    // sector 3 tagged 8
    m.line(0, 0, 0, 64, 0, 1, 1);  // a door opened from sector 0 into sector 1
    m.line(64, 0, 64, 64, 0, 2, 0);
    m.line(128, 0, 128, 64, 0, -1, 23);  // a switch lowering the floors tagged 7
    m.linedefs[m.linedefs.size() - 6] = 7;
    m.line(192, 0, 192, 64, 0, -1, 181);  // no vanilla special
    m.linedefs[m.linedefs.size() - 6] = 8;
    EXPECT_EQ(movable_sectors(m.map()), (std::vector<bool>{false, true, true, false}));
}

}  // namespace
}  // namespace tav
