// Writes a Freedoom IWAD with one fault of the kind the check (/R) finds: a
// patch removed, a texture naming a missing patch, a sidedef or a sector
// naming what is not there, a bad sprite name, a missing rotation, an
// animation out of order, a switch without its other half, a missing DEMO1
// or sky, a texture over 64 KiB, and the like.  Each WAD is the IWAD with the
// one change, so that an engine started on it shows what the fault does.
//
//   make_broken_wads IWAD CASE OUT.wad   writes the case's WAD
//   make_broken_wads --list              lists the cases and their IWADs ("patch"
//                                        after the IWAD: a PWAD to merge into it)
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/doom_lumps.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;
using lumps = std::vector<lump>;

// Moves each lump's data out of the parsed WAD into a plain list that keeps the directory's order,
// which levels and the marker pairs depend on. The WAD's four-letter identifier goes back through
// `ident`, so that main can write the same one.
lumps read_lumps(const std::string& path, std::string& ident) {
    parsed_wad w = parse_wad(read_file(path));
    ident = w.ident;
    lumps out;
    out.reserve(w.entries.size());
    for (entry& e : w.entries) out.push_back({e.name, std::move(e.data)});
    return out;
}

// Gives the first match at or after `from`, so a duplicate further on is not seen. A missing name
// throws instead of returning an end value. Callers therefore use the result unchecked, and a case
// that needs an absent lump ends in main's error message.
std::size_t index_of(const lumps& l, const std::string& name, std::size_t from = 0) {
    for (std::size_t i = from; i < l.size(); ++i)
        if (l[i].name == name) return i;
    throw std::runtime_error(name + " is not in the IWAD");
}

// The reference points into the vector's element, so it must not be used after a lump is inserted,
// erased or appended. Changing the string itself, even its length, is fine.
std::string& data_of(lumps& l, const std::string& name) {
    return l[index_of(l, name)].data;
}

void remove_lump(lumps& l, const std::string& name) {
    l.erase(l.begin() + static_cast<std::ptrdiff_t>(index_of(l, name)));
}

// The lump of a level: the first of that name after the level's marker.
std::string& level_lump(lumps& l, const std::string& level, const std::string& name) {
    // Every level uses the same lump names, so the search starts at the level's marker. It doesn't
    // stop at the next marker: if the level lacks the lump, the same lump of a later level is
    // returned.
    return l[index_of(l, name, index_of(l, level))].data;
}

// Overwrites a fixed field of eight bytes in place. The record keeps its size only because
// name_field gives exactly eight bytes, and the fields after it stay where they were.
void set_name_field(std::string& data, std::size_t at, const std::string& name) {
    data.replace(at, 8, name_field(name));
}

// Changes TEXTURE1's list of textures.
template <class Change>
void change_textures(lumps& l, Change change) {
    // The reference is held while `change` runs, so `change` may edit the definitions but must not
    // add or remove lumps. Callers that need a new patch lump or a new PNAMES entry make it first
    // and pass in the number.
    std::string& t1 = data_of(l, "TEXTURE1");
    std::vector<texture> defs = parse_textures(t1);
    change(defs);
    // The whole lump is built anew from the definitions, so its count and offset table follow from
    // the changed list and need no separate repair.
    t1 = texture_bytes(defs);
}

// The result is a position in the parsed list. It goes stale once a definition before it is
// inserted or erased.
std::size_t texture_at(const std::vector<texture>& defs, const std::string& name) {
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (defs[i].name == name) return i;
    throw std::runtime_error("texture " + name + " is not in TEXTURE1");
}

