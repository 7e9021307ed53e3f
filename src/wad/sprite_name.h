// The names engines read sprite lumps by: the sprite's four characters, a
// frame letter and a rotation digit, and optionally a second frame and
// rotation that the same picture shows mirrored.  Vanilla DOOM keeps at most
// 29 frames a sprite (letters A to ']') and rotations 0 to 8, and stops at
// start-up on any other name among a game sprite's lumps.
#pragma once

#include <string_view>

namespace tav {

// True for a name of six or eight characters in the form above; the frame
// letters are compared as written, so a lower-case letter fails as it does in
// the engine.
bool is_sprite_name(std::string_view name);

// Prints "Warning: %s is not a sprite name (four characters, a frame letter
// A to ], a rotation 0 to 8); engines refuse it\n" unless is_sprite_name holds.
void warn_unless_sprite_name(std::string_view name);

}  // namespace tav
