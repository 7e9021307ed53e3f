// The one way a run ends early.
//
// Every path that stops the program (usage, bad input, a write error, a failed
// assertion) calls end_run, which unwinds to main.  Unwinding runs the
// destructors of everything the run holds, so a temporary output file removes
// itself and open streams are closed; main then returns the exit code.
#pragma once

#include <new>

namespace tav {

// Exit codes of the program.
enum exit_code : int {
    exit_ok = 0,
    exit_error = 1,        // usage, option limits, files that won't open, fatal input errors
    exit_write_error = 2,  // "I/O error during merge write"
    exit_abnormal = 3,     // a failed assertion
};

// Thrown by end_run; caught only in main.
struct run_end {
    int code;
};

[[noreturn]] void end_run(int code);

// Prints "Assertion failed at %s line %d: %s\n" on standard error and stops the
// run abnormally.
[[noreturn]] void assertion_failed(const char* module, int line, const char* text);

// Runs `grow`, which enlarges an array; running out of memory there is the
// failed assertion `text` of `module` at `line`.
template <class Grow>
void grow_or_fail(const char* module, int line, const char* text, Grow&& grow) {
    try {
        grow();
    } catch (const std::bad_alloc&) {
        assertion_failed(module, line, text);
    }
}

}  // namespace tav

// Checks a condition that only a resource shortage can break; `module` is the
// source name the message gives (tav, subs, wdir, texture, picture, ...).
#define TAV_ASSERT(module, cond) \
    ((cond) ? (void)0 : ::tav::assertion_failed(module, __LINE__, #cond))
