// The sprites as the engine installs them at start-up: each lump of a sprite
// name is a frame letter and a rotation digit, and optionally a second pair
// that shows the same picture mirrored.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "check/engine_messages.h"
#include "check/engine_tables.h"
#include "check/marker_range.h"
#include "check/steps.h"
#include "wad/lump_name.h"

namespace tav {

namespace {

// The vanilla engine's frames A to ] and rotations 0 to 8; the
// Boom-compatible engine's frames A to ^ and 16 rotations, 1 to 9 and A to G
// (the in-between angles).
constexpr int vanilla_frames = 29;
constexpr int boom_frames = 30;
constexpr int max_rotations = 16;

struct frame_lumps {
    int rotate = -1;  // -1 no lump yet, 0 one lump for all angles, 1 a lump a rotation
    std::array<int32_t, max_rotations> lump{};
    int32_t rotation_0 = -1;

    frame_lumps() { lump.fill(-1); }
};

// The lumps of one sprite name, in directory order.
struct sprite_lumps {
    const char* name;
    std::vector<int32_t> lumps;
};

std::string shown_lump_name(const check_context& c, int32_t i) {
    const char* raw = raw_name_at(c.wad, i);
    return engine_name_text(reinterpret_cast<const unsigned char*>(raw), 8, 0, 8);
}

// The character of a lump name as the engine computes with it: the name's
// bytes are plain chars, so those above 127 count below 'A' and '0'.
int name_char(const char* raw, int at) {
    return static_cast<signed char>(raw[at]);
}

// A name character in upper case, as a Boom-compatible engine reads it.
int upper_name_char(int ch) {
    return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
}

// The rotation a Boom-compatible engine reads from a name character: 0 for
// all angles, 1 to 16; -1 for none.
int boom_rotation(int ch) {
    ch = upper_name_char(ch);
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'G') return ch - 'A' + 10;
    return -1;
}

// The slot of a rotation among the 16 angles: 1 to 8 are the main ones, 9 to
// 16 (9, A to G) those in between, each after the main angle it follows.
int rotation_slot(int rotation) {
    return rotation <= 8 ? 2 * (rotation - 1) : 2 * (rotation - 9) + 1;
}

// The frame (0 for A) and rotation an engine reads from a pair of name
// characters; a frame of -1 where it takes them for none.
struct frame_rotation {
    int frame = -1;
    int rotation = -1;
};

frame_rotation read_frame_rotation(check_target t, int frame_char, int rotation_char) {
    if (t == check_target::vanilla) {
        auto frame = static_cast<unsigned>(frame_char - 'A');
        auto rotation = static_cast<unsigned>(rotation_char - '0');
        if (frame >= vanilla_frames || rotation > 8) return {};
        return {static_cast<int>(frame), static_cast<int>(rotation)};
    }
    int frame = upper_name_char(frame_char) - 'A';
    int rotation = boom_rotation(rotation_char);
    if (frame < 0 || frame >= boom_frames || rotation < 0) return {};
    return {frame, rotation};
}

// One sprite's frames as the engine installs its lumps: the vanilla engine
// stops at a lump that conflicts with one before it; a Boom-compatible one
// lets a rotation-0 lump fill the angles no other lump fills, and a later
// lump of an angle win over an earlier one.
struct sprite_check {
    check_context& c;
    const char* name;
    std::array<frame_lumps, boom_frames> frames{};
    int max_frame = -1;

    // One frame and rotation of lump `l`; false after reporting what stops the engine.
    bool install(int32_t l, int frame_char, int rotation_char) {
        frame_rotation fr = read_frame_rotation(c.target, frame_char, rotation_char);
        if (fr.frame < 0) {
            std::string lump = shown_lump_name(c, l);
            // The Boom-compatible engine's number counts the entries of its own WAD too.
            if (c.vanilla())
                report_error(c.report, text_of(engine_bad_frame, l),
                             "sprite %s: lump %s has bad frame characters", name, lump.c_str());
            else
                report_error(c.report, "",
                             "sprite %s: lump %s has bad frame characters (the engine stops at "
                             "start-up)",
                             name, lump.c_str());
            return false;
        }
        max_frame = std::max(max_frame, fr.frame);
        frame_lumps& f = frames[static_cast<std::size_t>(fr.frame)];
        if (!c.vanilla()) {
            if (fr.rotation == 0) {
                f.rotation_0 = l;
                if (f.rotate < 0) f.rotate = 0;
            } else {
                f.rotate = 1;
                f.lump[static_cast<std::size_t>(rotation_slot(fr.rotation))] = l;
            }
            return true;
        }
        char letter = static_cast<char>('A' + fr.frame);
        std::string lump = shown_lump_name(c, l);
        if (fr.rotation == 0) {
            if (f.rotate == 0) {
                report_error(c.report, text_of(engine_two_rotation_0, name, letter),
                             "sprite %s frame %c: two lumps of rotation 0, %s and %s", name, letter,
                             shown_lump_name(c, f.rotation_0).c_str(), lump.c_str());
                return false;
            }
            if (f.rotate == 1) {
                report_error(c.report, text_of(engine_rotations_and_0, name, letter),
                             "sprite %s frame %c: lump %s of rotation 0 beside rotations 1 to 8",
                             name, letter, lump.c_str());
                return false;
            }
            f.rotate = 0;
            f.rotation_0 = l;
            return true;
        }
        if (f.rotate == 0) {
            report_error(c.report, text_of(engine_rotations_and_0, name, letter),
                         "sprite %s frame %c: lump %s of rotation %d beside the rotation-0 lump %s",
                         name, letter, lump.c_str(), fr.rotation,
                         shown_lump_name(c, f.rotation_0).c_str());
            return false;
        }
        f.rotate = 1;
        int32_t& slot = f.lump[static_cast<std::size_t>(rotation_slot(fr.rotation))];
        if (slot >= 0) {
            char digit = static_cast<char>('0' + fr.rotation);
            report_error(c.report, text_of(engine_rotation_twice, name, letter, digit),
                         "sprite %s frame %c: rotation %c has two lumps, %s and %s", name, letter,
                         digit, shown_lump_name(c, slot).c_str(), lump.c_str());
            return false;
        }
        slot = l;
        return true;
    }

