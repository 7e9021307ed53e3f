#include "picture/picture_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/progress.h"
#include "support/png_files.h"
#include "support/resource_files.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

// A run of pictures, some BMP, some PNG, one missing and one damaged: each
// taken from the queue comes out as read_image gives it, with its messages
// printed at the moment it is taken, in order.
TEST(picture_queue, gives_what_read_image_gives_with_the_messages_in_order) {
    wadtest::temp_dir t;
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i) {
        std::string file = (t / ("P" + std::to_string(i))).string();
        files.push_back(file);
        if (i == 5) continue;  // missing
        if (i == 8) {
            wadtest::write_file(file, "\x89PNG\r\n\x1a\n broken");
            continue;
        }
        if (i % 2 == 0) {
            wadtest::write_file(
                file,
                wadtest::bmp_bytes(
                    wadtest::make_image(3 + i, 2, [i](int x, int y) { return (x + y + i) % 200; }),
                    ""));
        } else {
            wadtest::png_picture p;
            p.width = 2 + i;
            p.height = 3;
            for (int k = 0; k < p.width * p.height; ++k)
                p.samples.insert(p.samples.end(), {unsigned(k * 7 % 256), unsigned(i * 9), 40u});
            wadtest::write_file(file, wadtest::png_bytes(p));
        }
    }
    // Each picture made into a picture lump, with a word when there is none.
    std::vector<picture_job> jobs;
    jobs.reserve(files.size());
    for (const std::string& f : files)
        jobs.push_back(
            {f, [f](const image_file& image) -> std::optional<std::vector<unsigned char>> {
                 if (image.file == file_state::not_found) print_message("missing %s\n", f.c_str());
                 picture p;
                 if (image.block.stride <= 0 || !encode_picture(image.block, 1, 2, false, p, "X")) {
                     print_message("no lump of %s\n", f.c_str());
                     return std::nullopt;
                 }
                 return picture_lump(p);
             }});
    struct taken {
        picture_made made;
        std::string messages;
    };
    auto capture = [](auto&& f) {
        testing::internal::CaptureStdout();
        picture_made made = f();
        return taken{std::move(made), testing::internal::GetCapturedStdout()};
    };
    std::vector<taken> direct, queued;
    for (const picture_job& j : jobs) direct.push_back(capture([&] { return run_picture_job(j); }));
    {
        picture_queue q(jobs);
        for (const picture_job& j : jobs) queued.push_back(capture([&] { return q.take(j); }));
    }
    ASSERT_EQ(queued.size(), direct.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(queued[i].messages, direct[i].messages) << i;
        EXPECT_EQ(queued[i].made.lump, direct[i].made.lump) << i;
        EXPECT_EQ(queued[i].made.file, direct[i].made.file) << i;
    }
    EXPECT_NE(direct[5].messages.find("missing"), std::string::npos);
    EXPECT_NE(direct[5].messages.find("no lump of"), std::string::npos);
    // The missing file is told apart from the damaged one, which was read.
    EXPECT_EQ(direct[5].made.file, file_state::not_found);
    EXPECT_NE(direct[8].messages.find("not a usable PNG file"), std::string::npos);
    EXPECT_EQ(direct[8].made.file, file_state::read);
    EXPECT_FALSE(direct[8].made.lump.has_value());
    EXPECT_TRUE(direct[1].made.lump.has_value());
    EXPECT_TRUE(direct[2].made.lump.has_value());
}

TEST(picture_queue, a_job_out_of_turn_is_made_at_once) {
    wadtest::temp_dir t;
    std::string a = (t / "A").string(), b = (t / "B").string();
    wadtest::write_file(
        a, wadtest::bmp_bytes(wadtest::make_image(4, 1, [](int x, int) { return x; }), ""));
    wadtest::write_file(
        b, wadtest::bmp_bytes(wadtest::make_image(2, 1, [](int x, int) { return x; }), ""));
    auto width_of = [](const image_file& image) -> std::optional<std::vector<unsigned char>> {
        return std::vector<unsigned char>(static_cast<std::size_t>(image.block.width));
    };
    std::vector<picture_job> jobs{{a, width_of}, {b, width_of}};
    picture_queue q(jobs);
    EXPECT_EQ(q.take(jobs[1]).lump->size(), 2u);  // not the next of the list
    EXPECT_EQ(q.take(jobs[0]).lump->size(), 4u);
}

// What a test's lump maker tells of its making: the job it was made for, the
// width of the picture it was given, and whether it ran on the thread that
// took it (made on demand) or on a worker (made ahead).
struct making {
    int job;
    int width;
    bool on_demand;
};

