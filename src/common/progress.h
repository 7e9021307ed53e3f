// The program's lines of output: progress lines on standard error, one per lump
// and ending in a carriage return, and messages on standard output.
#pragma once

#include <cstdint>
#include <string_view>

namespace tav {

// Prints a summary line or a message on standard output, after the progress
// lines so far (standard error is buffered).
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void print_message(const char* format, ...);

// Prints a progress line on standard error: `format` is a printf format whose
// conversions, in order, are one %d for `count` and one %s for `name`, each
// with an optional '-' flag and width.  The text is what printf would print.
void print_progress(const char* format, int32_t count, std::string_view name);

}  // namespace tav
