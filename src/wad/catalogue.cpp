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
    return {};
}

bool in_catalogue(std::string_view name) {
    static const name_index names = [] {
        name_index ix;
        for (catalogue_group g :
             {catalogue_group::lumps, catalogue_group::midi, catalogue_group::sounds1,
              catalogue_group::sounds2, catalogue_group::musics, catalogue_group::graphics})
            for (const char* n : lump_catalogue(g)) index_add_first(ix, lump_name_key(n), 0);
        return ix;
    }();
    return index_find(names, lump_name_key(name)) >= 0;
}

}  // namespace tav
