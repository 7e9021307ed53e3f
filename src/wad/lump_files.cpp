#include "wad/lump_files.h"

#include "platform/file_names.h"
#include "platform/host.h"

namespace tav {

std::string lump_to_file_name(std::string_view name) {
    std::string out;
    for (char c : name.substr(0, name.find('\0'))) {
        switch (c) {
            case '[':
                out += '@';
                break;
            case '\\':
                out += '#';
                break;
            case ']':
                out += '$';
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string lump_file_name(std::string_view directory, std::string_view lump_name,
                           std::string_view extension) {
    return join_path(directory, lump_to_file_name(lump_name) + std::string(extension));
}

std::string lump_file_name(const resource_class& files, std::string_view lump_name) {
    return lump_file_name(files.folder, lump_name, files.extension);
}

std::string resource_file(std::string_view path, const resource_class& files,
                          std::string_view lump_name) {
    if (path.empty()) return lump_file_name(files, lump_name);
    if (host::is_directory(path)) return lump_file_name(path, lump_name, files.extension);
    return std::string(path);
}

std::string picture_file(const std::string& bmp_path) {
    if (host::file_exists(bmp_path)) return bmp_path;
    std::string png = bmp_path;
    set_extension(png, png_extension);
    return host::file_exists(png) ? png : bmp_path;
}

std::string picture_resource_file(std::string_view path, const resource_class& files,
                                  std::string_view lump_name) {
    std::string file = resource_file(path, files, lump_name);
    if (file != path) file = picture_file(file);
    return file;
}

}  // namespace tav
