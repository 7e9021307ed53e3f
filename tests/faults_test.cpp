// Failures of the system under the program: a full disk while a compile
// writes its WAD, and memory running out.  (The merge's own full disk stands
// with the temporary files.)
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace {

using files = std::set<std::string>;

TEST(faults, a_full_disk_during_a_compile_leaves_no_wad_and_keeps_the_older_one) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "base.wad", wadtest::wad_bytes({}));
    wadtest::write_file(t / "mod.res", "[LUMPS]\nENDOOM (BIG.LMP)\n");
    wadtest::write_file(t / "big.lmp", std::string(256 * 1024, 'x'));
    wadtest::write_file(t / "mod.wad", "an older mod.wad");
    // 128 blocks of 512 bytes: the 256 KiB lump does not fit.  SIGXFSZ is
    // left as it comes; the program ignores it itself.
    auto r = wadtest::run_tav(t.path, {"base", "mod.res", "out"}, std::nullopt, "ulimit -f 128;");
    EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
    EXPECT_TRUE(wadtest::contains(r.err, "I/O error during merge write: mod.WAD: File too large\n"))
        << r.err;
    EXPECT_EQ(t.files(), (files{"base.wad", "big.lmp", "mod.res", "mod.wad"}));
    EXPECT_EQ(wadtest::read_file(t / "mod.wad"), "an older mod.wad");
}

#if defined(__SANITIZE_ADDRESS__)
#define TAV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAV_SANITIZED 1
#endif
#endif

TEST(faults, running_out_of_memory_is_the_one_memory_message_and_leaves_no_output) {
#ifdef TAV_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    wadtest::temp_dir t;
    // A TEXTURE1 of 1 GiB that the directory places first and the file holds
    // as a hole: reading it asks for more memory than the limit gives, while
    // the file costs no disk.
    constexpr int32_t huge = 1 << 30;
    std::string bytes = "PWAD";
    wadtest::put32(bytes, 1);
    wadtest::put32(bytes, 12);
    wadtest::put32(bytes, 28);
    wadtest::put32(bytes, huge);
    bytes += std::string("TEXTURE1", 8);
    wadtest::write_file(t / "base.wad", bytes);
    std::filesystem::resize_file(t / "base.wad", 28 + static_cast<std::uintmax_t>(huge));
    wadtest::write_file(t / "patch.wad", wadtest::wad_bytes({}));
    wadtest::write_file(t / "out.wad", "an older out.wad");
    auto r = wadtest::run_tav(t.path, {"base", "patch", "out"}, std::nullopt, "ulimit -v 262144;");
    EXPECT_EQ(r.exit_code, 3) << r.out << r.err;
    EXPECT_TRUE(
        std::regex_match(r.err, std::regex("Assertion failed at tav line [0-9]+: memory\n")))
        << r.err;
    EXPECT_EQ(t.files(), (files{"base.wad", "out.wad", "patch.wad"}));
    EXPECT_EQ(wadtest::read_file(t / "out.wad"), "an older out.wad");
}

}  // namespace
