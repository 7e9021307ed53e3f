// Test-only: the resource compiler's importers run against a compile's WAD
// writer in the current directory, and the WAD they leave read back.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "compiler/res_tables.h"
#include "support/program_inputs.h"
#include "support/wad_builder.h"
#include "wad/wad_writer.h"

namespace wadtest {

struct compiled {
    std::string out;    // what was printed
    std::string bytes;  // the WAD as written
    parsed_wad wad;
};

// Every lump starts on a multiple of 4, and the bytes behind it up to the
// next multiple of 4 are zeros; so does the directory.
inline void expect_padded(const compiled& c) {
    for (const entry& e : c.wad.entries) {
        EXPECT_EQ(e.offset % 4, 0) << e.name << " at " << e.offset;
        std::size_t end = static_cast<std::size_t>(e.offset) + static_cast<std::size_t>(e.length);
        std::size_t gap = (4 - end % 4) % 4;
        EXPECT_EQ(c.bytes.substr(end, gap), std::string(gap, '\0')) << e.name;
    }
    EXPECT_EQ(get32(c.bytes, 8) % 4, 0) << "directory offset";
}

// Runs `imports` against a compile's writer for `file` and reads the result
// back, which must be padded as a compile pads it.
template <class F>
compiled compile(F&& imports, const std::string& file = "OUT.WAD") {
    compiled c;
    c.out = printed([&] {
        tav::wad_writer w;
        if (!w.create(file, {}, /*pad_lumps=*/true)) throw std::runtime_error("no " + file);
        imports(w);
        w.finish(false);
    });
    c.bytes = read_file(file);
    c.wad = parse_wad(c.bytes);
    expect_padded(c);
    return c;
}

// A table of one line: `name`, with `path` and no numbers written.
inline tav::res_table table_of(const std::string& name, const std::string& path = "") {
    tav::res_table t;
    tav::add_res_entry(t, 0, name, path, "", 0, 0);
    return t;
}

// A table of one line that writes the numbers `num1` and `num2`.
inline tav::res_table table_of(const std::string& name, const std::string& path, int num1,
                               int num2 = 0) {
    tav::res_table t;
    tav::add_res_entry(t, 0, name, path, "", num1, num2, std::to_string(num1),
                       std::to_string(num2));
    return t;
}

}  // namespace wadtest
