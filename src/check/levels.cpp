// The levels as the engine loads them: the ten lumps after each marker, the
// textures and flats they name, the limits of the format's 16-bit numbers,
// and the order in which a game goes through the levels.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "check/engine_messages.h"
#include "check/standing_room.h"
#include "check/steps.h"
#include "common/bytes.h"
#include "common/text.h"
#include "wad/lump_name.h"

namespace tav {

namespace {

// The lumps after a level's marker, in the order the engine takes them by
// their places, with the size of a record of each.
struct level_lump {
    const char* name;
    int32_t record;  // 0 for a lump of no fixed records
};
constexpr level_lump level_lumps[] = {
    {"THINGS", 10},  {"LINEDEFS", 14}, {"SIDEDEFS", 30}, {"VERTEXES", 4}, {"SEGS", 12},
    {"SSECTORS", 4}, {"NODES", 28},    {"SECTORS", 26},  {"REJECT", 0},   {"BLOCKMAP", 0},
};
enum lump_place : int32_t {
    place_things = 1,
    place_linedefs,
    place_sidedefs,
    place_vertexes,
    place_segs,
    place_ssectors,
    place_nodes,
    place_sectors,
    place_reject,
    place_blockmap,
};

// The flat that marks a sector's floor or ceiling as open to the sky.
constexpr std::string_view sky_flat = "F_SKY1";

// The thing types only DOOM II has: in a DOOM game the vanilla engine stops
// spawning a level's things at the first of them.
constexpr int16_t doom2_only_things[] = {64, 65, 66, 67, 68, 69, 71, 84, 88, 89};

bool is_doom2_only(int16_t type) {
    return std::find(std::begin(doom2_only_things), std::end(doom2_only_things), type) !=
           std::end(doom2_only_things);
}

// Whether the vanilla engine stops at a sector's special when a player
// stands in the sector: it knows 4, 5, 7, 9, 11 and 16 there, and clears
// 1, 2, 3, 8, 10, 12, 13, 14 and 17 when it sets up their lights and doors.
bool vanilla_stops_at_special(int16_t special) {
    return special < 0 || special == 6 || special == 15 || special > 17;
}

// The linedef specials of a secret exit: switched, walked over, and (in Boom
// engines) shot.
bool is_secret_exit(int16_t special, check_target t) {
    return special == 51 || special == 124 || (special == 198 && t == check_target::boom);
}

// A level the game can load, by its name.
struct game_level {
    std::string name;
    int episode = 0;  // 0 for MAPxx
    int map = 0;
    int32_t marker = -1;  // -1 when the WAD lacks it
    bool secret_exit = false;
};

// How many of a level's records the format's 16-bit numbers reach.
struct record_limit {
    const char* what;
    int32_t place;
    int32_t vanilla;  // the vanilla engine reads the numbers as signed
    int32_t boom;     // a Boom-compatible one as unsigned, where they are no flags
};
constexpr record_limit record_limits[] = {
    {"vertices", place_vertexes, 32768, 65536},   {"linedefs", place_linedefs, 32768, 65536},
    {"sidedefs", place_sidedefs, 32768, 65535},   {"segs", place_segs, 32768, 65536},
    {"subsectors", place_ssectors, 32768, 32768}, {"nodes", place_nodes, 32768, 32768},
    {"sectors", place_sectors, 32768, 65536},
};

// Lookups by the 8 bytes of a name field as a level stores them: the levels
// of a WAD name few textures and flats many times over, so most lookups are
// answered here without the case folding and hashing of a lookup by name.
// Each slot holds the last name that fell on it.
struct field_lookups {
    struct slot {
        uint64_t raw = 0;
        int32_t found = -1;
        bool used = false;
    };
    static constexpr int slot_bits = 12;
    std::vector<slot> slots = std::vector<slot>(std::size_t{1} << slot_bits);

