// One line of a resource control file (.RES, .SGN), split into its fields.
//
// A resource line is  [*] NAME [num1 [num2]] [(path)] [= sign]  with the path
// anywhere before the '='; a ';' not preceded by a backslash starts a comment;
// a line beginning with '[' is a section header.  A patch line under a
// texture may carry two more numbers: *NAME x y [stepdir [colormap]].  The
// name may stand in double quotes ("_DEUTEX_", common/quoted_name.h), first
// on the line behind the '*': the lump's own line, under any name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

// Line statuses: 1 and 2 are warnings, 3 and above errors (a compile with any
// error writes no WAD).  There is no status 8.
enum line_status : int {
    line_ok = 0,
    line_sign_overflow = 1,
    line_extra_data = 2,
    line_path_overflow = 3,
    line_unbalanced_parentheses = 4,
    line_name_too_long = 5,
    line_missing_resource = 6,
    line_missing_name = 7,
    line_unterminated_section = 9,
    line_unterminated_name = 10,
};

struct control_line {
    std::string name;  // header: '[', trimmed section name (any length), ']'; else the first word
    std::string path;  // trimmed text of the first (...) pair, at most 255 characters
    std::string sign;  // trimmed text after the first '=', at most 4095 characters
    bool asterisk = false;  // the line began with '*'
    bool quoted = false;    // the name stood in double quotes
    int32_t num1 = 0, num2 = 0;
    int32_t num3 = 0, num4 = 0;        // a patch placement's stepdir and colormap
    std::string num1_text, num2_text;  // the number words as written; empty when absent
    std::string num3_text, num4_text;
    int status = line_ok;  // the highest status this line set
    bool empty = false;    // nothing left after comment, sign and path removal: skip the line
};

// Splits `line` (without its newline) into fields and prints its messages on
// standard output, each naming the line as line `line_number` of `file`; with
// `verbose` also its "Debug:" line, which every line gets, blank and comment
// lines included.
//
// Numbers read like atoi (optional sign, then digits up to the first other
// character; no digits read 0) and saturate at the limits of int32_t.  With
// `placement` (the line stands under a texture header) an asterisk line may
// hold four numbers before "Warning: extra data following resource info";
// any other line two.
control_line parse_control_line(std::string_view line, const std::string& file, int line_number,
                                bool verbose, bool placement = false);

}  // namespace tav
