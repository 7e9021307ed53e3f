// Test-only: a control file compiled end to end by the built tav, in a fresh
// directory, and the compiled pictures read back independently.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/picture_decoder.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace wadtest {

// A fresh directory holding an empty base WAD and the control file c.res,
// compiled as the patch input of `tav base.wad c.res out`.
struct control_dir {
    temp_dir t;

    explicit control_dir(const std::string& control) {
        write_file(t / "base.wad", wad_bytes({}));
        write_file(t / "c.res", control);
    }

    // Writes `bytes` to `relative` (a native path), making its directories.
    void put(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path p = t / relative;
        std::filesystem::create_directories(p.parent_path());
        write_file(p, bytes);
    }

    // The patches the merge finds in the base: a patch name that the compiled
    // WAD lists but holds no picture of must come from there.
    void base_patches(const std::vector<std::string>& patches) const {
        write_file(t / "base.wad", wad_bytes({{"PNAMES", pnames_bytes(patches)}}));
    }

    tav_run run(std::vector<std::string> options = {}) const {
        options.insert(options.end(), {"base.wad", "c.res", "out"});
        return run_tav(t.path, options);
    }

    std::string compiled_bytes() const { return read_file(t / "c.WAD"); }
    parsed_wad wad() const { return parse_wad(compiled_bytes()); }
    bool exists(const std::string& relative) const { return std::filesystem::exists(t / relative); }

    std::set<std::string> files_in(const std::string& relative) const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(t / relative))
            out.insert(e.path().filename().string());
        return out;
    }
};

// The last line of a run that left `count` resources out.
inline std::string not_made_line(std::size_t count) {
    return "Warning: " + std::to_string(count) + " resources were not made; see above\n";
}

// The picture lump of that name, which must be in the WAD, decoded.
inline decoded_picture picture_of(const parsed_wad& w, const std::string& name) {
    const std::string& data = required(w, name);
    return decode_picture(std::vector<unsigned char>(data.begin(), data.end()));
}

}  // namespace wadtest
