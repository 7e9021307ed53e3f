/*
 * Writes to /dev/full, which refuses data with ENOSPC, and checks both the exit code carried by
 * run_end and the exact message.
 */
#include "platform/file_write.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/fail.h"
#include "platform/host.h"

namespace tav {
namespace {

TEST(write_or_die, a_failed_write_ends_the_run_with_code_2) {
    host::file_ptr full(std::fopen("/dev/full", "wb"));
    ASSERT_TRUE(full);
    // Unbuffered, so that fwrite itself meets the error; 100 bytes could otherwise wait in the
    // stream's buffer and count as written.
    std::setvbuf(full.get(), nullptr, _IONBF, 0);
    testing::internal::CaptureStderr();
    int code = -1;
    try {
        char data[100] = {};
        write_or_die(data, 1, sizeof data, full.get(), "SIGNS\\FULL.BMP");
    } catch (const run_end& e) {
        code = e.code;
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_EQ(err, std::string("I/O error during merge write: SIGNS\\FULL.BMP: ") +
                       std::strerror(ENOSPC) + "\n");
}

}  // namespace
}  // namespace tav
