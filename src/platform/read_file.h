// Reading a whole file at once, as the compiler reads its resource files.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tav::host {

// The whole content of a file, read with one open and one read; nothing when
// it won't open, is a directory (on POSIX hosts any file that is not a
// regular file), or can't be read, with errno saying why: the system's error,
// EISDIR for a directory, EINVAL for another file that is not a regular one.
std::optional<std::vector<unsigned char>> read_file(std::string_view name);

}  // namespace tav::host