    // The answer of `lookup` for the name field at `field`.
    template <class Lookup>
    int32_t find(const char* field, Lookup lookup) {
        uint64_t raw;
        std::memcpy(&raw, field, sizeof raw);
        slot& s =
            slots[static_cast<std::size_t>((raw * 0x9E3779B97F4A7C15ull) >> (64 - slot_bits))];
        if (!s.used || s.raw != raw) s = {raw, lookup(), true};
        return s.found;
    }
};

// What the level steps share across levels.
struct level_lookups {
    field_lookups textures;
    field_lookups flats;
};

// Names that the same fault names once a level: the first place, and how
// many more there are.
struct name_fault {
    int32_t first = -1;
    int more = 0;
    std::string engine;
};

struct level_check {
    check_context& c;
    const game_level& level;
    level_lookups& lookups;
    std::span<const unsigned char> lumps[std::size(level_lumps) + 1];
    bool secret_exit = false;

    int32_t records(int32_t place) const {
        int32_t size = level_lumps[place - 1].record;
        return static_cast<int32_t>(lumps[place].size() / static_cast<std::size_t>(size));
    }

    // False when the engine would read other lumps than the level's.
    bool read_lumps() {
        const char* name = level.name.c_str();
        int32_t m = level.marker;
        if (m + place_blockmap >= c.wad.count()) {
            if (c.vanilla())
                report_error(c.report, text_of(engine_lump_past_end, m + place_blockmap),
                             "%s: the directory ends before the ten lumps after its marker", name);
            else
                report_error(c.report, "",
                             "%s: the directory ends before the ten lumps after its marker (the "
                             "engine stops when it loads the level)",
                             name);
            return false;
        }
        if (name_at(c.wad, m + 1) == "TEXTMAP") {
            report_error(c.report, "", "%s is a UDMF level, which the engine can't read", name);
            return false;
        }
        for (int32_t p = 1; p <= place_blockmap; ++p) {
            std::string_view found = name_at(c.wad, m + p);
            if (found != level_lumps[p - 1].name) {
                report_error(c.report, "",
                             "%s: lump %d after its marker is %s, not %s (the engine takes a "
                             "level's lumps by their places)",
                             name, p, std::string(found).c_str(), level_lumps[p - 1].name);
                return false;
            }
            lumps[p] = lump_data(c.wad, m + p);
        }
        if (m + place_blockmap + 1 < c.wad.count() &&
            name_at(c.wad, m + place_blockmap + 1) == "BEHAVIOR") {
            report_error(c.report, "", "%s is a Hexen-format level, which the engine can't read",
                         name);
            return false;
        }
        return true;
    }

    void check_records() {
        const char* name = level.name.c_str();
        for (int32_t p = 1; p <= place_blockmap; ++p) {
            int32_t size = level_lumps[p - 1].record;
            if (size == 0) continue;
            std::size_t stray = lumps[p].size() % static_cast<std::size_t>(size);
            if (stray != 0)
                report_warning(c.report,
                               "%s: %s is %lu bytes, not a whole number of %d-byte records (the "
                               "engine leaves out the last %lu)",
                               name, level_lumps[p - 1].name,
                               static_cast<unsigned long>(lumps[p].size()), size,
                               static_cast<unsigned long>(stray));
        }
        for (const record_limit& l : record_limits) {
            int32_t limit = c.vanilla() ? l.vanilla : l.boom;
            if (records(l.place) > limit)
                report_error(c.report, "",
                             "%s: %d %s, more than the %d that the level format's 16-bit "
                             "numbers reach in the engine (it reads the wrong ones, or crashes)",
                             name, records(l.place), l.what, limit);
        }
    }

