#include "picture/picture_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    auto capture = [](auto&& f) {
        testing::internal::CaptureStdout();
        auto result = f();
        return std::make_pair(result, testing::internal::GetCapturedStdout());
    };
    std::vector<std::pair<image_file, std::string>> direct, queued;
    for (const std::string& f : files) direct.push_back(capture([&] { return read_image(f); }));
    {
        picture_queue q(files);
        for (const std::string& f : files) queued.push_back(capture([&] { return q.take(f); }));
    }
    ASSERT_EQ(queued.size(), direct.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(queued[i].second, direct[i].second) << i;
        EXPECT_EQ(queued[i].first.block.pixels, direct[i].first.block.pixels) << i;
        EXPECT_EQ(queued[i].first.block.width, direct[i].first.block.width) << i;
        EXPECT_EQ(queued[i].first.block.stride, direct[i].first.block.stride) << i;
    }
    EXPECT_NE(direct[5].second.find("not supplied"), std::string::npos);
    EXPECT_NE(direct[8].second.find("not a usable PNG file"), std::string::npos);
    EXPECT_GT(direct[1].first.block.width, 0);
}

TEST(picture_queue, a_file_out_of_turn_is_read_at_once) {
    wadtest::temp_dir t;
    std::string a = (t / "A").string(), b = (t / "B").string();
    wadtest::write_file(
        a, wadtest::bmp_bytes(wadtest::make_image(4, 1, [](int x, int) { return x; }), ""));
    wadtest::write_file(
        b, wadtest::bmp_bytes(wadtest::make_image(2, 1, [](int x, int) { return x; }), ""));
    picture_queue q({a, b});
    EXPECT_EQ(q.take(b).block.width, 2);  // not the next of the list
    EXPECT_EQ(q.take(a).block.width, 4);
}

}  // namespace
}  // namespace tav
