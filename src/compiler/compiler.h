// The resource compiler: turns a control file (.RES, .SGN) into a WAD.
#pragma once

#include <string>

namespace tav {

struct run_state;

// Compiles the control file `name` into a WAD and returns that WAD's name.
// Ends the run itself on any fatal error.
std::string compile_control_file(run_state& run, const std::string& name);

}  // namespace tav