    void check_blockmap() {
        const char* name = level.name.c_str();
        std::span<const unsigned char> b = lumps[place_blockmap];
        // A Boom-compatible engine builds a BLOCKMAP of its own where one is unfit.
        if (!c.vanilla()) return;
        if (b.size() < 8) {
            report_error(c.report, "",
                         "%s: BLOCKMAP is %lu bytes, too short for its header (the "
                         "engine crashes)",
                         name, static_cast<unsigned long>(b.size()));
            return;
        }
        int64_t columns = static_cast<uint16_t>(get_le16(b.data() + 4));
        int64_t rows = static_cast<uint16_t>(get_le16(b.data() + 6));
        int64_t words = static_cast<int64_t>(b.size() / 2);
        if (4 + columns * rows > words) {
            report_error(c.report, "",
                         "%s: BLOCKMAP's %lldx%lld blocks run past its end (the "
                         "engine reads garbage)",
                         name, static_cast<long long>(columns), static_cast<long long>(rows));
            return;
        }
        // The engine reads the offsets of the block lists as signed 16-bit words.
        for (int64_t k = 0; k < columns * rows; ++k) {
            int32_t offset = get_le16(b.data() + 8 + 2 * k);
            if (offset < 0 || offset >= words) {
                report_error(c.report, "",
                             "%s: BLOCKMAP is %lu bytes, past the 64 KiB that its 16-bit offsets "
                             "reach (the engine crashes)",
                             name, static_cast<unsigned long>(b.size()));
                return;
            }
        }
    }

    void check_reject() {
        int64_t sectors = records(place_sectors);
        int64_t wanted = (sectors * sectors + 7) / 8;
        auto size = static_cast<int64_t>(lumps[place_reject].size());
        if (size < wanted)
            report_warning(c.report,
                           "%s: REJECT is %lld bytes, less than the %lld that %lld sectors need "
                           "(the engine reads past it, and monsters see the player wrongly)",
                           level.name.c_str(), static_cast<long long>(size),
                           static_cast<long long>(wanted), static_cast<long long>(sectors));
        else if (size > wanted)
            report_warning(c.report,
                           "%s: REJECT is %lld bytes, more than the %lld that %lld sectors need "
                           "(it was made for another level)",
                           level.name.c_str(), static_cast<long long>(size),
                           static_cast<long long>(wanted), static_cast<long long>(sectors));
    }

    // The engine takes each seg's sidedef from its linedef's front (side 0)
    // or back (side 1).  The Boom-compatible engine puts sidedef 0 in place
    // of a front that is missing, never of a back.
    void check_segs() {
        const char* name = level.name.c_str();
        std::span<const unsigned char> segs = lumps[place_segs];
        std::span<const unsigned char> lines = lumps[place_linedefs];
        int32_t line_count = records(place_linedefs);
        int32_t side_count = records(place_sidedefs);
        struct seg_fault {
            int32_t seg = -1;
            int32_t line = 0;
            int32_t side = 0;
            int32_t sidedef = 0;
            int more = 0;
        };
        seg_fault past_lines;
        seg_fault missing_sides;
        auto note = [](seg_fault& f, seg_fault found) {
            if (f.seg < 0)
                f = found;
            else
                ++f.more;
        };
        // The Boom-compatible engine reads only the backs.
        int32_t first_side = c.vanilla() ? 0 : 1;
        int32_t seg_count = records(place_segs);
        for (int32_t i = 0; i < seg_count; ++i) {
            const unsigned char* g = segs.data() + 12 * static_cast<std::size_t>(i);
            int32_t line = static_cast<uint16_t>(get_le16(g + 6));
            int32_t side = get_le16(g + 8);
            if (line >= line_count) {
                note(past_lines, {i, line});
                continue;
            }
            if (side < first_side || side > 1) continue;
            int32_t sidedef = static_cast<uint16_t>(
                get_le16(lines.data() + 14 * static_cast<std::size_t>(line) + 10 + 2 * side));
            if (sidedef == 0xFFFF || sidedef >= side_count)
                note(missing_sides, {i, line, side, sidedef});
        }
        // "; 1 more seg names a linedef past them", with `one` and `many` the
        // verb and what follows for one seg and for more.
        auto more = [](const seg_fault& f, const char* one, const char* many) {
            if (f.more == 0) return std::string();
            return f.more == 1 ? text_of("; 1 more seg %s", one)
                               : text_of("; %d more segs %s", f.more, many);
        };
        if (past_lines.seg >= 0) {
            std::string also =
                more(past_lines, "names a linedef past them", "name linedefs past them");
            if (c.vanilla())
                report_error(c.report, "",
                             "%s: seg %d names linedef %d, and the level has %d%s (the engine "
                             "reads garbage for it, and may crash)",
                             name, past_lines.seg, past_lines.line, line_count, also.c_str());
            else
                report_error(c.report,
                             text_of(engine_seg_missing_linedef, past_lines.seg, past_lines.line),
                             "%s: seg %d names linedef %d, and the level has %d%s", name,
                             past_lines.seg, past_lines.line, line_count, also.c_str());
        }
        if (missing_sides.seg >= 0) {
            const seg_fault& f = missing_sides;
            const char* side_name = f.side == 0 ? "front" : "back";
            std::string what =
                f.sidedef == 0xFFFF
                    ? text_of("linedef %d, which has no %s sidedef", f.line, side_name)
                    : text_of("linedef %d, whose %s is sidedef %d, and the level has %d", f.line,
                              side_name, f.sidedef, side_count);
            // The vanilla engine prints the number as the signed 16 bits it
            // reads; the Boom-compatible one prints its mark of no sidedef.
            int32_t shown = c.vanilla() ? static_cast<int16_t>(f.sidedef) : 0xFFFF;
            report_error(
                c.report, text_of(engine_seg_missing_sidedef, f.line, f.seg, shown),
                "%s: seg %d lies on the %s of %s%s", name, f.seg, side_name, what.c_str(),
                more(f, "lies on a side without a sidedef", "lie on sides without a sidedef")
                    .c_str());
        }
    }

