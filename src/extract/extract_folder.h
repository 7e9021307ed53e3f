// The folder an extraction writes: made whole beside the folder named, and
// put in its place only when complete, so that a run that ends early leaves
// the folder as it was, and an earlier extraction is replaced as a whole,
// never mixed with the new one.  A signal that stops the program (Ctrl-C,
// SIGTERM, a hang-up) is held off while the new folder exists, and the
// extraction ends the run at its next file, so that the folder goes whole;
// a SIGKILL leaves it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/temp_output.h"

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
    // extraction there); false, with a message, when it can't.  A signal
    // that came before ends the run instead; one that comes during it stops
    // the program once the new folder is in place.
    bool commit();

  private:
    std::string name_;               // as spelled, for messages
    std::filesystem::path target_;   // as the system names it
    std::filesystem::path staging_;  // empty when there is none to remove
    // While a folder beside the target exists; destroyed after the
    // destructor has removed it.
    std::optional<host::stop_deferral> stop_held_;
};

// Ends the run when a signal asked the program to stop: the extraction asks
// between files, on its worker threads too.
void end_run_if_stopped();

}  // namespace tav
