/*
 * Decides from a level's raw lumps whether a player can stand in a sector. movable_sectors runs
 * first and yields one flag per sector; player_can_stand_in takes those flags with the same
 * level_map and doesn't hold the starting heights of flagged sectors against him. It sorts the
 * linedefs into the sector's outline and the walls that stop him, accepts a start or teleport
 * destination inside the outline, and otherwise tries his square at a grid of points. Records are
 * decoded from the lumps at each use, so nothing is cached between calls.
 */
#include "check/standing_room.h"

#include <algorithm>

#include "common/bytes.h"

namespace tav {

namespace {

constexpr double player_radius = 16;
constexpr int32_t player_height = 56;
constexpr int32_t step_height = 24;
// The most points tried along each side of a sector's bounding box, 4 units
// apart where the sector is small enough.
constexpr double most_samples = 128;
constexpr double least_step = 4;

constexpr int16_t player_start_types[] = {1, 2, 3, 4};
constexpr int16_t teleport_destination_type = 14;

// The linedef specials the vanilla engine knows (1 to 141) that open a door
// on the line's back sector, with no tag.
constexpr int16_t manual_door_specials[] = {1, 26, 27, 28, 31, 32, 33, 34, 117, 118};
constexpr int16_t last_vanilla_special = 141;

struct point {
    double x, y;
};
struct segment {
    point a, b;
};

// Rounds down, so a cut-off record at the end of a lump is never read.
int32_t count_of(std::span<const unsigned char> lump, std::size_t record) {
    return static_cast<int32_t>(lump.size() / record);
}

struct line_record {
    uint16_t v1, v2;
    int16_t flags, special, tag;
    uint16_t side[2];
};

line_record line_at(const level_map& m, int32_t i) {
    const unsigned char* l = m.linedefs.data() + 14 * static_cast<std::size_t>(i);
    return {static_cast<uint16_t>(get_le16(l)),
            static_cast<uint16_t>(get_le16(l + 2)),
            get_le16(l + 4),
            get_le16(l + 6),
            get_le16(l + 8),
            {static_cast<uint16_t>(get_le16(l + 10)), static_cast<uint16_t>(get_le16(l + 12))}};
}

// The sector of a sidedef number; -1 for none (0xFFFF) or one past the lumps.
int32_t sector_of_side(const level_map& m, uint16_t side) {
    // The number is unsigned, so 0xFFFF arrives as 65535 and fails the same range test as a number
    // past the lump.
    if (side >= count_of(m.sidedefs, 30)) return -1;
    auto sector = static_cast<uint16_t>(get_le16(m.sidedefs.data() + 30 * side + 28));
    return sector < count_of(m.sectors, 26) ? sector : -1;
}

// The caller must pass a valid sector number, as nothing here checks it; -1 from sector_of_side
// has to be sorted out first.
int32_t floor_of(const level_map& m, int32_t sector) {
    return get_le16(m.sectors.data() + 26 * static_cast<std::size_t>(sector));
}
int32_t ceiling_of(const level_map& m, int32_t sector) {
    return get_le16(m.sectors.data() + 26 * static_cast<std::size_t>(sector) + 2);
}

bool vertex_at(const level_map& m, uint16_t v, point& p) {
    if (v >= count_of(m.vertexes, 4)) return false;
    const unsigned char* at = m.vertexes.data() + 4 * static_cast<std::size_t>(v);
    p = {static_cast<double>(get_le16(at)), static_cast<double>(get_le16(at + 2))};
    return true;
}

// Whether `p` lies inside the closed outline of a sector's boundary lines:
// an odd number of them cross the ray from `p` towards +x.
bool inside(const std::vector<segment>& boundary, point p) {
    // Testing one end with > and the other with its opposite counts a corner shared by two lines
    // once, and skips horizontal lines, which would divide by zero.
    bool in = false;
    for (const segment& s : boundary)
        if ((s.a.y > p.y) != (s.b.y > p.y) &&
            s.a.x + (p.y - s.a.y) * (s.b.x - s.a.x) / (s.b.y - s.a.y) > p.x)
            in = !in;
    return in;
}

// Whether the segment passes through the open box from (x0, y0) to (x1, y1).
bool crosses_box(const segment& s, double x0, double y0, double x1, double y1) {
    // Clips the segment against the four sides in turn: from and to bound the part of it, as
    // fractions of its length, that is still inside.
    double from = 0;
    double to = 1;
    double dx = s.b.x - s.a.x;
    double dy = s.b.y - s.a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {s.a.x - x0, x1 - s.a.x, s.a.y - y0, y1 - s.a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            // Parallel to this side: on the edge counts as outside, so a player whose square just
            // touches a wall isn't stopped by it.
            if (q[k] <= 0) return false;
            continue;
        }
        double t = q[k] / p[k];
        if (p[k] < 0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        if (from >= to) return false;
    }
    return true;
}

}  // namespace

std::vector<bool> movable_sectors(const level_map& m) {
    int32_t sectors = count_of(m.sectors, 26);
    std::vector<bool> movable(static_cast<std::size_t>(sectors));
    std::vector<bool> moved_tag(1 << 16);
    for (int32_t i = 0; i < count_of(m.linedefs, 14); ++i) {
        line_record l = line_at(m, i);
        if (l.special <= 0 || l.special > last_vanilla_special) continue;
        if (std::find(std::begin(manual_door_specials), std::end(manual_door_specials),
                      l.special) != std::end(manual_door_specials)) {
            if (int32_t back = sector_of_side(m, l.side[1]); back >= 0)
                movable[static_cast<std::size_t>(back)] = true;
        } else if (l.tag != 0) {
            // Tag 0 is left out above because it would match every untagged sector. The cast gives
            // a negative tag the same index as the sector's: -1 becomes 65535 in both.
            moved_tag[static_cast<uint16_t>(l.tag)] = true;
        }
    }
    for (int32_t s = 0; s < sectors; ++s) {
        auto tag = static_cast<uint16_t>(get_le16(m.sectors.data() + 26 * s + 24));
        if (moved_tag[tag]) movable[static_cast<std::size_t>(s)] = true;
    }
    return movable;
}

bool player_can_stand_in(const level_map& m, int32_t sector, const std::vector<bool>& movable) {
    std::vector<segment> boundary;
    std::vector<segment> walls;  // the lines that stop a player standing in the sector
    auto is_movable = [&](int32_t s) { return movable[static_cast<std::size_t>(s)]; };
    int32_t floor = floor_of(m, sector);
    // This comes before the search for starts, so a fixed sector 40 units high is refused even
    // with a start in it.
    if (!is_movable(sector) && ceiling_of(m, sector) - floor < player_height) return false;
    for (int32_t i = 0; i < count_of(m.linedefs, 14); ++i) {
        line_record l = line_at(m, i);
        segment s{};
        if (!vertex_at(m, l.v1, s.a) || !vertex_at(m, l.v2, s.b)) continue;
        int32_t front = sector_of_side(m, l.side[0]);
        int32_t back = sector_of_side(m, l.side[1]);
        // A line with the sector on both sides is no part of the outline, and would upset the
        // crossing count in inside.
        if ((front == sector) != (back == sector)) boundary.push_back(s);
        bool stops = front < 0 || back < 0 || (l.flags & 1) != 0;
        // Both sides are known to be real sectors once stops is false, which makes the lookups
        // below valid.
        if (!stops && !is_movable(front) && !is_movable(back)) {
            int32_t opening = std::min(ceiling_of(m, front), ceiling_of(m, back)) -
                              std::max(floor_of(m, front), floor_of(m, back));
            // Measured from the floor of the sector asked about: with it at -40 and the room
            // beyond at 0, the step is 40 and the line stops him, though the opening may be high
            // enough.
            int32_t step = std::max(floor_of(m, front), floor_of(m, back)) - floor;
            stops = opening < player_height || step > step_height;
        }
        if (stops) walls.push_back(s);
    }
    // The bounding box below starts from boundary[0].
    if (boundary.empty()) return false;

    for (int32_t i = 0; i < count_of(m.things, 10); ++i) {
        const unsigned char* t = m.things.data() + 10 * static_cast<std::size_t>(i);
        int16_t type = get_le16(t + 6);
        bool start = std::find(std::begin(player_start_types), std::end(player_start_types),
                               type) != std::end(player_start_types);
        // The half unit keeps the point off the whole-number vertices and off axis-aligned lines:
        // a thing at x 256 on a line there counts as east of it.
        point p{get_le16(t) + 0.5, get_le16(t + 2) + 0.5};
        if ((start || type == teleport_destination_type) && inside(boundary, p)) return true;
    }

    point low = boundary[0].a;
    point high = low;
    for (const segment& s : boundary)
        for (const point& p : {s.a, s.b}) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
    // Only the walls near the sector can stop a player in it.
    std::erase_if(walls, [&](const segment& s) {
        // A wall exactly 16 units outside can go too, since crosses_box ignores mere contact.
        return std::max(s.a.x, s.b.x) <= low.x - player_radius ||
               std::min(s.a.x, s.b.x) >= high.x + player_radius ||
               std::max(s.a.y, s.b.y) <= low.y - player_radius ||
               std::min(s.a.y, s.b.y) >= high.y + player_radius;
    });
    // A sector 256 units wide gets steps of 4, one 1024 wide gets steps of 8.
    double step_x = std::max(least_step, (high.x - low.x) / most_samples);
    double step_y = std::max(least_step, (high.y - low.y) / most_samples);
    // Starts half a step in: in a niche from x 256 to 272 the first centre is 258, whose square
    // reaches 274 and crosses the end wall; with the end at 280 it fits.
    for (double x = low.x + step_x / 2; x < high.x; x += step_x)
        for (double y = low.y + step_y / 2; y < high.y; y += step_y) {
            if (!inside(boundary, {x, y})) continue;
            bool stopped = std::any_of(walls.begin(), walls.end(), [&](const segment& s) {
                return crosses_box(s, x - player_radius, y - player_radius, x + player_radius,
                                   y + player_radius);
            });
            if (!stopped) return true;
        }
    return false;
}

}  // namespace tav
