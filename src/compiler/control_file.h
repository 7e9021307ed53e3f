// Control files as the reader takes them in: opened under their name or with
// the extension .SGN or .RES, read whole, and handed out line by line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// The longest line a read gives: a longer physical line is read as several.
inline constexpr std::size_t max_control_line = 4095;

// The text of one control file and how far it has been read.
struct control_text {
    std::string text;
    std::size_t at = 0;
    std::string name;  // the form it was opened under, as the program spells it
};

// The names a control file is looked for under, in order: as spelled, then
// with the extension ".SGN", then ".RES".
std::vector<std::string> control_file_forms(const std::string& name);

// What the first bytes of a file say it holds.
enum class text_kind {
    text,    // ASCII or UTF-8, with or without a byte-order mark
    utf16,   // a UTF-16 byte-order mark, or a first line of UTF-16 characters
    binary,  // any other NUL byte in the first line
};

// Tells the kind from the byte-order mark and the first line of `bytes`.
text_kind kind_of_text(std::string_view bytes);

// Reads the control file `name` under the first of its forms that opens.
// Nothing when none opened.  A UTF-8 byte-order mark at its start is skipped.
// A file that is UTF-16 or holds no text ends the run with a message naming it.
std::optional<control_text> open_control_file(const std::string& name);

// The form of `name` under which open_control_file would find the file, found
// without reading it; nothing when no form names a file.
std::optional<std::string> find_control_file(const std::string& name);

// The next line, without its line end (LF, or CR LF as DOS writes it).  False
// at the end of the text.
bool read_control_line(control_text& t, std::string& line);

}  // namespace tav
