#include "wad/catalogue.h"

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

}  // namespace tav
