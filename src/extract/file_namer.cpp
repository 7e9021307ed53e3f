#include "extract/file_namer.h"

#include <array>

#include "common/text.h"
#include "wad/lump_files.h"

namespace tav {

namespace {

bool file_name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '@' ||
           c == '#' || c == '$';
}

bool device_name(std::string_view stem) {
    static constexpr std::array<std::string_view, 4> devices = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view d : devices)
        if (stem == d) return true;
    bool numbered = stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT"));
    return numbered && stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::string file_stem(std::string_view lump_name) {
    std::string stem;
    for (char c : upper_case(lump_to_file_name(lump_name)))
        stem += file_name_character(c) ? c : '_';
    if (stem.empty() || device_name(stem)) stem += '_';
    return stem;
}

extracted_file file_namer::name(std::string_view folder, std::string_view lump_name,
                                std::string_view extension, std::string_view default_extension) {
    const std::string default_path = lump_file_name(folder, lump_name, default_extension);
    const std::string stem = file_stem(lump_name);
    std::string path = lump_file_name(folder, stem, extension);
    for (int n = 2; taken_.contains(upper_case(path)); ++n)
        path = lump_file_name(folder, stem + "~" + std::to_string(n), extension);
    taken_.insert(upper_case(path));
    return {path, path != default_path};
}

}  // namespace tav
