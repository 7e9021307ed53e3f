// Pictures made ahead: while the build writes one picture's lump, the next
// few are decoded and made into lumps on worker threads.  Files are read on
// the calling thread, in order, so every input is still read once and in
// sequence; only the decoding and encoding run beside it.  Each picture's
// messages are printed when it is taken, where making it in place would have
// printed them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "picture/image_file.h"

namespace tav {

// What is made of one picture: the lump to write, or nothing.  It may run on
// a worker thread, so it may touch only what it holds; its messages go
// through print_message.
using lump_maker = std::function<std::optional<std::vector<unsigned char>>(const image_file&)>;

struct picture_job {
    std::string file;
    lump_maker make;
};

// What came of a job: its lump, or nothing, and whether its file was there,
// so that a caller can tell a file missing from one that gave no picture.
struct picture_made {
    std::optional<std::vector<unsigned char>> lump;
    file_state file = file_state::read;
};

// The job done in place: the file read (read_image), then made.
picture_made run_picture_job(const picture_job& job);

class picture_queue {
  public:
    // `jobs` in the order they will be taken.  With fewer than two
    // processors nothing is made ahead.
    explicit picture_queue(std::vector<picture_job> jobs);
    ~picture_queue();
    picture_queue(const picture_queue&) = delete;
    picture_queue& operator=(const picture_queue&) = delete;

    // What comes of `job`: made ahead when it is the next of the list (by its
    // file), else made now.
    picture_made take(const picture_job& job);

  private:
    struct made {
        std::optional<std::vector<unsigned char>> lump;
        std::string messages;
    };
    struct pending {
        std::string file;
        std::future<made> result;  // none when the file could not be read
    };

    void launch_next();
    void work();

    std::vector<picture_job> jobs_list_;
    std::size_t next_ = 0;  // the first job not yet launched
    std::size_t depth_ = 0;
    std::size_t wake_batch_ = 1;  // tasks queued before a worker is woken
    std::deque<pending> ahead_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::packaged_task<made()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace tav
