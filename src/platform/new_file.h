// Files made whole in a folder the program has just created, where no other
// file can stand in the way: written directly under their names, without the
// temporary name and the lookup of names that outputs elsewhere get.
#pragma once

#include <filesystem>
#include <span>

namespace tav::host {

// Creates (or empties) `path`, a path for the operating system as it is, and
// writes `bytes` into it.  0, or the errno of the step that failed.
int write_new_file(const std::filesystem::path& path, std::span<const unsigned char> bytes);

}  // namespace tav::host
