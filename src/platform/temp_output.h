// Output files that appear whole or not at all, also when a signal stops the
// program; and the stop held off while a tree of files is made.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/file_queries.h"

namespace tav::host {

// Sets up the removal of every live temporary output when an interrupt
// (Ctrl-C), a termination request or, on POSIX hosts, a hang-up stops the
// program.  A signal that was ignored at start-up (nohup, a background job)
// stays ignored.  POSIX hosts also ignore SIGXFSZ, so that a write beyond a
// file-size limit fails with EFBIG, as any write error does, instead of
// killing the run.  Call it first thing in main, before any temporary output
// exists; calling it again does nothing.
void install_signal_handlers();

// The most temporary outputs that can be alive at once: the signal handler
// can only reach a fixed table.  One more is refused by create().
constexpr int max_live_temp_outputs = 32;

// How a temporary output is made.
enum class temp_naming {
    // On Linux a file with no name at all in the output's directory
    // (O_TMPFILE), so that not even a kill that no handler sees (SIGKILL, a
    // crash, a power cut) leaves anything; where the host or the file system
    // has no such files, `named`.
    unnamed_where_possible,
    // A hidden temporary name, which the destructor and the signal handler
    // remove; a SIGKILL leaves it behind.
    named,
};

// An output file that is written without its real name and takes that name
// only when the run commits it.  Destroyed uncommitted (a run that ended
// early), it removes itself: no partial file is left, and a file that already
// had the output's name stays as it was.  Once install_signal_handlers() has
// run, a signal that stops the program removes it too.
//
// A named temporary file is ".tav-NNNNNNNNN.tmp" (nine random digits) in the
// output's directory, whatever the output's name: an output name as long as
// the system allows still has room, and the rename stays on one file system.
// An unnamed file takes its real name in one step when no file has it; one
// that replaces a file is given such a temporary name for the moment of a
// rename over the old one, so that the replacement stays atomic.
class temp_output {
  public:
    temp_output() = default;
    temp_output(const temp_output&) = delete;
    temp_output& operator=(const temp_output&) = delete;
    ~temp_output();

    // Creates the temporary file beside `final_name`; false when it can't
    // (errno says why), also when max_live_temp_outputs are alive already
    // (EMFILE).
    bool create(std::string_view final_name,
                temp_naming naming = temp_naming::unnamed_where_possible);
    // The same for `final_path`, a path for the system as it stands: a file
    // the program names itself in a folder it made.
    bool create_at(const std::filesystem::path& final_path,
                   temp_naming naming = temp_naming::unnamed_where_possible);
    std::FILE* file() const { return file_.get(); }
    bool is_open() const { return file_ != nullptr; }
    // Flushes, closes and renames the file to its final name.  Returns 0, or
    // the errno of the step that failed (the temporary file is then removed).
    int commit();
    // Closes and removes the temporary file now.
    void discard();

  private:
    // Gives the unnamed file its final name, or a hidden one in temp_path_ to
    // rename over a file that has it; 0 or the errno.
    int name_unnamed();

    std::vector<char> buffer_;  // the stream's buffer; outlives the stream
    file_ptr file_;
    bool unnamed_ = false;
    std::filesystem::path temp_path_;  // the file's temporary name, while it has one
    std::filesystem::path final_path_;
    int slot_ = -1;  // its entry in the signal handler's table
};

// Holds off the stop by a signal while the program makes a tree of files,
// which no signal handler can remove (removing a tree is no work for a
// handler).  While one is alive, a signal that would stop the program only
// marks the stop; the work asks stop_requested() between files and ends the
// run, whose unwinding removes the tree.  When the last one goes, a marked
// stop is carried out as the signal would have done it: the live temporary
// outputs are removed and the signal ends the program.  A second signal
// changes nothing; SIGKILL, which no handler sees, stops the program where
// it is.
class stop_deferral {
  public:
    stop_deferral();
    stop_deferral(const stop_deferral&) = delete;
    stop_deferral& operator=(const stop_deferral&) = delete;
    ~stop_deferral();
};

// True when a signal asked the program to stop while a stop_deferral held
// the stop off.
bool stop_requested();

}  // namespace tav::host