std::vector<unsigned char> lump_of(const making& m) {
    return {static_cast<unsigned char>(m.job), static_cast<unsigned char>(m.width),
            static_cast<unsigned char>(m.on_demand)};
}

// Jobs of BMP files each of its own width (3 + the job's number), whose lumps
// record their making; those numbered in `missing` have no file.
std::vector<picture_job> recording_jobs(const wadtest::temp_dir& t, int count,
                                        std::thread::id taker,
                                        const std::vector<int>& missing = {}) {
    std::vector<picture_job> jobs;
    for (int i = 0; i < count; ++i) {
        std::string file = (t / ("R" + std::to_string(i) + ".BMP")).string();
        if (std::find(missing.begin(), missing.end(), i) == missing.end())
            wadtest::write_file(
                file,
                wadtest::bmp_bytes(wadtest::make_image(3 + i, 1, [](int, int) { return 1; }), ""));
        jobs.push_back({file, [i, taker](const image_file& image) {
                            return std::optional(lump_of(
                                {i, image.block.width, std::this_thread::get_id() == taker}));
                        }});
    }
    return jobs;
}

// Taken in their order, jobs are made ahead on the workers, each from its own
// file; one taken out of turn, or whose file can't be read, is made on demand
// by the thread that takes it.
TEST(picture_queue, jobs_taken_in_order_are_made_ahead_and_each_from_its_own_file) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "nothing is made ahead";
    wadtest::temp_dir t;
    std::vector<picture_job> jobs =
        recording_jobs(t, 60, std::this_thread::get_id(), /*missing=*/{7});
    picture_queue q(jobs);
    struct {
        int taken;
        making made;
    } cases[] = {
        {0, {0, 3, false}},   {1, {1, 4, false}}, {2, {2, 5, false}},
        {40, {40, 43, true}},  // out of turn: the queue is at 3
        {3, {3, 6, false}},   {4, {4, 7, false}}, {5, {5, 8, false}},
        {6, {6, 9, false}},   {7, {7, 0, true}},  // no file: read again here to say why
        {8, {8, 11, false}},
    };
    testing::internal::CaptureStdout();
    for (auto c : cases)
        EXPECT_EQ(q.take(jobs[static_cast<std::size_t>(c.taken)]).lump, lump_of(c.made)) << c.taken;
    // Beyond the first few, each is read and made as those before it are taken.
    for (int i = 9; i < 60; ++i)
        EXPECT_EQ(q.take(jobs[static_cast<std::size_t>(i)]).lump, lump_of({i, 3 + i, false})) << i;
    testing::internal::GetCapturedStdout();
}

// A queue destroyed before its jobs are taken stops its workers: the makings
// already running finish, no pending one is begun, and nothing is left behind
// (what the jobs hold is released; ASan sees no leak).
TEST(picture_queue, destroyed_with_work_pending_begins_no_more_and_returns) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "nothing is made ahead";
    wadtest::temp_dir t;
    wadtest::write_file(
        t / "P.BMP", wadtest::bmp_bytes(wadtest::make_image(2, 2, [](int, int) { return 1; }), ""));
    std::mutex m;
    std::condition_variable opened;
    bool open = false;
    int begun = 0;
    auto held = std::make_shared<int>(0);  // held by every job's maker
    std::vector<picture_job> jobs;
    jobs.reserve(200);
    for (int i = 0; i < 200; ++i)
        jobs.push_back({(t / "P.BMP").string(), [&, held](const image_file&) {
                            std::unique_lock<std::mutex> lock(m);
                            ++begun;
                            opened.notify_all();
                            opened.wait(lock, [&] { return open; });
                            return std::optional(std::vector<unsigned char>{1});
                        }});
    auto q = std::make_unique<picture_queue>(std::move(jobs));
    {
        // A worker is held at the gate before the queue is destroyed, however
        // slowly the workers start on a busy machine.
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(opened.wait_for(lock, std::chrono::seconds(30), [&] { return begun > 0; }));
    }
    std::promise<void> destroyed;
    std::future<void> done = destroyed.get_future();
    std::thread destroyer([&] {
        q.reset();
        destroyed.set_value();
    });
    // The workers hold their first makings at the gate while the queue is
    // being destroyed; once it is open they finish those and stop.  The wait
    // gives the destructor time to take the queued work away, and the workers
    // that had taken a task time to reach the gate.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int begun_when_opened;
    {
        std::lock_guard<std::mutex> lock(m);
        begun_when_opened = begun;
        open = true;
    }
    opened.notify_all();
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the queue's destructor did not return";
        std::abort();  // the destroyer can't be joined
    }
    destroyer.join();
    EXPECT_GT(begun_when_opened, 0);
    EXPECT_EQ(begun, begun_when_opened);
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace tav
