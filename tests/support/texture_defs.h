// Test-only: texture definitions made in memory and compared field by field.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "texture/texture.h"

namespace wadtest {

// Makes texture definitions in memory and compares two of them by value. A definition starts from
// a height of 128 and one default patch, and a caller changes what its case needs, as the AASHITTY
// maker does with the height.
inline tav::tex_def def(const char* name, int16_t width = 64,
                        std::vector<tav::tex_patch> patches = {{}}) {
    tav::tex_def td;
    std::memcpy(td.name, name, std::min<std::size_t>(8, std::strlen(name)));
    td.width = width;
    td.height = 128;
    td.patches = std::move(patches);
    return td;
}

// The definition the texture merge puts first.
inline tav::tex_def made_aashitty() {
    tav::tex_def td = def("AASHITTY", 64, {{0, 0, 0, 1, 0}});
    td.height = 64;
    return td;
}

inline bool same_definition(const tav::tex_def& a, const tav::tex_def& b) {
    // Each patch adds five numbers after the four of the header, so definitions with different
    // patch counts give lists of unequal length and differ.
    auto fields = [](const tav::tex_def& d) {
        std::vector<int> f = {d.width, d.height, d.masked, d.coldir};
        for (const tav::tex_patch& p : d.patches)
            f.insert(f.end(), {p.originx, p.originy, p.patch, p.stepdir, p.colormap});
        return f;
    };
    return std::memcmp(a.name, b.name, 8) == 0 && fields(a) == fields(b);
}

}  // namespace wadtest
