// Opening a file to read, and what the program asks of a name or an open
// file: whether it exists, is a directory or the same file as another, and
// its size.  Names are spelled as host_names.h describes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

namespace tav::host {

struct file_closer {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

enum class mode { binary, text };

// Both modes read the bytes as they are, on Windows too: the readers take
// CR LF themselves.  Null when the file won't open, with errno saying why
// (failure_reason() words it); a directory is refused with EISDIR.
file_ptr open_read(std::string_view name, mode m = mode::binary);

bool is_directory(std::string_view name);
// Creates a directory; true when it exists afterwards (in any case of its name).
bool make_directory(std::string_view name);
// True when both names exist and are the same file, by any spelling or link.
bool same_file(std::string_view a, std::string_view b);
bool file_exists(std::string_view name);

// True on POSIX hosts for an argument that begins with '/' and names an
// existing file, a file in an existing directory, or anything below an
// existing directory of the root: an absolute path, not an option.  Always false on DOS and
// Windows, where '/' only starts options.
bool is_absolute_path_argument(std::string_view arg);

// True when the stream is a terminal (a console on Windows), where lines that
// overwrite each other are seen rather than logged.
bool is_terminal(std::FILE* f);

// The size of an open stream's file, or -1 when it can't be told.  The stream's
// position is kept.
int64_t stream_size(std::FILE* f);

}  // namespace tav::host
