// The engines' own words where they stop, as printf formats: Chocolate Doom's
// (the vanilla engine's) and, where they differ, dsda-doom's (the
// Boom-compatible engine's) as its 0.25.6 release prints them.
#pragma once

#include "common/options.h"

namespace tav {

// A lump looked up by name that no entry has.
inline const char* engine_lump_missing(check_target t) {
    return t == check_target::vanilla ? "W_GetNumForName: %s not found!"
                                      : "W_GetNumForName: %.8s not found";
}

inline const char* engine_bad_texture_directory(check_target t) {
    return t == check_target::vanilla ? "R_InitTextures: bad texture directory"
                                      : "R_InitTextures: Bad texture directory";
}

inline constexpr const char* engine_missing_patch = "R_InitTextures: Missing patch in texture %s";
// The Boom-compatible engine lists every missing patch, then stops with their count.
inline constexpr const char* engine_texture_errors = "R_InitTextures: %d errors";
inline constexpr const char* engine_texture_over_64k = "R_GenerateLookup: texture %i is >64k";
inline constexpr const char* engine_column_without_patch =
    "R_GenerateLookup: column without a patch (%s)";

inline const char* engine_texture_not_found(check_target t) {
    return t == check_target::vanilla ? "R_TextureNumForName: %s not found"
                                      : "R_TextureNumForName: %.8s not found";
}
inline constexpr const char* engine_flat_not_found = "R_FlatNumForName: %s not found";

inline constexpr const char* engine_bad_frame =
    "R_InstallSpriteLump: Bad frame characters in lump %i";
inline constexpr const char* engine_two_rotation_0 =
    "R_InitSprites: Sprite %s frame %c has multip rot=0 lump";
inline constexpr const char* engine_rotations_and_0 =
    "R_InitSprites: Sprite %s frame %c has rotations and a rot=0 lump";
inline constexpr const char* engine_rotation_twice =
    "R_InitSprites: Sprite %s : %c : %c has two lumps mapped to it";
inline constexpr const char* engine_frame_gap = "R_InitSprites: No patches found for %s frame %c";
inline constexpr const char* engine_missing_rotations =
    "R_InitSprites: Sprite %s frame %c is missing rotations";

inline constexpr const char* engine_bad_cycle = "P_InitPicAnims: bad cycle from %s to %s";
inline constexpr const char* engine_unknown_switch = "P_InitSwitchList: unknown texture %s";

inline constexpr const char* engine_lump_past_end = "W_LumpLength: %i >= numlumps";
inline constexpr const char* engine_pwad_limit =
    "Error: Vanilla limit for lumps in a WAD is 4046, PWAD %s has %d";
inline constexpr const char* engine_unknown_iwad = "Unknown or invalid IWAD file.";

}  // namespace tav
