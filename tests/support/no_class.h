// Test-only: the lumps of a WAD that belong to no class, found by reading its
// directory as the 1994 layout has it, without the program's code.
#pragma once

#include <regex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "support/wad_builder.h"

namespace wadtest {

namespace catalogue_names {
#include "lump_catalogue.inc"
}  // namespace catalogue_names

// The entries of `w` outside the levels (MAPxx or ExMy and the ten lumps
// after it) and the namespaces, that are no marker, catalogue or texture lump.
inline std::vector<const entry*> no_class(const parsed_wad& w) {
    using namespace catalogue_names;
    std::set<std::string> known = {"TEXTURE1", "TEXTURE2", "TEXTURE3", "PNAMES"};
    for (auto group : {std::span<const char* const>(catalogue_lumps),
                       std::span<const char* const>(catalogue_midi),
                       std::span<const char* const>(catalogue_sounds1),
                       std::span<const char* const>(catalogue_sounds2),
                       std::span<const char* const>(catalogue_musics),
                       std::span<const char* const>(catalogue_graphics)})
        known.insert(group.begin(), group.end());
    const std::set<std::string> level_data = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                              "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                              "REJECT", "BLOCKMAP"};
    const std::regex level_name("MAP[0-9][0-9]|E[0-9]M[0-9]");
    auto is_marker = [](const std::string& n) {
        return n.ends_with("_START") || n.ends_with("_END");
    };
    std::vector<const entry*> out;
    bool in_level = false, in_namespace = false;
    for (const auto& e : w.entries) {
        if (std::regex_match(e.name, level_name)) {
            in_level = true;
            continue;
        }
        if (in_level && level_data.contains(e.name)) continue;
        in_level = false;
        bool main_marker = e.name.find_first_of("123") == std::string::npos;  // not P1_START
        if (is_marker(e.name) && main_marker) in_namespace = e.name.ends_with("_START");
        if (is_marker(e.name) || in_namespace || known.contains(e.name)) continue;
        out.push_back(&e);
    }
    return out;
}

}  // namespace wadtest
