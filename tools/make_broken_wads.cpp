// Writes a Freedoom IWAD with one fault of the kind the check (/R) finds: a
// patch removed, a texture naming a missing patch, a sidedef or a sector
// naming what is not there, a bad sprite name, a missing rotation, an
// animation out of order, a switch without its other half, a missing DEMO1
// or sky, a texture over 64 KiB, and the like.  Each WAD is the IWAD with the
// one change, so that an engine started on it shows what the fault does.
//
//   make_broken_wads IWAD CASE OUT.wad   writes the case's WAD
//   make_broken_wads --list              lists the cases and their IWADs
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;
using lumps = std::vector<lump>;

lumps read_lumps(const std::string& path, std::string& ident) {
    parsed_wad w = parse_wad(read_file(path));
    ident = w.ident;
    lumps out;
    out.reserve(w.entries.size());
    for (entry& e : w.entries) out.push_back({e.name, std::move(e.data)});
    return out;
}

std::size_t index_of(const lumps& l, const std::string& name, std::size_t from = 0) {
    for (std::size_t i = from; i < l.size(); ++i)
        if (l[i].name == name) return i;
    throw std::runtime_error(name + " is not in the IWAD");
}

std::string& data_of(lumps& l, const std::string& name) {
    return l[index_of(l, name)].data;
}

void remove_lump(lumps& l, const std::string& name) {
    l.erase(l.begin() + static_cast<std::ptrdiff_t>(index_of(l, name)));
}

// The lump of a level: the first of that name after the level's marker.
std::string& level_lump(lumps& l, const std::string& level, const std::string& name) {
    return l[index_of(l, name, index_of(l, level))].data;
}

void set_name_field(std::string& data, std::size_t at, const std::string& name) {
    data.replace(at, 8, name_field(name));
}

// Changes TEXTURE1's list of textures.
template <class Change>
void change_textures(lumps& l, Change change) {
    std::string& t1 = data_of(l, "TEXTURE1");
    std::vector<texture> defs = parse_textures(t1);
    change(defs);
    t1 = texture_bytes(defs);
}

std::size_t texture_at(const std::vector<texture>& defs, const std::string& name) {
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (defs[i].name == name) return i;
    throw std::runtime_error("texture " + name + " is not in TEXTURE1");
}

// Removes the texture `name` from TEXTURE1 or TEXTURE2, whichever holds it.
void remove_texture(lumps& l, const std::string& name) {
    for (const char* lump_name : {"TEXTURE1", "TEXTURE2"}) {
        std::string& t = data_of(l, lump_name);
        std::vector<texture> defs = parse_textures(t);
        for (std::size_t i = 0; i < defs.size(); ++i)
            if (defs[i].name == name) {
                defs.erase(defs.begin() + static_cast<std::ptrdiff_t>(i));
                t = texture_bytes(defs);
                return;
            }
    }
    throw std::runtime_error("texture " + name + " is in no texture lump");
}

// Adds a patch name to PNAMES and returns its index.
int16_t add_pname(lumps& l, const std::string& name) {
    std::string& p = data_of(l, "PNAMES");
    int32_t count = get32(p, 0);
    p += name_field(name);
    std::string head;
    put32(head, count + 1);
    p.replace(0, 4, head);
    return static_cast<int16_t>(count);
}

struct broken_case {
    const char* name;
    const char* iwad;  // freedoom1 or freedoom2
    const char* what;
    void (*make)(lumps&);
};

