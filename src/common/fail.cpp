/*
 * Ends a run by throwing run_end; a failed assertion first flushes standard output, so its message
 * follows earlier output.
 */
#include "common/fail.h"

#include <cstdio>

namespace tav {

void end_run(exit_code code) {
    throw run_end{code};
}

void assertion_failed(const char* module, int line, const char* text) {
    std::fflush(stdout);
    std::fprintf(stderr, "Assertion failed at %s line %d: %s\n", module, line, text);
    end_run(exit_abnormal);
}

}  // namespace tav
