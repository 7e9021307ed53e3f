// The steps of a check, in the order the engine meets what each looks at:
// the directory, the texture lumps, the flats and sprites at start-up, the
// switch and animation lists, the lumps read by name, the sounds, and the
// levels.  Each reports its findings into the context and leaves there what
// later steps read.
#pragma once

#include "check/check_context.h"

namespace tav {

// The lump count a vanilla engine takes, and lumps whose data lies outside
// the file.
void check_directory(check_context& c);

// PNAMES and its patches, TEXTURE1 and TEXTURE2, and each texture's columns;
// fills the context's texture list.
void check_textures(check_context& c);

// The flat namespace and the flats' sizes; sets the context's flat range.
void check_flats(check_context& c);

// The sprite lumps of the game's sprite names.
void check_sprites(check_context& c);

// The switch pairs and the animations the engine loads.
void check_switches(check_context& c);
void check_animations(check_context& c);

// The lumps the game reads by name, at start-up, in the title loop, the
// menus, the intermissions and the finales.
void check_named_lumps(check_context& c);

// The sound lumps of the game's sounds.
void check_sounds(check_context& c);

// The levels the game goes through, each level's lumps, the textures and
// flats they name, and the skies.
void check_levels(check_context& c);

}  // namespace tav
