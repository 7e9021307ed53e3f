/*
 * Maps files of several kinds and sizes and checks both outcomes: the right bytes, or an object
 * left empty. The streams come from real files, an empty file and a pipe.
 */
#include "platform/mapped_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/file_queries.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav::host {
namespace {

TEST(mapped_file, shows_the_bytes_asked_for_or_stays_empty) {
    wadtest::temp_dir t;
    // The length is given because the text holds zero bytes: 4 letters, two groups of 4 bytes and
    // 4 letters make 16.
    const std::string bytes("PWAD\x01\0\0\0\x0c\0\0\0lump", 16);
    wadtest::write_file(t / "in.wad", bytes);
    wadtest::write_file(t / "empty", "");
    std::string in = (t / "in.wad").string();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Only the reading end is needed; it becomes the stream that has no file to map.
    close(ends[1]);
    const int64_t whole = static_cast<int64_t>(bytes.size());
    struct {
        const char* what;
        file_ptr f;
        int64_t size;
        bool mapped;
    } cases[] = {
        {"the whole file", open_read(in), whole, true},
        {"its first bytes", open_read(in), 4, true},
        {"an empty file", open_read((t / "empty").string()), 0, false},
        {"a negative size", open_read(in), -1, false},
        {"a pipe", file_ptr(fdopen(ends[0], "rb")), 4, false},
        {"no file", file_ptr(), 4, false},
    };
    // One stream serves the first mapping of every round.
    file_ptr first = open_read(in);
    for (auto& c : cases) {
        // Mapped before, so that a failed map is seen to leave it empty.
        mapped_file m;
        ASSERT_TRUE(m.map(first.get(), whole)) << c.what;
        // This second map drops the first view before it checks its arguments, so a refused size
        // still leaves nothing mapped.
        EXPECT_EQ(m.map(c.f.get(), c.size), c.mapped) << c.what;
        if (c.mapped) {
            ASSERT_NE(m.data(), nullptr) << c.what;
            EXPECT_EQ(m.size(), c.size) << c.what;
            const auto shown = static_cast<std::size_t>(c.size);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.data()), shown),
                      bytes.substr(0, shown))
                << c.what;
        } else {
            EXPECT_EQ(m.data(), nullptr) << c.what;
            EXPECT_EQ(m.size(), 0) << c.what;
        }
    }
}

}  // namespace
}  // namespace tav::host
