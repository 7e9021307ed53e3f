/*
 * Splits one line by taking parts off a working copy in a fixed order: the '*', a quoted name, the
 * comment, a section header, the sign, the path, and last the name and number words. Each step
 * relies on the ones before it having shortened the line, so the order decides who owns a ';', '='
 * or parenthesis. Problems are printed as they are met and raise the status, and except for an
 * unterminated quoted name parsing goes on after them. What is left of the line at the end decides
 * whether it counts as empty.
 */
#include "compiler/control_line.h"

#include <algorithm>

#include "common/progress.h"
#include "common/quoted_name.h"
#include "common/text.h"

namespace tav {

namespace {

constexpr std::size_t max_sign_length = 4095;
// Measured before the blanks are trimmed, unlike the sign, which is trimmed first: "( " and 255
// characters is an overflow and leaves 254.
constexpr std::size_t max_path_length = 255;
constexpr std::size_t max_name_length = 8;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Plain ASCII whatever the locale, so a digit, '_' or accented letter does not count.
bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string_view skip_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view trim_blanks(std::string_view s) {
    s = skip_blanks(s);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Cuts the line at its first ';' that no backslash escapes; each "\;" on the
// way loses its backslash.
void cut_comment(std::string& line) {
    for (std::size_t from = 0;;) {
        std::size_t semi = line.find(';', from);
        if (semi == std::string::npos) return;
        if (semi > 0 && line[semi - 1] == '\\') {
            line.erase(semi - 1, 1);
            // The erased backslash moved the ';' to semi - 1, so semi is now the place behind it.
            // Searching from any earlier would find the same ';' without its backslash and cut
            // there.
            from = semi;
        } else {
            line.resize(semi);
            return;
        }
    }
}

// Keeps the highest status, so a later warning does not hide an earlier error: 3 followed by 2
// stays 3.
void raise_status(control_line& l, int status) {
    l.status = std::max(l.status, status);
}

void print_debug(const control_line& l, int line_number) {
    print_message("Debug: %d %s %s %s %d %d %d\n", line_number, l.name.c_str(), l.path.c_str(),
                  l.sign.c_str(), l.asterisk ? 1 : 0, l.num1, l.num2);
}

}  // namespace

control_line parse_control_line(std::string_view text, const std::string& file, int line_number,
                                bool verbose, bool placement) {
    control_line l;
    std::string line(skip_blanks(text));
    if (!line.empty() && line[0] == '*') {
        l.asterisk = true;
        // The blanks behind the '*' go too, so "*" and "* ; note" are both empty.
        line = std::string(skip_blanks(std::string_view(line).substr(1)));
    }
    // A quoted name is taken before the comment, since it may hold a ';'.
    if (!line.empty() && line[0] == '"') {
        std::optional<quoted_name> quoted = read_quoted_name(line);
        if (!quoted) {
            raise_status(l, line_unterminated_name);
            print_message("Error: Unterminated quoted name in line #%d of %s\n", line_number,
                          file.c_str());
            // Marked empty so that a caller who skips empty lines takes no fields from it; the
            // status still tells of the error.
            l.empty = true;
            if (verbose) print_debug(l, line_number);
            return l;
        }
        l.quoted = true;
        l.name = std::move(quoted->name);
        line.erase(0, quoted->length);
    }
    // Comes before the header test, so "[FOO ; ]" loses its ']' and counts as unterminated.
    cut_comment(line);

    if (!l.quoted && !line.empty() && line[0] == '[') {
        std::size_t close = line.find(']');
        if (close != std::string::npos) {
            // The header returns at once, so text behind the ']' and any '=' or '(' inside are not
            // looked at.
            l.name =
                "[" + std::string(trim_blanks(std::string_view(line).substr(1, close - 1))) + "]";
            if (verbose) print_debug(l, line_number);
            return l;
        }
        // Goes on as a resource line. Its name then starts with '[', which is no letter, so a
        // second message usually follows, but the status stays 9.
        raise_status(l, line_unterminated_section);
        print_message("Error: Unterminated section name in line #%d of %s\n", line_number,
                      file.c_str());
    }

    // The sign ends the line: parentheses behind the '=' belong to it.
    std::size_t equals = line.find('=');
    if (equals != std::string::npos) {
        std::string_view sign = trim_blanks(std::string_view(line).substr(equals + 1));
        if (sign.size() > max_sign_length) {
            sign = sign.substr(0, max_sign_length);
            raise_status(l, line_sign_overflow);
            print_message("Warning: Sign overflow in line #%d of %s, truncating\n", line_number,
                          file.c_str());
        }
        l.sign = sign;
        // The sign is a view into the line, so it had to be copied before this.
        line.resize(equals);
    }

    std::size_t open = line.find('(');
    // Looks for the ')' behind the '(' only, so "a) (b" has no pair and is reported as unbalanced.
    std::size_t close = open == std::string::npos ? open : line.find(')', open + 1);
    if (close != std::string::npos) {
        std::string_view path = std::string_view(line).substr(open + 1, close - open - 1);
        if (path.size() > max_path_length) {
            path = path.substr(0, max_path_length);
            raise_status(l, line_path_overflow);
            print_message("Error: Pathname overflow in line #%d of %s\n", line_number,
                          file.c_str());
        }
        l.path = trim_blanks(path);
        // No blank is put in the gap, so "WALL1(X)64" becomes the single word WALL164.
        line.erase(open, close - open + 1);
    } else if (line.find_first_of("()") != std::string::npos) {
        raise_status(l, line_unbalanced_parentheses);
        print_message("Error: Unbalanced parentheses in line #%d of %s\n", line_number,
                      file.c_str());
    }

    // The name and its numbers, and one word more to tell that there is more;
    // a quoted name was taken already.
    const std::size_t numbers = placement && l.asterisk ? 4 : 2;
    const std::size_t first_number = l.quoted ? 0 : 1;
    // Six is the most the loop can store: a name, four numbers and one word more. The words are
    // views into the line, which must not change while they are in use.
    std::string_view words[6];
    std::size_t word_count = 0;
    for (std::string_view rest = line; word_count < numbers + first_number + 1;) {
        rest = skip_blanks(rest);
        if (rest.empty()) break;
        std::size_t end = 0;
        while (end < rest.size() && !is_blank(rest[end])) ++end;
        words[word_count++] = rest.substr(0, end);
        rest.remove_prefix(end);
    }
    if (word_count > 0 && !l.quoted) l.name = words[0];
    std::string* texts[] = {&l.num1_text, &l.num2_text, &l.num3_text, &l.num4_text};
    int32_t* values[] = {&l.num1, &l.num2, &l.num3, &l.num4};
    // An absent number keeps its empty text and 0, which tells it from a written "0".
    for (std::size_t k = 0; k < numbers && k + first_number < word_count; ++k) {
        *texts[k] = words[k + first_number];
        *values[k] = leading_number(*texts[k]);
    }
    // One chain, so at most one of these messages is printed: a name of nine characters with three
    // numbers reports just the name.
    if (l.name.size() > max_name_length) {
        raise_status(l, line_name_too_long);
        print_message("Error: Resource name longer than 8 in line #%d of %s\n", line_number,
                      file.c_str());
    } else if (word_count > numbers + first_number) {
        raise_status(l, line_extra_data);
        print_message("Warning: extra data following resource info in line #%d of %s\n",
                      line_number, file.c_str());
    } else if (l.quoted) {
        // Any name may stand in quotes.
    } else if (word_count == 0 && !line.empty()) {
        // Only blanks are left, as in "(X.BMP) " with its trailing blank; "(X.BMP)" leaves nothing
        // and counts as empty instead.
        raise_status(l, line_missing_resource);
        print_message("Error: Missing resource information in line #%d of %s\n", line_number,
                      file.c_str());
    } else if (word_count > 0 && !is_letter(l.name[0])) {
        raise_status(l, line_missing_name);
        print_message("Error: Missing resource name in line #%d of %s\n", line_number,
                      file.c_str());
    }
    // An empty name in quotes is still a name, so such a line is not skipped.
    l.empty = !l.quoted && line.empty();

    if (verbose) print_debug(l, line_number);
    return l;
}

}  // namespace tav
