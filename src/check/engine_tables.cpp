/*
 * Pulls the built-in tables into an unnamed namespace, private to this unit, and hands them out as
 * spans over static storage, with level_music as the one lookup by level number.
 */
#include "check/engine_tables.h"

#include <iterator>

namespace tav {

namespace {
#include "engine_tables.inc"  // IWYU pragma: keep
}  // namespace

std::span<const builtin_switch> builtin_switch_list() {
    return builtin_switches;
}

std::span<const builtin_animation> builtin_animation_list() {
    return builtin_animations;
}

std::span<const char* const> sprite_name_list() {
    return sprite_names;
}

std::span<const game_sound> game_sound_list() {
    return game_sounds;
}

std::span<const engine_lump_list> engine_lump_lists_all() {
    return engine_lump_lists;
}

std::span<const finale_flat> finale_flat_list() {
    return finale_flats;
}

std::string_view level_music(int episode, int map) {
    if (episode == 0) {
        // Past MAP32 the engine counts on into the music after the levels'.
        constexpr const char* after_levels[] = {"D_READ_M", "D_DM2TTL", "D_DM2INT"};
        // Taken from the table's own size, so both ranges below move with it. With 32 entries, map
        // 32 reads index 31, map 33 gives D_READ_M, map 35 D_DM2INT, and map 36 nothing.
        constexpr int levels = static_cast<int>(std::size(doom2_level_music));
        if (map >= 1 && map <= levels) return doom2_level_music[map - 1];
        if (map > levels && map <= levels + 3) return after_levels[map - levels - 1];
        return {};
    }
    // Both numbers count from 1 and the table from 0, so they are checked before either is used as
    // an index.
    if (episode < 1 || episode > 4 || map < 1 || map > 9) return {};
    return doom_level_music[episode - 1][map - 1];
}

}  // namespace tav