    // The main angles of a frame of rotations that neither their own lump
    // nor the in-between angle after them fills (the vanilla engine has no
    // in-between angles), as "1, 5".
    static std::string missing_rotations(const frame_lumps& f) {
        std::string missing;
        for (int r = 1; r <= 8; ++r) {
            auto slot = static_cast<std::size_t>(rotation_slot(r));
            if (f.lump[slot] < 0 && f.lump[slot + 1] < 0)
                missing += std::string(missing.empty() ? "" : ", ") + static_cast<char>('0' + r);
        }
        return missing;
    }

    void check(const std::vector<int32_t>& lumps) {
        for (int32_t l : lumps) {
            const char* raw = raw_name_at(c.wad, l);
            if (!install(l, name_char(raw, 4), name_char(raw, 5))) return;
            if (raw[6] != '\0' && !install(l, name_char(raw, 6), name_char(raw, 7))) return;
        }
        for (int frame = 0; frame <= max_frame; ++frame) {
            const frame_lumps& f = frames[static_cast<std::size_t>(frame)];
            char letter = static_cast<char>('A' + frame);
            // A Boom-compatible engine takes a frame without lumps for an empty one.
            if (f.rotate < 0 && c.vanilla()) {
                report_error(c.report, text_of(engine_frame_gap, name, letter),
                             "sprite %s: frame %c has no lump, though frame %c has", name, letter,
                             static_cast<char>('A' + max_frame));
                return;
            }
            if (f.rotate != 1 || f.rotation_0 >= 0) continue;
            std::string missing = missing_rotations(f);
            if (!missing.empty()) {
                report_error(c.report, text_of(engine_missing_rotations, name, letter),
                             "sprite %s frame %c: no lump for rotation %s", name, letter,
                             missing.c_str());
                return;
            }
        }
    }
};

// The lumps of each sprite name, in the namespace the engine reads: for the
// vanilla engine the entries between the last S_START and the last S_END.
std::vector<sprite_lumps> lumps_by_sprite(check_context& c) {
    std::vector<sprite_lumps> sprites;
    name_index number_of;
    for (const char* name : sprite_name_list()) {
        index_add_first(number_of, lump_name_key(name), static_cast<int32_t>(sprites.size()));
        sprites.push_back({name, {}});
    }
    auto add = [&](int32_t i) {
        const char* raw = raw_name_at(c.wad, i);
        int32_t number = index_find(number_of, lump_name_key(std::string_view(raw, 4)));
        if (number >= 0) sprites[static_cast<std::size_t>(number)].lumps.push_back(i);
    };
    if (c.vanilla()) {
        if (std::optional<marker_range> markers = vanilla_marker_range(c, 'S', "sprite"))
            for (int32_t i = markers->start + 1; i < markers->end; ++i) add(i);
    } else {
        bool any = false;
        for (int32_t i = 0; i < c.wad.count(); ++i) {
            if (c.wad.space[static_cast<std::size_t>(i)] != boom_space::sprites) continue;
            any = true;
            if (c.wad.entry(i).length > 0) add(i);
        }
        // The engine's own WAD holds a sprite block, so it stops only at the
        // first sprite it draws.
        if (!any)
            report_error(c.report, "",
                         "no sprite namespace: the WAD has no S_START ... S_END block (the engine "
                         "stops when it draws the first sprite)");
    }
    return sprites;
}

}  // namespace

void check_sprites(check_context& c) {
    for (const sprite_lumps& s : lumps_by_sprite(c)) sprite_check{c, s.name}.check(s.lumps);
}

}  // namespace tav
