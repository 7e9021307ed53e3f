// Windows takes either separator and matches names without regard to case
// itself: a name only needs to reach the system's wide calls.
#include <string>

#include "platform/host_backend.h"
#include "platform/host_names.h"
#include "platform/windows_api.h"

namespace tav::host {

namespace fs = std::filesystem;

namespace {

// A name as the program holds it, UTF-8, as Windows' wide calls take it.  A
// name that is no UTF-8 is read in the system's code page, in which Windows
// before 10 1903 passes the arguments.
std::wstring widen(std::string_view name) {
    const int size = static_cast<int>(name.size());
    UINT page = CP_UTF8;
    DWORD flags = MB_ERR_INVALID_CHARS;
    int length = size ? MultiByteToWideChar(page, flags, name.data(), size, nullptr, 0) : 0;
    if (size && length == 0) {
        page = CP_ACP;
        flags = 0;
        length = MultiByteToWideChar(page, flags, name.data(), size, nullptr, 0);
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (length) MultiByteToWideChar(page, flags, name.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

// Nothing is listed, so nothing is forgotten.
void detail::forget_listing(const fs::path&) {}

fs::path path_as_spelled(std::string_view name) {
    return fs::path(widen(name));
}

fs::path resolve(std::string_view name) {
    return path_as_spelled(name);
}

// The wide name in UTF-8: fs::path::string() may convert through a code
// page, which need not hold every character of a name.  Half a surrogate
// pair, which Windows lets a name hold, becomes U+FFFD.
std::string spelling_of(const fs::path& path) {
    const std::wstring& wide = path.native();
    const int size = static_cast<int>(wide.size());
    int length =
        size ? WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr) : 0;
    std::string name(static_cast<std::size_t>(length), '\0');
    if (length)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, name.data(), length, nullptr, nullptr);
    return name;
}

}  // namespace tav::host