    // The engine spawns a player at his start, whatever its flags; in a DOOM
    // game the vanilla engine stops spawning at the first DOOM II thing and
    // leaves out the rest, where the Boom-compatible one leaves out only
    // DOOM II's things.
    void check_things() {
        const char* name = level.name.c_str();
        int32_t count = records(place_things);
        const char* no_start = engine_player_start_missing(c.target);
        if (count == 0) {
            report_error(c.report, c.vanilla() ? text_of(no_start, 1) : engine_no_things,
                         "%s: THINGS holds no thing, and no player start", name);
            return;
        }
        std::span<const unsigned char> things = lumps[place_things];
        int32_t first_start = -1;
        int32_t first_doom2 = -1;
        int16_t doom2_type = 0;
        int doom2_things = 0;
        for (int32_t i = 0; i < count; ++i) {
            int16_t type = get_le16(things.data() + 10 * static_cast<std::size_t>(i) + 6);
            if (type == 1 && first_start < 0) first_start = i;
            if (c.game == game_mode::doom2 || !is_doom2_only(type)) continue;
            if (doom2_things++ == 0) {
                first_doom2 = i;
                doom2_type = type;
            }
        }
        if (first_start < 0) {
            report_error(c.report, text_of(no_start, 1),
                         "%s: THINGS holds %d things, and no player 1 start", name, count);
            return;
        }
        if (first_doom2 < 0) return;
        if (!c.vanilla()) {
            int others = doom2_things - 1;
            std::string more = others == 0   ? std::string()
                               : others == 1 ? std::string("; so is 1 more thing")
                                             : text_of("; so are %d more things", others);
            report_warning(c.report,
                           "%s: thing %d is of type %d, which only DOOM II has%s (the engine "
                           "leaves %s out)",
                           name, first_doom2, doom2_type, more.c_str(),
                           doom2_things > 1 ? "them" : "it");
        } else if (first_start > first_doom2) {
            report_error(c.report, text_of(no_start, 1),
                         "%s: thing %d is of type %d, which only DOOM II has, and the engine "
                         "spawns no thing from there on: not the player 1 start, thing %d",
                         name, first_doom2, doom2_type, first_start);
        } else {
            report_warning(c.report,
                           "%s: thing %d is of type %d, which only DOOM II has (the engine "
                           "stops spawning there: it leaves out that thing and the %d after it)",
                           name, first_doom2, doom2_type, count - first_doom2 - 1);
        }
    }

