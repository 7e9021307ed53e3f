// The resource compiler: turns a control file (.RES, .SGN) into a WAD.
#pragma once

#include <string>

namespace tav {

struct run_state;

// Compiles the control file `control_name` and everything it includes into
// the WAD `wad_name`.  Every line is read before the decision: a line with an
// error stops the compile with "Errors in input file, aborting RUD\n" and no
// WAD.  Ends the run itself (exit code 1) on any fatal error.  What the
// build left out is added to run.resources_not_made, but for the patches
// whose files are missing: those go to run.patches_left_to_base, for the
// merge's other WAD to give.
void compile_control_file(run_state& run, const std::string& control_name,
                          const std::string& wad_name);

}  // namespace tav
