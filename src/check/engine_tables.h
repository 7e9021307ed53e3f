// The engines' built-in lists (data/engine_tables.inc): what the vanilla
// engine loads by name whatever the WAD holds, and what the check compares a
// WAD against.
#pragma once

#include <span>
#include <string_view>

namespace tav {

// A switch texture pair of the engine's built-in list.
struct builtin_switch {
    const char* off;  // SW1...
    const char* on;   // SW2...
    int episode;      // 1 shareware and up, 2 registered and retail, 3 DOOM II
};

// An animation of the engine's built-in list: every texture or flat from
// `start` to `end` in the order of the texture list or the directory.
struct builtin_animation {
    bool texture;  // false for flats
    const char* start;
    const char* end;
    int speed;  // tics per frame
};

// A sound of the game's sound table; its lump is "DS" and the name.
struct game_sound {
    const char* name;
    bool doom2_only;  // played only by DOOM II's monsters and weapons
};

// Where in a game the engine reads a lump by name.
enum class lump_stage { startup, title, menus, level, automap, intermission, finale, quit };

// Lumps a game reads by a fixed name.
struct engine_lump_list {
    const char* names;  // separated by blanks
    const char* games;  // S shareware, R registered, U retail, C DOOM II
    lump_stage stage;
    // Whose engine stops without them: V vanilla, B Boom-compatible; b for
    // demos that the Boom-compatible engine leaves out of its title loop.
    const char* targets;
};

// A finale text screen's flat, which DEHACKED may rename by its key.
struct finale_flat {
    const char* games;
    const char* deh_key;
    const char* flat;
};

std::span<const builtin_switch> builtin_switch_list();
std::span<const builtin_animation> builtin_animation_list();
std::span<const char* const> sprite_name_list();
std::span<const game_sound> game_sound_list();
std::span<const engine_lump_list> engine_lump_lists_all();
std::span<const finale_flat> finale_flat_list();

// The music lump of a level: MAP01 to MAP35 (`episode` 0; past MAP32 the
// engine plays the music of the finale, the title and the intermission), E1M1
// to E4M9; empty for any other level.
std::string_view level_music(int episode, int map);

}  // namespace tav
