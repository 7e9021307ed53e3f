// Test-only: checks of a written WAD's layout and of the merged TEXTURE1's
// order, shared by the tests that read real IWADs.
#pragma once

#include <cctype>
#include <string>

#include "support/wad_builder.h"

namespace wadtest {

inline std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Each lump at the running offset from 12, which moves on by the lump's
// length rounded up to a multiple of `align`; the directory right behind the
// last.  Empty when it holds, else what is wrong.
inline std::string layout_problem(const std::string& bytes, const parsed_wad& w,
                                  int32_t align = 1) {
    int32_t at = 12;
    for (const entry& e : w.entries) {
        if (e.offset != at)
            return e.name + " at " + std::to_string(e.offset) + ", not " + std::to_string(at);
        at += (e.length + align - 1) / align * align;
    }
    if (get32(bytes, 8) != at) return "directory at " + std::to_string(get32(bytes, 8));
    if (bytes.size() != static_cast<std::size_t>(at) + 16 * w.entries.size()) return "file size";
    return "";
}

}  // namespace wadtest
