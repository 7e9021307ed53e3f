// The runs of one name: a WAD extracted into a folder (/D:folder), and a
// control file compiled into its WAD with no merge.
#pragma once

#include <string>

#include "run/run_state.h"

namespace tav {

// Extracts the WAD `name` (".WAD" added where it has no extension) into the
// folder of the /D: option, with the control file named after the WAD.
void extract_run(run_state& run, const std::string& name);

// Compiles the control file `name` into its WAD beside it.  The compile runs
// in the control file's folder, so that the names on its lines are read from
// there, as an extraction wrote them.
void compile_only_run(run_state& run, const std::string& name);

}  // namespace tav
