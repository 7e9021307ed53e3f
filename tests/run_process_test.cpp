// The test harness's own process runner: what a program it runs inherits, and
// what it leaves behind.  A server left running by an engine run once held
// a lock of the caller's for good.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/run_process.h"

namespace {

TEST(run_process, the_program_inherits_no_descriptor_but_the_standard_three) {
    wadtest::temp_dir t;
    std::string held = (t / "held").string();
    int fd = open(held.c_str(), O_WRONLY | O_CREAT, 0644);  // inheritable: no O_CLOEXEC
    ASSERT_GE(fd, 3);
    wadtest::process_run r = wadtest::run_process({}, {"/bin/sh", "-c", "ls /proc/$$/fd"}, [] {});
    close(fd);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "0\n1\n2\n");
}

// True once the process is gone or only waits to be reaped.
bool ended(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    std::size_t paren = line.rfind(')');
    return paren != std::string::npos && line.compare(paren + 2, 1, "Z") == 0;
}

TEST(run_process, a_process_the_program_leaves_running_is_stopped) {
    wadtest::process_run r =
        wadtest::run_process({}, {"/bin/sh", "-c", "sleep 300 >/dev/null 2>&1 & echo $!"}, [] {});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string pid = r.out.substr(0, r.out.find('\n'));
    ASSERT_FALSE(pid.empty());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended(pid)) << "sleep " << pid << " still runs";
}

}  // namespace
