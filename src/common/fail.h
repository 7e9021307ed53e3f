// The one way a run ends early.
//
// Every path that stops the program (usage, bad input, a write error, a failed
// assertion) calls end_run, which unwinds to main.  Unwinding runs the
// destructors of everything the run holds, so a temporary output file removes
// itself and open streams are closed; main then returns the exit code.
//
// Running out of memory is not checked where it happens: std::bad_alloc
// unwinds the same way, and main reports it once as "Assertion failed at tav
// line %d: memory" with exit_abnormal.
//
// Where a function answers instead of ending the run, a yes/no is a bool, and
// a lookup that may find nothing gives an optional, or for a place in a table
// an index that is -1 (a pointer that is null) for none.
#pragma once

namespace tav {

// Exit codes of the program.
enum exit_code : int {
    exit_ok = 0,
    exit_error = 1,        // usage, option limits, files that won't open, fatal input errors
    exit_write_error = 2,  // "I/O error during merge write"
    exit_abnormal = 3,     // a failed assertion, or out of memory
    // The check (/R) found what stops the engine (with --strict, anything it
    // found); a merge or compile wrote its output all the same.
    exit_check_failed = 4,
    // With --strict: the run finished and wrote its output, but left
    // resources out ("Warning: %d resources were not made; see above").
    exit_not_made = 5,
};

// Thrown by end_run; caught only in main.
struct run_end {
    exit_code code;
};

[[noreturn]] void end_run(exit_code code);

// Prints "Assertion failed at %s line %d: %s\n" on standard error and stops the
// run abnormally.
[[noreturn]] void assertion_failed(const char* module, int line, const char* text);

}  // namespace tav

// Checks a condition that the program's own built-in data guarantees; `module`
// is the source folder the message names.
#define TAV_ASSERT(module, cond) \
    ((cond) ? (void)0 : ::tav::assertion_failed(module, __LINE__, #cond))
