// The folder an extraction writes: made whole beside the folder named, and
// put in its place only when complete, so that a run that ends early leaves
// the folder as it was, and an earlier extraction is replaced as a whole,
// never mixed with the new one.
#pragma once

#include <filesystem>
#include <string>

namespace tav {

// The first line of every control file an extraction writes, by which a
// later extraction knows the folder for its own.
inline constexpr std::string_view extraction_mark = "; The lumps of ";

class extract_folder {
  public:
    extract_folder() = default;
    extract_folder(const extract_folder&) = delete;
    extract_folder& operator=(const extract_folder&) = delete;
    // Removes the folder being made unless it was committed.
    ~extract_folder();

    // Checks `folder` (as the program spells it) for an extraction whose
    // control file is `control`: it may be missing, empty, or hold an earlier
    // extraction with that control file (its control file, whose first line
    // is an extraction's, and folders only).  Then makes the new folder
    // beside it.  On refusal or failure, prints a one-line message and gives
    // false.
    bool prepare(const std::string& folder, const std::string& control);

    // Where the files go until commit.
    const std::filesystem::path& path() const { return staging_; }

    // Puts the new folder in place of the named one (removing an earlier
    // extraction there); false, with a message, when it can't.
    bool commit();

  private:
    std::string name_;               // as spelled, for messages
    std::filesystem::path target_;   // as the system names it
    std::filesystem::path staging_;  // empty when there is none to remove
};

}  // namespace tav
