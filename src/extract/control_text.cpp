#include "extract/control_text.h"

#include "common/quoted_name.h"
#include "common/text.h"

namespace tav {

bool is_line_name(std::string_view name) {
    if (name.empty() || name.size() > 8) return false;
    char first = name[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) return false;
    // Such a line with a path would include a file.
    if (starts_with_ignoring_case(name, "INCLUDE")) return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u > '~' || c == ';' || c == '(' || c == ')' || c == '=') return false;
    }
    return true;
}

std::string control_line(std::string_view name, bool raw, bool quoted, bool numbers, int num1,
                         int num2, std::string_view path) {
    std::string line;
    if (raw) line += '*';
    line += quoted ? quote_name(name) : std::string(name);
    if (numbers) line += ' ' + std::to_string(num1) + ' ' + std::to_string(num2);
    if (!path.empty()) {
        line += " (";
        line += path;
        line += ')';
    }
    line += '\n';
    return line;
}

}  // namespace tav
