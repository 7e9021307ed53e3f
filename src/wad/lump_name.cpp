/*
 * Turns lump names into the forms they are stored and compared in: a trimmed view, a 64-bit key
 * and an 8-byte field. The same cut, at eight characters or the first NUL, applies to all three.
 * Marker names are respelled only on the way into a field, after upper-casing, because
 * fix_marker_name compares with capitals.
 */
#include "wad/lump_name.h"

#include <cstring>

#include "common/text.h"

namespace tav {

std::string_view lump_name_part(std::string_view name) {
    name = name.substr(0, 8);
    return name.substr(0, name.find('\0'));
}

uint64_t lump_name_key(std::string_view name) {
    char field[8] = {};
    for (std::size_t i = 0; i < name.size() && i < 8 && name[i] != '\0'; ++i)
        field[i] = upper_char(name[i]);
    uint64_t key;
    // Copied in memory order, so the key's numeric value depends on the host's byte order; it
    // serves for equality and hashing, not for sorting names.
    std::memcpy(&key, field, sizeof key);
    return key;
}

void store_lump_name(char field[8], std::string_view name, name_rules rules) {
    std::string_view n = lump_name_part(name);
    std::memset(field, 0, 8);
    for (std::size_t i = 0; i < n.size(); ++i) field[i] = upper_char(n[i]);
    if (!rules.short_markers && !rules.long_markers) return;
    std::string work(field, n.size());
    fix_marker_name(work, rules);
    std::memset(field, 0, 8);
    work.copy(field, 8);  // NUL-padded, with no terminator at 8 characters
}

std::string lump_name8(const char name[8]) {
    return std::string(lump_name_part(std::string_view(name, 8)));
}

// At most one rule changes a name, since a shortened one returns before lengthening is tried. The
// longest result, FF_START, just fills the eight characters.
void fix_marker_name(std::string& name, name_rules rules) {
    if (rules.short_markers && name.size() >= 3 && name[2] == '_' && name[0] == name[1] &&
        (name[0] == 'P' || name[0] == 'F' || name[0] == 'S')) {
        std::string_view rest = std::string_view(name).substr(3);
        if (rest == "END" || rest == "START") {
            name.erase(0, 1);
            return;
        }
    }
    if (rules.long_markers) {
        for (const char* single : {"S_START", "F_START", "P_START", "S_END", "F_END", "P_END"})
            if (name == single) {
                name.insert(0, 1, name[0]);
                return;
            }
    }
}

}  // namespace tav
