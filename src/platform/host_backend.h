// What the host layer's files share among themselves: the pieces each host's
// backend files define for the code the hosts have in common.  Only files in
// platform/ include it; the rest of the program uses the job headers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace tav::host::detail {

// Names (host_names*.cpp).

// True when something has the name `p`, a dangling link too.
bool exists_here(const std::filesystem::path& p);

// Drops what is cached of the directory `dir` for lookups ignoring case.  The
// program's own new files call it, since a directory's modification time may
// not move within a tick.
void forget_listing(const std::filesystem::path& dir);

// POSIX hosts: the name with '\\' as '/', what POSIX calls see when the name
// is spelled as it stands on disk, the common case that needs no search.
std::string posix_spelling(std::string_view name);

// File queries (file_queries*.cpp).

enum class file_kind { regular, directory, other };
struct stream_stat {
    file_kind kind = file_kind::other;  // also when the system can't tell
    int64_t size = 0;                   // of a regular file
};
stream_stat stat_stream(std::FILE* f);

// Temporary outputs (temp_output*.cpp).

// Removes every armed temporary output; safe in a signal handler.
void remove_live_temps();

// Makes a stop by `sig` remove the live temporary outputs first, unless the
// signal was ignored at start-up.
void stop_removes_temps(int sig);

// Removes the file `path`; safe in a signal handler.
void remove_now(const std::filesystem::path::value_type* path);

// Creates `path` and opens it for writing; fails with EEXIST when it
// exists, so that a file that is not ours is never taken over.
std::FILE* create_new(const std::filesystem::path& path);

// Creates a file with no name in the directory `dir` and opens it for
// writing; null, with errno, where the host or the file system makes none.
std::FILE* create_unnamed(const std::filesystem::path& dir);

// Gives the unnamed file open as `f` the name `to`; 0 or the errno (EEXIST
// when a file has that name).
int link_unnamed(std::FILE* f, const std::filesystem::path& to);

// Renames `from` to `to`, replacing a file of that name; 0 or the errno.
int rename_over(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tav::host::detail
