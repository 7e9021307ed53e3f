#include "wad/classify.h"

#include <cstdio>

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

// A name is a marker of a kind when the first occurrence of the suffix ends the
// name and one of the kind's four marker names occurs in it.
bool is_marker_of(std::string_view n, std::string_view suffix, const marker_names& names) {
    if (!n.ends_with(suffix)) return false;
    std::size_t at = n.find(suffix);
    if (at + suffix.size() != n.size()) return false;
    for (const char* m : names)
        if (n.find(m) != std::string_view::npos) return true;
    return false;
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

// Applies a namespace marker at entry i to the ranges of its kind.
void mark_range(std::array<lump_range, 4>& ranges, bool is_start, bool is_end, int digit,
                int32_t i) {
    // Only digits 0 to 3 have a record; a marker such as 9_S_END touches none.
    if (digit > 3 || !(is_start || is_end)) return;
    if (is_end) close_range(ranges[static_cast<std::size_t>(digit)], i - 1);
    if (is_start) open_range(ranges[static_cast<std::size_t>(digit)], digit, i + 1);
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

bool is_sprite_start(std::string_view n) {
    return is_marker_of(n, "_START", markers_of(namespace_kind::sprites, true));
}
bool is_sprite_end(std::string_view n) {
    return is_marker_of(n, "_END", markers_of(namespace_kind::sprites, false));
}
bool is_patch_start(std::string_view n) {
    return is_marker_of(n, "_START", markers_of(namespace_kind::patches, true));
}
bool is_patch_end(std::string_view n) {
    return is_marker_of(n, "_END", markers_of(namespace_kind::patches, false));
}
bool is_flat_start(std::string_view n) {
    return is_marker_of(n, "_START", markers_of(namespace_kind::flats, true));
}
bool is_flat_end(std::string_view n) {
    return is_marker_of(n, "_END", markers_of(namespace_kind::flats, false));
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

void scan_wad(const wad_dir& d, wad_scan& scan, bool verbose) {
    scan.levels.clear();
    bool in_level = false;
    for (int32_t i = 0; i < d.count(); ++i) {
        std::string_view n = entry_name(d.entries[static_cast<std::size_t>(i)]);
        bool level_name = is_level_name(n);
        // Only a level's end and a marker's test need it.
        bool data_lump = (in_level || may_be_marker(n)) && is_level_lump(n);
        if (in_level && (!data_lump || level_name)) {
            close_range(scan.levels.back(), i - 1);
            in_level = false;
        }
        if (level_name) {
            lump_range level;
            level.num = level_number(n);
            level.start = i;
            scan.levels.push_back(level);
            in_level = true;
            continue;
        }
        if (data_lump || !may_be_marker(n)) continue;
        int digit = namespace_digit(n);
        mark_range(scan.patch_ranges, is_patch_start(n), is_patch_end(n), digit, i);
        mark_range(scan.flat_ranges, is_flat_start(n), is_flat_end(n), digit, i);
        mark_range(scan.sprite_ranges, is_sprite_start(n), is_sprite_end(n), digit, i);
    }
    if (in_level) close_range(scan.levels.back(), d.count() - 1);

    if (!verbose) return;
    if (!scan.levels.empty()) {
        std::printf("%d levels:\n", static_cast<int>(scan.levels.size()));
        std::printf("level   start  end    len\n");
        for (const lump_range& l : scan.levels)
            std::printf("MAP%02d %5d %5d %5d\n", l.num, l.start, l.end, l.len);
    } else {
        std::printf("No levels\n");
    }
    list_ranges("Patch", scan.patch_ranges);
    list_ranges("Flat", scan.flat_ranges);
    list_ranges("Sprite", scan.sprite_ranges);
}

}  // namespace tav
