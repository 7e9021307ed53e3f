// Opening and closing the run's three files.
#pragma once

#include <string>

namespace tav {

struct run_state;
struct run_files;
struct wad_input;

// Opens and reads both inputs of `files`, scans them, and creates the
// output, under the names the run's records take from `files`.  An input that
// won't open, is a ZIP archive or whose directory can't be read, or an output
// that can't be created, ends the run with its message, which says why.
void open_wads(run_state& run, const run_files& files);

// Closes the base and the patch (the merge has finished the output).
void close_wads(run_state& run);

// Opens and reads the one WAD a run of one name reads, `name` with ".WAD"
// added where it has no extension, into `in`.  A file that won't open, is a
// ZIP archive or no WAD, or whose directory can't be read, ends the run with
// its message.
void open_single_wad(wad_input& in, const std::string& name);

}  // namespace tav
