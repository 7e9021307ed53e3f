/*
 * Turns a name into quoted text and back, so that its bytes survive being written on a line.
 */
#include "common/quoted_name.h"

namespace tav {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// The value 0 to 15 of a hex digit, or -1, by which the reader tells an escape from plain text.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string quote_name(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        // A byte above 7F may be negative as a char and would index hex_digits wrongly; unsigned,
        // E9 gives the digits E and 9.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < ' ' || u > '~') {
            out += "\\x";
            out += hex_digits[u >> 4];
            out += hex_digits[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::optional<quoted_name> read_quoted_name(std::string_view text) {
    quoted_name q{{}, 0};
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            q.length = i + 1;
            return q;
        }
        if (c == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            if (next == '"' || next == '\\') {
                q.name += next;
                ++i;
                continue;
            }
            // Both digits must lie within the text. For \x4A the byte is 4 * 16 + 10 = 74, a J,
            // and the loop's own step completes the move past four characters.
            if (next == 'x' && i + 3 < text.size() && hex_value(text[i + 2]) >= 0 &&
                hex_value(text[i + 3]) >= 0) {
                q.name += static_cast<char>(hex_value(text[i + 2]) * 16 + hex_value(text[i + 3]));
                i += 3;
                continue;
            }
        }
        q.name += c;
    }
    return std::nullopt;
}

}  // namespace tav
