// Windows finds a name in any case itself: every query goes to the system
// with the resolved, wide name.
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/file_queries.h"
#include "platform/host_backend.h"
#include "platform/host_names.h"
#include "platform/windows_api.h"

namespace tav::host {

namespace fs = std::filesystem;

file_ptr open_read(std::string_view name, mode) {
    // Binary in both modes, so that Windows reads the bytes POSIX reads (its
    // text mode ends a file at ^Z); the readers take CR LF themselves.
    fs::path path = resolve(name);
    file_ptr f(_wfopen(path.c_str(), L"rb"));
    if (!f) {
        DWORD error = GetLastError();
        // Windows refuses to open a directory as access denied.
        DWORD attributes = GetFileAttributesW(path.c_str());
        bool directory =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        errno = directory ? EISDIR : detail::errno_from(error);
    }
    return f;
}

bool is_directory(std::string_view name) {
    if (name.empty()) return false;
    std::error_code ec;
    return fs::is_directory(resolve(name), ec);
}

bool file_exists(std::string_view name) {
    if (name.empty()) return false;
    return detail::exists_here(resolve(name));
}

// '/' starts an option on Windows, whatever follows it.
bool is_absolute_path_argument(std::string_view) {
    return false;
}

bool is_terminal(std::FILE* f) {
    // A console has a mode; a file, a pipe or NUL has none.
    DWORD console_mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f))), &console_mode) != 0;
}

detail::stream_stat detail::stat_stream(std::FILE* f) {
    struct _stat64 st;
    if (_fstat64(_fileno(f), &st) == 0) {
        if ((st.st_mode & _S_IFMT) == _S_IFREG) return {file_kind::regular, st.st_size};
        if ((st.st_mode & _S_IFMT) == _S_IFDIR) return {file_kind::directory, 0};
    }
    return {};
}

}  // namespace tav::host
