// Names as the program spells them, and the paths the operating system is
// given for them.
//
// The program spells paths the DOS way: '\' or '/' between directories, and
// names that match without regard to case.  On POSIX hosts this layer turns
// '\' into '/' when it calls the operating system, and resolves a path that
// does not exist as spelled component by component against the directory's
// entries, ignoring case.  Messages keep showing names as the program spells
// them; only the operating system sees the resolved path.  Windows takes
// either separator and ignores case itself; there names are UTF-8 and go to
// the system's wide calls.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tav::host {

inline bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// Index of the first character of the file-name part (behind the last
// separator), 0 when the name has no separator.
std::size_t file_name_start(std::string_view name);

// Index of the last '.' in the file-name part, or npos when that part has
// none; a dot that begins the file-name part starts no extension.
std::size_t extension_dot(std::string_view name);

// The path to hand to the operating system for a name as the program spells it.
// An existing file is found ignoring case (an exact match first; several
// matches that differ only in case and no exact one count as not found).
// Components that don't exist are kept as spelled, so a file to be created
// takes the spelling the program gives it.
std::filesystem::path resolve(std::string_view name);

// The path for a name as the program spells it, taken as it stands, with no
// search for another case: for a name the program gives a file it makes in a
// folder it made.
std::filesystem::path path_as_spelled(std::string_view name);

// How the program spells a path the system gives: UTF-8 on Windows, whatever
// the system's code page; the bytes as they are on POSIX hosts.
std::string spelling_of(const std::filesystem::path& path);

}  // namespace tav::host
