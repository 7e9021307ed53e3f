// The run-wide options record: filled from the environment variable TAV and the
// command line before any file is opened, and only read afterwards.
#pragma once

#include <string>

namespace tav {

enum class level_order_mode { replace, base_first, patch_first, from_file };

// The engine /R checks a WAD for: none, the vanilla engine (/R), or a
// Boom-compatible one (/R:boom).
enum class check_target { none, vanilla, boom };

struct options {
    // Class selection: a selected class takes resources from the patch file.
    bool sel_lumps = true;     // L
    bool sel_wads = true;      // W (levels)
    bool sel_textures = true;  // T
    bool sel_effects = true;   // E
    bool sel_musics = true;    // M
    bool sel_graphics = true;  // G
    bool sel_sprites = true;   // S
    bool sel_patches = true;   // P
    bool sel_flats = true;     // F

    bool verbose = false;        // /V
    bool progress = false;       // --progress: progress lines also off a terminal
    bool classes_only = false;   // /C: lumps of no class are left out
    bool new_only = false;       // /N, /X: no replacements
    bool write_iwad = false;     // /I
    bool short_markers = false;  // /1, /I, /X: FF_END becomes F_END
    bool long_markers = false;   // /2: F_END becomes FF_END
    bool strict = false;         // --strict: resources not made give exit code 5
    level_order_mode level_order = level_order_mode::replace;
    std::string level_order_file;             // /Z:file
    check_target check = check_target::none;  // /R, /R:boom

    std::string extract_folder;  // /D:folder: the one WAD named is extracted there
    bool extract_png = false;    // /A: pictures extracted as PNG files
};

}  // namespace tav
