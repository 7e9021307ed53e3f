// The lines of a check: one a finding, each naming the lump, level, texture
// or sprite at fault.  An error is what stops the engine, and quotes the
// engine's own words where it says any; a warning is what the engine draws or
// plays wrong.
#pragma once

#include <string>
#include <string_view>

namespace tav {

struct check_report {
    int errors = 0;
    int warnings = 0;
};

#if defined(__GNUC__)
#define TAV_PRINTF_LIKE(format_at, args_at) __attribute__((format(printf, format_at, args_at)))
#else
#define TAV_PRINTF_LIKE(format_at, args_at)
#endif

// The text printf would make of `format` and the arguments.
std::string text_of(const char* format, ...) TAV_PRINTF_LIKE(1, 2);

// Prints "Error: TEXT (the engine stops: ENGINE)", or "Error: TEXT" when
// `engine` is empty, and counts it.
void report_error(check_report& r, std::string_view engine, const char* format, ...)
    TAV_PRINTF_LIKE(3, 4);

// Prints "Warning: TEXT" and counts it.
void report_warning(check_report& r, const char* format, ...) TAV_PRINTF_LIKE(2, 3);

// The engine prints a name up to its first NUL: a name of 8 characters runs
// on into the bytes after it.  The text the engine prints for the field at
// `at` of `bytes` (of `size` bytes), at most `limit` characters; bytes that
// are no printable characters end it, since they would print as nothing
// readable.
std::string engine_name_text(const unsigned char* bytes, std::size_t size, std::size_t at,
                             std::size_t limit = 32);

}  // namespace tav
