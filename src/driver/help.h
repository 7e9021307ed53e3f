// The program's own texts (the usage and the banner) and the command-line
// words that ask for them.
#pragma once

#include <string>
#include <string_view>

namespace tav {

enum class info_request { none, usage, version };

// The shell whose syntax the usage text shows for setting the environment
// variable TAV, and whose path separator it joins to the manual's directory.
enum class shell_syntax { posix, windows };

// What the first of the words --help, -h, -? and /? (the usage) or --version
// among the command-line arguments after the program's name asks for.  The
// words match exactly (so -H is no help word), and only on the command line:
// the environment variable holds option defaults, and a help word there would
// make every run print the usage.
info_request find_info_request(int argc, const char* const* argv);

// The banner line, "TAV <version> - ...", with its newline.
const char* banner();

// The usage text, its second line the banner, its last the place of the
// manual TAV.TXT in `doc_dir`.
std::string usage_text(shell_syntax shell, std::string_view doc_dir);

// Prints the usage text on standard output, in the syntax of the host the
// program was built for and with the directory it installs its manual in.
void print_usage();

}  // namespace tav
