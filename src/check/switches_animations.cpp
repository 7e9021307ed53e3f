// The switch and animation lists the engine loads at start-up: the vanilla
// engine's built-in ones, or a Boom-compatible engine's SWITCHES and
// ANIMATED lumps where the WAD has them.
#include <string>
#include <vector>

#include "check/engine_messages.h"
#include "check/engine_tables.h"
#include "check/steps.h"
#include "common/bytes.h"
#include "wad/lump_name.h"

namespace tav {

namespace {

struct switch_pair {
    std::string off, on;
    int episode = 0;
};

struct animation {
    bool texture = false;
    std::string start, end;
    int32_t speed = 0;
};

// The first game that loads a switch pair of each episode value.
int switch_episode_limit(game_mode g) {
    switch (g) {
        case game_mode::shareware:
            return 1;
        case game_mode::registered:
        case game_mode::retail:
            return 2;
        case game_mode::doom2:
            break;
    }
    return 3;
}

// A name field of a SWITCHES or ANIMATED record: 9 bytes, of which the
// engine reads 8.
std::string record_name(const unsigned char* field) {
    return lump_name8(reinterpret_cast<const char*>(field));
}

std::vector<switch_pair> switch_list(check_context& c) {
    std::vector<switch_pair> list;
    int32_t lump = c.vanilla() ? -1 : find_last(c.wad.last_of_name, "SWITCHES");
    if (lump < 0) {
        for (const builtin_switch& s : builtin_switch_list())
            list.push_back({s.off, s.on, s.episode});
        return list;
    }
    // 20-byte records: two 9-byte names and a 16-bit episode; episode 0 ends them.
    std::span<const unsigned char> data = lump_data(c.wad, lump);
    std::size_t at = 0;
    for (; at + 20 <= data.size(); at += 20) {
        int16_t episode = get_le16(data.data() + at + 18);
        if (episode == 0) return list;
        list.push_back({record_name(data.data() + at), record_name(data.data() + at + 9), episode});
    }
    report_warning(c.report,
                   "SWITCHES ends without its record of episode 0 (the engine reads past "
                   "its end)");
    return list;
}

std::vector<animation> animation_list(check_context& c) {
    std::vector<animation> list;
    int32_t lump = c.vanilla() ? -1 : find_last(c.wad.last_of_name, "ANIMATED");
    if (lump < 0) {
        for (const builtin_animation& a : builtin_animation_list())
            list.push_back({a.texture, a.start, a.end, a.speed});
        return list;
    }
    // 23-byte records: a type byte (0 flat, else texture), the last and the
    // first frame's 9-byte names, and a 32-bit speed; type 255 ends them.
    std::span<const unsigned char> data = lump_data(c.wad, lump);
    for (std::size_t at = 0; at < data.size(); at += 23) {
        if (data[at] == 0xFF) return list;
        if (at + 23 > data.size()) break;
        const unsigned char* r = data.data() + at;
        list.push_back({r[0] != 0, record_name(r + 10), record_name(r + 1), get_le32(r + 19)});
    }
    report_warning(c.report,
                   "ANIMATED ends without its end mark, a type byte of 255 (the engine "
                   "reads past its end)");
    return list;
}

// The flat number the engine gives the flat `name`: its place in the
// directory (the vanilla engine finds any lump of the name), or in the
// Boom-compatible engine's flat namespace; -1 when it finds none.
int32_t flat_number(const check_context& c, const std::string& name) {
    return find_last(c.vanilla() ? c.wad.last_of_name : c.wad.last_flat, name);
}

}  // namespace

void check_switches(check_context& c) {
    if (!c.textures_complete) return;
    int limit = switch_episode_limit(c.game);
    for (const switch_pair& s : switch_list(c)) {
        if (s.episode > limit) continue;
        bool off = find_texture(c.textures, s.off) >= 0;
        bool on = find_texture(c.textures, s.on) >= 0;
        if (off && on) continue;
        if (!c.vanilla()) {
            // The pair is dropped with a word about each missing half.
            if (off || on)
                report_warning(
                    c.report,
                    "switch %s: its other half %s is no texture, and the switch does "
                    "not change (the engine says \"%s\")",
                    (off ? s.off : s.on).c_str(), (off ? s.on : s.off).c_str(),
                    text_of(engine_unknown_switch, (off ? s.on : s.off).c_str()).c_str());
            continue;
        }
        const std::string& first_missing = off ? s.on : s.off;
        std::string engine = text_of(engine_texture_not_found(c.target), first_missing.c_str());
        if (off || on)
            report_error(c.report, engine, "switch %s: its other half %s is no texture",
                         (off ? s.off : s.on).c_str(), first_missing.c_str());
        else
            report_error(c.report, engine, "switch %s and %s: neither is a texture", s.off.c_str(),
                         s.on.c_str());
    }
}

void check_animations(check_context& c) {
    for (const animation& a : animation_list(c)) {
        if (a.texture && !c.textures_complete) continue;
        int32_t start = a.texture ? find_texture(c.textures, a.start) : flat_number(c, a.start);
        if (start < 0) continue;  // an animation whose first frame is missing is left out
        int32_t end = a.texture ? find_texture(c.textures, a.end) : flat_number(c, a.end);
        const char* kind = a.texture ? "texture" : "flat";
        if (end < 0) {
            if (a.texture || c.vanilla())
                report_error(
                    c.report,
                    text_of(a.texture ? engine_texture_not_found(c.target) : engine_flat_not_found,
                            a.end.c_str()),
                    "animation %s to %s: its last frame, %s %s, is missing", a.start.c_str(),
                    a.end.c_str(), kind, a.end.c_str());
            else
                report_warning(c.report,
                               "animation %s to %s: its last frame, flat %s, is missing (the "
                               "engine animates every flat from %s to a placeholder flat)",
                               a.start.c_str(), a.end.c_str(), a.end.c_str(), a.start.c_str());
            continue;
        }
        if (end <= start) {
            report_error(c.report, text_of(engine_bad_cycle, a.start.c_str(), a.end.c_str()),
                         end == start ? "animation %s to %s: its first %s is also its last"
                                      : "animation %s to %s: its last frame stands before its "
                                        "first in the %s order",
                         a.start.c_str(), a.end.c_str(), kind);
            continue;
        }
        if (a.speed == 0)
            report_error(c.report, "",
                         "animation %s to %s has a speed of 0 (the engine crashes with a "
                         "division by zero when it animates it)",
                         a.start.c_str(), a.end.c_str());
    }
}

}  // namespace tav
