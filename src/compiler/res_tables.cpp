#include "compiler/res_tables.h"

#include <cstring>

#include "common/text.h"
#include "wad/lump_name.h"

namespace tav {

namespace {

struct section_keyword {
    const char* keyword;
    res_table res_tables::*table;
};

constexpr section_keyword section_keywords[] = {
    {"TEXTURES", &res_tables::textures}, {"TEXTURE1", &res_tables::textures},
    {"LEVELS", &res_tables::levels},     {"SPRITES", &res_tables::sprites},
    {"FLATS", &res_tables::flats},       {"PATCHES", &res_tables::patches},
    {"GRAPHICS", &res_tables::graphics}, {"SOUNDS", &res_tables::sounds},
    {"MUSICS", &res_tables::musics},     {"LUMPS", &res_tables::lumps},
};

const section_keyword* keyword_of(std::string_view section) {
    for (const section_keyword& k : section_keywords)
        if (starts_with_ignoring_case(section, k.keyword)) return &k;
    return nullptr;
}

}  // namespace

void init_res_tables(res_tables& t) {
    t = res_tables{};
}

void add_res_entry(res_table& table, int32_t asterisk, std::string_view name, std::string_view path,
                   std::string_view sign, int32_t num1, int32_t num2) {
    table.entries.emplace_back();
    index_add_first(table.first_of_name, lump_name_key(name), table.count() - 1);
    res_entry& e = table.entries.back();
    e.asterisk = asterisk;
    e.name = name;
    e.path = path;
    e.sign = sign;
    e.num1 = num1;
    e.num2 = num2;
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
                     e.asterisk);
        if (!e.path.empty()) std::fprintf(out, " Specified path: %s\n", e.path.c_str());
        if (!e.sign.empty()) std::fprintf(out, " Sign description: %s\n", e.sign.c_str());
    }
}

void free_res_tables(res_tables& t) {
    t = res_tables{};
}

int32_t res_entry_count(const res_tables& t) {
    int32_t n = 0;
    for (const res_table* table : {&t.textures, &t.levels, &t.sprites, &t.flats, &t.patches,
                                   &t.graphics, &t.musics, &t.sounds, &t.lumps})
        n += table->count();
    return n;
}

res_table* table_for_section(res_tables& t, std::string_view section) {
    const section_keyword* k = keyword_of(section);
    return k ? &(t.*(k->table)) : nullptr;
}

bool section_records_numbers(std::string_view section) {
    const section_keyword* k = keyword_of(section);
    return !k || k->table != &res_tables::levels;
}

}  // namespace tav
