/*
 * Tells the game from the names of the level markers alone, and answers what depends on it: the
 * title, the letter that stands for it in lists of games, and the number of episodes.
 */
#include "check/check_context.h"

#include <cstdio>

namespace tav {

game_mode detect_game(const wad_view& wad) {
    bool doom_levels = false;
    bool doom2_levels = false;
    // Room for the longest name, MAP99, and its NUL.
    char name[6];
    for (int e = 1; e <= 9; ++e)
        for (int m = 1; m <= 9; ++m) {
            std::snprintf(name, sizeof name, "E%dM%d", e, m);
            doom_levels = doom_levels || find_last(wad.last_of_name, name) >= 0;
        }
    for (int m = 1; m <= 99; ++m) {
        std::snprintf(name, sizeof name, "MAP%02d", m);
        doom2_levels = doom2_levels || find_last(wad.last_of_name, name) >= 0;
    }
    // MAP01 decides even beside ExMy levels. Without it, MAP05 alone still means DOOM II, but
    // MAP05 together with E1M1 means DOOM.
    if (find_last(wad.last_of_name, "MAP01") >= 0 || (doom2_levels && !doom_levels))
        return game_mode::doom2;
    // The highest episode is tried first, and only by its first level: a WAD with E2M1 but neither
    // E3M1 nor E4M1 comes out as shareware.
    if (find_last(wad.last_of_name, "E4M1") >= 0) return game_mode::retail;
    if (find_last(wad.last_of_name, "E3M1") >= 0) return game_mode::registered;
    return doom_levels ? game_mode::shareware : game_mode::doom2;
}

const char* game_title(game_mode g) {
    switch (g) {
        case game_mode::shareware:
            return "DOOM (shareware, 1 episode)";
        case game_mode::registered:
            return "DOOM (registered, 3 episodes)";
        case game_mode::retail:
            return "DOOM (retail, 4 episodes)";
        case game_mode::doom2:
            break;
    }
    return "DOOM II";
}

bool game_is_one_of(game_mode g, std::string_view games) {
    // The letters stand in the order of game_mode, so a change to the enum needs the same change
    // here: retail is 2, which gives U.
    char letter = "SRUC"[static_cast<int>(g)];
    return games.find(letter) != std::string_view::npos;
}

int episode_count(game_mode g) {
    switch (g) {
        case game_mode::shareware:
            return 1;
        case game_mode::registered:
            return 3;
        case game_mode::retail:
            return 4;
        case game_mode::doom2:
            break;
    }
    // The level steps take 0 as the sign to list MAPxx names instead of ExMy.
    return 0;
}

}  // namespace tav
