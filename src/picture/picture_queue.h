// Pictures decoded ahead: while the build writes one picture, the next few
// are decoded on worker threads.  Files are read on the calling thread, in
// order, so every input is still read once and in sequence; only the
// decoding (inflate, colour matching) runs beside it.  Each picture's
// messages are printed when it is taken, where reading it in place would
// have printed them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "picture/image_file.h"

namespace tav {

class picture_queue {
  public:
    // `files` in the order they will be taken.  With fewer than two
    // processors nothing is decoded ahead.
    explicit picture_queue(std::vector<std::string> files);
    ~picture_queue();
    picture_queue(const picture_queue&) = delete;
    picture_queue& operator=(const picture_queue&) = delete;

    // The picture of `file`: decoded ahead when it is the next of the list,
    // else read now (as read_image does).
    image_file take(const std::string& file);

  private:
    struct decoded {
        image_file image;
        std::string messages;
    };
    struct pending {
        std::string file;
        bool read = false;                 // the file was read; else it is read again when taken
        std::vector<unsigned char> bytes;  // a picture cheap to decode, decoded when taken
        std::future<decoded> result;       // else its decoding on a worker
    };

    void launch_next();
    void work();

    std::vector<std::string> files_;
    std::size_t next_ = 0;  // the first file not yet launched
    std::size_t depth_ = 0;
    std::deque<pending> ahead_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::packaged_task<decoded()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace tav
