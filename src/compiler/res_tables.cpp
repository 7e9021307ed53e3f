/*
 * Keeps the lines of a control file in one table per section and finds them again by header and by
 * name. A header goes through table_for_section: a keyword prefix picks a fixed table, a start
 * marker of another namespace finds or adds a table in t.namespaces, and anything else gets null,
 * for which near_section can offer a keyword. Lines go in through add_res_entry, which indexes
 * them as it appends them, so an entry's index is its line's place in the section.
 */
#include "compiler/res_tables.h"

#include <algorithm>
#include <span>
#include <string>

#include "common/text.h"
#include "wad/classify.h"
#include "wad/lump_name.h"

namespace tav {

namespace {

// Kept out of res_sections because the listing and the entry count walk that array: a second
// keyword for the textures table there would list and count its lines twice.
constexpr res_section texture1{"TEXTURE1", &res_tables::textures, patch_files.folder};

// Every keyword a header is matched against: the sections', then TEXTURE1.
constexpr std::span<const res_section> all_keywords[] = {res_sections, {&texture1, 1}};

// True when `longer` is `shorter` with one letter added anywhere.
bool one_letter_added(std::string_view longer, std::string_view shorter) {
    if (longer.size() != shorter.size() + 1) return false;
    std::size_t i = 0;
    while (i < shorter.size() && longer[i] == shorter[i]) ++i;
    // The letter at i is the extra one, and the rest must agree once it is skipped: SPRRITES
    // against SPRITES stops at i = 3 and leaves ITES on both sides. If the loop reaches the end of
    // shorter, both rests are empty.
    return longer.substr(i + 1) == shorter.substr(i);
}

// True when the two, of one length, differ in one letter or in two
// neighbours swapped.
bool one_letter_changed(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    // Equal strings end here as well, and testing i first keeps substr from starting past the end,
    // which would throw.
    if (i == a.size() || a.substr(i + 1) == b.substr(i + 1)) return true;
    return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] &&
           a.substr(i + 2) == b.substr(i + 2);
}

// The slips near_section forgives; `typed` is upper case.
bool one_slip_from(std::string_view typed, std::string_view keyword) {
    // PATCH lacks two letters of PATCHES, so the one-letter tests would miss it.
    const std::string plural = std::string(typed) + "ES";
    return one_letter_added(typed, keyword) || one_letter_added(keyword, typed) ||
           one_letter_changed(typed, keyword) || plural == keyword;
}

}  // namespace

void add_res_entry(res_table& table, bool asterisk, std::string_view name, std::string_view path,
                   std::string_view sign, int32_t num1, int32_t num2, std::string_view num1_text,
                   std::string_view num2_text) {
    res_entry e;
    e.asterisk = asterisk;
    e.name = name;
    e.path = path;
    e.sign = sign;
    e.num1 = num1;
    e.num2 = num2;
    e.num1_text = num1_text;
    e.num2_text = num2_text;
    add_res_entry(table, std::move(e));
}

void add_res_entry(res_table& table, res_entry entry) {
    // The key and the count are read before the push: count() is then the index the new entry will
    // get, and entry.name has not been moved from.
    uint64_t key = lump_name_key(entry.name);
    // A quoted name stays out of first_of_name, so it cannot hide a later unquoted line of the
    // same name.
    if (entry.quoted)
        table.quoted_of_name[key].push_back(table.count());
    else
        index_add_first(table.first_of_name, key, table.count());
    table.entries.push_back(std::move(entry));
}

int32_t find_res_entry(std::string_view name, const res_table& table) {
    return index_find(table.first_of_name, lump_name_key(name));
}

std::vector<int32_t> lines_of_name(const res_table& table, std::string_view name) {
    std::vector<int32_t> lines;
    if (auto quoted = table.quoted_of_name.find(lump_name_key(name));
        quoted != table.quoted_of_name.end())
        lines = quoted->second;
    if (int32_t first = find_res_entry(name, table); first >= 0)
        lines.insert(std::ranges::upper_bound(lines, first), first);
    return lines;
}

