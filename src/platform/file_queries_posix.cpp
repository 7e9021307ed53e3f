// A name spelled as it stands on disk is asked of the system directly; only
// when that fails is it resolved ignoring case.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/file_queries.h"
#include "platform/host_backend.h"
#include "platform/host_names.h"

namespace tav::host {

namespace fs = std::filesystem;

file_ptr open_read(std::string_view name, mode m) {
    const char* how = m == mode::binary ? "rb" : "r";
    file_ptr f(std::fopen(detail::posix_spelling(name).c_str(), how));
    if (!f) f.reset(std::fopen(resolve(name).string().c_str(), how));
    // POSIX opens a directory for reading; its reads would fail later.
    if (f && detail::stat_stream(f.get()).kind == detail::file_kind::directory) {
        f.reset();
        errno = EISDIR;
    }
    return f;
}

bool is_directory(std::string_view name) {
    if (name.empty()) return false;
    struct stat st;
    if (stat(detail::posix_spelling(name).c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::error_code ec;
    return fs::is_directory(resolve(name), ec);
}

bool file_exists(std::string_view name) {
    if (name.empty()) return false;
    struct stat st;
    if (lstat(detail::posix_spelling(name).c_str(), &st) == 0) return true;
    return detail::exists_here(resolve(name));
}

bool is_absolute_path_argument(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '/') return false;
    std::size_t last = arg.rfind('/');
    if (file_exists(arg) || (last > 0 && is_directory(arg.substr(0, last)))) return true;
    // A path into a directory of the root (/tmp/..., /home/...) is a file
    // name even when the rest is mistyped, so that it draws "won't open".
    std::size_t second = arg.find('/', 1);
    return second != std::string_view::npos && is_directory(arg.substr(0, second));
}

bool is_terminal(std::FILE* f) {
    return isatty(fileno(f)) == 1;
}

detail::stream_stat detail::stat_stream(std::FILE* f) {
    struct stat st;
    if (fstat(fileno(f), &st) == 0) {
        if (S_ISREG(st.st_mode)) return {file_kind::regular, st.st_size};
        if (S_ISDIR(st.st_mode)) return {file_kind::directory, 0};
    }
    return {};
}

}  // namespace tav::host
