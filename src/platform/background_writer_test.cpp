/*
 * Runs the writer against real files: the bytes must arrive complete and in order, a failed write
 * must surface in later calls, and destruction without finish must drop what is left. The sizes
 * are chosen around buffer_size, where buffers change hands.
 */
#include "platform/background_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/host.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav::host {
namespace {

constexpr std::size_t buffer = background_writer::buffer_size;

std::string pattern(std::size_t size, std::size_t seed) {
    std::string s(size, '\0');
    // The first term alone repeats every 256 bytes, so buffers swapped whole would look the same;
    // i / 977 adds 1073 or 1074 over one buffer, which shifts the byte by 49 or 50.
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i + seed) * 131 + i / 977);
    return s;
}

TEST(background_writer, writes_every_piece_in_order) {
    // The last case gives 1500 * 4093 = 6139500 bytes, five full buffers and a part, with pieces
    // that straddle the buffer ends.
    struct {
        const char* what;
        std::vector<std::size_t> pieces;
    } cases[] = {
        {"nothing", {}},
        {"empty pieces", {0, 0}},
        {"one byte", {1}},
        {"a buffer less one, then one", {buffer - 1, 1}},
        {"one buffer", {buffer}},
        {"one buffer and one byte", {buffer + 1}},
        {"more buffers than the writer has", {7 * buffer + 5}},
        {"small pieces across buffers", std::vector<std::size_t>(1500, 4093)},
    };
    for (const auto& c : cases) {
        wadtest::temp_dir t;
        file_ptr f(std::fopen((t / "out").c_str(), "wb"));
        ASSERT_TRUE(f);
        // The worker must carry on from the stream's position, after these four bytes.
        std::fputs("head", f.get());
        std::string expected = "head";
        background_writer w;
        w.start(f.get());
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            std::string piece = pattern(c.pieces[i], i);
            EXPECT_EQ(w.write(piece.data(), piece.size()), 0) << c.what;
            expected += piece;
        }
        EXPECT_EQ(w.finish(), 0) << c.what;
        EXPECT_FALSE(w.started());
        f.reset();
        EXPECT_TRUE(wadtest::read_file(t / "out") == expected) << c.what;
    }
}

TEST(background_writer, a_failed_write_is_reported_by_later_calls) {
    // This device opens normally and fails each write with ENOSPC.
    file_ptr full(std::fopen("/dev/full", "wb"));
    ASSERT_TRUE(full);
    background_writer w;
    w.start(full.get());
    std::string piece = pattern(buffer, 0);
    // The third write at the latest sees the error: the first two use up both spares, and the
    // third waits for the buffer whose write failed.
    int seen = 0;
    // The worker fails on the first buffer; the writer runs out of spare
    // buffers soon after, so the failure reaches a write call.
    for (int i = 0; i < 8 && seen == 0; ++i) seen = w.write(piece.data(), piece.size());
    EXPECT_EQ(seen, ENOSPC);
    EXPECT_EQ(w.finish(), ENOSPC);
}

TEST(background_writer, stopped_unfinished_it_writes_no_more) {
    wadtest::temp_dir t;
    file_ptr f(std::fopen((t / "out").c_str(), "wb"));
    ASSERT_TRUE(f);
    // Two buffers are queued and half a buffer stays in filling_.
    std::string data = pattern(5 * buffer / 2, 3);
    {
        // The inner block destroys the writer, and so joins its worker, before the file is closed.
        background_writer w;
        w.start(f.get());
        EXPECT_EQ(w.write(data.data(), data.size()), 0);
    }
    // Whole buffers may have been written; the part-filled one never is.
    f.reset();
    std::string written = wadtest::read_file(t / "out");
    EXPECT_LE(written.size(), 2 * buffer);
    EXPECT_EQ(written.size() % buffer, 0u);
    EXPECT_TRUE(written == data.substr(0, written.size()));
}

}  // namespace
}  // namespace tav::host
