/*
 * Makes an extraction in a new folder next to its target and swaps it in by renaming. prepare
 * comes first, then the files are written under path(), then commit. staging_ carries the state
 * between them: it is set once the folder exists and cleared once the folder has become the
 * target, so a run that ends in between leaves the destructor something to remove.
 */
#include "extract/extract_folder.h"

#include <fstream>
#include <random>

#include "common/fail.h"
#include "common/progress.h"
#include "common/text.h"
#include "platform/host.h"

namespace tav {

namespace {

namespace fs = std::filesystem;

// False also for a file that can't be opened or is shorter than the mark, as the read then fails.
bool starts_as_extraction(const fs::path& control) {
    std::ifstream in(control, std::ios::binary);
    std::string first(extraction_mark.size(), '\0');
    return in.read(first.data(), static_cast<std::streamsize>(first.size())) &&
           first == extraction_mark;
}

// Why `folder` can't take the extraction, or empty when it can.
std::string refusal(const fs::path& folder, const std::string& control) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) return {};
    if (!fs::is_directory(folder, ec)) return "it is a file";
    bool has_control = false;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        std::string name = host::spelling_of(e.path().filename());
        // Subfolders pass under whatever name and unopened; the control file alone vouches for
        // them.
        if (e.is_directory(ec)) continue;
        // Names match without regard to case, as the host layer finds them.
        if (equal_ignoring_case(name, control) && starts_as_extraction(e.path())) {
            has_control = true;
            continue;
        }
        std::string why = "it holds " + name;
        why += ", which no extraction of ";
        why += control;
        why += " wrote";
        return why;
    }
    // An unreadable folder yields an end iterator, so the loop is skipped and the error is still
    // here.
    if (ec) return ec.message();
    bool empty = fs::is_empty(folder, ec);
    if (!empty && !has_control) return "it is not empty and holds no " + control;
    return {};
}

// Beside the target, so that a rename need not cross file systems: for out/doom a path such as
// out/.tav-new-4711.
fs::path sibling(const fs::path& target, const char* kind) {
    std::random_device seed;
    std::uniform_int_distribution<unsigned> digits(0, 999999999);
    std::string name = ".tav-" + std::string(kind) + "-" + std::to_string(digits(seed));
    fs::path parent = target.parent_path();
    return parent.empty() ? fs::path(name) : parent / name;
}

}  // namespace

extract_folder::~extract_folder() {
    if (staging_.empty()) return;
    std::error_code ignored;
    fs::remove_all(staging_, ignored);
}

bool extract_folder::prepare(const std::string& folder, const std::string& control) {
    name_ = folder;
    target_ = host::resolve(folder);
    std::string why = refusal(target_, control);
    if (!why.empty()) {
        print_message("Fatal: Cannot extract into %s: %s\n", folder.c_str(), why.c_str());
        return false;
    }
    fs::path staging = sibling(target_, "new");
    // Held off before the folder exists, so that no signal finds it unowned.
    stop_held_.emplace();
    std::error_code ec;
    // An existing folder gives false without an error; staging_ is still empty then, so the
    // destructor won't delete a folder that isn't ours.
    if (!fs::create_directory(staging, ec) || ec) {
        print_message("Fatal: Cannot create folder beside %s: %s\n", folder.c_str(),
                      ec ? ec.message().c_str() : "it exists");
        return false;
    }
    staging_ = staging;
    return true;
}

bool extract_folder::commit() {
    end_run_if_stopped();
    std::error_code ec;
    fs::path old;
    if (fs::exists(target_, ec)) {
        old = sibling(target_, "old");
        // Moved aside, not deleted, so that it can be put back if the second rename fails.
        fs::rename(target_, old, ec);
        if (ec) {
            print_message("Fatal: Cannot replace %s: %s\n", name_.c_str(), ec.message().c_str());
            return false;
        }
    }
    fs::rename(staging_, target_, ec);
    if (ec) {
        std::error_code ignored;
        if (!old.empty()) fs::rename(old, target_, ignored);
        print_message("Fatal: Cannot create %s: %s\n", name_.c_str(), ec.message().c_str());
        return false;
    }
    staging_.clear();
    // A failure here is not reported: the new extraction is already in place.
    if (!old.empty()) fs::remove_all(old, ec);
    stop_held_.reset();
    return true;
}

void end_run_if_stopped() {
    // The signal itself ends the program once the folder is removed: the
    // code is never seen.
    if (host::stop_requested()) end_run(exit_error);
}

}  // namespace tav
