/*
 * Turns findings into printed lines and counts. report_error and report_warning format through
 * vtext_of, raise their count in the caller's report and return, so a check goes on after a
 * finding. engine_name_text stands apart: it reads raw lump bytes to give the name an engine
 * message would show.
 */
#include "check/findings.h"

#include <cstdarg>
#include <cstdio>

#include "common/progress.h"

namespace tav {

namespace {

// Formats in two passes, one to measure and one to write. Each pass uses up its argument list, so
// the measuring one works on a copy; afterwards the caller may only end `args`.
std::string vtext_of(const char* format, std::va_list args) {
    std::va_list again;
    va_copy(again, args);
    int size = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    // A negative size is a formatting failure and 0 an empty text; both give an empty string.
    if (size <= 0) return {};
    // vsnprintf also writes a closing NUL: a text of 3 characters needs 4 bytes here, and pop_back
    // takes the NUL off again.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    return text;
}

}  // namespace

std::string text_of(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = vtext_of(format, args);
    va_end(args);
    return text;
}

void report_error(check_report& r, std::string_view engine, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = vtext_of(format, args);
    va_end(args);
    ++r.errors;
    // A view need not end in a NUL, so the engine's words are printed by their length.
    if (engine.empty())
        print_message("Error: %s\n", text.c_str());
    else
        print_message("Error: %s (the engine stops: %.*s)\n", text.c_str(),
                      static_cast<int>(engine.size()), engine.data());
}

void report_warning(check_report& r, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = vtext_of(format, args);
    va_end(args);
    ++r.warnings;
    print_message("Warning: %s\n", text.c_str());
}

std::string engine_name_text(const unsigned char* bytes, std::size_t size, std::size_t at,
                             std::size_t limit) {
    std::string text;
    // An `at` at or past `size` gives an empty text. A NUL ends the name as the other control
    // bytes do, being below 0x20.
    for (std::size_t i = at; i < size && text.size() < limit; ++i) {
        unsigned char c = bytes[i];
        if (c < 0x20 || c > 0x7E) break;
        text += static_cast<char>(c);
    }
    return text;
}

}  // namespace tav