void dump_res_table(std::FILE* out, const res_table& table, const char* title) {
    std::fflush(stderr);  // the progress lines so far come before the listing
    if (table.entries.empty()) {
        std::fprintf(out, "%s is empty\n", title);
        return;
    }
    std::fprintf(out, "%s\n", title);
    for (const res_entry& e : table.entries) {
        std::fprintf(out, "ResName: %9s %4d %4d Asterisk: %d\n", e.name.c_str(), e.num1, e.num2,
                     e.asterisk ? 1 : 0);
        if (!e.path.empty()) std::fprintf(out, " Specified path: %s\n", e.path.c_str());
        if (!e.sign.empty()) std::fprintf(out, " Sign description: %s\n", e.sign.c_str());
    }
}

void dump_res_tables(std::FILE* out, const res_tables& t) {
    for (const res_section& s : res_sections)
        dump_res_table(out, t.*(s.table), ("[" + std::string(s.name) + "]").c_str());
    for (const namespace_section& n : t.namespaces)
        dump_res_table(out, n.table, ("[" + n.start + "]").c_str());
}

int32_t res_entry_count(const res_tables& t) {
    int32_t n = 0;
    for (const res_section& s : res_sections) n += (t.*(s.table)).count();
    for (const namespace_section& space : t.namespaces) n += space.table.count();
    return n;
}

// No keyword begins another, so the order of the search does not matter.
const res_section* find_section(std::string_view section) {
    for (std::span<const res_section> keywords : all_keywords)
        for (const res_section& s : keywords)
            if (starts_with_ignoring_case(section, s.name)) return &s;
    return nullptr;
}

std::string namespace_start(std::string_view section) {
    constexpr std::string_view suffix = "_START";
    std::string start = upper_case(section);
    if (start.size() <= suffix.size() || start.size() > 8 || !start.ends_with(suffix)) return {};
    for (char c : start)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) > '~') return {};
    if (is_sprite_start(start) || is_patch_start(start) || is_flat_start(start)) return {};
    return start;
}

std::string namespace_folder(std::string_view start) {
    // C_START and CC_START are two sections, yet both get the folder C.
    return file_stem(marker_key(start, "_START"));
}

namespace {

// The section whose namespace a sprite, patch or flat start marker opens.
const res_section* section_of_marker(const std::string& typed) {
    if (typed.size() > 8) return nullptr;
    res_table res_tables::*table = is_sprite_start(typed)  ? &res_tables::sprites
                                   : is_patch_start(typed) ? &res_tables::patches
                                   : is_flat_start(typed)  ? &res_tables::flats
                                                           : nullptr;
    for (const res_section& s : res_sections)
        if (table && s.table == table) return &s;
    return nullptr;
}

}  // namespace

const res_section* near_section(std::string_view section) {
    const std::string typed = upper_case(section);
    if (const res_section* s = section_of_marker(typed)) return s;
    const res_section* near = nullptr;
    for (std::span<const res_section> keywords : all_keywords) {
        for (const res_section& s : keywords) {
            if (!one_slip_from(typed, s.name)) continue;
            // TEXTURE is one slip from TEXTURES and from TEXTURE2, which fill different tables, so
            // nothing is suggested; two keywords of one table would not clash.
            if (near && near->table != s.table) return nullptr;
            if (!near) near = &s;
        }
    }
    return near;
}

res_table* table_for_section(res_tables& t, std::string_view section) {
    if (const res_section* s = find_section(section)) return &(t.*(s->table));
    std::string start = namespace_start(section);
    if (start.empty()) return nullptr;
    for (namespace_section& n : t.namespaces)
        if (n.start == start) return &n.table;
    std::string prefix = start.substr(0, start.size() - std::string_view("_START").size());
    // The vector may move its elements when it grows, so a pointer returned for an earlier
    // namespace section must not be used after this adds another.
    t.namespaces.push_back({start, prefix + "_END", namespace_folder(start), {}});
    return &t.namespaces.back().table;
}

bool section_records_numbers(std::string_view section) {
    const res_section* s = find_section(section);
    return !s || s->table != &res_tables::levels;
}

}  // namespace tav
