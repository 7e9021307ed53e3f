// Failures of the system under the program: a full disk while a compile
// writes its WAD.  (The merge's own case stands with the temporary files.)
#include <gtest/gtest.h>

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
    EXPECT_TRUE(wadtest::contains(r.err, "I/O error during merge write: File too large")) << r.err;
    EXPECT_EQ(t.files(), (files{"base.wad", "big.lmp", "mod.res", "mod.wad"}));
    EXPECT_EQ(wadtest::read_file(t / "mod.wad"), "an older mod.wad");
}

}  // namespace
