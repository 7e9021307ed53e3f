/*
 * Ties the built-in lump names to the classes and passes that handle them. The switches map a
 * group or a pass to its name list, its selecting option or its namespace, and the lookups go the
 * other way, from a name to its place and group. Those lookups share one index, built from the
 * group lists on the first call and not changed afterwards. A place counts through the groups laid
 * end to end, so a name's group is worked out from its place and the list sizes.
 */
#include "wad/catalogue.h"

#include "wad/lump_name.h"
#include "wad/name_index.h"

namespace tav {

namespace {
#include "lump_catalogue.inc"
}  // namespace

std::span<const char* const> lump_catalogue(catalogue_group group) {
    switch (group) {
        case catalogue_group::lumps:
            return catalogue_lumps;
        case catalogue_group::midi:
            return catalogue_midi;
        case catalogue_group::sounds1:
            return catalogue_sounds1;
        case catalogue_group::sounds2:
            return catalogue_sounds2;
        case catalogue_group::musics:
            return catalogue_musics;
        case catalogue_group::graphics:
            return catalogue_graphics;
    }
    // Reached only by a value outside the enum, which gives an empty span, so a walk over it does
    // nothing.
    return {};
}

// Yields a pointer to member, which the caller applies to its own options object. Both sound
// groups share one option, as do lumps and midi.
bool options::*class_option(catalogue_group group) {
    switch (group) {
        case catalogue_group::lumps:
        case catalogue_group::midi:
            return &options::sel_lumps;
        case catalogue_group::sounds1:
        case catalogue_group::sounds2:
            return &options::sel_effects;
        case catalogue_group::musics:
            return &options::sel_musics;
        case catalogue_group::graphics:
            break;
    }
    return &options::sel_graphics;
}

bool options::*namespace_option(namespace_kind kind) {
    switch (kind) {
        case namespace_kind::sprites:
            return &options::sel_sprites;
        case namespace_kind::patches:
            return &options::sel_patches;
        case namespace_kind::flats:
            break;
    }
    return &options::sel_flats;
}

std::optional<catalogue_group> walked_group(wad_pass pass) {
    switch (pass) {
        case wad_pass::lumps:
            return catalogue_group::lumps;
        case wad_pass::midi:
            return catalogue_group::midi;
        case wad_pass::sounds1:
            return catalogue_group::sounds1;
        case wad_pass::musics:
            return catalogue_group::musics;
        case wad_pass::sounds2:
            return catalogue_group::sounds2;
        case wad_pass::graphics:
            return catalogue_group::graphics;
        // These passes have no name list to walk. They are spelled out instead of using a default,
        // so a compiler that checks enum switches can point out a new pass.
        case wad_pass::levels:
        case wad_pass::texture_lumps:
        case wad_pass::other_lumps:
        case wad_pass::sprites:
        case wad_pass::patches:
        case wad_pass::flats:
        case wad_pass::other_namespaces:
            break;
    }
    return std::nullopt;
}

std::optional<namespace_kind> written_namespace(wad_pass pass) {
    switch (pass) {
        case wad_pass::sprites:
            return namespace_kind::sprites;
        case wad_pass::patches:
            return namespace_kind::patches;
        case wad_pass::flats:
            return namespace_kind::flats;
        case wad_pass::lumps:
        case wad_pass::levels:
        case wad_pass::texture_lumps:
        case wad_pass::midi:
        case wad_pass::sounds1:
        case wad_pass::musics:
        case wad_pass::sounds2:
        case wad_pass::graphics:
        case wad_pass::other_lumps:
        case wad_pass::other_namespaces:
            break;
    }
    return std::nullopt;
}

bool is_unclassed_name(std::string_view name) {
    // Compared exactly, so the name must already be in upper case; the level tests below ignore
    // case.
    bool texture_lump =
        name == "TEXTURE1" || name == "TEXTURE2" || name == "TEXTURE3" || name == "PNAMES";
    return !(texture_lump || is_marker(name) || is_level_name(name) || is_level_lump(name) ||
             in_catalogue(name));
}

namespace {

// This order fixes the places. Places are numbered and turned back into groups by walking this
// same array.
constexpr catalogue_group all_groups[] = {catalogue_group::lumps,   catalogue_group::midi,
                                          catalogue_group::sounds1, catalogue_group::sounds2,
                                          catalogue_group::musics,  catalogue_group::graphics};

}  // namespace

std::optional<int32_t> catalogue_place(std::string_view name) {
    static const name_index places = [] {
        name_index ix;
        int32_t place = 0;
        for (catalogue_group g : all_groups)
            for (const char* n : lump_catalogue(g)) index_add_first(ix, lump_name_key(n), place++);
        return ix;
    }();
    int32_t found = index_find(places, lump_name_key(name));
    if (found < 0) return std::nullopt;
    return found;
}

std::optional<catalogue_group> catalogue_group_of(std::string_view name) {
    std::optional<int32_t> place = catalogue_place(name);
    // Tests for absence, not for zero: place 0 is the first name of the first group.
    if (!place) return std::nullopt;
    for (catalogue_group g : all_groups) {
        auto size = static_cast<int32_t>(lump_catalogue(g).size());
        if (*place < size) return g;
        *place -= size;
    }
    return std::nullopt;
}

bool in_catalogue(std::string_view name) {
    return catalogue_group_of(name).has_value();
}

}  // namespace tav
