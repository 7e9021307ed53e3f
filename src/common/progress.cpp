/*
 * Sends messages to standard output, or into the innermost capture of the calling thread, and
 * progress lines to standard error. The capture pointer is per thread, so a worker's messages stay
 * apart from those of other threads, while the progress switch is shared by the whole process.
 * Progress lines are put together in a fixed buffer by a small formatter that knows only %d, %s
 * and %%.
 */
#include "common/progress.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tav {

namespace {

// A line assembled in place and written to standard error in one call.
struct line_buffer {
    char text[256];
    std::size_t used = 0;

    // Text that does not fit first sends out what is held, which keeps the order; a piece longer
    // than the whole buffer is then written directly.
    void put(const char* s, std::size_t n) {
        if (used + n > sizeof text) {
            flush();
            if (n > sizeof text) {
                std::fwrite(s, 1, n, stderr);
                return;
            }
        }
        std::memcpy(text + used, s, n);
        used += n;
    }
    void pad(std::size_t n) {
        static constexpr char spaces[] = "                ";
        for (std::size_t piece; n > 0; n -= piece) {
            piece = std::min(n, sizeof spaces - 1);
            put(spaces, piece);
        }
    }
    void flush() {
        std::fwrite(text, 1, used, stderr);
        used = 0;
    }
};

}  // namespace

namespace {
thread_local message_capture* capturing = nullptr;
// Where progress lines go is a property of the process's standard error, set
// once before the run; atomic for the threads that work ahead.
std::atomic<bool> progress_shown{false};
}  // namespace

void show_progress(bool on) {
    progress_shown.store(on, std::memory_order_relaxed);
}

// Captures nest: each remembers the one it replaces and its destructor puts that back, so they
// must end in reverse order, on the thread that made them.
message_capture::message_capture() : outer_(capturing) {
    capturing = this;
}

message_capture::~message_capture() {
    capturing = outer_;
}

void print_message(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (capturing) {
        // The measuring pass works on a copy, because vsnprintf uses up the argument list it is
        // given.
        va_list again;
        va_copy(again, args);
        int size = std::vsnprintf(nullptr, 0, format, again);
        va_end(again);
        if (size > 0) {
            std::size_t at = capturing->text.size();
            // One character more than the message, since vsnprintf also writes a terminator: "abc"
            // grows the text by 4, then pop_back leaves 3.
            capturing->text.resize(at + static_cast<std::size_t>(size) + 1);
            std::vsnprintf(capturing->text.data() + at, static_cast<std::size_t>(size) + 1, format,
                           args);
            capturing->text.pop_back();  // the terminator
        }
    } else {
        std::fflush(stderr);
        std::vprintf(format, args);
    }
    va_end(args);
}

// Progress lines come once per lump: formatting them here costs a fraction of
// what fprintf's general parsing does.
void print_progress(const char* format, int32_t count, std::string_view name) {
    if (!progress_shown.load(std::memory_order_relaxed)) return;
    line_buffer line;
    char digits[16];
    for (const char* f = format; *f;) {
        const char* literal = std::strchr(f, '%');
        if (!literal) literal = f + std::strlen(f);
        line.put(f, static_cast<std::size_t>(literal - f));
        f = literal;
        if (!*f) break;
        ++f;
        if (*f == '%') {
            line.put("%", 1);
            ++f;
            continue;
        }
        bool left = *f == '-';
        if (left) ++f;
        std::size_t width = 0;
        for (; *f >= '0' && *f <= '9'; ++f) width = width * 10 + static_cast<std::size_t>(*f - '0');
        std::string_view field;
        if (*f == 'd') {
            auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
            field = std::string_view(digits, static_cast<std::size_t>(end - digits));
        } else if (*f == 's') {
            field = name;
        }
        if (*f) ++f;
        // For %-3d and 5 the fill is 2, put after the digit; a field wider than its width, such as
        // 124922, gets no fill and is not cut.
        std::size_t fill = field.size() < width ? width - field.size() : 0;
        if (!left) line.pad(fill);
        line.put(field.data(), field.size());
        if (left) line.pad(fill);
    }
    line.flush();
}

std::string printf_literal(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

}  // namespace tav
