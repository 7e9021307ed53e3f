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

fs::path resolve(std::string_view name) {
    return fs::path(widen(name));
}

}  // namespace tav::host
