// The record one check passes to each of its steps: the WAD, the engine it
// is checked for, the game it holds, what the steps found out for the later
// ones, and the count of findings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/findings.h"
#include "check/wad_view.h"
#include "common/options.h"
#include "wad/name_index.h"

namespace tav {

// The game an engine takes a WAD for: DOOM II when it has MAP01; otherwise
// DOOM, whose episodes its levels tell.
enum class game_mode { shareware, registered, retail, doom2 };

// A patch of a texture as the engine places it.
struct texture_patch {
    int16_t originx = 0;
    int16_t originy = 0;
    int32_t lump = -1;  // the picture's entry; -1 when no lump has its name
};

// A texture as the engine reads it from TEXTURE1 and TEXTURE2.
struct engine_texture {
    std::string name;        // the 8-byte field up to its first NUL
    std::string shown_name;  // the field as the engine prints it, run on past 8 characters
    int16_t width = 0;
    int16_t height = 0;
    std::vector<texture_patch> patches;
    int8_t see_through = -1;  // whether some pixel is covered by no patch; -1 not yet known
};

// The engine's texture list: TEXTURE1's textures, then TEXTURE2's.
struct engine_textures {
    std::vector<engine_texture> list;
    name_index first_of_name;
};

struct check_context {
    const wad_view& wad;
    check_target target = check_target::vanilla;
    game_mode game = game_mode::doom2;
    check_report report{};
    engine_textures textures{};
    // False when the engine stops at the texture lumps' directories: what
    // names textures is then not checked.
    bool textures_complete = false;
    // Whether the engine finds a flat namespace; without one it stops at
    // start-up, and the flats that levels name are not checked.
    bool flat_namespace = false;
    // The flat range of the vanilla engine: the entries after the last F_START
    // up to the last F_END.
    int32_t first_flat = 0;
    int32_t last_flat = -1;

    bool vanilla() const { return target == check_target::vanilla; }
};

// The game the engine takes the WAD for.
game_mode detect_game(const wad_view& wad);
// "DOOM II", "DOOM (retail)" and the like.
const char* game_title(game_mode g);
// True when `games`, letters S R U C (shareware, registered, retail, DOOM II),
// names the game.
bool game_is_one_of(game_mode g, std::string_view games);
// The episodes of a DOOM game (1, 3 or 4); 0 for DOOM II.
int episode_count(game_mode g);

// The texture of that name (case ignored, at most 8 characters) that the
// engine finds, the first in its list; -1 when there is none.  A name that
// begins with '-' is no texture, and not looked up.
int32_t find_texture(const engine_textures& t, std::string_view name);

// Whether the texture, composed of its patches, leaves some pixel uncovered:
// where the engine draws a wall with it, there it draws garbage.
bool texture_is_see_through(check_context& c, int32_t texture);

}  // namespace tav
