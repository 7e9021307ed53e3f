#include "platform/host.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <system_error>
#include <unordered_map>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX  // min and max macros would break std::numeric_limits<>::max()
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/text.h"

namespace tav::host {

namespace fs = std::filesystem;

std::size_t file_name_start(std::string_view name) {
    for (std::size_t i = name.size(); i > 0; --i)
        if (is_separator(name[i - 1])) return i;
    return 0;
}

std::size_t extension_dot(std::string_view name) {
    std::size_t dot = name.rfind('.');
    // A leading dot starts a hidden file's name, not an extension.
    if (dot == std::string_view::npos || dot <= file_name_start(name))
        return std::string_view::npos;
    return dot;
}

namespace {

bool exists_here(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

#ifdef _WIN32
// Windows matches names without regard to case itself: nothing is listed.
void forget_listing(const fs::path&) {}
#else
// The listing of a directory by upper-cased name: the entry's real name and
// how many entries fold to it.
struct listing {
    fs::file_time_type modified;
    std::unordered_map<std::string, std::pair<std::string, int>> by_upper;
};

// Directories searched for a name in another case are listed once and kept
// while their modification time stays, so a tree of thousands of files costs
// one listing per directory, not one per lookup.  The program's own new files
// drop their directory's listing, since the time may not move within a tick.
std::unordered_map<std::string, listing>& listings() {
    static std::unordered_map<std::string, listing> cache;
    return cache;
}

void forget_listing(const fs::path& dir) {
    listings().erase((dir.empty() ? fs::path(".") : dir).string());
}

// The one entry of `dir` whose name equals `component` ignoring case, or an
// empty name when there is none or more than one.
std::string unique_case_match(const fs::path& dir, const std::string& component) {
    fs::path where = dir.empty() ? fs::path(".") : dir;
    std::error_code ec;
    fs::file_time_type modified = fs::last_write_time(where, ec);
    if (ec) return {};
    auto [it, made] = listings().try_emplace(where.string());
    listing& l = it->second;
    if (made || l.modified != modified) {
        l.modified = modified;
        l.by_upper.clear();
        for (fs::directory_iterator d(where, ec), end; !ec && d != end; d.increment(ec)) {
            std::string entry = d->path().filename().string();
            auto& slot = l.by_upper[upper_case(entry)];
            slot.first = entry;
            ++slot.second;
        }
    }
    auto found = l.by_upper.find(upper_case(component));
    return found != l.by_upper.end() && found->second.second == 1 ? found->second.first
                                                                  : std::string();
}
#endif

#ifndef _WIN32
// The name with '\\' as '/': what POSIX calls see when the name is spelled
// as it stands on disk, the common case that needs no search.
std::string posix_spelling(std::string_view name) {
    std::string spelled(name);
    for (char& c : spelled)
        if (c == '\\') c = '/';
    return spelled;
}
#endif

#ifdef _WIN32
// A name as the program holds it, UTF-8, as Windows' wide calls take it.  A
// name that is no UTF-8 is read in the system's code page, in which Windows
// before 10 1903 passes the arguments.
std::wstring widen(std::string_view name) {
    const int size = static_cast<int>(name.size());
    UINT page = CP_UTF8;
    DWORD flags = MB_ERR_INVALID_CHARS;
    int length = size ? MultiByteToWideChar(page, flags, name.data(), size, nullptr, 0) : 0;
    if (size && length == 0) {
        page = CP_ACP;
        flags = 0;
        length = MultiByteToWideChar(page, flags, name.data(), size, nullptr, 0);
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (length) MultiByteToWideChar(page, flags, name.data(), size, wide.data(), length);
    return wide;
}

// The errno of a Windows error, for callers that report errno values.
int errno_from(DWORD error) {
    switch (error) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}
#endif

}  // namespace

fs::path resolve(std::string_view name) {
#ifdef _WIN32
    // Windows takes either separator and matches names without regard to case.
    return fs::path(widen(name));
#else
    std::string spelled(name);
    for (char& c : spelled)
        if (c == '\\') c = '/';
    fs::path as_spelled(spelled);
    if (spelled.empty() || exists_here(as_spelled)) return as_spelled;
    fs::path resolved = as_spelled.root_path();
    bool lost = false;  // a component was not found: keep the rest as spelled
    for (const fs::path& part : as_spelled.relative_path()) {
        std::string component = part.string();
        if (lost || component.empty() || component == "." || component == ".." ||
            exists_here(resolved / part)) {
            resolved /= part;
            continue;
        }
        std::string match = unique_case_match(resolved, component);
        if (match.empty()) {
            lost = true;
            resolved /= part;
        } else {
            resolved /= match;
        }
    }
    return resolved;
#endif
}

file_ptr open_read(std::string_view name, mode m) {
#ifdef _WIN32
    // Binary in both modes, so that Windows reads the bytes POSIX reads (its
    // text mode ends a file at ^Z); the readers take CR LF themselves.
    (void)m;
    return file_ptr(_wfopen(resolve(name).c_str(), L"rb"));
#else
    const char* how = m == mode::binary ? "rb" : "r";
    // Most names are spelled as they stand on disk: only a failed open looks further.
    if (std::FILE* f = std::fopen(posix_spelling(name).c_str(), how)) return file_ptr(f);
    return file_ptr(std::fopen(resolve(name).string().c_str(), how));
#endif
}

bool is_directory(std::string_view name) {
    if (name.empty()) return false;
#ifndef _WIN32
    struct stat st;
    if (stat(posix_spelling(name).c_str(), &st) == 0) return S_ISDIR(st.st_mode);
#endif
    std::error_code ec;
    return fs::is_directory(resolve(name), ec);
}

bool make_directory(std::string_view name) {
    std::error_code ec;
    fs::path dir = resolve(name);
    bool made = fs::create_directory(dir, ec);
    if (made) forget_listing(dir.parent_path());
    return made || is_directory(name);
}

bool same_file(std::string_view a, std::string_view b) {
    std::error_code ec;
    bool same = fs::equivalent(resolve(a), resolve(b), ec);
    return !ec && same;
}

bool file_exists(std::string_view name) {
    if (name.empty()) return false;
#ifndef _WIN32
    struct stat st;
    if (lstat(posix_spelling(name).c_str(), &st) == 0) return true;
#endif
    return exists_here(resolve(name));
}

bool is_absolute_path_argument(std::string_view arg) {
#ifdef _WIN32
    (void)arg;
    return false;
#else
    if (arg.size() < 2 || arg[0] != '/') return false;
    std::size_t last = arg.rfind('/');
    if (file_exists(arg) || (last > 0 && is_directory(arg.substr(0, last)))) return true;
    // A path into a directory of the root (/tmp/..., /home/...) is a file
    // name even when the rest is mistyped, so that it draws "won't open".
    std::size_t second = arg.find('/', 1);
    return second != std::string_view::npos && is_directory(arg.substr(0, second));
#endif
}

#ifndef _WIN32
namespace {

// A descriptor closed when it goes out of scope.
struct descriptor {
    int fd = -1;
    ~descriptor() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace
#endif

std::optional<std::vector<unsigned char>> read_file(std::string_view name) {
#ifdef _WIN32
    file_ptr f = open_read(name);
    if (!f) return std::nullopt;
    int64_t size = stream_size(f.get());
    if (size < 0) return std::nullopt;
#else
    // A compile reads thousands of small files: one open, one fstat and one
    // read straight into the buffer each, without a stream's own buffer.
    // O_NONBLOCK keeps a FIFO from holding the open until a writer comes; it
    // does not change how a regular file reads.
    constexpr int how = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    descriptor d{open(posix_spelling(name).c_str(), how)};
    if (d.fd < 0) d.fd = open(resolve(name).string().c_str(), how);
    struct stat st;
    if (d.fd < 0 || fstat(d.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    int64_t size = st.st_size;
#endif
    std::vector<unsigned char> data;
    try {
        data.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
#ifdef _WIN32
    if (std::fread(data.data(), 1, data.size(), f.get()) != data.size()) return std::nullopt;
#else
    for (std::size_t done = 0; done < data.size();) {
        ssize_t got = read(d.fd, data.data() + done, data.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;  // an error, or the file cut short meanwhile
        done += static_cast<std::size_t>(got);
    }
#endif
    return data;
}

int64_t stream_size(std::FILE* f) {
#ifdef _WIN32
    struct _stat64 st;
    if (_fstat64(_fileno(f), &st) == 0) {
        if ((st.st_mode & _S_IFMT) == _S_IFREG) return st.st_size;
        if ((st.st_mode & _S_IFMT) == _S_IFDIR) return -1;
    }
#else
    struct stat st;
    if (fstat(fileno(f), &st) == 0) {
        if (S_ISREG(st.st_mode)) return st.st_size;
        if (S_ISDIR(st.st_mode)) return -1;
    }
#endif
    long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0) return -1;
    return size;
}

mapped_file::~mapped_file() {
    unmap();
}

bool mapped_file::map(std::FILE* f, int64_t size) {
    unmap();
    if (!f || size <= 0 || static_cast<uint64_t>(size) > std::numeric_limits<std::size_t>::max())
        return false;
#ifdef _WIN32
    HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    mapping_ = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping_) return false;
    void* view = MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
    if (!view) {
        CloseHandle(mapping_);
        mapping_ = nullptr;
        return false;
    }
#else
    void* view = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fileno(f), 0);
    if (view == MAP_FAILED) return false;
#endif
    data_ = static_cast<const unsigned char*>(view);
    size_ = size;
    return true;
}

void mapped_file::drop_resident() const {
#ifdef _WIN32
    // Unlocking pages that were never locked takes them out of the working
    // set; they stay in the system's cache.
    if (data_) VirtualUnlock(const_cast<unsigned char*>(data_), static_cast<SIZE_T>(size_));
#else
    // The pages stay in the system's cache; the next read of them faults
    // them back in cheaply.
    if (data_)
        madvise(const_cast<unsigned char*>(data_), static_cast<std::size_t>(size_), MADV_DONTNEED);
#endif
}

void mapped_file::unmap() {
    if (!data_) return;
#ifdef _WIN32
    UnmapViewOfFile(data_);
    CloseHandle(mapping_);
    mapping_ = nullptr;
#else
    munmap(const_cast<unsigned char*>(data_), static_cast<std::size_t>(size_));
#endif
    data_ = nullptr;
    size_ = 0;
}

namespace {

// The temporary outputs alive now, for the handler of a signal that stops the
// program: a signal handler can only reach static data.  A slot is claimed,
// given its path and only then armed, so the handler, which removes the armed
// ones, never reads a path being written.
enum : int { slot_free, slot_claimed, slot_armed };

struct temp_slot {
    std::atomic<int> state{slot_free};
    fs::path::value_type path[4096];  // wide on Windows
};
// Lock-free, so the handler may read it.
static_assert(std::atomic<int>::is_always_lock_free);

temp_slot live_temps[max_live_temp_outputs];

void remove_live_temps() {
    for (temp_slot& slot : live_temps)
        if (slot.state.load() == slot_armed) {
#ifdef _WIN32
            _wremove(slot.path);
#else
            std::remove(slot.path);
#endif
        }
}

extern "C" void remove_temps_and_stop(int sig) {
    remove_live_temps();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

#ifndef _WIN32
// A mapped input that another program cuts short while it is being copied
// faults on the pages past its new end: the run ends as a read error does.
extern "C" void input_cut_short(int) {
    static const char message[] = "Fatal: an input file was cut short while it was being read\n";
    ssize_t written = write(STDOUT_FILENO, message, sizeof message - 1);
    (void)written;
    remove_live_temps();
    _exit(1);
}
#endif

// A free slot, now claimed, or -1 when every slot is in use.
int claim_slot() {
    for (int i = 0; i < max_live_temp_outputs; ++i) {
        int expected = slot_free;
        if (live_temps[i].state.compare_exchange_strong(expected, slot_claimed)) return i;
    }
    return -1;
}

// Arms a claimed slot with `path`; false when the path doesn't fit.
bool arm_slot(int slot, const fs::path::string_type& path) {
    temp_slot& s = live_temps[slot];
    s.state.store(slot_claimed);
    if (path.size() >= std::size(s.path)) return false;
    std::memcpy(s.path, path.c_str(), (path.size() + 1) * sizeof s.path[0]);
    s.state.store(slot_armed);
    return true;
}

// Creates `path` and opens it for writing; fails with EEXIST when it
// exists, so that a file that is not ours is never taken over.
std::FILE* create_new(const fs::path& path) {
#ifdef _WIN32
    // msvcrt's fopen knows no "x".  Shared for deletion, so that the signal
    // handler can remove the file while it is still open.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = errno_from(GetLastError());
        return nullptr;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        DeleteFileW(path.c_str());
        errno = EMFILE;
        return nullptr;
    }
    std::FILE* f = _fdopen(fd, "wb");
    if (!f) {
        int err = errno;
        _close(fd);
        DeleteFileW(path.c_str());
        errno = err;
    }
    return f;
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

void release_slot(int& slot) {
    if (slot < 0) return;
    live_temps[slot].state.store(slot_free);
    slot = -1;
}

}  // namespace

void install_signal_handlers() {
    static const bool installed = [] {
#ifdef _WIN32
        const int stops[] = {SIGINT, SIGTERM};
#else
        std::signal(SIGXFSZ, SIG_IGN);
        std::signal(SIGBUS, input_cut_short);
        const int stops[] = {SIGINT, SIGTERM, SIGHUP};
#endif
        for (int sig : stops)
            if (std::signal(sig, SIG_IGN) != SIG_IGN) std::signal(sig, remove_temps_and_stop);
        return true;
    }();
    (void)installed;
}

temp_output::~temp_output() {
    discard();
}

bool temp_output::create(std::string_view final_name) {
    discard();
    final_path_ = resolve(final_name);
    slot_ = claim_slot();
    if (slot_ < 0) {
        errno = EMFILE;
        return false;
    }
    const fs::path dir = final_path_.parent_path();
    std::random_device seed;
    std::mt19937 random(seed());
    int err = EEXIST;
    for (int attempt = 0; attempt < 16 && err == EEXIST; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".tav-%09u.tmp",
                      static_cast<unsigned>(random() % 1000000000u));
        fs::path candidate = dir / name;
        // Recorded before the file exists, so that a signal at any moment
        // after the open finds it.
        if (!arm_slot(slot_, candidate.native())) {
            err = ENAMETOOLONG;
            break;
        }
        file_.reset(create_new(candidate));
        if (file_) {
            temp_path_ = candidate;
            buffer_.resize(1 << 16);
            std::setvbuf(file_.get(), buffer_.data(), _IOFBF, buffer_.size());
            return true;
        }
        err = errno;
        // The open failed: a file of that name is not ours to remove.
        live_temps[slot_].state.store(slot_claimed);
    }
    release_slot(slot_);
    errno = err;
    return false;
}

int temp_output::commit() {
    if (!file_) return EBADF;
    int err = 0;
    if (std::fflush(file_.get()) != 0 || std::ferror(file_.get())) err = errno ? errno : EIO;
    if (std::fclose(file_.release()) != 0 && !err) err = errno ? errno : EIO;
    if (!err) {
#ifdef _WIN32
        // Windows' rename fails over an existing file; this replaces it.
        if (!MoveFileExW(temp_path_.c_str(), final_path_.c_str(), MOVEFILE_REPLACE_EXISTING))
            err = errno_from(GetLastError());
#else
        std::error_code ec;
        fs::rename(temp_path_, final_path_, ec);
        if (ec) err = ec.value();
#endif
        forget_listing(final_path_.parent_path());
    }
    if (err) {
        std::error_code ec;
        fs::remove(temp_path_, ec);
    }
    // Released only after the rename: until then a signal still removes the file.
    release_slot(slot_);
    temp_path_.clear();
    return err;
}

void temp_output::discard() {
    file_.reset();
    if (!temp_path_.empty()) {
        std::error_code ec;
        fs::remove(temp_path_, ec);
        temp_path_.clear();
    }
    release_slot(slot_);
}

}  // namespace tav::host