    // Once a level for each special at which the vanilla engine stops, where
    // a player can stand in a sector of it.
    void check_sector_specials() {
        if (!c.vanilla()) return;  // a Boom-compatible engine leaves what it knows not alone
        std::span<const unsigned char> sectors = lumps[place_sectors];
        struct special_use {
            int16_t special;
            int32_t first = -1;  // the first sector of it where a player can stand
            int more = 0;
        };
        std::vector<special_use> uses;
        level_map map{lumps[place_things], lumps[place_linedefs], lumps[place_sidedefs],
                      lumps[place_vertexes], sectors};
        std::vector<bool> movable;
        for (int32_t i = 0; i < records(place_sectors); ++i) {
            int16_t special = get_le16(sectors.data() + 26 * static_cast<std::size_t>(i) + 22);
            if (!vanilla_stops_at_special(special)) continue;
            auto use = std::find_if(uses.begin(), uses.end(),
                                    [&](const special_use& u) { return u.special == special; });
            if (use == uses.end()) use = uses.insert(uses.end(), {special});
            if (use->first >= 0) {
                ++use->more;
                continue;
            }
            if (movable.empty()) movable = movable_sectors(map);
            if (player_can_stand_in(map, i, movable)) use->first = i;
        }
        for (const special_use& u : uses) {
            if (u.first < 0) continue;
            std::string more = u.more == 0   ? std::string()
                               : u.more == 1 ? std::string(" and 1 more sector")
                                             : text_of(" and %d more sectors", u.more);
            std::string engine = text_of(engine_unknown_sector_special, u.special);
            report_error(c.report, "",
                         "%s: sector %d%s %s special %d (the engine stops when a player stands "
                         "in that sector: %s)",
                         level.name.c_str(), u.first, more.c_str(), u.more > 0 ? "have" : "has",
                         u.special, engine.c_str());
        }
    }

    // What the Boom-compatible engine reads in each sidedef's names: the
    // linedef specials 242 and 260 make some of them colour maps or
    // translucency tables.
    struct side_use {
        int16_t special = 0;
        bool solid_middle = false;       // the middle of a one-sided line
        bool solid_upper_lower = false;  // the upper and lower of a two-sided line
    };

    // The Boom-compatible engine mends such a linedef: a front it lacks
    // becomes sidedef 0, a back it lacks none.
    void report_side_past_end(int32_t line, int32_t side, bool is_front, std::size_t sides) {
        const char* name = level.name.c_str();
        auto count = static_cast<unsigned long>(sides);
        if (c.vanilla()) {
            report_error(c.report, "",
                         "%s: linedef %d names sidedef %d, and the level has %lu (the engine "
                         "reads garbage)",
                         name, line, side, count);
            return;
        }
        const char* mend = is_front ? "takes sidedef 0 in its place" : "leaves the line no back";
        if (side == 0xFFFF) {
            report_warning(c.report,
                           "%s: linedef %d has no front sidedef, and a back (the engine %s)", name,
                           line, mend);
            return;
        }
        std::string said = text_of(engine_linedef_side_out_of_range, line);
        report_warning(c.report,
                       "%s: linedef %d names sidedef %d, and the level has %lu (the engine says "
                       "\"%s\", and %s)",
                       name, line, side, count, said.c_str(), mend);
    }

    std::vector<side_use> side_uses() {
        std::vector<side_use> uses(static_cast<std::size_t>(records(place_sidedefs)));
        std::span<const unsigned char> lines = lumps[place_linedefs];
        int32_t line_count = records(place_linedefs);
        for (int32_t i = 0; i < line_count; ++i) {
            const unsigned char* l = lines.data() + 14 * i;
            int16_t special = get_le16(l + 6);
            if (is_secret_exit(special, c.target)) secret_exit = true;
            int32_t front = static_cast<uint16_t>(get_le16(l + 10));
            int32_t back = static_cast<uint16_t>(get_le16(l + 12));
            bool one_sided = back == 0xFFFF;
            for (int32_t side : {front, back}) {
                if (side == 0xFFFF && one_sided) continue;
                if (side >= static_cast<int32_t>(uses.size())) {
                    report_side_past_end(i, side, side == front, uses.size());
                    continue;
                }
                side_use& u = uses[static_cast<std::size_t>(side)];
                if (special != 0) u.special = special;
                if (one_sided)
                    u.solid_middle = true;
                else
                    u.solid_upper_lower = true;
            }
        }
        return uses;
    }

