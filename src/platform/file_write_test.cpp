#include "platform/file_write.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/fail.h"
#include "platform/host.h"

namespace tav {
namespace {

TEST(write_or_die, a_failed_write_ends_the_run_with_code_2) {
    host::file_ptr full(std::fopen("/dev/full", "wb"));
    ASSERT_TRUE(full);
    std::setvbuf(full.get(), nullptr, _IONBF, 0);
    testing::internal::CaptureStderr();
    int code = -1;
    try {
        char data[100] = {};
        write_or_die(data, 1, sizeof data, full.get());
    } catch (const run_end& e) {
        code = e.code;
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_EQ(err.rfind("I/O error during merge write: ", 0), 0u) << err;
}

}  // namespace
}  // namespace tav
