#include "picture/picture_queue.h"

#include <algorithm>

#include "common/progress.h"
#include "platform/host.h"

namespace tav {

picture_queue::picture_queue(std::vector<std::string> files) : files_(std::move(files)) {
    unsigned processors = std::thread::hardware_concurrency();
    if (processors < 2 || files_.size() < 2) return;
    unsigned threads = std::min(processors - 1, 8u);
    depth_ = 2 * static_cast<std::size_t>(threads);
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
    while (ahead_.size() < depth_ && next_ < files_.size()) launch_next();
}

picture_queue::~picture_queue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    changed_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void picture_queue::launch_next() {
    pending p;
    p.file = files_[next_++];
    std::optional<std::vector<unsigned char>> bytes = host::read_file(p.file);
    p.read = bytes.has_value();
    // Only compressed pictures are worth a worker; a BMP is mostly a copy.
    static constexpr unsigned char png_signature[4] = {0x89, 'P', 'N', 'G'};
    bool compressed = p.read && bytes->size() >= sizeof png_signature &&
                      std::equal(png_signature, png_signature + 4, bytes->begin());
    if (p.read && !compressed) p.bytes = std::move(*bytes);
    if (compressed) {
        std::packaged_task<decoded()> job([data = std::move(*bytes), file = p.file] {
            decoded d;
            message_capture capture;
            d.image = decode_image(data, file);
            d.messages = std::move(capture.text);
            return d;
        });
        p.result = job.get_future();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        changed_.notify_one();
    }
    ahead_.push_back(std::move(p));
}

void picture_queue::work() {
    for (;;) {
        std::packaged_task<decoded()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

image_file picture_queue::take(const std::string& file) {
    if (ahead_.empty() || ahead_.front().file != file) return read_image(file);
    pending p = std::move(ahead_.front());
    ahead_.pop_front();
    if (next_ < files_.size()) launch_next();
    if (!p.read) return read_image(file);  // prints why it can't be read
    if (!p.result.valid()) return decode_image(p.bytes, file);
    decoded d = p.result.get();            // an exception of the decoding comes out here
    if (!d.messages.empty()) print_message("%s", d.messages.c_str());
    return std::move(d.image);
}

}  // namespace tav
