#include "wad/classify.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <utility>

#include "common/text.h"

namespace tav {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_exmy(std::string_view n) {
    return n.size() >= 4 && upper_char(n[0]) == 'E' && is_digit(n[1]) && upper_char(n[2]) == 'M' &&
           is_digit(n[3]);
}

bool is_mapxx(std::string_view n) {
    return n.size() >= 5 && upper_char(n[0]) == 'M' && upper_char(n[1]) == 'A' &&
           upper_char(n[2]) == 'P' && is_digit(n[3]) && is_digit(n[4]);
}

using marker_names = const char* const[4];

// By kind, then start and end, then digit.
constexpr marker_names all_markers[3][2] = {
    {{"S_START", "S1_START", "S2_START", "S3_START"}, {"S_END", "S1_END", "S2_END", "S3_END"}},
    {{"P_START", "P1_START", "P2_START", "P3_START"}, {"P_END", "P1_END", "P2_END", "P3_END"}},
    {{"F_START", "F1_START", "F2_START", "F3_START"}, {"F_END", "F1_END", "F2_END", "F3_END"}},
};

const marker_names& markers_of(namespace_kind kind, bool start) {
    return all_markers[static_cast<int>(kind)][start ? 0 : 1];
}

// A marker of the kind with `letter`: the main namespace's (S_START,
// SS_START) or a numbered sub-range's (S1_START to S3_START).
bool is_marker_of(std::string_view n, std::string_view suffix, char letter) {
    std::string_view key = marker_key(n, suffix);
    return (key.size() == 1 && key[0] == letter) ||
           (key.size() == 2 && key[0] == letter && key[1] >= '1' && key[1] <= '3');
}

bool is_sub_range_key(std::string_view key) {
    return key.size() == 2 && (key[0] == 'S' || key[0] == 'P' || key[0] == 'F') && key[1] >= '1' &&
           key[1] <= '3';
}

// Every marker name ends in _START or _END: most names are passed over by
// their last letter.
bool may_be_marker(std::string_view n) {
    return !n.empty() && (n.back() == 'T' || n.back() == 'D');
}

void close_range(lump_range& r, int32_t last) {
    r.end = last;
    r.len = r.end - r.start + 1;
}

void open_range(lump_range& r, int32_t digit, int32_t first) {
    r.num = digit;
    r.start = first;
}

// Applies a sub-range marker at entry i to the ranges of its kind.
void mark_range(std::array<lump_range, 4>& ranges, bool is_start, bool is_end, int digit,
                int32_t i) {
    if (digit < 1 || digit > 3 || !(is_start || is_end)) return;
    if (is_end) close_range(ranges[static_cast<std::size_t>(digit)], i - 1);
    if (is_start) open_range(ranges[static_cast<std::size_t>(digit)], digit, i + 1);
}

std::array<lump_range, 4>* ranges_of_key(wad_scan& scan, std::string_view key) {
    if (key == "S") return &scan.sprite_ranges;
    if (key == "P") return &scan.patch_ranges;
    if (key == "F") return &scan.flat_ranges;
    return nullptr;
}

// The namespace blocks, read marker by marker.  One block is open at a time,
// as engines read them: inside it, only its own end marker and the numbered
// sub-range markers count.
struct block_reader {
    wad_scan& scan;
    std::string open_key;
    int32_t open_at = -1;  // index of the open block's start marker

    void close(int32_t from, int32_t end_marker) {
        lump_range inside;
        inside.start = from;
        close_range(inside, end_marker - 1);
        auto b = static_cast<int32_t>(scan.blocks.size());
        for (int32_t j = std::max(from - 1, 0); j <= end_marker; ++j)
            if (int32_t& of = scan.block_of[static_cast<std::size_t>(j)]; of < 0) of = b;
        if (auto* ranges = ranges_of_key(scan, open_key); ranges && (*ranges)[0].empty())
            (*ranges)[0] = inside;
        scan.blocks.push_back({open_key, inside});
        open_key.clear();
        open_at = -1;
    }

