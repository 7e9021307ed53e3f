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

// A level without what the engine loads it by.
inline const char* engine_player_start_missing(check_target t) {
    return t == check_target::vanilla
               ? "P_LoadThings: Player %d start missing (vanilla crashes here)"
               : "P_SetupLevel: missing player %d start";
}
inline constexpr const char* engine_no_things = "P_LoadThings: no things in level";
inline constexpr const char* engine_seg_missing_sidedef =
    "P_LoadSegs: linedef %d for seg %d references a non-existent sidedef %d";
inline constexpr const char* engine_seg_missing_linedef =
    "P_LoadSegs: seg %d references a non-existent linedef %d";
// The Boom-compatible engine's words where it mends such a linedef and goes on.
inline constexpr const char* engine_linedef_side_out_of_range =
    "P_LoadLineDefs: linedef %d has out-of-range sidedef number";
inline constexpr const char* engine_unknown_sector_special =
    "P_PlayerInSpecialSector: unknown special %i";

inline constexpr const char* engine_lump_past_end = "W_LumpLength: %i >= numlumps";
inline constexpr const char* engine_pwad_limit =
    "Error: Vanilla limit for lumps in a WAD is 4046, PWAD %s has %d";
inline constexpr const char* engine_unknown_iwad = "Unknown or invalid IWAD file.";

}  // namespace tav
