/*
 * Turns lump names into file names and settles which file on disk a resource is read from or
 * written to. A path given by the caller is taken as a file, as a directory to put the lump's file
 * in, or, when empty, replaced by the default folder of the resource class. For pictures the
 * resulting BMP name can be joined by a PNG one, and the first file that exists wins.
 */
#include "wad/lump_files.h"

#include <array>

#include "common/text.h"
#include "platform/file_names.h"
#include "platform/host.h"

namespace tav {

namespace {

// Lower-case letters are missing because file_stem converts to upper case before it asks.
bool file_name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '@' ||
           c == '#' || c == '$';
}

// Expects an upper-case stem. Windows reserves these names, with COM1 to COM9 and LPT1 to LPT9.
bool device_name(std::string_view stem) {
    static constexpr std::array<std::string_view, 4> devices = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view d : devices)
        if (stem == d) return true;
    bool numbered = stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT"));
    return numbered && stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::string lump_to_file_name(std::string_view name) {
    std::string out;
    // The name ends at its first zero byte, or runs to its full length when there is none.
    for (char c : name.substr(0, name.find('\0'))) {
        switch (c) {
            case '[':
                out += '@';
                break;
            // A backslash would act as a path separator on Windows, so VILE\1 becomes VILE#1.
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

std::string file_stem(std::string_view lump_name) {
    std::string stem;
    for (char c : upper_case(lump_to_file_name(lump_name)))
        stem += file_name_character(c) ? c : '_';
    // An empty name becomes a single underscore, and con becomes CON_.
    if (stem.empty() || device_name(stem)) stem += '_';
    return stem;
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

namespace {

// `bmp_path`, and where PNG files are read the same name with .PNG.
std::vector<std::string> bmp_then_png(const std::string& bmp_path) {
    std::vector<std::string> names{bmp_path};
#if TAV_PNG
    std::string png = bmp_path;
    set_extension(png, png_extension);
    names.push_back(std::move(png));
#endif
    return names;
}

}  // namespace

// The list must not be empty: when no file exists, the first name tried is returned.
std::string first_existing_file(const std::vector<std::string>& tried) {
    for (const std::string& name : tried)
        if (host::file_exists(name)) return name;
    return tried.front();
}

std::string picture_file(const std::string& bmp_path) {
    return first_existing_file(bmp_then_png(bmp_path));
}

std::vector<std::string> picture_files_tried(std::string_view path, const resource_class& files,
                                             std::string_view lump_name) {
    std::string file = resource_file(path, files, lump_name);
    // A file the caller named is tried as it stands, without a PNG alternative.
    if (file == path) return {file};
    return bmp_then_png(file);
}

std::string picture_resource_file(std::string_view path, const resource_class& files,
                                  std::string_view lump_name) {
    return first_existing_file(picture_files_tried(path, files, lump_name));
}

}  // namespace tav
