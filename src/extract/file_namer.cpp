/*
 * Gives every lump a path that differs, case aside, from all those the same file_namer gave
 * before.
 */
#include "extract/file_namer.h"

#include "common/text.h"
#include "wad/lump_files.h"

namespace tav {

extracted_file file_namer::name(std::string_view folder, std::string_view lump_name,
                                std::string_view extension, std::string_view default_extension) {
    const std::string default_path = lump_file_name(folder, lump_name, default_extension);
    const std::string stem = file_stem(lump_name);
    std::string path = lump_file_name(folder, stem, extension);
    for (int n = 2; taken_.contains(upper_case(path)); ++n)
        path = lump_file_name(folder, stem + "~" + std::to_string(n), extension);
    taken_.insert(upper_case(path));
    // Compared with case, so MIXED.LMP is not the default file of Mixed.
    return {path, path != default_path};
}

}  // namespace tav