// Removes the texture `name` from TEXTURE1 or TEXTURE2, whichever holds it.
void remove_texture(lumps& l, const std::string& name) {
    for (const char* lump_name : {"TEXTURE1", "TEXTURE2"}) {
        // data_of throws if the lump is absent, so TEXTURE2 has to exist whenever the texture is
        // not in TEXTURE1.
        std::string& t = data_of(l, lump_name);
        std::vector<texture> defs = parse_textures(t);
        for (std::size_t i = 0; i < defs.size(); ++i)
            if (defs[i].name == name) {
                // Only the first definition of that name goes. Returning at once also means that
                // the loop never goes on over the shortened list.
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
    // PNAMES is a 32-bit count followed by names of eight bytes. Patch numbers start at 0, so the
    // old count is the new name's number: with 500 names, the added one is number 500 and the
    // count becomes 501. This holds only while the count agrees with the names present.
    int32_t count = get32(p, 0);
    p += name_field(name);
    std::string head;
    put32(head, count + 1);
    p.replace(0, 4, head);
    return static_cast<int16_t>(count);
}

// The new lump takes the place of `before`, which moves up by one along with all that follows.
// Used with an end marker such as S_END or P_END, it puts the lump last inside that namespace.
void insert_before(lumps& l, const std::string& before, lump added) {
    l.insert(l.begin() + static_cast<std::ptrdiff_t>(index_of(l, before)), std::move(added));
}

// put16 appends to a string, so the two bytes are made apart and then copied over the old ones.
// The field has to lie wholly inside `data`: replace throws if `at` is past the end, and it
// lengthens the string if fewer than two bytes are left.
void set16_at(std::string& data, std::size_t at, int16_t v) {
    std::string b;
    put16(b, v);
    data.replace(at, 2, b);
}

void set32_at(std::string& data, std::size_t at, int32_t v) {
    std::string b;
    put32(b, v);
    data.replace(at, 4, b);
}

// A new patch TAVHOLEP, 64x128 with a see-through square in its middle, and
// the texture TAVHOLE of it.
void add_see_through_texture(lumps& l) {
    // A pixel of -1 is left see-through. The hole spans x 16 to 47 and y 48 to 79, a 32x32 square
    // with solid colour on all sides. The patch goes before P_END so that it lies among the
    // patches.
    insert_before(l, "P_END", {"TAVHOLEP", picture_bytes(64, 128, 0, 0, [](int x, int y) {
                                   return x >= 16 && x < 48 && y >= 48 && y < 80 ? -1 : 96;
                               })});
    // The number has to be known before the texture is defined, because a texture refers to its
    // patch by its place in PNAMES and not by name.
    int16_t p = add_pname(l, "TAVHOLEP");
    change_textures(l, [&](std::vector<texture>& defs) {
        defs.push_back({"TAVHOLE", 64, 128, {{0, 0, p}}});
    });
}

// The first linedef of MAP01 that is one-sided (or two-sided): its front
// sidedef's number.
int16_t map01_front_side(lumps& l, bool two_sided) {
    // A linedef is 14 bytes, with the front sidedef's number at offset 10 and the back's at 12. A
    // back of -1 means that the line has one side.
    const std::string& lines = level_lump(l, "MAP01", "LINEDEFS");
    for (std::size_t at = 0; at + 14 <= lines.size(); at += 14)
        if ((get16(lines, at + 12) != -1) == two_sided) return get16(lines, at + 10);
    throw std::runtime_error("MAP01 has no such linedef");
}

// Sets field `field` (0 upper, 1 lower, 2 middle) of a MAP01 sidedef.
void set_map01_side_texture(lumps& l, int16_t side, int field, const std::string& name) {
    // A sidedef is 30 bytes: two 16-bit offsets, three texture names of eight bytes, then the
    // sector. For sidedef 3 and field 2 the name starts at 90 + 4 + 16 = 110.
    set_name_field(level_lump(l, "MAP01", "SIDEDEFS"),
                   30 * static_cast<std::size_t>(side) + 4 + 8 * static_cast<std::size_t>(field),
                   name);
}

// An ANIMATED record: a texture animation from `start` to `end`.
std::string animated_record(const std::string& start, const std::string& end) {
    // The record is 23 bytes: a type byte, the end name, the start name, and a 32-bit speed at
    // offset 19. The end comes before the start, the reverse of this function's parameters. Each
    // name takes nine bytes, eight and a closing zero.
    std::string r(1, '\1');
    r += name_field(end) + '\0' + name_field(start) + '\0';
    put32(r, 8);
    return r;
}

// The first thing of `type` in a level's THINGS: its byte offset.
std::size_t first_thing_of(const std::string& things, int16_t type) {
    // A thing is 10 bytes: x, y, angle, type at offset 6 and flags at offset 8. A cut-off record
    // at the end is not looked at.
    for (std::size_t at = 0; at + 10 <= things.size(); at += 10)
        if (get16(things, at + 6) == type) return at;
    throw std::runtime_error("the level has no thing of type " + std::to_string(type));
}

// The sector in which a level's player 1 start stands, by the level's nodes
// as the engine finds it.
int16_t player_start_sector(lumps& l, const std::string& level) {
    // Walks down the node tree from the root to the subsector holding the start, then follows that
    // subsector's first seg to its linedef, the sidedef it runs along, and the sector that sidedef
    // faces. The level needs its built lumps and at least one node.
    const std::string& things = level_lump(l, level, "THINGS");
    std::size_t start = first_thing_of(things, 1);
    int32_t x = get16(things, start);
    int32_t y = get16(things, start + 2);
    const std::string& nodes = level_lump(l, level, "NODES");
    // A node is 28 bytes and the root is the last one, so the walk starts at the count less one. A
    // child number with the top bit set names a subsector and ends the loop.
    auto child = static_cast<uint16_t>(nodes.size() / 28 - 1);
    while (!(child & 0x8000)) {
        std::size_t at = 28 * static_cast<std::size_t>(child);
        int32_t nx = get16(nodes, at), ny = get16(nodes, at + 2);
        int32_t dx = get16(nodes, at + 4), dy = get16(nodes, at + 6);
        // Compares the two halves of a cross product to tell which side of the partition line the
        // point is on. For a line from (0, 0) running by (64, 0) and a point at (0, 10), 0 < 640
        // holds, so the point is at the back, to the line's left.
        bool back = static_cast<int64_t>(x - nx) * dy < static_cast<int64_t>(y - ny) * dx;
        // The child numbers follow the partition line and the two bounding boxes: the front one at
        // offset 24, the back one at 26.
        child = static_cast<uint16_t>(get16(nodes, at + 24 + (back ? 2 : 0)));
    }
    const std::string& subsectors = level_lump(l, level, "SSECTORS");
    // A subsector is 4 bytes, a seg count and then the first seg's number. Masking off the top bit
    // leaves the subsector's index. One seg is enough, since the segs of a subsector all face the
    // same sector.
    int16_t seg = get16(subsectors, 4 * static_cast<std::size_t>(child & 0x7FFF) + 2);
    const std::string& segs = level_lump(l, level, "SEGS");
    std::size_t seg_at = 12 * static_cast<std::size_t>(seg);
    // The linedef number goes through an unsigned 16-bit type so that numbers above 32767 don't
    // turn negative before they are widened.
    auto line = static_cast<std::size_t>(static_cast<uint16_t>(get16(segs, seg_at + 6)));
    // The seg's side field is 0 for the front and 1 for the back, so it picks offset 10 or 12 of
    // the linedef.
    int16_t side = get16(level_lump(l, level, "LINEDEFS"),
                         14 * line + 10 + 2 * static_cast<std::size_t>(get16(segs, seg_at + 8)));
    return get16(level_lump(l, level, "SIDEDEFS"), 30 * static_cast<std::size_t>(side) + 28);
}

// Puts a thing of `type` into a level's THINGS at record `at`, where the
// player 1 start stands.
void insert_thing_at_start(lumps& l, const std::string& level, std::size_t at, int16_t type) {
    std::string& things = level_lump(l, level, "THINGS");
    // Copying the start's record gives the new thing the same position and angle. Only its type
    // and flags are then changed.
    std::string thing = things.substr(first_thing_of(things, 1), 10);
    set16_at(thing, 6, type);
    set16_at(thing, 8, 7);  // every skill
    // `at` counts records, not bytes, and may equal the number of things, which appends. The
    // records from there on move up by one.
    things.insert(10 * at, thing);
}

// One row of the table. main runs `make` on the IWAD's lumps, lays the result out as a WAD, and
// then runs `change_bytes`, if there is one, on the finished bytes.
struct broken_case {
    const char* name;
    // Only --list shows this. main uses whatever IWAD it is given, and a wrong one shows itself
    // when a lump that the case needs is not found.
    const char* iwad;  // freedoom1 or freedoom2
    const char* what;
    // A plain function pointer, so the table's lambdas can capture nothing. A case reports that it
    // can't be made by throwing.
    void (*make)(lumps&);
    // A PWAD to merge into the IWAD, made in place of the IWAD's lumps: a
    // Boom-compatible engine takes an IWAD's ANIMATED and SWITCHES for
    // defaults of its own, and a PWAD's over them.
    bool patch = false;
    // A change to the written WAD's bytes, for what its lumps can't say.
    void (*change_bytes)(std::string&) = nullptr;
};

// main takes the first row whose name matches exactly, so names have to be unique. Rows that leave
// out the last two members get an IWAD and no change to the bytes.
const broken_case cases[] = {
    {"patch_removed", "freedoom2", "the patch of ASHWALL2 removed",
     [](lumps& l) {
         std::vector<texture> defs = parse_textures(data_of(l, "TEXTURE1"));
         std::vector<std::string> names = parse_pnames(data_of(l, "PNAMES"));
         const texture& t = defs[texture_at(defs, "ASHWALL2")];
         // The texture gives a patch number, PNAMES turns it into a name, and the lump of that
         // name goes. PNAMES and TEXTURE1 stay as they were, so both still refer to it.
         remove_lump(l, names[static_cast<std::size_t>(t.patches.at(0).patch)]);
     }},
    {"missing_patch", "freedoom2",
     "a new texture TAVBAD naming the patch TAVNOPAT, which is no lump",
     [](lumps& l) {
         // The name is entered in PNAMES, so the texture's patch number is valid and the fault
         // lies only in the lump that isn't there.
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
                 // The lower name at offset 12, where "-" means no texture, only chooses the
                 // sidedef. The new name is written to the upper field at offset 4.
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
    {"bad_sprite_name_both", "freedoom2",
     "a sprite lump TROO_0, a copy of TROOA1: frame _ is past the frames of either engine",
     [](lumps& l) {
         std::string picture = data_of(l, "TROOA1");
         // A sprite's frame is its fifth character counted from A, so "_" is frame 30, one further
         // than the "^" of the case before, which is 29.
         insert_before(l, "S_END", {"TROO_0", picture});
     }},
    {"missing_rotation", "freedoom2", "POSSA5 removed", [](lumps& l) { remove_lump(l, "POSSA5"); }},
    {"animation_out_of_order", "freedoom2", "BLODGR4 and BLODGR1 change places in TEXTURE1",
     [](lumps& l) {
         change_textures(l, [](std::vector<texture>& defs) {
             // Whole definitions change places, so each name keeps its own patches. What changes
             // is their order, and an engine animates the textures numbered from the first name to
             // the last.
             std::swap(defs[texture_at(defs, "BLODGR1")], defs[texture_at(defs, "BLODGR4")]);
         });
     }},
    {"switch_half_missing", "freedoom2", "SW2BRCOM removed",
     [](lumps& l) { remove_texture(l, "SW2BRCOM"); }},
    {"missing_demo1", "freedoom2", "DEMO1 removed", [](lumps& l) { remove_lump(l, "DEMO1"); }},
    {"missing_demo2", "freedoom2", "DEMO2 removed", [](lumps& l) { remove_lump(l, "DEMO2"); }},
    {"missing_credit", "freedoom2", "CREDIT removed", [](lumps& l) { remove_lump(l, "CREDIT"); }},
    {"missing_sky", "freedoom2", "SKY1 removed", [](lumps& l) { remove_texture(l, "SKY1"); }},
    {"missing_sky_flat", "freedoom2", "F_SKY1 removed", [](lumps& l) { remove_lump(l, "F_SKY1"); }},
    {"texture_over_64k", "freedoom2",
     "a new texture TAVHUGE, 1024x128, of two layers of the 64-wide patch of ASHWALL2",
     [](lumps& l) {
         change_textures(l, [&](std::vector<texture>& defs) {
             texture huge{"TAVHUGE", 1024, 128, {}};
             int16_t patch = defs[texture_at(defs, "ASHWALL2")].patches.at(0).patch;
             // Each layer is 16 patches side by side, the second one pixel lower. The second layer
             // matters: a column covered by a single patch is drawn straight from that patch,
             // while columns of two or more are composed in memory, here 1024 x 128 = 131072
             // bytes.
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
             // The one patch covers columns 0 to 63, which leaves columns 64 to 127 with none.
             defs.push_back({"TAVGAP", 128, 128, {{0, 0, patch}}});
         });
     }},
    {"texture_directory_damaged", "freedoom2",
     "the offset of TEXTURE1's sixth texture past the end of the lump",
     [](lumps& l) {
         std::string& t = data_of(l, "TEXTURE1");
         // TEXTURE1 opens with a 32-bit count and then one 32-bit offset for each texture, so the
         // sixth offset is at 4 + 4 * 5 = 24.
         set32_at(t, 4 + 4 * 5, static_cast<int32_t>(t.size()) + 1);
     }},
    {"no_flat_namespace", "freedoom2", "F_START removed",
     [](lumps& l) { remove_lump(l, "F_START"); }},
    {"flat_wrong_size", "freedoom2", "FLOOR0_1 cut to 4000 bytes",
     [](lumps& l) { data_of(l, "FLOOR0_1").resize(4000); }},
    {"width_not_power_of_two", "freedoom2",
     "a new texture TAVODD, 96 wide, of the patch of ASHWALL2 twice",
     [](lumps& l) {
         change_textures(l, [&](std::vector<texture>& defs) {
             int16_t patch = defs[texture_at(defs, "ASHWALL2")].patches.at(0).patch;
             // The patches cover columns 0 to 63 and 32 to 95. No column is left empty, so the odd
             // width is the only thing out of the ordinary.
             defs.push_back({"TAVODD", 96, 128, {{0, 0, patch}, {32, 0, patch}}});
         });
     }},
    {"see_through_one_sided", "freedoom2",
     "a texture TAVHOLE with a see-through square, on a one-sided wall of MAP01",
     [](lumps& l) {
         add_see_through_texture(l);
         // A one-sided wall is drawn with its middle texture, which is field 2.
         set_map01_side_texture(l, map01_front_side(l, false), 2, "TAVHOLE");
     }},
    {"see_through_two_sided_middle", "freedoom2",
     "the texture TAVHOLE as the middle of a two-sided line of MAP01",
     [](lumps& l) {
         add_see_through_texture(l);
         set_map01_side_texture(l, map01_front_side(l, true), 2, "TAVHOLE");
     }},
    {"see_through_upper", "freedoom2",
     "the texture TAVHOLE as the upper of a two-sided line of MAP01",
     [](lumps& l) {
         add_see_through_texture(l);
         set_map01_side_texture(l, map01_front_side(l, true), 0, "TAVHOLE");
     }},
    {"sprite_two_rotation_0", "freedoom2", "a second TROOI0",
     [](lumps& l) {
         std::string picture = data_of(l, "TROOI0");
         insert_before(l, "S_END", {"TROOI0", picture});
     }},
    {"sprite_rotations_and_0", "freedoom2", "a TROOA0 beside TROOA1 to TROOA8",
     [](lumps& l) {
         std::string picture = data_of(l, "TROOA1");
         // Rotation 0 stands for one picture seen from all angles, so it clashes with a frame that
         // already has rotations 1 to 8.
         insert_before(l, "S_END", {"TROOA0", picture});
     }},
    {"sprite_rotation_twice", "freedoom2", "a second TROOA1",
     [](lumps& l) {
         std::string picture = data_of(l, "TROOA1");
         insert_before(l, "S_END", {"TROOA1", picture});
     }},
    {"sprite_frame_gap", "freedoom2", "a TROOZ0, though TROO ends at frame U",
     [](lumps& l) {
         std::string picture = data_of(l, "TROOU0");
         // U is frame 20 and Z is frame 25, so frames 21 to 24, V to Y, have no picture.
         insert_before(l, "S_END", {"TROOZ0", picture});
     }},
    {"missing_finale_flat", "freedoom2",
     "AQF016 removed, the flat that Freedoom's DEHACKED shows after MAP06 in place of SLIME16",
     [](lumps& l) { remove_lump(l, "AQF016"); }},
    {"renamed_finale_flat", "freedoom2",
     "Freedoom's DEHACKED renames the flat after MAP06 to TAVFLAT, which is no lump",
     [](lumps& l) {
         std::string& deh = data_of(l, "DEHACKED");
         std::size_t at = deh.find("BGFLAT06 = AQF016");
         if (at == std::string::npos) throw std::runtime_error("DEHACKED renames no BGFLAT06");
         // 17 is the length of the text searched for. The new text is one character longer, so the
         // rest of the lump moves up by a byte.
         deh.replace(at, 17, "BGFLAT06 = TAVFLAT");
     }},
    {"missing_status_bar", "freedoom2", "STBAR removed", [](lumps& l) { remove_lump(l, "STBAR"); }},
    {"missing_sound", "freedoom2", "DSPISTOL removed",
     [](lumps& l) { remove_lump(l, "DSPISTOL"); }},
    {"sound_not_dmx", "freedoom2", "DSPISTOL replaced by a RIFF WAVE file",
     [](lumps& l) {
         std::string wave = "RIFF";
         // A RIFF size leaves out the first eight bytes: 36 bytes of headers after it and 64 of
         // samples make 100, in a lump of 108.
         put32(wave, 36 + 64);
         wave += "WAVEfmt ";
         put32(wave, 16);
         for (int16_t v : {int16_t{1}, int16_t{1}}) put16(wave, v);  // PCM, mono
         put32(wave, 11025);
         // The second 11025 is the bytes per second, equal to the sample rate because a mono 8-bit
         // sample is one byte. The pair after it is that block size of 1 and the 8 bits per
         // sample.
         put32(wave, 11025);
         for (int16_t v : {int16_t{1}, int16_t{8}}) put16(wave, v);
         wave += "data";
         put32(wave, 64);
         wave += std::string(64, '\x80');
         data_of(l, "DSPISTOL") = wave;
     }},
    {"sound_count_too_large", "freedoom2", "DSPISTOL claims one sample more than it holds",
     [](lumps& l) {
         std::string& d = data_of(l, "DSPISTOL");
         // A sound opens with eight bytes: a 16-bit format, a 16-bit rate, and the 32-bit sample
         // count at offset 4. The samples are the lump's size less 8, and the 1 makes the claim
         // too large.
         set32_at(d, 4, static_cast<int32_t>(d.size()) - 8 + 1);
     }},
    {"sound_too_short", "freedoom2", "DSPISTOL cut to 40 samples",
     [](lumps& l) {
         std::string& d = data_of(l, "DSPISTOL");
         d.resize(8 + 40);
         // The count is set to match the cut, so that the lump is consistent and merely short.
         set32_at(d, 4, 40);
     }},
    {"sound_rate_0", "freedoom2", "DSPISTOL at a sample rate of 0",
     [](lumps& l) { set16_at(data_of(l, "DSPISTOL"), 2, 0); }},
    {"reject_short", "freedoom2", "MAP01's REJECT cut by 10 bytes",
     [](lumps& l) {
         std::string& r = level_lump(l, "MAP01", "REJECT");
         r.resize(r.size() - 10);
     }},
    {"stray_bytes", "freedoom2", "MAP01's VERTEXES with 2 bytes more",
     [](lumps& l) { level_lump(l, "MAP01", "VERTEXES") += std::string(2, '\0'); }},
    {"level_lumps_out_of_place", "freedoom2", "MAP01's NODES removed",
     [](lumps& l) {
         // The index is needed here, not the data, so this repeats the search of level_lump. The
         // lumps after NODES each move down a place, out of their fixed distance from the marker.
         l.erase(l.begin() +
                 static_cast<std::ptrdiff_t>(index_of(l, "NODES", index_of(l, "MAP01"))));
     }},
    {"too_many_vertices", "freedoom2", "MAP01's VERTEXES with 40000 vertices more",
     [](lumps& l) { level_lump(l, "MAP01", "VERTEXES") += std::string(4 * 40000, '\0'); }},
    {"blockmap_past_64k", "freedoom2",
     "MAP01's BLOCKMAP grown past 64 KiB, its first block list moved to the end",
     [](lumps& l) {
         std::string& b = level_lump(l, "MAP01", "BLOCKMAP");
         // Four 16-bit header fields come before the block offsets, so the first block's offset is
         // at byte 8. Offsets count 16-bit words, hence the doubling.
         auto list = static_cast<std::size_t>(get16(b, 8)) * 2;
         std::string first_list =
             b.substr(list, b.find(std::string("\xff\xff", 2), list) + 2 - list);
         b.resize(70000, '\0');
         // The size is taken before the list is appended, so it is where the list will start:
         // 70000 / 2 = 35000 words. That fits the 16-bit field only as an unsigned number; read as
         // signed it is -30536.
         set16_at(b, 8, static_cast<int16_t>(b.size() / 2));
         b += first_list;
     }},
    {"animated_flat_end_missing", "freedoom2",
     "an ANIMATED lump animating the flats NUKAGE1 to TAVNOFLT, which is no flat",
     [](lumps& l) {
         std::string r = animated_record("NUKAGE1", "TAVNOFLT");
         r[0] = '\0';  // a flat animation
         l.push_back({"ANIMATED", r + std::string(1, '\xff')});
     }},
    {"animated_speed_0", "freedoom2", "an ANIMATED lump animating BLODGR1 to BLODGR4 at speed 0",
     [](lumps& l) {
         std::string r = animated_record("BLODGR1", "BLODGR4");
         // The speed follows the type byte and two names of nine bytes: 1 + 9 + 9 = 19.
         set32_at(r, 19, 0);
         l.push_back({"ANIMATED", r + std::string(1, '\xff')});
     }},
    {"animated_unterminated", "freedoom2", "an ANIMATED lump without its end mark",
     [](lumps& l) {
         l.push_back({"ANIMATED", animated_record("BLODGR1", "BLODGR4")});
     }},
    {"switches_half_missing", "freedoom2",
     "a SWITCHES lump pairing SW1BRCOM with TAVSW2, which is no texture",
     [](lumps& l) {
         std::string r = name_field("SW1BRCOM") + '\0' + name_field("TAVSW2") + '\0';
         put16(r, 1);
         // A SWITCHES record is 20 bytes, two names of nine and a 16-bit game number. A record of
         // zeros ends the list.
         std::string end(20, '\0');
         l.push_back({"SWITCHES", r + end});
     }},
    {"switch_both_halves_missing", "freedoom2", "SW1BRCOM and SW2BRCOM removed",
     [](lumps& l) {
         remove_texture(l, "SW1BRCOM");
         remove_texture(l, "SW2BRCOM");
     }},
    {"no_sprite_namespace", "freedoom2", "S_START removed",
     [](lumps& l) { remove_lump(l, "S_START"); }},
    {"flat_too_long", "freedoom2", "FLOOR0_1 grown to 8192 bytes",
     [](lumps& l) { data_of(l, "FLOOR0_1").resize(8192); }},
    {"reject_long", "freedoom2", "MAP01's REJECT with 10 bytes more",
     [](lumps& l) { level_lump(l, "MAP01", "REJECT") += std::string(10, '\0'); }},
    {"empty_things", "freedoom2", "MAP01's THINGS emptied",
     [](lumps& l) { level_lump(l, "MAP01", "THINGS").clear(); }},
    {"missing_sidedef", "freedoom2", "MAP01's first linedef naming sidedef 30000",
     [](lumps& l) { set16_at(level_lump(l, "MAP01", "LINEDEFS"), 10, 30000); }},
    {"pnames_short", "freedoom2", "PNAMES claiming 10 names more than it holds",
     [](lumps& l) {
         std::string& p = data_of(l, "PNAMES");
         // Only the count changes, so the last ten patch numbers it promises have no names behind
         // them.
         set32_at(p, 0, get32(p, 0) + 10);
     }},
    {"patch_number_outside", "freedoom2",
     "a new texture TAVBAD whose patch is number 9999, past PNAMES",
     [](lumps& l) {
         change_textures(l, [](std::vector<texture>& defs) {
             defs.push_back({"TAVBAD", 64, 128, {{0, 0, 9999}}});
         });
     }},
    {"lump_past_end", "freedoom2",
     "DEMO1's data moved in the directory to the file's last 100 bytes, which it outruns",
     [](lumps&) {}, false,
     [](std::string& wad) {
         // The WAD's header holds the lump count at offset 4 and the directory's offset at 8. A
         // directory entry is 16 bytes: data offset, size, and the name at offset 8.
         int32_t count = get32(wad, 4);
         auto dir = static_cast<std::size_t>(get32(wad, 8));
         for (int32_t i = 0; i < count; ++i) {
             std::size_t at = dir + 16 * static_cast<std::size_t>(i);
             // The entry's size is left alone, so the data runs past the end of the file as long
             // as DEMO1 is longer than 100 bytes.
             if (wad.compare(at + 8, 8, name_field("DEMO1")) == 0)
                 set32_at(wad, at, static_cast<int32_t>(wad.size()) - 100);
         }
     }},
    {"other_game_sprite", "freedoom2", "a Heretic sprite IMPXA1, a copy of TROOA1",
     [](lumps& l) {
         std::string picture = data_of(l, "TROOA1");
         insert_before(l, "S_END", {"IMPXA1", picture});
     }},
    {"animated_out_of_order", "freedoom2",
     "a PWAD of textures TAVW11, TAVW8, TAVW9, TAVW10 in that order, of Freedoom's patch RW22_1, "
     "and an ANIMATED lump animating TAVW8 to TAVW11",
     [](lumps& l) {
         std::vector<texture> defs;
         for (const char* name : {"TAVW11", "TAVW8", "TAVW9", "TAVW10"})
             defs.push_back({name, 64, 128, {{0, 0, 0}}});
         // The IWAD's lumps are all dropped, and the WAD holds just these three. Patch 0 of each
         // texture is the single name in the new PNAMES. TAVW11 becomes texture 0 and TAVW8
         // texture 1, so the animation's end comes before its start.
         l = {{"TEXTURE1", texture_bytes(defs)},
              {"PNAMES", pnames_bytes({"RW22_1"})},
              {"ANIMATED", animated_record("TAVW8", "TAVW11") + std::string(1, '\xff')}};
     },
     true},
    {"no_player_start", "freedoom2", "MAP01's player 1 start removed",
     [](lumps& l) {
         std::string& things = level_lump(l, "MAP01", "THINGS");
         // Takes out exactly one record, so the lump stays a whole number of things.
         things.erase(first_thing_of(things, 1), 10);
     }},
    {"seg_missing_side", "freedoom2",
     "MAP01: the first seg on a one-sided linedef set to its linedef's back, which it lacks",
     [](lumps& l) {
         const std::string& lines = level_lump(l, "MAP01", "LINEDEFS");
         std::string& segs = level_lump(l, "MAP01", "SEGS");
         for (std::size_t at = 0; at + 12 <= segs.size(); at += 12) {
             auto line = static_cast<std::size_t>(static_cast<uint16_t>(get16(segs, at + 6)));
             if (get16(lines, 14 * line + 12) == -1) {
                 // Side 1 is the back, where this seg's linedef has -1 for a sidedef.
                 set16_at(segs, at + 8, 1);
                 return;
             }
         }
         throw std::runtime_error("MAP01 has no seg on a one-sided linedef");
     }},
    {"seg_past_linedefs", "freedoom2", "MAP01: seg 0 names the linedef one past the last",
     [](lumps& l) {
         // Numbers start at 0, so the count itself is the first number that names no linedef.
         auto lines = static_cast<int16_t>(level_lump(l, "MAP01", "LINEDEFS").size() / 14);
         set16_at(level_lump(l, "MAP01", "SEGS"), 6, lines);
     }},
    {"seg_side_past_sidedefs", "freedoom2",
     "MAP01: the back of the first two-sided linedef set to the sidedef one past the last",
     [](lumps& l) {
         auto sides = static_cast<int16_t>(level_lump(l, "MAP01", "SIDEDEFS").size() / 30);
         std::string& lines = level_lump(l, "MAP01", "LINEDEFS");
         for (std::size_t at = 0; at + 14 <= lines.size(); at += 14)
             if (get16(lines, at + 12) != -1) {
                 set16_at(lines, at + 12, sides);
                 return;
             }
         throw std::runtime_error("MAP01 has no two-sided linedef");
     }},
    {"unknown_sector_special", "freedoom2",
     "MAP01: the sector of the player 1 start given special 99",
     [](lumps& l) {
         int16_t sector = player_start_sector(l, "MAP01");
         // A sector is 26 bytes: two heights, two flat names, the light level, then the special at
         // offset 22 and the tag.
         set16_at(level_lump(l, "MAP01", "SECTORS"), 26 * static_cast<std::size_t>(sector) + 22,
                  99);
     }},
    {"doom2_monster_first", "freedoom1",
     "E1M1: a chaingunner, a DOOM II monster, as the first thing, before the player 1 start",
     [](lumps& l) { insert_thing_at_start(l, "E1M1", 0, 65); }},
    {"doom2_monster_after_start", "freedoom1",
     "E1M1: a chaingunner, a DOOM II monster, right after the player 1 start",
     [](lumps& l) {
         std::size_t start = first_thing_of(level_lump(l, "E1M1", "THINGS"), 1) / 10;
         // The byte offset divided by 10 is the start's record number, and one more puts the new
         // thing directly behind it.
         insert_thing_at_start(l, "E1M1", start + 1, 65);
     }},
    {"missing_level", "freedoom1", "E1M2 and its lumps removed",
     [](lumps& l) {
         auto at = static_cast<std::ptrdiff_t>(index_of(l, "E1M2"));
         // The 11 lumps are the marker and the ten that follow it, THINGS to BLOCKMAP. The count
         // is fixed, so a level with more or fewer lumps would need another number.
         l.erase(l.begin() + at, l.begin() + at + 11);
     }},
    {"doom_switch_half_missing", "freedoom1",
     "SW2BLUE, of a switch of the registered and retail games, removed",
     [](lumps& l) { remove_texture(l, "SW2BLUE"); }},
    {"doom_missing_sky", "freedoom1", "SKY2, the sky of episode 2, removed",
     [](lumps& l) { remove_texture(l, "SKY2"); }},
};

}  // namespace

// Exits with 0 when the WAD or the list is written, 2 for wrong arguments or an unknown case, and
// 1 when reading, changing or writing throws.
int main(int argc, char** argv) {
    try {
        if (argc == 2 && std::string(argv[1]) == "--list") {
            for (const broken_case& c : cases)
                std::printf("%s\t%s%s\t%s\n", c.name, c.iwad, c.patch ? " patch" : "", c.what);
            return 0;
        }
        if (argc != 4) {
            std::fprintf(stderr, "usage: make_broken_wads IWAD CASE OUT.wad | --list\n");
            return 2;
        }
        for (const broken_case& c : cases) {
            if (std::string(argv[2]) != c.name) continue;
            std::string ident;
            // The IWAD is read only once the case is known, so a mistyped case name is reported
            // without touching any file.
            lumps l = read_lumps(argv[1], ident);
            c.make(l);
            std::string wad = wad_bytes(l, c.patch ? "PWAD" : ident.c_str());
            // This has to follow wad_bytes, since offsets and directory entries don't exist before
            // the lumps are laid out.
            if (c.change_bytes) c.change_bytes(wad);
            // Writing comes last, so a case that throws while it is being made leaves no output
            // behind.
            write_file(argv[3], wad);
            return 0;
        }
        std::fprintf(stderr, "make_broken_wads: no case %s\n", argv[2]);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_broken_wads: %s\n", e.what());
        return 1;
    }
}
