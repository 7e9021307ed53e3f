// Test-only: what a source port resolves from WAD files loaded in order
// (`-iwad base -file patch`), computed from the files alone, without the
// program's code, so that a merged file can be compared with its inputs.
//
// The view follows the Boom family of engines, which all later ports share:
// - a name outside levels and namespaces is looked up from the end;
// - DEHACKED, MAPINFO, UMAPINFO, SNDINFO, DECORATE and the other lumps that
//   loaders read in every file count in load order, each one;
// - a namespace is every block between a start and an end marker of one
//   prefix (S_START or SS_START, F_/FF_, P_/PP_, C_, HI_, TX_, A_, VX_, DS_,
//   any XX_START), in every file, united by name with the later lump winning;
//   a doubled one-letter prefix (SS_, FF_) is the same namespace; sub-ranges
//   (F1_START) only mark places inside theirs;
// - a level is its marker with the lumps that follow it (the vanilla ten, and
//   BEHAVIOR and SCRIPTS of the Hexen format), or, when TEXTMAP follows the
//   marker, everything up to ENDMAP; GL nodes (GL_MAPxx or GL_LEVEL holding
//   "LEVEL=name", then GL_VERT, GL_SEGS, GL_SSECT, GL_NODES, GL_PVS) belong
//   to the level they name, wherever they stand; the last level of a name
//   wins, and so do the last GL nodes of a name;
// - the textures are those of the last TEXTURE1 and TEXTURE2 (or of every
//   file, united: see texture_lists), their patches named through PNAMES and
//   looked up as the engine finds them;
// - an animation range is a vanilla built-in one or one of the last ANIMATED
//   lump; its frames are the textures from first to last in TEXTURE1-then-
//   TEXTURE2 order, or the flats from first to last in the flat namespace.
// The vanilla sprite list (between the last S_START and the last S_END) is
// kept beside the namespaces.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/wad_builder.h"

namespace wadtest {

struct named_data {
    std::string name;
    std::string data;
    bool operator==(const named_data&) const = default;
};

// One patch of a texture, by the name PNAMES gives it, with the bytes that
// name finds (none when no lump has it).
struct patch_use {
    int16_t x = 0, y = 0;
    std::string patch;
    std::optional<std::string> data;
    bool operator==(const patch_use&) const = default;
};

struct texture_view {
    int16_t width = 0, height = 0;
    std::vector<patch_use> patches;
    bool operator==(const texture_view&) const = default;
};

struct engine_view {
    std::string label;                                           // for messages
    std::map<std::string, std::string> lumps;                    // outside levels and namespaces
    std::map<std::string, std::vector<std::string>> cumulative;  // each lump, in load order
    // By prefix ("S", "F", "C", "HI"...): each name's last lump, and every
    // lump's name in load order as the engine unites the blocks.
    std::map<std::string, std::map<std::string, std::string>> namespaces;
    std::map<std::string, std::vector<std::string>> namespace_order;
    std::vector<std::string> vanilla_sprites;
    std::map<std::string, std::vector<named_data>> levels;  // marker first, GL nodes last
    std::vector<std::string> texture_order;                 // TEXTURE1 then TEXTURE2
    std::map<std::string, texture_view> textures;           // the first of a name
    // "texture cycle A..B" or "flat cycle A..B": the frames, or what stops the engine.
    std::map<std::string, std::string> cycles;
};

// Which texture definitions a view holds: those of the last TEXTURE1 and
// TEXTURE2, as an engine reads them; or the lists of all files united by
// name, a later file's definition in the earlier one's place and new names
// after, each through its own file's PNAMES, as a merge is to write them.
enum class texture_lists { last, united };

// The view of `files` loaded in that order; `label` names them in messages.
engine_view view_of(const std::vector<parsed_wad>& files, const std::string& label,
                    texture_lists lists = texture_lists::last);

// The view of the files read from disk, labelled by their names joined with
// " then ".
engine_view view_of_files(const std::vector<std::filesystem::path>& files,
                          texture_lists lists = texture_lists::last);

// What to compare: every name when `only` is empty, else those; never the
// names in `except`.  A name is a lump's, a level's, a texture's, or a cycle's
// first frame; a level's lumps are compared but for those in `except`.  TEXTURE1, TEXTURE2 and
// PNAMES are compared as the texture definitions they resolve to, not as lumps, since a merge
// unites them.
struct view_scope {
    std::set<std::string> only;
    std::set<std::string> except;
    bool vanilla_sprites = false;
};

// The first thing that `got` resolves otherwise than `want`, in plain words
// ("level MAP01 lump TEXTMAP differs between ..."), or empty text.
std::string first_difference(const engine_view& want, const engine_view& got,
                             const view_scope& scope = {});

}  // namespace wadtest
