/*
 * Checks the reason text for each errno that failure_reason words itself, and for a few that it
 * leaves to the system.
 */
#include "platform/file_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tav::host {
namespace {

TEST(failure_reason, own_words_for_the_common_cases_and_the_system_text_for_the_rest) {
    // ENOENT and ENOTDIR appear with both uses because their text depends on the use; EISDIR
    // appears with both to show that its text doesn't. The strerror rows ask the host for its own
    // text, so they hold wherever the wording differs.
    struct {
        int err;
        file_use use;
        std::string reason;
    } cases[] = {
        {ENOENT, file_use::read, "no such file"},
        {ENOTDIR, file_use::read, "no such file"},
        {ENOENT, file_use::write, "no such directory"},
        {ENOTDIR, file_use::write, "no such directory"},
        {EISDIR, file_use::read, "a directory"},
        {EISDIR, file_use::write, "a directory"},
        {EACCES, file_use::read, "no permission"},
        {EPERM, file_use::write, "no permission"},
        {0, file_use::write, "the system gave no reason"},
        {ENOSPC, file_use::write, std::strerror(ENOSPC)},
        {EROFS, file_use::write, std::strerror(EROFS)},
        {EIO, file_use::read, std::strerror(EIO)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure_reason(c.err, c.use), c.reason)
            << c.err << (c.use == file_use::read ? " read" : " write");
}

}  // namespace
}  // namespace tav::host
