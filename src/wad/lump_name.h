// Lump names: an 8-byte field, NUL-padded when shorter, with no terminator
// when 8 characters long.  Names compare over at most 8 characters without
// regard to the case of a-z.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

// The marker spellings that every stored name passes through (/1 and /2).
struct name_rules {
    bool short_markers = false;  // FF_END becomes F_END
    bool long_markers = false;   // F_END becomes FF_END
};

// The first 8 characters of a name, or fewer up to its first NUL.
std::string_view lump_name_part(std::string_view name);

// The lookup key of a name: its first 8 characters upper-cased, NUL-padded.
uint64_t lump_name_key(std::string_view name);

// Fills the 8-byte field with the name in normal form: upper case, the marker
// spelling of `rules`, NUL-padded.
void store_lump_name(char field[8], std::string_view name, name_rules rules);

// A terminated copy of an 8-byte name field.
std::string lump_name8(const char name[8]);

// Adjusts a name of at most 8 characters to the marker spelling of `rules`.
void fix_marker_name(std::string& name, name_rules rules);

}  // namespace tav