    void marker(std::string_view n, int32_t i) {
        int digit = namespace_digit(n);
        mark_range(scan.patch_ranges, is_patch_start(n), is_patch_end(n), digit, i);
        mark_range(scan.flat_ranges, is_flat_start(n), is_flat_end(n), digit, i);
        mark_range(scan.sprite_ranges, is_sprite_start(n), is_sprite_end(n), digit, i);
        std::string_view end = marker_key(n, "_END");
        if (open_at >= 0) {
            if (end == open_key) close(open_at + 1, i);
            return;
        }
        if (std::string_view start = marker_key(n, "_START");
            !start.empty() && !is_sub_range_key(start)) {
            open_key = start;
            open_at = i;
            return;
        }
        // An S, P or F end marker with no block before it closes one that
        // runs from the first entry.
        auto* ranges = ranges_of_key(scan, end);
        if (ranges && (*ranges)[0].empty() && (*ranges)[0].start == 0) {
            open_key = end;
            close(0, i);
        }
    }
};

// Hexen-format levels hold their scripts beside the vanilla data lumps.
constexpr std::string_view script_lumps[] = {"BEHAVIOR", "SCRIPTS"};

// The lumps of GL nodes after their GL_ marker.
constexpr std::string_view gl_node_lumps[] = {"GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES",
                                              "GL_PVS"};

bool is_one_of(std::string_view n, std::span<const std::string_view> names) {
    return std::ranges::any_of(names,
                               [&](std::string_view m) { return equal_ignoring_case(n, m); });
}

bool is_gl_node_lump(std::string_view n) {
    return is_one_of(n, gl_node_lumps);
}

// A lump after a level marker that is still part of the level.
bool belongs_to_level(std::string_view n) {
    return !n.empty() && !is_level_name(n) && (is_level_lump(n) || is_one_of(n, script_lumps));
}

// A marker of any name followed by TEXTMAP starts a UDMF level, which runs to
// its ENDMAP (or to the end of the file when ENDMAP is missing): the index of
// its last entry, or -1 when no UDMF level starts at `i`.
int32_t udmf_level_end(const wad_dir& d, int32_t i) {
    if (i + 1 >= d.count() ||
        !equal_ignoring_case(entry_name(d.entries[static_cast<std::size_t>(i + 1)]), "TEXTMAP"))
        return -1;
    int32_t end = i + 1;
    while (end + 1 < d.count() &&
           !equal_ignoring_case(entry_name(d.entries[static_cast<std::size_t>(end)]), "ENDMAP"))
        ++end;
    return end;
}

void add_level(wad_scan& scan, std::string_view name, int32_t start, int32_t end) {
    level_range level;
    level.num = level_number(name);
    level.start = start;
    close_range(level, end);
    level.name = upper_case(name);
    scan.levels.push_back(std::move(level));
}

// The level whose GL nodes the block with marker `marker` at `at` holds:
// GL_name names its level, the nearest before the block of that name, else
// the first after it.  GL_LEVEL, which stands for a name too long to follow
// GL_, belongs to the level before it, as node builders write it.
level_range* level_of_gl_block(wad_scan& scan, std::string_view marker, int32_t at) {
    bool long_name = equal_ignoring_case(marker, "GL_LEVEL");
    std::string_view name = marker.substr(3);
    level_range* found = nullptr;
    for (level_range& level : scan.levels) {
        if (!long_name && !equal_ignoring_case(level.name, name)) continue;
        if (level.start > at) return found ? found : &level;
        found = &level;
    }
    return found;
}

void list_ranges(const char* title, const std::array<lump_range, 4>& ranges) {
    std::printf("\n%s Ranges:\n", title);
    std::printf("start  end    len    typ\n");
    for (const lump_range& r : ranges)
        std::printf("%5d %5d %5d %5d\n", r.start, r.end, r.len, r.num);
}

}  // namespace

bool is_level_name(std::string_view n) {
    return is_exmy(n) || is_mapxx(n);
}

int level_number(std::string_view n) {
    if (is_exmy(n)) return (n[1] - '0') * 10 + (n[3] - '0');
    if (is_mapxx(n)) return (n[3] - '0') * 10 + (n[4] - '0');
    return 0;
}

std::optional<int> standard_level_rank(std::string_view n) {
    constexpr int highest_map = 99;
    int number = level_number(n);
    if (n.size() == 5 && upper_char(n[0]) == 'M' && number >= 1) return number;
    if (n.size() == 4 && number % 10 != 0 && number > 10)
        return highest_map + (number / 10 - 1) * 9 + number % 10;
    return std::nullopt;
}

const char* marker_name(namespace_kind kind, int digit, bool start) {
    return markers_of(kind, start)[digit];
}

bool is_level_lump(std::string_view n) {
    if (n.empty()) return false;
    char first = upper_char(n[0]);
    for (std::string_view data : level_data_lumps) {
        if (data[0] != first || n.size() < data.size()) continue;
        bool same = true;
        for (std::size_t i = 1; i < data.size() && same; ++i) same = upper_char(n[i]) == data[i];
        if (same) return true;
    }
    return false;
}

