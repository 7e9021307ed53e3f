// Test-only: a WAD's lumps as an extraction and its compile must keep them,
// read from the file alone: each level with its lumps in order (its GL nodes
// too), each namespace with its lumps in order (S_START and SS_START one
// namespace, the numbered sub-ranges part of theirs), and the lumps outside
// both by name, each name's lumps in order.  What order the classes stand in
// is the compiler's to choose and is not compared.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/picture_decoder.h"
#include "support/wad_builder.h"

namespace wadtest {

struct lump_layout {
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> levels;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> namespaces;
    std::map<std::string, std::vector<std::string>> loose;
};

inline bool layout_level_lump(const std::string& n) {
    static const std::set<std::string> names = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                                "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                                "REJECT", "BLOCKMAP", "BEHAVIOR", "SCRIPTS"};
    return names.contains(n);
}

inline bool layout_gl_lump(const std::string& n) {
    return n == "GL_VERT" || n == "GL_SEGS" || n == "GL_SSECT" || n == "GL_NODES" || n == "GL_PVS";
}

// The namespace a marker opens or closes: its prefix, a doubled letter once;
// empty for a numbered sub-range's marker (F1_START), which opens none.
inline std::string layout_key(const std::string& name, const std::string& suffix) {
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) return "";
    std::string key = name.substr(0, name.size() - suffix.size());
    if (key.size() == 2 && key[1] >= '1' && key[1] <= '3') return "";
    if (key.size() == 2 && key[0] == key[1]) key.resize(1);
    return key;
}

inline lump_layout layout_of(const parsed_wad& w) {
    lump_layout l;
    const std::vector<entry>& e = w.entries;
    std::string space;  // the open namespace
    for (std::size_t i = 0; i < e.size(); ++i) {
        const std::string& n = e[i].name;
        bool next_is_level =
            i + 1 < e.size() && (e[i + 1].name == "THINGS" || e[i + 1].name == "TEXTMAP");
        if (space.empty() && next_is_level) {
            auto& lumps = l.levels[n];
            lumps.clear();  // the last level of a name is the one kept
            std::size_t k = i + 1;
            if (e[k].name == "TEXTMAP") {
                for (; k < e.size() && e[k - 1].name != "ENDMAP"; ++k)
                    lumps.emplace_back(e[k].name, e[k].data);
            } else {
                for (; k < e.size() && layout_level_lump(e[k].name); ++k)
                    lumps.emplace_back(e[k].name, e[k].data);
            }
            i = k - 1;
            continue;
        }
        if (space.empty() && n.starts_with("GL_") && i + 1 < e.size() &&
            e[i + 1].name == "GL_VERT") {
            auto& lumps = l.levels[n.substr(3)];
            std::size_t k = i + 1;
            for (; k < e.size() && layout_gl_lump(e[k].name); ++k)
                lumps.emplace_back(e[k].name, e[k].data);
            i = k - 1;
            continue;
        }
        if (std::string key = layout_key(n, "_START"); !key.empty() && space.empty()) {
            space = key;
            continue;
        }
        if (std::string key = layout_key(n, "_END"); !key.empty() && key == space) {
            space.clear();
            continue;
        }
        if (!layout_key(n, "_START").empty() || !layout_key(n, "_END").empty()) continue;
        if (n.size() > 3 && n[1] >= '1' && n[1] <= '3' &&
            (n.ends_with("_START") || n.ends_with("_END")))
            continue;  // a sub-range marker
        if (!space.empty())
            l.namespaces[space].emplace_back(n, e[i].data);
        else
            l.loose[n].push_back(e[i].data);
    }
    return l;
}

// True when the two picture lumps draw the same pixels from the same offsets.
inline bool same_picture(const std::string& a, const std::string& b) {
    try {
        std::vector<unsigned char> la(a.begin(), a.end()), lb(b.begin(), b.end());
        decoded_picture da = decode_picture(la, false), db = decode_picture(lb, false);
        return da.width == db.width && da.height == db.height && da.leftoffset == db.leftoffset &&
               da.topoffset == db.topoffset && da.pixels == db.pixels;
    } catch (const std::exception&) {
        return false;
    }
}

// What `after` lacks or holds otherwise than `before`, one line each; pictures
// named in `pixel_identical` may differ in their bytes if not in their pixels.
inline std::vector<std::string> layout_differences(const lump_layout& before,
                                                   const lump_layout& after,
                                                   const std::set<std::string>& pixel_identical) {
    std::vector<std::string> out;
    auto same = [&](const std::string& name, const std::string& a, const std::string& b) {
        return a == b || (pixel_identical.contains(name) && same_picture(a, b));
    };
    auto compare = [&](const char* kind, const auto& a, const auto& b) {
        for (const auto& [key, lumps] : a) {
            auto found = b.find(key);
            if (found == b.end()) {
                out.push_back(std::string(kind) + " " + key + " is missing");
                continue;
            }
            const auto& other = found->second;
            if (other.size() != lumps.size()) {
                out.push_back(std::string(kind) + " " + key + " holds " +
                              std::to_string(other.size()) + " lumps, not " +
                              std::to_string(lumps.size()));
                continue;
            }
            for (std::size_t i = 0; i < lumps.size(); ++i) {
                if (other[i].first != lumps[i].first)
                    out.push_back(std::string(kind) + " " + key + ": lump " + std::to_string(i) +
                                  " is " + other[i].first + ", not " + lumps[i].first);
                else if (!same(lumps[i].first, lumps[i].second, other[i].second))
                    out.push_back(std::string(kind) + " " + key + ": " + lumps[i].first +
                                  " differs");
            }
        }
        for (const auto& [key, lumps] : b)
            if (!a.contains(key)) out.push_back(std::string(kind) + " " + key + " was added");
    };
    compare("level", before.levels, after.levels);
    compare("namespace", before.namespaces, after.namespaces);
    for (const auto& [name, datas] : before.loose) {
        auto found = after.loose.find(name);
        if (found == after.loose.end() || found->second.size() != datas.size()) {
            out.push_back("lump " + name + " is missing or held another number of times");
            continue;
        }
        for (std::size_t i = 0; i < datas.size(); ++i)
            if (!same(name, datas[i], found->second[i])) out.push_back("lump " + name + " differs");
    }
    for (const auto& [name, datas] : after.loose)
        if (!before.loose.contains(name)) out.push_back("lump " + name + " was added");
    return out;
}

}  // namespace wadtest
