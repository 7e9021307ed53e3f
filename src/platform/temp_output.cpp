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

// The stop_deferral objects alive, and the first signal that came while one was.
std::atomic<int> deferrals{0};
std::atomic<int> deferred_signal{0};

void stop_by(int sig) {
    detail::remove_live_temps();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

extern "C" void remove_temps_and_stop(int sig) {
    if (deferrals.load() == 0) {
        stop_by(sig);
        return;
    }
    int none = 0;
    deferred_signal.compare_exchange_strong(none, sig);
    // Windows resets a signal's handler each time it calls it.
    std::signal(sig, remove_temps_and_stop);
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

namespace {

// Makes a file under a free hidden name ".tav-NNNNNNNNN.tmp" in `dir` with
// `make` (0 or the errno; EEXIST when the name is taken), the slot armed with
// the name first, so that a signal at any moment after finds it.  0 with the
// name in `made`, or the errno; the slot is left claimed on failure.
template <class Make>
int make_hidden(const fs::path& dir, int slot, Make make, fs::path& made) {
    std::random_device seed;
    std::mt19937 random(seed());
    int err = EEXIST;
    for (int attempt = 0; attempt < 16 && err == EEXIST; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".tav-%09u.tmp",
                      static_cast<unsigned>(random() % 1000000000u));
        fs::path candidate = dir / name;
        if (!arm_slot(slot, candidate.native())) return ENAMETOOLONG;
        err = make(candidate);
        if (err == 0) {
            made = candidate;
            return 0;
        }
        // A file of that name is not ours to remove.
        live_temps[slot].state.store(slot_claimed);
    }
    return err;
}

}  // namespace

bool temp_output::create(std::string_view final_name, temp_naming naming) {
    return create_at(resolve(final_name), naming);
}

bool temp_output::create_at(const fs::path& final_path, temp_naming naming) {
    discard();
    final_path_ = final_path;
    slot_ = claim_slot();
    if (slot_ < 0) {
        errno = EMFILE;
        return false;
    }
    const fs::path dir = final_path_.parent_path();
    if (naming == temp_naming::unnamed_where_possible)
        file_.reset(detail::create_unnamed(dir.empty() ? fs::path(".") : dir));
    unnamed_ = file_ != nullptr;
    // Where there is no unnamed file, the named one says why a create fails.
    int err = unnamed_ ? 0
                       : make_hidden(
                             dir, slot_,
                             [this](const fs::path& candidate) {
                                 file_.reset(detail::create_new(candidate));
                                 return file_ ? 0 : errno;
                             },
                             temp_path_);
    if (err) {
        release_slot(slot_);
        errno = err;
        return false;
    }
    buffer_.resize(1 << 16);
    std::setvbuf(file_.get(), buffer_.data(), _IOFBF, buffer_.size());
    return true;
}

int temp_output::name_unnamed() {
    // One step when no file has the name: nothing is left over at any moment.
    int err = detail::link_unnamed(file_.get(), final_path_);
    if (err != EEXIST) return err;
    return make_hidden(
        final_path_.parent_path(), slot_,
        [this](const fs::path& candidate) { return detail::link_unnamed(file_.get(), candidate); },
        temp_path_);
}

int temp_output::commit() {
    if (!file_) return EBADF;
    int err = 0;
    if (std::fflush(file_.get()) != 0 || std::ferror(file_.get())) err = errno ? errno : EIO;
    // An unnamed file is named while it is open: its name lives in the open descriptor.
    bool linked_final = false;
    if (!err && unnamed_) {
        err = name_unnamed();
        linked_final = !err && temp_path_.empty();
    }
    if (std::fclose(file_.release()) != 0 && !err) err = errno ? errno : EIO;
    if (!err && !temp_path_.empty()) err = detail::rename_over(temp_path_, final_path_);
    std::error_code ec;
    if (err && !temp_path_.empty()) fs::remove(temp_path_, ec);
    // The file was named in one step and no file had that name before.
    if (err && linked_final) fs::remove(final_path_, ec);
    detail::forget_listing(final_path_.parent_path());
    // Released only after the rename: until then a signal still removes the file.
    release_slot(slot_);
    temp_path_.clear();
    unnamed_ = false;
    return err;
}

void temp_output::discard() {
    file_.reset();  // an unnamed file goes with it
    unnamed_ = false;
    if (!temp_path_.empty()) {
        std::error_code ec;
        fs::remove(temp_path_, ec);
        temp_path_.clear();
    }
    release_slot(slot_);
}

stop_deferral::stop_deferral() {
    deferrals.fetch_add(1);
}

stop_deferral::~stop_deferral() {
    // A signal from here on stops the program at once.
    if (deferrals.fetch_sub(1) != 1) return;
    if (int sig = deferred_signal.exchange(0)) stop_by(sig);
}

bool stop_requested() {
    return deferred_signal.load() != 0;
}

}  // namespace tav::host