std::string_view namespace_key(namespace_kind kind) {
    switch (kind) {
        case namespace_kind::sprites:
            return "S";
        case namespace_kind::patches:
            return "P";
        case namespace_kind::flats:
            break;
    }
    return "F";
}

std::string_view marker_key(std::string_view n, std::string_view suffix) {
    if (n.size() <= suffix.size() || !n.ends_with(suffix)) return {};
    std::string_view prefix = n.substr(0, n.size() - suffix.size());
    if (prefix.size() == 2 && prefix[0] == prefix[1] && prefix[0] >= 'A' && prefix[0] <= 'Z')
        return prefix.substr(0, 1);
    return prefix;
}

bool is_sprite_start(std::string_view n) {
    return is_marker_of(n, "_START", 'S');
}
bool is_sprite_end(std::string_view n) {
    return is_marker_of(n, "_END", 'S');
}
bool is_patch_start(std::string_view n) {
    return is_marker_of(n, "_START", 'P');
}
bool is_patch_end(std::string_view n) {
    return is_marker_of(n, "_END", 'P');
}
bool is_flat_start(std::string_view n) {
    return is_marker_of(n, "_START", 'F');
}
bool is_flat_end(std::string_view n) {
    return is_marker_of(n, "_END", 'F');
}

bool is_marker(std::string_view n) {
    if (!may_be_marker(n)) return false;
    return is_sprite_start(n) || is_sprite_end(n) || is_patch_start(n) || is_patch_end(n) ||
           is_flat_start(n) || is_flat_end(n);
}

int namespace_digit(std::string_view n) {
    std::size_t at = n.find('_');
    if (at == std::string_view::npos || at == 0 || !is_digit(n[at - 1])) return 0;
    return n[at - 1] - '0';
}

std::string gl_marker_name(std::string_view level) {
    return level.size() + 3 <= 8 ? "GL_" + std::string(level) : "GL_LEVEL";
}

void scan_wad(const wad_dir& d, wad_scan& scan, bool verbose) {
    scan.levels.clear();
    scan.blocks.clear();
    scan.block_of.assign(static_cast<std::size_t>(d.count()), -1);
    block_reader blocks{scan, {}, -1};
    std::vector<lump_range> gl_blocks;
    auto name_at = [&](int32_t i) {
        return i < d.count() ? entry_name(d.entries[static_cast<std::size_t>(i)])
                             : std::string_view();
    };
    for (int32_t i = 0; i < d.count(); ++i) {
        std::string_view n = name_at(i);
        if (int32_t end = udmf_level_end(d, i); end >= 0) {
            add_level(scan, n, i, end);
            i = end;
            continue;
        }
        if (starts_with_ignoring_case(n, "GL_") && is_gl_node_lump(name_at(i + 1))) {
            lump_range block;
            block.start = i;
            while (is_gl_node_lump(name_at(i + 1))) ++i;
            close_range(block, i);
            gl_blocks.push_back(block);
            continue;
        }
        if (is_level_name(n)) {
            int32_t start = i;
            while (belongs_to_level(name_at(i + 1))) ++i;
            add_level(scan, n, start, i);
            continue;
        }
        if (!may_be_marker(n) || is_level_lump(n)) continue;
        blocks.marker(n, i);
    }
    scan.loose_names = {};
    index_reserve(scan.loose_names, d.entries.size());
    for (int32_t i = 0; i < d.count(); ++i)
        if (scan.block_of[static_cast<std::size_t>(i)] < 0)
            index_add_first(scan.loose_names,
                            lump_name_key(entry_name(d.entries[static_cast<std::size_t>(i)])), i);
    for (const lump_range& block : gl_blocks)
        if (level_range* level = level_of_gl_block(scan, name_at(block.start), block.start))
            level->gl = block;

    if (!verbose) return;
    if (!scan.levels.empty()) {
        std::printf("%d levels:\n", static_cast<int>(scan.levels.size()));
        std::printf("level   start  end    len\n");
        for (const level_range& l : scan.levels)
            std::printf("%-5s %5d %5d %5d\n", l.name.c_str(), l.start, l.end, l.len);
    } else {
        std::printf("No levels\n");
    }
    list_ranges("Patch", scan.patch_ranges);
    list_ranges("Flat", scan.flat_ranges);
    list_ranges("Sprite", scan.sprite_ranges);
}

int32_t find_outside_namespaces(std::string_view name, const wad_scan& scan) {
    return index_find(scan.loose_names, lump_name_key(name));
}

}  // namespace tav
