/*
 * Compares read_file's content or errno with what is expected for regular files, a missing name, a
 * directory, a FIFO and a device.
 */
#include "platform/read_file.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace tav::host {
namespace {

TEST(read_file, whole_files_of_any_size_and_nothing_for_what_is_no_file) {
    wadtest::temp_dir t;
    std::filesystem::create_directories(t / "Dir");
    std::string big(3 << 20, '\0');
    // i * 7 alone repeats every 256 bytes; adding i / 251 shifts the pattern, so a block read to
    // the wrong place shows.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
    wadtest::write_file(t / "Dir" / "Big.bin", big);
    wadtest::write_file(t / "empty", "");
    ASSERT_EQ(mkfifo((t / "fifo").c_str(), 0600), 0);  // no writer: an open would wait
    std::string root = t.path.string();
    struct {
        std::string name;
        std::optional<std::string> content;
        int err;  // errno when there is no content
    } cases[] = {{root + "\\dir\\BIG.BIN", big, 0},         {root + "/empty", std::string(), 0},
                 {root + "/missing", std::nullopt, ENOENT}, {root + "/Dir", std::nullopt, EISDIR},
                 {root + "/fifo", std::nullopt, EINVAL},    {"/dev/null", std::nullopt, EINVAL}};
    for (const auto& c : cases) {
        // Cleared so that a reason left by the previous case can't pass for this one's.
        errno = 0;
        std::optional<std::vector<unsigned char>> got = read_file(c.name);
        // An empty file must give an empty vector, not nothing.
        ASSERT_EQ(got.has_value(), c.content.has_value()) << c.name;
        if (got) {
            // A plain truth check, so a mismatch doesn't print 3 MiB of bytes.
            EXPECT_TRUE(std::string(got->begin(), got->end()) == *c.content) << c.name;
        } else {
            EXPECT_EQ(errno, c.err) << c.name;
        }
    }
}

}  // namespace
}  // namespace tav::host
