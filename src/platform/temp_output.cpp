#include "platform/temp_output.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <system_error>

#include "platform/host_backend.h"
#include "platform/host_names.h"

namespace tav::host {

namespace fs = std::filesystem;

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

extern "C" void remove_temps_and_stop(int sig) {
    detail::remove_live_temps();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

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

void release_slot(int& slot) {
    if (slot < 0) return;
    live_temps[slot].state.store(slot_free);
    slot = -1;
}

}  // namespace

void detail::remove_live_temps() {
    for (temp_slot& slot : live_temps)
        if (slot.state.load() == slot_armed) remove_now(slot.path);
}

void detail::stop_removes_temps(int sig) {
    if (std::signal(sig, SIG_IGN) != SIG_IGN) std::signal(sig, remove_temps_and_stop);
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
        file_.reset(detail::create_new(candidate));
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
        err = detail::rename_over(temp_path_, final_path_);
        detail::forget_listing(final_path_.parent_path());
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
