#include "compiler/res_tables.h"

#include <span>
#include <string>

#include "common/text.h"
#include "wad/lump_name.h"

namespace tav {

namespace {

constexpr res_section texture1{"TEXTURE1", &res_tables::textures, patch_files.folder};

// Every keyword a header is matched against: the nine sections', then TEXTURE1.
constexpr std::span<const res_section> all_keywords[] = {res_sections, {&texture1, 1}};

// True when `longer` is `shorter` with one letter added anywhere.
bool one_letter_added(std::string_view longer, std::string_view shorter) {
    if (longer.size() != shorter.size() + 1) return false;
    std::size_t i = 0;
    while (i < shorter.size() && longer[i] == shorter[i]) ++i;
    return longer.substr(i + 1) == shorter.substr(i);
}

// True when the two, of one length, differ in one letter or in two
// neighbours swapped.
bool one_letter_changed(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    if (i == a.size() || a.substr(i + 1) == b.substr(i + 1)) return true;
    return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] &&
           a.substr(i + 2) == b.substr(i + 2);
}

// The slips near_section forgives; `typed` is upper case.
bool one_slip_from(std::string_view typed, std::string_view keyword) {
    const std::string plural = std::string(typed) + "ES";
    return one_letter_added(typed, keyword) || one_letter_added(keyword, typed) ||
           one_letter_changed(typed, keyword) || plural == keyword;
}

}  // namespace

void add_res_entry(res_table& table, bool asterisk, std::string_view name, std::string_view path,
                   std::string_view sign, int32_t num1, int32_t num2, std::string_view num1_text,
                   std::string_view num2_text) {
    table.entries.emplace_back();
    index_add_first(table.first_of_name, lump_name_key(name), table.count() - 1);
    res_entry& e = table.entries.back();
    e.asterisk = asterisk;
    e.name = name;
    e.path = path;
    e.sign = sign;
    e.num1 = num1;
    e.num2 = num2;
    e.num1_text = num1_text;
    e.num2_text = num2_text;
}

int32_t find_res_entry(std::string_view name, const res_table& table) {
    return index_find(table.first_of_name, lump_name_key(name));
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
}

int32_t res_entry_count(const res_tables& t) {
    int32_t n = 0;
    for (const res_section& s : res_sections) n += (t.*(s.table)).count();
    return n;
}

// No keyword begins another, so the order of the search does not matter.
const res_section* find_section(std::string_view section) {
    for (std::span<const res_section> keywords : all_keywords)
        for (const res_section& s : keywords)
            if (starts_with_ignoring_case(section, s.name)) return &s;
    return nullptr;
}

const res_section* near_section(std::string_view section) {
    const std::string typed = upper_case(section);
    const res_section* near = nullptr;
    for (std::span<const res_section> keywords : all_keywords) {
        for (const res_section& s : keywords) {
            if (!one_slip_from(typed, s.name)) continue;
            if (near && near->table != s.table) return nullptr;
            if (!near) near = &s;
        }
    }
    return near;
}

res_table* table_for_section(res_tables& t, std::string_view section) {
    const res_section* s = find_section(section);
    return s ? &(t.*(s->table)) : nullptr;
}

bool section_records_numbers(std::string_view section) {
    const res_section* s = find_section(section);
    return !s || s->table != &res_tables::levels;
}

}  // namespace tav
