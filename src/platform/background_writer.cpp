/*
 * Passes buffers round a loop between the caller and one worker: filling_ goes to full_, the
 * worker writes it, and it comes back through spare_. The mutex guards the two queues and the
 * flags, while filling_ belongs to the caller alone. One condition variable serves both sides, so
 * each wait tests its own condition.
 */
#include "platform/background_writer.h"

#include <algorithm>
#include <cerrno>

namespace tav::host {

background_writer::~background_writer() {
    stop();
}

void background_writer::start(std::FILE* f) {
    stop();
    file_ = f;
    error_ = 0;
    stopping_ = false;
    // With a count of 3, two buffers start as spares and filling_ is the third.
    spare_.assign(buffer_count - 1, buffer{});
    filling_.clear();
    filling_.reserve(buffer_size);
    worker_ = std::thread([this] { run(); });
}

int background_writer::write(const void* data, std::size_t size) {
    const auto* from = static_cast<const unsigned char*>(data);
    while (size > 0) {
        // filling_ is never full here, so the piece is at least one byte; with 10 bytes free, 25
        // bytes go in as 10 and then 15.
        std::size_t piece = std::min(size, buffer_size - filling_.size());
        filling_.insert(filling_.end(), from, from + piece);
        from += piece;
        size -= piece;
        if (filling_.size() == buffer_size) hand_over();
    }
    return error_;
}

// Queues the buffer being filled and takes a spare one, waiting for the
// worker to give one back when none is left.
void background_writer::hand_over() {
    std::unique_lock<std::mutex> lock(mutex_);
    full_.push_back(std::move(filling_));
    changed_.notify_all();
    changed_.wait(lock, [this] { return !spare_.empty(); });
    filling_ = std::move(spare_.back());
    spare_.pop_back();
    // A returned buffer still holds its old bytes; clear keeps its memory, so reserve allocates
    // only on first use.
    filling_.clear();
    filling_.reserve(buffer_size);
}

void background_writer::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !full_.empty(); });
        if (full_.empty()) return;
        buffer b = std::move(full_.front());
        full_.pop_front();
        writing_ = true;
        // After a failure, buffers are still taken and given back unwritten, or hand_over would
        // wait for ever.
        bool failed = error_ != 0;
        lock.unlock();
        int err = 0;
        if (!failed && !b.empty() && std::fwrite(b.data(), 1, b.size(), file_) != b.size())
            err = errno ? errno : EIO;
        lock.lock();
        writing_ = false;
        if (err && !error_) error_ = err;
        spare_.push_back(std::move(b));
        changed_.notify_all();
    }
}

int background_writer::finish() {
    if (!started()) return 0;
    if (!filling_.empty()) hand_over();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // An empty queue is not enough, as the last buffer may still be in fwrite.
        changed_.wait(lock, [this] { return full_.empty() && !writing_; });
    }
    // The worker is joined before the flush, so one thread at a time uses the stream.
    stop();
    if (!error_ && std::fflush(file_) != 0) error_ = errno ? errno : EIO;
    return error_;
}

int background_writer::write_at(int64_t offset, const void* data, std::size_t size) {
    if (started() || !file_) return EBADF;
    if (error_) return error_;
    errno = 0;
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 ||
        std::fwrite(data, 1, size, file_) != size || std::fflush(file_) != 0)
        error_ = errno ? errno : EIO;
    return error_;
}

void background_writer::stop() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        full_.clear();
    }
    changed_.notify_all();
    worker_.join();
}

}  // namespace tav::host
