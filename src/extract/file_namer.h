// The files an extraction writes its lumps to.  A lump goes to the file the
// compiler looks for by default (its folder, a backslash, the lump name with
// [ \ ] written @ # $, the class's extension) when that file is one every
// host can hold and no other lump took it; otherwise it gets a file of its
// own, which its control line then names: its file_stem (wad/lump_files.h),
// and when that file is already taken in the folder (compared without regard
// to case, as Windows and macOS compare) ~2, ~3, ... behind it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace tav {

struct extracted_file {
    std::string path;    // folder, backslash, file name
    bool named_on_line;  // not the compiler's default file: the line gives it
};

class file_namer {
  public:
    // The file of the lump `lump_name` in `folder` with `extension`;
    // `default_extension` is the one the compiler tries for the lump's line.
    extracted_file name(std::string_view folder, std::string_view lump_name,
                        std::string_view extension, std::string_view default_extension);

  private:
    std::unordered_set<std::string> taken_;  // upper-case paths
};

}  // namespace tav
