// The one write routine of every writer, and the one way a write error ends
// the run.
#pragma once

#include <cstdio>

namespace tav {

// Writes `n` items of `size` bytes to `f`; any short write is a write error.
void write_or_die(const void* data, std::size_t size, std::size_t n, std::FILE* f);

// Prints "I/O error during merge write: <reason>" on standard error and ends
// the run with exit code 2.  `err` is the errno of the failed step, or 0.
[[noreturn]] void write_error(int err);

}  // namespace tav
