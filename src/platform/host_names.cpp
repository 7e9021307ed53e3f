/*
 * Works out the file-name part and the extension of a name by scanning its characters, and asks
 * the disk whether a path is taken.
 */
#include "platform/host_names.h"

#include <system_error>

#include "platform/host_backend.h"

namespace tav::host {

namespace fs = std::filesystem;

std::size_t file_name_start(std::string_view name) {
    for (std::size_t i = name.size(); i > 0; --i)
        if (is_separator(name[i - 1])) return i;
    return 0;
}

std::size_t extension_dot(std::string_view name) {
    // In "x.d\b" the last dot is at 1 but the file name starts at 4, so there is no extension.
    std::size_t dot = name.rfind('.');
    // A leading dot starts a hidden file's name, not an extension.
    if (dot == std::string_view::npos || dot <= file_name_start(name))
        return std::string_view::npos;
    return dot;
}

bool detail::exists_here(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

}  // namespace tav::host
