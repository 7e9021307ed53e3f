// The check (/R) of the one WAD a run names (the one it extracts, too), or
// of the WAD a merge or a compile of the run has written.
#pragma once

#include <string>

namespace tav {

struct run_state;
struct wad_file;

// Checks the WAD `name` (".WAD" added where it has no extension) for the
// engine of the run's /R; `written` when the run wrote it, which then stays
// written either way.  False when the check fails the run: it found an
// error, or with --strict a warning.  A file that can't be checked ends the
// run with its message.
bool check_passes(run_state& run, const std::string& name, bool written);

// The same for the WAD `wad` that the run has open already.
bool check_passes(run_state& run, const wad_file& wad, bool written);

}  // namespace tav
