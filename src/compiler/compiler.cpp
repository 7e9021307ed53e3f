#include "compiler/compiler.h"

#include <cstdio>

#include "common/fail.h"

namespace tav {

std::string compile_control_file(run_state&, const std::string& name) {
    // Until the compiler is built in, a control file is refused rather than
    // silently merging an old WAD of the same stem.
    std::printf("Fatal: %s is a resource control file, and this TAV has no resource compiler\n",
                name.c_str());
    end_run(exit_error);
}

}  // namespace tav