    // Whether the Boom-compatible engine stops at `name`, no texture, in
    // field `field` (0 upper, 1 lower, 2 middle) of a sidedef: only on a line
    // whose special reads the names as colour maps (242) or a translucency
    // table's (260, the middle), where the name is none of those either.
    bool boom_stops_at(const side_use& u, std::string_view name, int field) const {
        if (u.special == 242) return find_last(c.wad.last_colormap, name) < 0;
        if (u.special == 260 && field == 2) {
            int32_t lump = find_last(c.wad.last_of_name, name);
            return name != "TRANMAP" && (lump < 0 || c.wad.entry(lump).length != 65536);
        }
        return u.special == 260;
    }

    void check_sidedefs(const std::vector<side_use>& uses) {
        static constexpr const char* field_names[] = {"upper", "lower", "middle"};
        std::span<const unsigned char> sides = lumps[place_sidedefs];
        // Per name: the first sidedef at fault, and how many more.
        struct missing_texture {
            std::string name;
            int32_t first = -1;
            int more = 0;
            std::string engine{};  // what the engine says where it stops; empty where it goes on
        };
        std::vector<missing_texture> missing;
        std::unordered_map<uint64_t, std::size_t> missing_at;
        struct see_through_use {
            std::string name;
            int32_t side;
            int field;
        };
        std::vector<see_through_use> see_through;
        std::unordered_map<int32_t, std::size_t> see_through_at;  // by texture
        for (int32_t i = 0; i < records(place_sidedefs); ++i) {
            const unsigned char* s = sides.data() + 30 * static_cast<std::size_t>(i);
            const side_use& u = uses[static_cast<std::size_t>(i)];
            for (int field = 0; field < 3; ++field) {
                const char* raw = reinterpret_cast<const char*>(s + 4 + 8 * field);
                if (raw[0] == '-') continue;  // no texture
                int32_t texture = lookups.textures.find(
                    raw, [&] { return find_texture(c.textures, std::string_view(raw, 8)); });
                if (texture >= 0) {
                    bool solid = field == 2 ? u.solid_middle : u.solid_upper_lower;
                    if (solid && texture_is_see_through(c, texture) &&
                        see_through_at.try_emplace(texture, see_through.size()).second)
                        see_through.push_back({lump_name8(raw), i, field});
                    continue;
                }
                std::string_view name = lump_name_part(std::string_view(raw, 8));
                uint64_t key = lump_name_key(name);
                bool stops = c.vanilla() || boom_stops_at(u, name, field);
                if (!c.vanilla() && (u.special == 242 || (u.special == 260 && field == 2)) &&
                    !stops)
                    continue;  // a colour map or a translucency table
                auto [at, added] = missing_at.try_emplace(key, missing.size());
                if (!added && (!missing[at->second].engine.empty() || !stops)) {
                    ++missing[at->second].more;
                    continue;
                }
                if (added) missing.push_back({std::string(name)});
                missing_texture& m = missing[at->second];
                if (!added) ++m.more;
                m.first = i;
                if (stops) {
                    // The vanilla engine prints the field up to its first NUL.
                    std::size_t field_at =
                        30 * static_cast<std::size_t>(i) + 4 + 8 * static_cast<std::size_t>(field);
                    std::string shown = c.vanilla()
                                            ? engine_name_text(sides.data(), sides.size(), field_at)
                                            : std::string(name);
                    m.engine = text_of(engine_texture_not_found(c.target), shown.c_str());
                }
            }
        }
        for (const missing_texture& m : missing) {
            std::string more = m.more > 0 ? text_of(" and %d more", m.more) : std::string();
            if (!m.engine.empty())
                report_error(c.report, m.engine, "%s: texture %s, on sidedef %d%s, is no texture",
                             level.name.c_str(), m.name.c_str(), m.first, more.c_str());
            else
                report_warning(c.report,
                               "%s: texture %s, on sidedef %d%s, is no texture (the engine draws "
                               "nothing there)",
                               level.name.c_str(), m.name.c_str(), m.first, more.c_str());
        }
        for (const see_through_use& u : see_through)
            report_warning(c.report,
                           "%s: texture %s has see-through pixels, and is the %s of sidedef %d, "
                           "a solid wall (the engine draws garbage through them)",
                           level.name.c_str(), u.name.c_str(), field_names[u.field], u.side);
    }

