// Where in a level a player can stand: what decides whether the engine meets
// a sector's special under his feet.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tav {

// The records of a level that tell where a player can go.
struct level_map {
    std::span<const unsigned char> things;    // 10-byte records
    std::span<const unsigned char> linedefs;  // 14-byte records
    std::span<const unsigned char> sidedefs;  // 30-byte records
    std::span<const unsigned char> vertexes;  // 4-byte records
    std::span<const unsigned char> sectors;   // 26-byte records
};

// The sectors whose floor or ceiling a line special can move: those tagged by
// a line with a special, and the back of each two-sided line with one (the
// doors and lifts worked from that line).
std::vector<bool> movable_sectors(const level_map& m);

// Whether a player can stand on the floor of `sector`: a player start or a
// teleporter's destination lies in it, or somewhere in it the player's
// 32-unit square crosses no line that stops him there: a one-sided or
// impassable line, or one between sectors whose opening is under 56 units
// or whose higher floor is more than 24 units above this one's, as they are
// when the level starts (lines of a sector in `movable` stop him only when
// one-sided or impassable).
bool player_can_stand_in(const level_map& m, int32_t sector, const std::vector<bool>& movable);

}  // namespace tav
