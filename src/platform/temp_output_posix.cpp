#include <unistd.h>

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

int detail::rename_over(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec ? ec.value() : 0;
}

}  // namespace tav::host