    void check_sectors() {
        std::span<const unsigned char> sectors = lumps[place_sectors];
        std::unordered_map<uint64_t, name_fault> faults;
        std::vector<std::pair<uint64_t, std::string>> order;
        for (int32_t i = 0; i < records(place_sectors); ++i) {
            for (int plane = 0; plane < 2; ++plane) {
                const char* raw =
                    reinterpret_cast<const char*>(sectors.data() + 26 * i + 4 + 8 * plane);
                int32_t lump = lookups.flats.find(raw, [&] {
                    return find_last(c.vanilla() ? c.wad.last_of_name : c.wad.last_flat,
                                     std::string_view(raw, 8));
                });
                bool flat = lump >= c.first_flat && lump <= c.last_flat;
                if (lump >= 0 && (flat || !c.vanilla())) continue;
                std::string name = lump_name8(raw);
                if (name == sky_flat) continue;  // reported once for all levels
                uint64_t key = lump_name_key(name);
                auto [it, added] = faults.try_emplace(key);
                if (!added) {
                    ++it->second.more;
                    continue;
                }
                it->second.first = i;
                order.emplace_back(key, name);
                if (lump < 0) it->second.engine = text_of(engine_flat_not_found, name.c_str());
            }
        }
        for (const auto& [key, name] : order) {
            const name_fault& f = faults[key];
            std::string more = f.more > 0 ? text_of(" and %d more", f.more) : std::string();
            if (!c.vanilla())
                report_warning(c.report,
                               "%s: flat %s, of sector %d%s, is no flat (the engine draws a "
                               "placeholder flat)",
                               level.name.c_str(), name.c_str(), f.first, more.c_str());
            else if (!f.engine.empty())
                report_error(c.report, f.engine, "%s: flat %s, of sector %d%s, is no lump",
                             level.name.c_str(), name.c_str(), f.first, more.c_str());
            else
                report_error(c.report, "",
                             "%s: flat %s, of sector %d%s, is a lump outside F_START ... F_END "
                             "(the engine crashes when it draws it)",
                             level.name.c_str(), name.c_str(), f.first, more.c_str());
        }
    }

