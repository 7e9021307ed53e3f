/*
 * Edits paths purely as strings; host::extension_dot decides where an extension starts.
 */
#include "platform/file_names.h"

#include "platform/host.h"

namespace tav {

void set_extension(std::string& path, std::string_view ext) {
    if (path.empty()) return;
    std::size_t dot = host::extension_dot(path);
    // The dot goes too, as ext brings its own: B.RES becomes B, then B.SGN.
    if (dot != std::string::npos) path.erase(dot);
    path += ext;
}

std::string join_path(std::string_view directory, std::string_view file) {
    std::string path(directory);
    if (!path.empty()) path += '\\';
    path += file;
    return path;
}

}  // namespace tav
