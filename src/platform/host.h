// The host layer: every open, create, stat and mkdir of the program goes
// through here.
//
// The program spells paths the DOS way: '\' or '/' between directories, and
// names that match without regard to case.  On POSIX hosts this layer turns
// '\' into '/' when it calls the operating system, and resolves a path that
// does not exist as spelled component by component against the directory's
// entries, ignoring case.  Messages keep showing names as the program spells
// them; only the operating system sees the resolved path.  Windows takes
// either separator and ignores case itself; there names are UTF-8 and go to
// the system's wide calls.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav::host {

struct file_closer {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

inline bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// Index of the first character of the file-name part (behind the last
// separator), 0 when the name has no separator.
std::size_t file_name_start(std::string_view name);

// Index of the last '.' in the file-name part, or npos when that part has
// none; a dot that begins the file-name part starts no extension.
std::size_t extension_dot(std::string_view name);

// The path to hand to the operating system for a name as the program spells it.
// An existing file is found ignoring case (an exact match first; several
// matches that differ only in case and no exact one count as not found).
// Components that don't exist are kept as spelled, so a file to be created
// takes the spelling the program gives it.
std::filesystem::path resolve(std::string_view name);

enum class mode { binary, text };

// Both modes read the bytes as they are, on Windows too: the readers take
// CR LF themselves.
file_ptr open_read(std::string_view name, mode m = mode::binary);

bool is_directory(std::string_view name);
// Creates a directory; true when it exists afterwards (in any case of its name).
bool make_directory(std::string_view name);
// True when both names exist and are the same file, by any spelling or link.
bool same_file(std::string_view a, std::string_view b);
bool file_exists(std::string_view name);

// True on POSIX hosts for an argument that begins with '/' and names an
// existing file, a file in an existing directory, or anything below an
// existing directory of the root: an absolute path, not an option.  Always false on DOS and
// Windows, where '/' only starts options.
bool is_absolute_path_argument(std::string_view arg);

// The whole content of a file, read with one open and one read; nothing when
// it won't open, is a directory (on POSIX hosts any file that is not a
// regular file), or can't be read.
std::optional<std::vector<unsigned char>> read_file(std::string_view name);

// The size of an open stream's file, or -1 when it can't be told.  The stream's
// position is kept.
int64_t stream_size(std::FILE* f);

// A read-only view of a whole open file, mapped into memory where the host
// allows it, so that its lumps are copied without a system call each.  Empty
// when the file can't be mapped; callers then read through the stream.
class mapped_file {
  public:
    mapped_file() = default;
    mapped_file(const mapped_file&) = delete;
    mapped_file& operator=(const mapped_file&) = delete;
    ~mapped_file();

    // Maps the first `size` bytes of `f`; false (and empty) when it can't.
    bool map(std::FILE* f, int64_t size);
    const unsigned char* data() const { return data_; }
    // Lets the system take back the pages read so far, so that copying a
    // large file does not grow the program's resident memory with it.
    void drop_resident() const;
    int64_t size() const { return size_; }

  private:
    void unmap();
    const unsigned char* data_ = nullptr;
    int64_t size_ = 0;
#ifdef _WIN32
    void* mapping_ = nullptr;
#endif
};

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

// An output file that is written under a temporary name in its directory and
// takes its real name only when the run commits it.  Destroyed uncommitted
// (a run that ended early), it removes itself: no partial file is left, and a
// file that already had the output's name stays as it was.  Once
// install_signal_handlers() has run, a signal that stops the program removes
// it too.
//
// The temporary name is ".tav-NNNNNNNNN.tmp" (nine random digits) in the
// output's directory, whatever the output's name: an output name as long as
// the system allows still has room, and the rename stays on one file system.
class temp_output {
  public:
    temp_output() = default;
    temp_output(const temp_output&) = delete;
    temp_output& operator=(const temp_output&) = delete;
    ~temp_output();

    // Creates the temporary file beside `final_name`; false when it can't,
    // also when max_live_temp_outputs are alive already (errno EMFILE).
    bool create(std::string_view final_name);
    std::FILE* file() const { return file_.get(); }
    bool is_open() const { return file_ != nullptr; }
    // Flushes, closes and renames the file to its final name.  Returns 0, or
    // the errno of the step that failed (the temporary file is then removed).
    int commit();
    // Closes and removes the temporary file now.
    void discard();

  private:
    std::vector<char> buffer_;  // the stream's buffer; outlives the stream
    file_ptr file_;
    std::filesystem::path temp_path_;
    std::filesystem::path final_path_;
    int slot_ = -1;  // its entry in the signal handler's table
};

}  // namespace tav::host