    void run() {
        if (!read_lumps()) return;
        check_records();
        std::vector<side_use> uses = side_uses();
        check_segs();
        check_things();
        if (c.textures_complete) check_sidedefs(uses);
        if (c.flat_namespace) check_sectors();
        check_blockmap();
        check_reject();
        check_sector_specials();
    }
};

std::string level_name(int episode, int map) {
    return episode == 0 ? text_of("MAP%02d", map) : text_of("E%dM%d", episode, map);
}

// The levels of the game, each with its marker where the WAD has one.
std::vector<game_level> game_levels(const check_context& c) {
    std::vector<game_level> levels;
    int episodes = episode_count(c.game);
    for (int e = episodes == 0 ? 0 : 1; e <= episodes; ++e)
        for (int m = 1; m <= (e == 0 ? 99 : 9); ++m) {
            game_level l{level_name(e, m), e, m};
            l.marker = find_last(c.wad.last_of_name, l.name);
            levels.push_back(std::move(l));
        }
    return levels;
}

// The name the engine asks for a level by.
std::string asked_level_name(const check_context& c, const game_level& l) {
    std::string name = l.name;
    if (l.episode == 0 && c.vanilla())
        for (char& ch : name) ch = lower_char(ch);
    return name;
}

void report_missing_level(check_context& c, const game_level& l, const std::string& why) {
    report_error(c.report, text_of(engine_lump_missing(c.target), asked_level_name(c, l).c_str()),
                 "level %s is missing: %s", l.name.c_str(), why.c_str());
}

// The levels a game goes through: DOOM II from MAP01 to MAP30, and from a
// secret exit on MAP31 to MAP32; each DOOM episode from its first level to
// its eighth, and to its ninth from a secret exit.
void check_level_order(check_context& c, const std::vector<game_level>& levels) {
    // game_levels lists DOOM's levels episode by episode, 9 each.
    auto at = [&](int episode, int map) -> const game_level& {
        return levels[static_cast<std::size_t>(9 * (episode - 1) + map - 1)];
    };
    if (c.game == game_mode::doom2) {
        for (int m = 1; m <= 30; ++m) {
            const game_level& l = levels[static_cast<std::size_t>(m - 1)];
            if (l.marker >= 0) continue;
            report_missing_level(c, l,
                                 m == 1 ? std::string("a new game starts there")
                                        : "the game goes there from " + level_name(0, m - 1));
        }
        const game_level& map31 = levels[30];
        if (map31.marker >= 0 && map31.secret_exit && levels[31].marker < 0)
            report_missing_level(c, levels[31], "the secret exit of MAP31 leads there");
        return;
    }
    for (int e = 1; e <= episode_count(c.game); ++e) {
        const game_level* secret = nullptr;
        for (int m = 1; m <= 8; ++m) {
            const game_level& l = at(e, m);
            if (l.marker >= 0 && l.secret_exit && !secret) secret = &l;
            if (l.marker >= 0) continue;
            report_missing_level(c, l,
                                 m == 1 ? text_of("episode %d starts there", e)
                                        : "the game goes there from " + level_name(e, m - 1));
        }
        if (secret && at(e, 9).marker < 0)
            report_missing_level(c, at(e, 9),
                                 "the secret exit of " + secret->name + " leads there");
    }
}

// The sky texture the engine looks up when a game starts on a level.
void check_skies(check_context& c, const std::vector<game_level>& levels) {
    if (!c.textures_complete) return;
    struct sky_use {
        std::string sky;
        std::string first, last;
    };
    std::vector<sky_use> uses;
    auto use = [&](const std::string& sky, const std::string& level) {
        for (sky_use& u : uses)
            if (u.sky == sky) {
                u.last = level;
                return;
            }
        uses.push_back({sky, level, level});
    };
    for (const game_level& l : levels) {
        if (l.marker < 0) continue;
        if (l.episode == 0) {
            use("SKY3", l.name);  // looked up first whatever the level
            if (l.map < 12)
                use("SKY1", l.name);
            else if (l.map < 21)
                use("SKY2", l.name);
        } else {
            use(text_of("SKY%d", l.episode), l.name);
        }
    }
    for (const sky_use& u : uses) {
        if (find_texture(c.textures, u.sky) >= 0) continue;
        std::string range = u.first == u.last ? u.first : u.first + " to " + u.last;
        report_error(c.report, text_of(engine_texture_not_found(c.target), u.sky.c_str()),
                     "sky texture %s is missing: the engine looks it up when a game starts on %s",
                     u.sky.c_str(), range.c_str());
    }
}

}  // namespace

void check_levels(check_context& c) {
    std::vector<game_level> levels = game_levels(c);
    level_lookups lookups;
    bool any = false;
    for (game_level& l : levels) {
        if (l.marker < 0) continue;
        any = true;
        level_check check{c, l, lookups, {}};
        check.run();
        l.secret_exit = check.secret_exit;
    }
    if (!any) {
        report_error(c.report, engine_unknown_iwad,
                     "the WAD holds no level the engine can tell the game by (MAP01, or ExMy)");
        return;
    }
    check_level_order(c, levels);
    check_skies(c, levels);
    // The sky's flat, which every level looks up.
    if (c.flat_namespace &&
        find_last(c.vanilla() ? c.wad.last_of_name : c.wad.last_flat, sky_flat) < 0) {
        if (c.vanilla())
            report_error(c.report, text_of(engine_flat_not_found, "F_SKY1"),
                         "flat F_SKY1 is missing: the engine looks it up at every level");
        else
            report_warning(c.report, "flat F_SKY1 is missing (the engine draws the skies wrongly)");
    }
}

}  // namespace tav
