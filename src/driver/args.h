// Collecting the arguments (the environment variable's words first, then the
// command line) and sorting them into option tokens and parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/options.h"

namespace tav {

struct arg_lists {
    std::vector<std::string> options;  // option tokens, without their prefix characters
    std::vector<bool> on;              // one per token: false for '-', true for '+' or '/'
    std::vector<std::string> params;   // the file names
    bool progress = false;             // --progress was given
    bool strict = false;               // --strict was given
};

// Appends the tokens of `text` to `out`; runs of separator characters separate
// tokens, and separators at either end make no empty token.
void split_tokens(std::string_view text, std::string_view separators,
                  std::vector<std::string>& out);

// The words of the environment variable `env_name` (cut at blanks and tabs),
// then the command-line arguments after the program's name.
std::vector<std::string> collect_args(const char* env_name, int argc, const char* const* argv);

// Sorts `args` into option tokens with signs and parameters, and notes the
// words --progress and --strict, which are neither.  A negative limit means
// no limit; going past a limit ends the run with exit code 1.
arg_lists split_args(const std::vector<std::string>& args, int option_limit, int param_limit);

// Applies the option tokens in order to `opts`.
void apply_options(const arg_lists& lists, options& opts);

}  // namespace tav
