#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include "platform/host_backend.h"
#include "platform/temp_output.h"
#include "platform/windows_api.h"

namespace tav::host {

namespace fs = std::filesystem;

void install_signal_handlers() {
    static const bool installed = [] {
        for (int sig : {SIGINT, SIGTERM}) detail::stop_removes_temps(sig);
        return true;
    }();
    (void)installed;
}

void detail::remove_now(const fs::path::value_type* path) {
    _wremove(path);
}

std::FILE* detail::create_new(const fs::path& path) {
    // msvcrt's fopen knows no "x".  Shared for deletion, so that the signal
    // handler can remove the file while it is still open.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = detail::errno_from(GetLastError());
        return nullptr;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        DeleteFileW(path.c_str());
        errno = EMFILE;
        return nullptr;
    }
    std::FILE* f = _fdopen(fd, "wb");
    if (!f) {
        int err = errno;
        _close(fd);
        DeleteFileW(path.c_str());
        errno = err;
    }
    return f;
}

// Windows has no file without a name: every output is named.
std::FILE* detail::create_unnamed(const fs::path&) {
    errno = ENOSYS;
    return nullptr;
}

int detail::link_unnamed(std::FILE*, const fs::path&) {
    return ENOSYS;
}

int detail::rename_over(const fs::path& from, const fs::path& to) {
    // Windows' rename fails over an existing file; this replaces it.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)
               ? 0
               : detail::errno_from(GetLastError());
}

}  // namespace tav::host
