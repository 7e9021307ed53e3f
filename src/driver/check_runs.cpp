/*
 * Checks a WAD under the run's /R and --strict settings; the overload taking a name opens the
 * file, then calls the one taking an open WAD.
 */
#include "driver/check_runs.h"

#include "check/check.h"
#include "driver/wad_files.h"
#include "run/run_state.h"

namespace tav {

bool check_passes(run_state& run, const std::string& name, bool written) {
    wad_input in;
    open_single_wad(in, name);
    return check_passes(run, in, written);
}

bool check_passes(run_state& run, const wad_file& wad, bool written) {
    return !check_failed(check_wad(wad, run.opts.check, written), run.opts.strict);
}

}  // namespace tav
