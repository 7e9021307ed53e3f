// The built-in catalogue of the game's lump names, in six groups, each walked
// in its listed order by the merge and by the resource compiler.
#pragma once

#include <span>
#include <string_view>

namespace tav {

enum class catalogue_group {
    lumps,     // PLAYPAL ... DEMO4, class L
    midi,      // GENMIDI, DMXGUSC, DMXGUS, class L
    sounds1,   // DPPISTOL ... DSMETAL, class E
    sounds2,   // DPDSHTGN ... DSRADIO, class E (written after the music)
    musics,    // D_RUNNIN ... D_BUNNY, class M
    graphics,  // HELP ... WIA20502, class G
};

std::span<const char* const> lump_catalogue(catalogue_group group);

// True when `name` (compared over 8 characters, any case) is in any group.
bool in_catalogue(std::string_view name);

}  // namespace tav
