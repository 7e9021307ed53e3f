// Test-only helpers: PNAMES and TEXTUREn lump bytes built from plain
// descriptions, and an independent reader of TEXTUREn lumps.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/wad_builder.h"

namespace wadtest {

struct placement {
    int16_t x = 0, y = 0, patch = 0, stepdir = 1, colormap = 0;
    bool operator==(const placement&) const = default;
};

struct texture {
    std::string name;
    int16_t width = 64, height = 128;
    std::vector<placement> patches;
    int32_t masked = 0, coldir = 0;
    bool operator==(const texture&) const = default;
};

inline std::string name_field(const std::string& name) {
    std::string f(8, '\0');
    std::memcpy(f.data(), name.data(), std::min<std::size_t>(8, name.size()));
    return f;
}

inline std::string pnames_bytes(const std::vector<std::string>& names) {
    std::string out;
    put32(out, static_cast<int32_t>(names.size()));
    for (const std::string& n : names) out += name_field(n);
    return out;
}

// One definition: the 22-byte header and its placements.
inline std::string definition_bytes(const texture& t) {
    std::string out = name_field(t.name);
    put32(out, t.masked);
    put16(out, t.width);
    put16(out, t.height);
    put32(out, t.coldir);
    put16(out, static_cast<int16_t>(t.patches.size()));
    for (const placement& p : t.patches) {
        put16(out, p.x);
        put16(out, p.y);
        put16(out, p.patch);
        put16(out, p.stepdir);
        put16(out, p.colormap);
    }
    return out;
}

// A TEXTUREn lump with the definitions behind the offset table, in order.
inline std::string texture_bytes(const std::vector<texture>& defs) {
    std::string body;
    std::string out;
    put32(out, static_cast<int32_t>(defs.size()));
    int32_t at = 4 + 4 * static_cast<int32_t>(defs.size());
    for (const texture& t : defs) {
        put32(out, at + static_cast<int32_t>(body.size()));
        body += definition_bytes(t);
    }
    return out + body;
}

// A TEXTUREn lump of `count` with the given offsets and body, as written.
inline std::string texture_bytes_raw(int32_t count, const std::vector<int32_t>& offs,
                                     const std::string& body) {
    std::string out;
    put32(out, count);
    for (int32_t o : offs) put32(out, o);
    return out + body;
}

// Reads a TEXTUREn lump the way the game does: each definition at its offset.
inline std::vector<texture> parse_textures(const std::string& lump) {
    std::vector<texture> defs;
    int32_t n = get32(lump, 0);
    for (int32_t i = 0; i < n; ++i) {
        std::size_t at = static_cast<std::size_t>(get32(lump, 4 + 4 * static_cast<std::size_t>(i)));
        texture t;
        std::string raw = lump.substr(at, 8);
        t.name = raw.substr(0, raw.find('\0'));
        t.masked = get32(lump, at + 8);
        t.width = get16(lump, at + 12);
        t.height = get16(lump, at + 14);
        t.coldir = get32(lump, at + 16);
        int16_t count = get16(lump, at + 20);
        for (int16_t j = 0; j < count; ++j) {
            std::size_t p = at + 22 + 10 * static_cast<std::size_t>(j);
            t.patches.push_back({get16(lump, p), get16(lump, p + 2), get16(lump, p + 4),
                                 get16(lump, p + 6), get16(lump, p + 8)});
        }
        defs.push_back(t);
    }
    return defs;
}

inline std::vector<std::string> parse_pnames(const std::string& lump) {
    std::vector<std::string> names;
    int32_t n = get32(lump, 0);
    for (int32_t i = 0; i < n; ++i) {
        std::string raw = lump.substr(4 + 8 * static_cast<std::size_t>(i), 8);
        names.push_back(raw.substr(0, raw.find('\0')));
    }
    return names;
}

// The data of the first lump of that name, or nothing.
inline const entry* find_entry(const parsed_wad& w, const std::string& name) {
    for (const entry& e : w.entries)
        if (e.name == name) return &e;
    return nullptr;
}

// The first lump of that name, which must be there: the test fails on the
// exception.
inline const entry& lump_of(const parsed_wad& w, const std::string& name) {
    if (const entry* e = find_entry(w, name)) return *e;
    throw std::runtime_error(name + " is not in the WAD");
}

inline const std::string& required(const parsed_wad& w, const std::string& name) {
    return lump_of(w, name).data;
}

}  // namespace wadtest
