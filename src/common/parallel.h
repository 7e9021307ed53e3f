// Work spread over the processors: each index of a range handed to one call
// of a function, on as many threads as the host has processors.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tav {

// Calls work(i) once for each i in [0, count), on the calling thread and up
// to hardware_concurrency - 1 others, and returns when all calls have.
// `work` must touch only what its index owns.  The first exception thrown
// by a call (a run that ends, out of memory) is thrown again here, after the
// other threads have stopped taking indices.
template <class Work>
void parallel_for(std::size_t count, Work&& work) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr first_failure;
    std::mutex failure_lock;
    auto run = [&] {
        for (std::size_t i; !failed && (i = next++) < count;) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard<std::mutex> hold(failure_lock);
                if (!first_failure) first_failure = std::current_exception();
                failed = true;
            }
        }
    };
    std::size_t helpers = std::min<std::size_t>(
        count > 0 ? count - 1 : 0, std::max(1u, std::thread::hardware_concurrency()) - 1);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t k = 0; k < helpers; ++k) threads.emplace_back(run);
    run();
    for (std::thread& t : threads) t.join();
    if (first_failure) std::rethrow_exception(first_failure);
}

}  // namespace tav
