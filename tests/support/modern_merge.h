// Test-only: one PWAD of tools/make_modern_wads merged into a base, in a fresh
// directory, for the end-to-end tests of the modern layouts.
#pragma once

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace wadtest {

inline const char* const freedoom2_iwad = "/usr/share/games/doom/freedoom2.wad";

struct modern_case {
    const char* layout;  // a file name the tool writes
    bool freedoom;       // the base is freedoom2.wad, else the test's own
    bool iwad;           // with /I
};

inline void PrintTo(const modern_case& c, std::ostream* os) {
    *os << c.layout << (c.freedoom ? " into freedoom2.wad" : " into a small base")
        << (c.iwad ? " as IWAD" : "");
}

// A test name for the case: the layout's file name without ".wad", the base
// and /I.
inline std::string modern_case_name(const testing::TestParamInfo<modern_case>& run) {
    std::string n = run.param.layout;
    return n.substr(0, n.find('.')) + (run.param.freedoom ? "_freedoom2" : "_small_base") +
           (run.param.iwad ? "_iwad" : "");
}

// Every layout of `layouts` into both bases, plainly and with /I.
inline std::vector<modern_case> modern_cases(const std::vector<const char*>& layouts) {
    std::vector<modern_case> cases;
    for (const char* layout : layouts)
        for (bool freedoom : {false, true})
            for (bool iwad : {false, true}) cases.push_back({layout, freedoom, iwad});
    return cases;
}

// The cases of a layout test; a case on freedoom2.wad is skipped when the
// file is missing.
class modern_merge_test : public testing::TestWithParam<modern_case> {
  protected:
    void SetUp() override {
        if (GetParam().freedoom && !std::filesystem::exists(freedoom2_iwad))
            GTEST_SKIP() << freedoom2_iwad << " is missing";
    }
};

// The base, the tool's files and the merged output in a fresh directory.
struct modern_merged {
    temp_dir dir;
    std::filesystem::path base, patch, out;
    std::set<std::string> files_before;
    tav_run run;

    // The files a merge is to leave: those before it and out.WAD.
    std::set<std::string> files_after() const {
        std::set<std::string> files = files_before;
        files.insert("out.WAD");
        return files;
    }
};

// Writes the tool's files into m.dir, and the base from `small_base` unless
// the case takes freedoom2.wad, then runs `tav [options] [/I] base layout out`.
inline void merge_modern_layout(const modern_case& c, const std::vector<lump>& small_base,
                                modern_merged& m, const std::vector<std::string>& options = {}) {
    process_run made = run_process({}, {TAV_MAKE_MODERN_WADS, m.dir.path.string()}, [] {});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    if (c.freedoom) {
        m.base = freedoom2_iwad;
    } else {
        m.base = m.dir / "base.wad";
        write_file(m.base, wad_bytes(small_base));
    }
    m.patch = m.dir / c.layout;
    m.out = m.dir / "out.WAD";
    m.files_before = m.dir.files();
    std::vector<std::string> args = options;
    if (c.iwad) args.push_back("/I");
    args.insert(args.end(), {m.base.string(), c.layout, "out"});
    m.run = run_tav(m.dir.path, args);
}

}  // namespace wadtest
