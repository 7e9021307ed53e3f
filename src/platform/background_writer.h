// Writing a stream on a second thread: the caller's data is copied into one
// of a few large buffers, and a worker thread hands the full ones to the
// operating system, so the system's write of one buffer overlaps the filling
// of the next.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tav::host {

class background_writer {
  public:
    // A write costs one system call per buffer; the few buffers keep the
    // memory small.
    static constexpr std::size_t buffer_size = 1 << 20;
    static constexpr std::size_t buffer_count = 3;

    background_writer() = default;
    background_writer(const background_writer&) = delete;
    background_writer& operator=(const background_writer&) = delete;
    // Stops the worker; data not yet written is dropped.
    ~background_writer();

    // Starts writing to `f` at its position.  Until finish, only the worker
    // touches `f`.
    void start(std::FILE* f);
    bool started() const { return worker_.joinable(); }

    // Copies `size` bytes for writing.  Returns 0, or the errno of a write
    // that failed earlier (nothing is written after a failure).
    int write(const void* data, std::size_t size);

    // Writes everything given so far, flushes `f` and stops the worker.
    // Returns 0 or the errno of the first write that failed.
    int finish();

    // After finish: writes `size` bytes at `offset` of the file and flushes
    // it, for a header that is known only at the end.  Returns 0 or an errno.
    int write_at(int64_t offset, const void* data, std::size_t size);

  private:
    using buffer = std::vector<unsigned char>;

    void hand_over();
    void run();
    void stop();

    std::FILE* file_ = nullptr;
    buffer filling_;
    std::vector<buffer> spare_;
    std::deque<buffer> full_;
    bool writing_ = false;  // the worker holds a buffer
    bool stopping_ = false;
    std::atomic<int> error_ = 0;  // read by write() without the lock
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread worker_;
};

}  // namespace tav::host
