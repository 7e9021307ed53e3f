#include "picture/picture_queue.h"

#include <gtest/gtest.h>

#include <string>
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
    for (const std::string& f : files)
        jobs.push_back(
            {f, [f](const image_file& image) -> std::optional<std::vector<unsigned char>> {
                 picture p;
                 if (image.block.stride <= 0 || !encode_picture(image.block, 1, 2, false, p, "X")) {
                     print_message("no lump of %s\n", f.c_str());
                     return std::nullopt;
                 }
                 return picture_lump(p);
             }});
    using made = std::pair<std::optional<std::vector<unsigned char>>, std::string>;
    auto capture = [](auto&& f) {
        testing::internal::CaptureStdout();
        auto lump = f();
        return made(lump, testing::internal::GetCapturedStdout());
    };
    std::vector<made> direct, queued;
    for (const picture_job& j : jobs) direct.push_back(capture([&] { return run_picture_job(j); }));
    {
        picture_queue q(jobs);
        for (const picture_job& j : jobs) queued.push_back(capture([&] { return q.take(j); }));
    }
    ASSERT_EQ(queued.size(), direct.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(queued[i].second, direct[i].second) << i;
        EXPECT_EQ(queued[i].first, direct[i].first) << i;
    }
    EXPECT_NE(direct[5].second.find("not supplied"), std::string::npos);
    EXPECT_NE(direct[5].second.find("no lump of"), std::string::npos);
    EXPECT_NE(direct[8].second.find("not a usable PNG file"), std::string::npos);
    EXPECT_TRUE(direct[1].first.has_value());
    EXPECT_TRUE(direct[2].first.has_value());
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
    EXPECT_EQ(q.take(jobs[1])->size(), 2u);  // not the next of the list
    EXPECT_EQ(q.take(jobs[0])->size(), 4u);
}

}  // namespace
}  // namespace tav
