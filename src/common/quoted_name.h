// A lump name in double quotes, as it stands first on a control line: any
// name, the blanks and the characters a line gives a meaning to (; ( ) = *
// and a first character that is no letter) included.  Between the quotes \"
// is a quote, \\ a backslash and \xHH (two hex digits) the byte HH; any other
// character stands for itself, a backslash before any other character too.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

// `name` in quotes, with a quote, a backslash and every byte that is no
// printable ASCII character written as an escape, so that the line is plain
// ASCII whatever the name holds.
std::string quote_name(std::string_view name);

struct quoted_name {
    std::string name;    // the name between the quotes, escapes resolved
    std::size_t length;  // of the quoted text, both quotes included
};

// Reads the quoted name at the start of `text`, which begins with a quote;
// none when its closing quote is missing.
std::optional<quoted_name> read_quoted_name(std::string_view text);

}  // namespace tav
