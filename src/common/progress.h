// The program's lines of output: progress lines on standard error, one per lump
// and ending in a carriage return, and messages on standard output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

// Prints a summary line or a message on standard output, after the progress
// lines so far (standard error is buffered).
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void print_message(const char* format, ...);

// While one lives on a thread, print_message on that thread adds to `text`
// instead of printing: work done ahead on another thread keeps its messages
// until the run reaches the point where they belong.
class message_capture {
  public:
    message_capture();
    ~message_capture();
    message_capture(const message_capture&) = delete;
    message_capture& operator=(const message_capture&) = delete;
    std::string text;

  private:
    message_capture* outer_;
};

// Whether print_progress prints.  The lines overwrite each other on a
// terminal, but a log would keep every one of them: main switches them on
// once, before the run, when standard error is a terminal or --progress asks
// for them.  Off until then.
void show_progress(bool on);

// `text` as part of a printf format, where it prints as itself: each '%'
// doubled.  A namespace's name in its progress and summary lines is such.
std::string printf_literal(std::string_view text);

// Prints a progress line on standard error: `format` is a printf format whose
// conversions, in order, are one %d for `count` and one %s for `name`, each
// with an optional '-' flag and width.  The text is what printf would print.
// Nothing while the lines are not shown.
void print_progress(const char* format, int32_t count, std::string_view name);

}  // namespace tav
