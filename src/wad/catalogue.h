// The built-in catalogue of the game's lump names, in six groups, each walked
// in its listed order by the merge and by the resource compiler, and the
// passes in whose order both write a WAD.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/options.h"
#include "common/progress.h"
#include "wad/classify.h"
#include "wad/wdir.h"

namespace tav {

enum class catalogue_group {
    lumps,     // PLAYPAL ... DEMO4, class L
    midi,      // GENMIDI, DMXGUSC, DMXGUS, class L
    sounds1,   // DPPISTOL ... DSMETAL, class E
    sounds2,   // DPDSHTGN ... DSRADIO, class E (written after the music)
    musics,    // D_RUNNIN ... D_BUNNY, class M
    graphics,  // HELP ... WIA20502, class G
};

std::span<const char* const> lump_catalogue(catalogue_group group);

// The option that selects the class of the group's lumps.
bool options::*class_option(catalogue_group group);

// The option that selects the class of a namespace's lumps.
bool options::*namespace_option(namespace_kind kind);

// True when `name` (compared over 8 characters, any case) is in any group.
bool in_catalogue(std::string_view name);
// The group that holds `name` (compared the same way), or none.
std::optional<catalogue_group> catalogue_group_of(std::string_view name);
// The place of `name` (compared the same way) in the catalogue: the groups in
// the order listed above, the names of each in its order; none outside it.
// The merge and the compiler write a class's catalogue names in this order.
std::optional<int32_t> catalogue_place(std::string_view name);

// True when a lump `name` (upper case) that stands outside the levels and
// namespaces belongs to no class: no catalogue name, namespace marker, level
// name or level lump, and no texture lump.
bool is_unclassed_name(std::string_view name);

// The passes that write a WAD, each for a class or a part of one.
enum class wad_pass {
    lumps,
    levels,
    texture_lumps,
    midi,
    sounds1,
    musics,
    sounds2,
    graphics,
    other_lumps,  // the lumps of no class, left out with /C
    sprites,
    patches,
    flats,
    other_namespaces,  // C_START colour maps, HI_START, TX_START, ...
};

// The order of the passes, which is the order of the lumps in the WAD.
inline constexpr wad_pass pass_order[] = {
    wad_pass::lumps,
    wad_pass::levels,
    wad_pass::texture_lumps,
    wad_pass::midi,
    wad_pass::sounds1,
    wad_pass::musics,
    wad_pass::sounds2,
    wad_pass::graphics,
    wad_pass::other_lumps,
    wad_pass::sprites,
    wad_pass::patches,
    wad_pass::flats,
    wad_pass::other_namespaces,
};

// The catalogue group a pass walks; none for the other passes.
std::optional<catalogue_group> walked_group(wad_pass pass);

// The namespace a pass writes; none for the other passes.
std::optional<namespace_kind> written_namespace(wad_pass pass);

// Walks the names of `group` in order, then the `more` names, and calls
// add(name) for each; `out` is the directory the adds grow.  After each name,
// once the walk has added entries, prints `progress` with their count and the
// name; at the end, when it added any, `summary` with their count and `fill`.
template <class Add>
void walk_catalogue_group(catalogue_group group, const wad_dir& out, const char* progress,
                          const char* summary, const char* fill, Add&& add,
                          std::span<const std::string> more = {}) {
    int32_t origin = out.count();
    auto walk = [&](const char* name) {
        add(name);
        if (int32_t grown = out.count() - origin) print_progress(progress, grown, name);
    };
    for (const char* name : lump_catalogue(group)) walk(name);
    for (const std::string& name : more) walk(name.c_str());
    if (int32_t grown = out.count() - origin) print_message(summary, grown, fill);
}

}  // namespace tav
