// The one write routine of every writer, and the one way a write error ends
// the run.
#pragma once

#include <cstdio>
#include <string_view>

namespace tav {

// Writes `n` items of `size` bytes to `f`, the file `file_name`; any short
// write is a write error.
void write_or_die(const void* data, std::size_t size, std::size_t n, std::FILE* f,
                  std::string_view file_name);

// Prints "I/O error during merge write: <file>: <reason>" on standard error
// and ends the run with exit code 2.  `err` is the errno of the failed step,
// or 0; `file_name` the file being written, as the program spells it.
[[noreturn]] void write_error(int err, std::string_view file_name);

}  // namespace tav
