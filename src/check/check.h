// The check (/R): what in a WAD stops the engine, or makes it draw or play
// something wrong, found before the WAD is released.  The WAD is checked as
// a complete game, the one its levels tell, for the vanilla engine (Chocolate
// Doom reproduces it) or a Boom-compatible one (dsda-doom).
#pragma once

#include "check/findings.h"
#include "common/options.h"
#include "wad/wad_file.h"

namespace tav {

// Checks `wad`, opened and read, for the engine of `target`: prints "Checking
// NAME as GAME for ENGINE" ("the written NAME" when `written`, the output of
// this run), a line for each finding, and "Check: %d errors, %d warnings"
// last.
check_report check_wad(const wad_file& wad, check_target target, bool written);

// True when the check fails the run: it found an error, or with `strict` a
// warning.
bool check_failed(const check_report& r, bool strict);

}  // namespace tav
