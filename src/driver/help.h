// The program's own texts (the usage and the banner) and the command-line
// words that ask for them.
#pragma once

namespace tav {

enum class info_request { none, usage, version };

// What the first of the words --help, -h, -? and /? (the usage) or --version
// among the command-line arguments after the program's name asks for.  The
// words match exactly (so -H is no help word), and only on the command line:
// the environment variable holds option defaults, and a help word there would
// make every run print the usage.
info_request find_info_request(int argc, const char* const* argv);

// The banner line, "TAV <version> - ...", with its newline.
const char* banner();

// Prints the usage text on standard output; its second line is the banner.
void print_usage();

}  // namespace tav