const broken_case cases[] = {
    {"patch_removed", "freedoom2", "the patch of ASHWALL2 removed",
     [](lumps& l) {
         std::vector<texture> defs = parse_textures(data_of(l, "TEXTURE1"));
         std::vector<std::string> names = parse_pnames(data_of(l, "PNAMES"));
         const texture& t = defs[texture_at(defs, "ASHWALL2")];
         remove_lump(l, names[static_cast<std::size_t>(t.patches.at(0).patch)]);
     }},
    {"missing_patch", "freedoom2",
     "a new texture TAVBAD naming the patch TAVNOPAT, which is no lump",
     [](lumps& l) {
         int16_t p = add_pname(l, "TAVNOPAT");
         change_textures(l, [&](std::vector<texture>& defs) {
             defs.push_back({"TAVBAD", 64, 128, {{0, 0, p}}});
         });
     }},
    {"unknown_wall_texture", "freedoom2", "MAP01: the first sidedef with no lower names TAVNOTEX",
     [](lumps& l) {
         std::string& sides = level_lump(l, "MAP01", "SIDEDEFS");
         for (std::size_t at = 0; at + 30 <= sides.size(); at += 30)
             if (sides[at + 12] == '-') {
                 set_name_field(sides, at + 4, "TAVNOTEX");
                 return;
             }
         throw std::runtime_error("MAP01 has no sidedef without a lower texture");
     }},
    {"unknown_flat", "freedoom2", "MAP01: the floor of sector 0 is TAVNOFLT",
     [](lumps& l) { set_name_field(level_lump(l, "MAP01", "SECTORS"), 4, "TAVNOFLT"); }},
    {"bad_sprite_name", "freedoom2", "a sprite lump TROO^0, a copy of TROOA1",
     [](lumps& l) {
         std::string picture = data_of(l, "TROOA1");
         l.insert(l.begin() + static_cast<std::ptrdiff_t>(index_of(l, "S_END")),
                  {"TROO^0", picture});
     }},
    {"missing_rotation", "freedoom2", "POSSA5 removed", [](lumps& l) { remove_lump(l, "POSSA5"); }},
    {"animation_out_of_order", "freedoom2", "BLODGR4 and BLODGR1 change places in TEXTURE1",
     [](lumps& l) {
         change_textures(l, [](std::vector<texture>& defs) {
             std::swap(defs[texture_at(defs, "BLODGR1")], defs[texture_at(defs, "BLODGR4")]);
         });
     }},
    {"switch_half_missing", "freedoom2", "SW2BRCOM removed",
     [](lumps& l) { remove_texture(l, "SW2BRCOM"); }},
    {"missing_demo1", "freedoom2", "DEMO1 removed", [](lumps& l) { remove_lump(l, "DEMO1"); }},
    {"missing_sky", "freedoom2", "SKY1 removed", [](lumps& l) { remove_texture(l, "SKY1"); }},
    {"missing_sky_flat", "freedoom2", "F_SKY1 removed", [](lumps& l) { remove_lump(l, "F_SKY1"); }},
    {"texture_over_64k", "freedoom2",
     "a new texture TAVHUGE, 1024x128, of two layers of the 64-wide patch of ASHWALL2",
     [](lumps& l) {
         change_textures(l, [&](std::vector<texture>& defs) {
             texture huge{"TAVHUGE", 1024, 128, {}};
             int16_t patch = defs[texture_at(defs, "ASHWALL2")].patches.at(0).patch;
             for (int16_t layer = 0; layer < 2; ++layer)
                 for (int16_t x = 0; x < 1024; x += 64) huge.patches.push_back({x, layer, patch});
             defs.push_back(huge);
         });
     }},
    {"column_without_patch", "freedoom2",
     "a new texture TAVGAP, 128 wide, with the 64-wide patch of ASHWALL2 at its left",
     [](lumps& l) {
         change_textures(l, [&](std::vector<texture>& defs) {
             int16_t patch = defs[texture_at(defs, "ASHWALL2")].patches.at(0).patch;
             defs.push_back({"TAVGAP", 128, 128, {{0, 0, patch}}});
         });
     }},
    {"missing_level", "freedoom1", "E1M2 and its lumps removed",
     [](lumps& l) {
         auto at = static_cast<std::ptrdiff_t>(index_of(l, "E1M2"));
         l.erase(l.begin() + at, l.begin() + at + 11);
     }},
    {"doom_switch_half_missing", "freedoom1",
     "SW2BLUE, of a switch of the registered and retail games, removed",
     [](lumps& l) { remove_texture(l, "SW2BLUE"); }},
    {"doom_missing_sky", "freedoom1", "SKY2, the sky of episode 2, removed",
     [](lumps& l) { remove_texture(l, "SKY2"); }},
};

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 2 && std::string(argv[1]) == "--list") {
            for (const broken_case& c : cases) std::printf("%s\t%s\t%s\n", c.name, c.iwad, c.what);
            return 0;
        }
        if (argc != 4) {
            std::fprintf(stderr, "usage: make_broken_wads IWAD CASE OUT.wad | --list\n");
            return 2;
        }
        for (const broken_case& c : cases) {
            if (std::string(argv[2]) != c.name) continue;
            std::string ident;
            lumps l = read_lumps(argv[1], ident);
            c.make(l);
            write_file(argv[3], wad_bytes(l, ident.c_str()));
            return 0;
        }
        std::fprintf(stderr, "make_broken_wads: no case %s\n", argv[2]);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_broken_wads: %s\n", e.what());
        return 1;
    }
}
