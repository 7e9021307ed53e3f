// File names as the program spells them: DOS paths, '\' or '/' between
// directories.
#pragma once

#include <string>
#include <string_view>

namespace tav {

// Replaces the extension of the path's file-name part with `ext` (which holds
// its '.'), or appends `ext` when the file name has none.  An empty path stays.
void set_extension(std::string& path, std::string_view ext);

// `directory`, a backslash and `file`; `file` alone when `directory` is empty.
std::string join_path(std::string_view directory, std::string_view file);

}  // namespace tav
