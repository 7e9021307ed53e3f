// The lumps a game reads by a fixed name, from start-up to the finale.
#include <set>
#include <string>
#include <string_view>

#include "check/engine_messages.h"
#include "check/engine_tables.h"
#include "check/steps.h"
#include "common/text.h"

namespace tav {

namespace {

const char* stage_words(lump_stage s) {
    switch (s) {
        case lump_stage::startup:
            return "at start-up";
        case lump_stage::title:
            return "in the title loop";
        case lump_stage::menus:
            return "in the menus";
        case lump_stage::level:
            return "at every level";
        case lump_stage::automap:
            return "in the automap";
        case lump_stage::intermission:
            return "at every intermission";
        case lump_stage::finale:
            return "in the finale";
        case lump_stage::quit:
            return "when the game quits";
    }
    return "";
}

// The name as the engine's message shows it: the engine asks for music,
// demos, GENMIDI and the border pictures in lower case.
std::string shown_lookup(std::string_view name) {
    if (name.starts_with("D_") || name.starts_with("DEMO") || name == "GENMIDI" ||
        name.starts_with("BRDR_")) {
        std::string lower(name);
        for (char& ch : lower) ch = lower_char(ch);
        return lower;
    }
    return std::string(name);
}

struct named_lump_check {
    check_context& c;
    std::set<std::string> reported;

    bool present(std::string_view name) const { return find_last(c.wad.last_of_name, name) >= 0; }

    void need(std::string_view name, lump_stage stage) {
        if (present(name) || !reported.emplace(name).second) return;
        std::string n(name);
        report_error(c.report, text_of(engine_lump_missing(c.target), shown_lookup(n).c_str()),
                     "lump %s is missing: the engine reads it %s", n.c_str(), stage_words(stage));
    }

    // A demo the Boom-compatible engine leaves out of its title loop.
    void miss_demo(std::string_view name) {
        if (present(name) || !reported.emplace(name).second) return;
        std::string n(name);
        if (n == "DEMO1")
            report_warning(c.report,
                           "lump DEMO1 is missing (the engine stays on its title page and plays "
                           "no demo)");
        else
            report_warning(c.report,
                           "lump %s is missing (the engine leaves that demo out of its title loop)",
                           n.c_str());
    }

    void need_all(std::string_view names, lump_stage stage) {
        for_each_name(names, [&](std::string_view name) { need(name, stage); });
    }

    template <class Use>
    static void for_each_name(std::string_view names, Use use) {
        std::size_t at = 0;
        while (at < names.size()) {
            std::size_t end = names.find(' ', at);
            if (end == std::string_view::npos) end = names.size();
            use(names.substr(at, end - at));
            at = end + 1;
        }
    }
};

// The value of `key` in the [STRINGS] section of a BEX-format DEHACKED
// text, which the engine reads where the text allows extended strings; empty
// when it is not there.
std::string dehacked_string(std::string_view text, std::string_view key) {
    if (text.find("*allow-extended-strings*") == std::string_view::npos) return {};
    bool in_strings = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (line.starts_with("[")) {
            in_strings = equal_ignoring_case(line, "[STRINGS]");
            continue;
        }
        std::size_t equals = line.find('=');
        if (!in_strings || equals == std::string_view::npos) continue;
        std::string_view name = line.substr(0, equals);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (!equal_ignoring_case(name, key)) continue;
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        return std::string(value);
    }
    return {};
}

// The DEHACKED text the vanilla engine applies from the WAD itself: only
// the Freedoom IWADs' own, which it knows by their FREEDOOM lump.
std::string_view iwad_dehacked(const check_context& c) {
    if (find_last(c.wad.last_of_name, "FREEDOOM") < 0) return {};
    std::span<const unsigned char> data =
        lump_data(c.wad, find_last(c.wad.last_of_name, "DEHACKED"));
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

}  // namespace

void check_named_lumps(check_context& c) {
    named_lump_check n{c, {}};
    char target = c.vanilla() ? 'V' : 'B';
    for (const engine_lump_list& list : engine_lump_lists_all()) {
        if (!game_is_one_of(c.game, list.games)) continue;
        std::string_view targets = list.targets;
        if (targets.find(target) != std::string_view::npos)
            n.need_all(list.names, list.stage);
        else if (!c.vanilla() && targets.find('b') != std::string_view::npos)
            named_lump_check::for_each_name(list.names,
                                            [&](std::string_view name) { n.miss_demo(name); });
    }
    // The status bar: STBAR, or in the vanilla engine STMBARL and STMBARR instead.
    if (!n.present("STBAR"))
        n.need_all(c.vanilla() ? "STMBARL STMBARR" : "STBAR", lump_stage::startup);
    // The title music: D_INTROA where the music device (an OPL one, the
    // default) finds it, else D_INTRO.
    if (c.game != game_mode::doom2 && !n.present("D_INTROA")) n.need("D_INTRO", lump_stage::title);
    if (!c.vanilla()) return;
    std::string_view dehacked = iwad_dehacked(c);
    for (const finale_flat& f : finale_flat_list()) {
        if (!game_is_one_of(c.game, f.games)) continue;
        // The text after a secret level's exit, shown only when the game has that level.
        std::string_view key = f.deh_key;
        if ((key == "BGFLAT15" && !n.present("MAP31")) ||
            (key == "BGFLAT31" && !n.present("MAP32")))
            continue;
        std::string renamed =
            dehacked.empty() ? std::string() : dehacked_string(dehacked, f.deh_key);
        n.need(renamed.empty() ? f.flat : upper_case(renamed), lump_stage::finale);
    }
}

}  // namespace tav
