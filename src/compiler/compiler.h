// The resource compiler: turns a control file (.RES, .SGN) into a WAD.
#pragma once

#include <string>

namespace tav {

struct run_state;

// Compiles the control file `name` and everything it includes into a WAD and
// returns that WAD's name: the name under which the control file opened,
// with its extension replaced by ".WAD".  Every line is read before the
// decision: a line with an error stops the compile with "Errors in input
// file, aborting RUD\n" and no WAD.  Ends the run itself (exit code 1) on any
// fatal error.
std::string compile_control_file(run_state& run, const std::string& name);

// The name of the WAD that compile_control_file(name) would write, found
// without reading the control file beyond opening it; `name` itself when no
// form of it opens.
std::string compiled_wad_name(const std::string& name);

}  // namespace tav
