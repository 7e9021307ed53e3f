// Building the WAD that a control file describes, once the reader has filled
// the resource tables without errors.
#pragma once

#include <string>

#include "compiler/compile_state.h"

namespace tav {

// Writes the WAD `name`: the
// lumps, levels, texture lumps, MIDI lumps, sounds, music and graphics in
// catalogue order, then the sprite, patch and flat namespaces, every lump
// padded to a multiple of 4, the directory and the header.  The WAD is
// written under a temporary name and takes its name only when complete.
// "Fatal: Cannot create output file: %s\n" (exit code 1) when it can't be
// created.
void build_wad(compile_state& c, const std::string& name);

}  // namespace tav
