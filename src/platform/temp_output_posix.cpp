#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <system_error>

#include "platform/host_backend.h"
#include "platform/temp_output.h"

namespace tav::host {

namespace fs = std::filesystem;

namespace {

// A mapped input that another program cuts short while it is being copied
// faults on the pages past its new end: the run ends as a read error does.
extern "C" void input_cut_short(int) {
    static const char message[] = "Fatal: an input file was cut short while it was being read\n";
    ssize_t written = write(STDOUT_FILENO, message, sizeof message - 1);
    (void)written;
    detail::remove_live_temps();
    _exit(1);
}

}  // namespace

void install_signal_handlers() {
    static const bool installed = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        std::signal(SIGBUS, input_cut_short);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) detail::stop_removes_temps(sig);
        return true;
    }();
    (void)installed;
}

void detail::remove_now(const fs::path::value_type* path) {
    std::remove(path);
}

std::FILE* detail::create_new(const fs::path& path) {
    return std::fopen(path.c_str(), "wbx");
}

std::FILE* detail::create_unnamed(const fs::path& dir) {
#ifdef O_TMPFILE
    // Linux: a file in `dir` that no directory entry names until linkat.
    int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        int err = errno;
        close(fd);
        errno = err;
    }
    return f;
#else
    (void)dir;
    errno = EOPNOTSUPP;
    return nullptr;
#endif
}

int detail::link_unnamed(std::FILE* f, const fs::path& to) {
#ifdef O_TMPFILE
    // The descriptor's entry in /proc links like a name of the file; without
    // /proc, AT_EMPTY_PATH links the descriptor itself, which the system
    // allows only to privileged programs.
    char by_descriptor[32];
    std::snprintf(by_descriptor, sizeof by_descriptor, "/proc/self/fd/%d", fileno(f));
    if (linkat(AT_FDCWD, by_descriptor, AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    int err = errno;
    if (err != ENOENT || access("/proc/self/fd", F_OK) == 0) return err;
    return linkat(fileno(f), "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
#else
    (void)f;
    (void)to;
    return EOPNOTSUPP;
#endif
}

int detail::rename_over(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec ? ec.value() : 0;
}

}  // namespace tav::host
