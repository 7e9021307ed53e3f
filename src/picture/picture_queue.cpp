/*
 * Runs picture jobs through two queues that advance together. launch_next() reads a file on the
 * calling thread, puts a packaged task in tasks_ for the workers and the matching future in
 * ahead_; take() consumes ahead_ from the front and launches one more job while the list lasts.
 * mutex_ guards tasks_ and stopping_ but not next_ or ahead_, so take() must not run on two
 * threads at once.
 */
#include "picture/picture_queue.h"

#include <algorithm>

#include "common/progress.h"
#include "platform/host.h"

namespace tav {

picture_made run_picture_job(const picture_job& job) {
    image_file image = read_image(job.file);
    return {job.make(image), image.file};
}

picture_queue::picture_queue(std::vector<picture_job> jobs) : jobs_list_(std::move(jobs)) {
    unsigned processors = std::thread::hardware_concurrency();
    // Without workers ahead_ stays empty, so take() makes each job in place.
    if (processors < 2 || jobs_list_.size() < 2) return;
    // One processor is left for the reading thread: 8 processors give 7 workers, a depth_ of 28
    // and a wake_batch_ of 14.
    unsigned threads = std::min(processors - 1, 8u);
    depth_ = 4 * static_cast<std::size_t>(threads);
    wake_batch_ = std::max<std::size_t>(1, depth_ / 2);
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
    while (ahead_.size() < depth_ && next_ < jobs_list_.size()) launch_next();
}

picture_queue::~picture_queue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    changed_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void picture_queue::launch_next() {
    const picture_job& job = jobs_list_[next_++];
    pending p;
    p.file = job.file;
    std::optional<std::vector<unsigned char>> bytes = host::read_file(job.file);
    if (bytes) {
        // The task refers to the job inside jobs_list_, which doesn't change after construction
        // and outlives the joined workers.
        std::packaged_task<made()> task([data = std::move(*bytes), &job] {
            made m;
            message_capture capture;
            m.lump = job.make(decode_image(data, job.file));
            m.messages = std::move(capture.text);
            return m;
        });
        p.result = task.get_future();
        bool wake;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back(std::move(task));
            wake = tasks_.size() >= wake_batch_;
        }
        // Waking a sleeping worker costs the reading thread a system call, so
        // workers are woken for a few tasks at a time, and by take() when the
        // lump it needs is not yet made.
        if (wake) changed_.notify_one();
    }
    // An unreadable file gets an entry too, without a future, which keeps ahead_ in step with the
    // list.
    ahead_.push_back(std::move(p));
}

void picture_queue::work() {
    for (;;) {
        std::packaged_task<made()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;
            job = std::move(tasks_.front());
            tasks_.pop_front();
        }
        job();
    }
}

picture_made picture_queue::take(const picture_job& job) {
    if (ahead_.empty() || ahead_.front().file != job.file) return run_picture_job(job);
    pending p = std::move(ahead_.front());
    ahead_.pop_front();
    if (next_ < jobs_list_.size()) launch_next();
    if (!p.result.valid()) return run_picture_job(job);  // prints why it can't be read
    // Fewer than wake_batch_ tasks may be queued while the workers sleep; without this, get()
    // could wait forever.
    if (p.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        changed_.notify_all();
    made m = p.result.get();  // an exception of the making comes out here
    if (!m.messages.empty()) print_message("%s", m.messages.c_str());
    return {std::move(m.lump), file_state::read};
}

}  // namespace tav
