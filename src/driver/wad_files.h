// Opening and closing the run's three files.
#pragma once

namespace tav {

struct run_state;

// Result codes of open_wads.
enum open_result : int {
    open_ok = 0,
    open_base_failed = 1,
    open_patch_failed = 2,
    open_output_failed = 3,
    base_dir_unreadable = 4,
    patch_dir_unreadable = 5,
    output_is_an_input = 6,
    patch_is_the_base = 7,
};

// Derives the three file names (compiling control files), opens and reads both
// inputs, scans them, and creates the output.  On a non-zero code every stream
// it opened is closed again.
int open_wads(run_state& run);

// Prints the message of a non-zero open_wads code.
void report_open_failure(const run_state& run, int code);

// Closes the base and the patch (the merge has finished the output).
void close_wads(run_state& run);

}  // namespace tav
