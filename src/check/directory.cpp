// The directory as the engine loads it.
#include <algorithm>
#include <cstring>
#include <string>

#include "check/engine_messages.h"
#include "check/steps.h"

namespace tav {

namespace {

// A vanilla engine takes at most this many lumps from a PWAD.
constexpr int32_t pwad_lump_limit = 4046;

// A lump of these sprites in an IWAD makes the vanilla engine take it for
// another game's.
struct other_game_lump {
    const char* lump;
    const char* game;
};
constexpr other_game_lump other_game_lumps[] = {
    {"IMPXA1", "Heretic"}, {"ETTNA1", "Hexen"}, {"AGRDA1", "Strife"}};

}  // namespace

void check_directory(check_context& c) {
    const wad_file& f = *c.wad.file;
    bool pwad = std::memcmp(f.header.ident, "PWAD", 4) == 0;
    if (c.vanilla() && pwad && c.wad.count() > pwad_lump_limit)
        report_error(c.report, text_of(engine_pwad_limit, f.name.c_str(), c.wad.count()),
                     "the PWAD holds %d lumps, more than the %d the engine takes", c.wad.count(),
                     pwad_lump_limit);
    for (int32_t i = 0; i < c.wad.count(); ++i) {
        if (lump_readable(c.wad, i)) continue;
        const dir_entry& e = c.wad.entry(i);
        std::string name(name_at(c.wad, i));
        if (!c.vanilla()) {
            report_error(c.report, "",
                         "lump %s (entry %d) runs past the end of the file (the engine stops when "
                         "it reads it)",
                         name.c_str(), i);
            continue;
        }
        // The engine reads what the file holds of it, and stops.
        int64_t held = std::clamp<int64_t>(c.wad.size - std::max(e.offset, 0), 0, e.length);
        report_error(c.report,
                     text_of("W_ReadLump: only read %lld of %d on lump %d",
                             static_cast<long long>(held), e.length, i),
                     "lump %s (entry %d) runs past the end of the file, when the engine reads it",
                     name.c_str(), i);
    }
    if (c.vanilla() && !pwad)
        for (const other_game_lump& o : other_game_lumps)
            if (find_last(c.wad.last_of_name, o.lump) >= 0)
                report_error(c.report,
                             text_of("You are trying to use a %s IWAD file with the "
                                     "chocolate-doom binary.",
                                     o.game),
                             "lump %s is a sprite of %s: the engine takes the IWAD for one of "
                             "that game",
                             o.lump, o.game);
}

}  // namespace tav
