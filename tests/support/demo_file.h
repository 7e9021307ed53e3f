// Test-only: a hand-written demo, for the engine tests (Chocolate Doom and
// dsda-doom) to play a level through -timedemo.
#pragma once

#include <string>

namespace wadtest {

// A demo in the version 1.9 format: the header (skill 4, one player) for
// `map` of `episode`, then `tics` tics in which the player stands still and,
// when `use_every` is not 0, presses use on the first tic and every
// `use_every` tics after (to flip a switch before him and skip the
// intermission).
inline std::string demo_bytes(int episode, int map, int tics, int use_every = 0) {
    std::string d = {
        109, 3, static_cast<char>(episode), static_cast<char>(map), 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < tics; ++i) {
        bool use = use_every != 0 && i % use_every == 0;
        d += std::string{0, 0, 0, use ? '\2' : '\0'};  // forward, side, turn, buttons
    }
    d += '\x80';
    return d;
}

}  // namespace wadtest
