// The lines of the control file an extraction writes.
#pragma once

#include <string>
#include <string_view>

namespace tav {

// True when `name` can stand unquoted as the name of a control line and be
// read back as it is: 1 to 8 characters, the first a letter, none of them a
// blank, a control character, a byte above 126, or one of ; ( ) = that the
// line's syntax gives a meaning, and not beginning as INCLUDE does.  Any
// other name stands in quotes.
bool is_line_name(std::string_view name);

// One resource line: `*` first when `raw`, the name (in quotes when
// `quoted`), the two numbers when `numbers`, and the path in parentheses when
// it is not empty.
std::string control_line(std::string_view name, bool raw, bool quoted, bool numbers, int num1,
                         int num2, std::string_view path);

}  // namespace tav
