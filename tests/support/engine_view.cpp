/*
 * Works out what a Doom engine resolves from WAD files loaded in order, and words the first point
 * where two such results differ. Each file is walked once, in load order, and its lumps are sorted
 * into namespaces, levels and plain lumps, where a later lump replaces an earlier one of its name.
 * GL nodes, sprites, textures and cycles are settled after the last file, because a later file can
 * still change what they look up. The comparison then goes through two finished views map by map
 * and returns a sentence, or empty text when nothing differs.
 */
#include "support/engine_view.h"

#include <algorithm>
#include <cctype>

#include "support/texture_lumps.h"

namespace wadtest {
namespace {

// One animation by its end frames; the frames between come from the loaded files, so the same pair
// can give a longer or shorter cycle. A pair whose first frame is not loaded adds no cycle, so the
// table can name frames that a given game lacks.
struct builtin_cycle {
    // True looks the frames up among the textures, false among the flats of namespace F.
    bool texture;
    const char* first;
    const char* last;
};

// The vanilla engine's own animations, in its order.
const builtin_cycle builtin_cycles[] = {
    {false, "NUKAGE1", "NUKAGE3"},  {false, "FWATER1", "FWATER4"},  {false, "SWATER1", "SWATER4"},
    {false, "LAVA1", "LAVA4"},      {false, "BLOOD1", "BLOOD3"},    {false, "RROCK05", "RROCK08"},
    {false, "SLIME01", "SLIME04"},  {false, "SLIME05", "SLIME08"},  {false, "SLIME09", "SLIME12"},
    {true, "BLODGR1", "BLODGR4"},   {true, "SLADRIP1", "SLADRIP3"}, {true, "BLODRIP1", "BLODRIP4"},
    {true, "FIREWALA", "FIREWALL"}, {true, "GSTFONT1", "GSTFONT3"}, {true, "FIRELAV3", "FIRELAVA"},
    {true, "FIREMAG1", "FIREMAG3"}, {true, "FIREBLU1", "FIREBLU2"}, {true, "ROCKRED1", "ROCKRED3"},
    {true, "BFALL1", "BFALL4"},     {true, "SFALL1", "SFALL4"},     {true, "WFALL1", "WFALL4"},
    {true, "DBRAIN1", "DBRAIN4"},
};

// Lumps that the loaders of the ports read from every file that has them.
const std::set<std::string> cumulative_names = {
    "DEHACKED", "MAPINFO",  "ZMAPINFO", "EMAPINFO", "UMAPINFO", "SNDINFO",  "DECORATE", "ZSCRIPT",
    "GLDEFS",   "LANGUAGE", "KEYCONF",  "ANIMDEFS", "SNDSEQ",   "LOCKDEFS", "TEXTURES", "DSDAHUD",
};

// Membership is all that counts: the lumps behind a level marker may come in another order, and
// the level ends at the first name outside this set.
const std::set<std::string> level_lump_names = {
    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",     "SSECTORS",
    "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP", "BEHAVIOR", "SCRIPTS",
};

// The order matters here, unlike in level_lump_names: level_end matches the lump at distance n
// behind the marker against element n - 1.
const char* const gl_lump_names[] = {"GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES", "GL_PVS"};

std::string upper(std::string s) {
    // The cast comes first because std::toupper is undefined for a negative char, which a byte
    // above 127 is where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The namespace that a marker opens or closes ("S" for SS_START), or empty
// text when the name is no marker of that kind.
std::string marker_prefix(const std::string& name, const std::string& suffix) {
    // The size test also refuses a bare "_START", so an empty result can only mean "not such a
    // marker"; add_file relies on that to tell whether a block opens.
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) return "";
    std::string prefix = name.substr(0, name.size() - suffix.size());
    // FF becomes F, so a block opened by FF_START can be closed by F_END, and the reverse. HI has
    // two different letters and stays as it is.
    if (prefix.size() == 2 && prefix[0] == prefix[1] &&
        std::isalpha(static_cast<unsigned char>(prefix[0])))
        prefix.resize(1);
    return prefix;
}

// A sub-range marker of namespace `ns`, such as F1_START inside F_START.
bool inner_marker(const std::string& name, const std::string& ns) {
    for (const char* suffix : {"_START", "_END"}) {
        // With ns "F", F1_START gives "F1": longer than ns, beginning with it, and digits after
        // it, so it is an inner marker. F_END gives "F", which is not longer, so the end of the
        // block itself is not taken for one.
        std::string p = marker_prefix(name, suffix);
        if (p.size() > ns.size() && p.starts_with(ns) &&
            std::all_of(p.begin() + static_cast<std::ptrdiff_t>(ns.size()), p.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return true;
    }
    return false;
}

// The level that a GL-nodes marker names, or empty text.
std::string gl_level_name(const entry& marker) {
    if (marker.name == "GL_LEVEL") {
        // For the data "LEVEL=MAP01" and a newline, at is 0 and end is 11, so 11 - 0 - 6 = 5
        // characters are taken from offset 6: MAP01. Without a line end the rest of the lump is
        // the name.
        std::size_t at = marker.data.find("LEVEL=");
        if (at == std::string::npos) return "";
        std::size_t end = marker.data.find_first_of("\r\n", at);
        return upper(marker.data.substr(at + 6, end == std::string::npos ? end : end - at - 6));
    }
    // The marker carries the name itself: GL_MAP01 without its first three characters is MAP01.
    return marker.name.substr(3);
}

// Gathers the files into a view. The add_file calls must come first and in load order;
// add_textures must precede add_cycles, which reads the texture order it fills.
struct view_builder {
    engine_view view;
    // Kept apart from the levels until all files are read, since the nodes may stand before their
    // level or in another file.
    std::map<std::string, std::vector<named_data>> gl_nodes;  // by level name
    std::map<std::string, std::string> patch_lookup;          // outside namespaces, or patches
    // Runs on across files without a break, so a list can begin in one file and end in another.
    std::vector<std::string> combined;                        // every name, for the vanilla sprites
    // Asked only when patch_lookup has no lump of the name.
    std::map<std::string, std::string> sprite_lookup;

    void add_file(const parsed_wad& w) {
        const std::vector<entry>& e = w.entries;
        // Local to one file, so a block that lacks its end marker stops at the end of the file and
        // does not swallow the next one.
        std::string open;                     // the namespace being read, if any
        std::set<std::string> texture_lumps;  // TEXTURE1, TEXTURE2 of this file
        for (std::size_t i = 0; i < e.size(); ++i) {
            combined.push_back(e[i].name);
            // Inside a block a name has no other meaning: a lump called TEXTURE1 or a level marker
            // found there is just a member of the namespace.
            if (!open.empty()) {
                if (marker_prefix(e[i].name, "_END") == open) {
                    open.clear();
                } else if (!inner_marker(e[i].name, open)) {
                    // The map keeps the last lump of a name, while the order keeps each
                    // occurrence, repeats included; frames needs those places to span a flat
                    // cycle.
                    view.namespaces[open][e[i].name] = e[i].data;
                    view.namespace_order[open].push_back(e[i].name);
                    if (open == "P") patch_lookup[e[i].name] = e[i].data;
                    if (open == "S") sprite_lookup[e[i].name] = e[i].data;
                }
                continue;
            }
            if (std::string ns = marker_prefix(e[i].name, "_START"); !ns.empty()) {
                open = ns;
                continue;
            }
            // Checked before the plain lumps, so that THINGS or TEXTMAP of a level does not land
            // in view.lumps, where each level would overwrite the one before.
            if (std::size_t end = level_end(e, i); end > i) {
                add_level(e, i, end);
                // The marker was recorded at the top of the loop; the jump below passes over the
                // rest of the level, so its names are added here.
                for (std::size_t j = i + 1; j < end; ++j) combined.push_back(e[j].name);
                // The loop's own increment then lands on end, the first entry behind the level.
                i = end - 1;
                continue;
            }
            view.lumps[e[i].name] = e[i].data;
            // Shared with the P namespace, so between a plain lump and one between patch markers
            // the later loaded wins.
            patch_lookup[e[i].name] = e[i].data;
            if (cumulative_names.contains(e[i].name))
                view.cumulative[e[i].name].push_back(e[i].data);
            // Only the name is noted, as PNAMES may stand behind the texture lists in the same
            // file; the lists are parsed once the whole file has been read.
            if (e[i].name == "TEXTURE1" || e[i].name == "TEXTURE2") texture_lumps.insert(e[i].name);
        }
        add_texture_lists(texture_lumps);
    }

    // One past the last lump of the level whose marker is at `i`, or `i`
    // when there is no level there.
    static std::size_t level_end(const std::vector<entry>& e, std::size_t i) {
        // A marker needs at least one lump behind it, so the last entry of a file is no level.
        if (i + 1 >= e.size()) return i;
        const std::string& next = e[i + 1].name;
        if (next == "TEXTMAP") {
            std::size_t j = i + 1;
            while (j < e.size() && e[j].name != "ENDMAP") ++j;
            // Includes ENDMAP itself. When there is none, j is already the size of the list and
            // the minimum keeps the result within it.
            return std::min(j + 1, e.size());
        }
        if (e[i].name.starts_with("GL_") && next == "GL_VERT") {
            // The bound of 5 keeps the index into gl_lump_names between 0 and 4. The run ends at
            // the first name out of turn, so nodes without GL_PVS still count, with what they
            // have.
            std::size_t j = i + 1;
            while (j < e.size() && j - i <= 5 && e[j].name == gl_lump_names[j - i - 1]) ++j;
            return j;
        }
        // Only THINGS directly behind the marker makes a level of this format; the marker's own
        // name is not tested, so any map name will do.
        if (next == "THINGS") {
            std::size_t j = i + 1;
            while (j < e.size() && level_lump_names.contains(e[j].name)) ++j;
            return j;
        }
        return i;
    }

    // Takes entries from the marker up to but not including end. The caller has checked with
    // level_end that a lump follows the marker. A level or a set of nodes replaces an earlier one
    // of its name whole, never lump by lump.
    void add_level(const std::vector<entry>& e, std::size_t from, std::size_t end) {
        std::vector<named_data> lumps;
        for (std::size_t j = from; j < end; ++j) lumps.push_back({e[j].name, e[j].data});
        if (e[from + 1].name == "GL_VERT")
            gl_nodes[gl_level_name(e[from])] = lumps;
        else
            view.levels[e[from].name] = lumps;
    }

    void add_vanilla_sprites() {
        // The last place of a name, counted from the front, or -1. With five names and the match
        // at index 3, combined.rend() - it is 4, less 1 gives 3.
        auto last = [&](const std::string& name) {
            auto it = std::find(combined.rbegin(), combined.rend(), name);
            return it == combined.rend() ? -1 : static_cast<long>(combined.rend() - it) - 1;
        };
        // A missing S_START gives -1 + 1 = 0, which i > 0 refuses; a missing S_END gives -1, which
        // no i is below. Either way the list stays empty. Whatever stands between the two markers
        // is taken, even from different files.
        for (long i = last("S_START") + 1; i > 0 && i < last("S_END"); ++i)
            view.vanilla_sprites.push_back(combined[static_cast<std::size_t>(i)]);
    }

    // The texture lists of one file, with the PNAMES they index: the
    // file's own, or the one in effect before it.
    struct file_textures {
        // A copy, because a later file may replace PNAMES while these definitions still index the
        // old one.
        std::vector<std::string> pnames;
        std::vector<texture> defs;  // TEXTURE1, then TEXTURE2
    };
    // One element for each file that has a texture list, in load order; used for the united view.
    std::vector<file_textures> texture_files;

    // Called after add_file with the texture lists that the file holds
    // outside levels and namespaces, which are now the last of their names.
    void add_texture_lists(const std::set<std::string>& own) {
        if (!own.contains("TEXTURE1") && !own.contains("TEXTURE2")) return;
        file_textures f;
        // The file's lumps are already in view.lumps, so this finds its own PNAMES if it has one,
        // else that of the nearest earlier file. With none at all the names stay empty and
        // resolved writes patch numbers instead.
        if (auto p = view.lumps.find("PNAMES"); p != view.lumps.end())
            f.pnames = parse_pnames(p->second);
        for (const char* list : {"TEXTURE1", "TEXTURE2"})
            if (own.contains(list))
                for (const texture& t : parse_textures(view.lumps.at(list))) f.defs.push_back(t);
        texture_files.push_back(f);
    }

    // Names each patch of a definition and attaches the bytes found for it. It must run after all
    // files are added: a patch lump in a later file then also changes textures that an earlier
    // file defined.
    texture_view resolved(const texture& def, const std::vector<std::string>& pnames) const {
        texture_view tv{def.width, def.height, {}};
        for (const placement& p : def.patches) {
            patch_use use{p.x, p.y, "", std::nullopt};
            // The sign is tested before the cast, which would turn -1 into a huge index. A number
            // outside PNAMES is kept as text, such as "#12", so that it still shows up in a
            // comparison.
            if (p.patch >= 0 && static_cast<std::size_t>(p.patch) < pnames.size())
                use.patch = upper(pnames[static_cast<std::size_t>(p.patch)]);
            else
                use.patch = "#" + std::to_string(p.patch);
            // Patches and plain lumps go before sprites; if neither has the name, data stays empty
            // and texture_text marks it "(no lump)".
            if (auto l = patch_lookup.find(use.patch); l != patch_lookup.end())
                use.data = l->second;
            else if (auto sp = sprite_lookup.find(use.patch); sp != sprite_lookup.end())
                use.data = sp->second;
            tv.patches.push_back(use);
        }
        return tv;
    }

    void add_textures(texture_lists lists) {
        if (lists == texture_lists::last) {
            // The engine reads the last TEXTURE1 and TEXTURE2 through the last
            // PNAMES, and finds a name at its first place.
            file_textures last;
            if (auto p = view.lumps.find("PNAMES"); p != view.lumps.end())
                last.pnames = parse_pnames(p->second);
            for (const char* list : {"TEXTURE1", "TEXTURE2"})
                if (auto t = view.lumps.find(list); t != view.lumps.end())
                    for (const texture& def : parse_textures(t->second)) last.defs.push_back(def);
            for (const texture& def : last.defs) {
                // Repeats are kept in the order, though only the first definition is resolved,
                // since the place of a name in the list decides which frames a cycle spans.
                view.texture_order.push_back(def.name);
                if (!view.textures.contains(def.name))
                    view.textures[def.name] = resolved(def, last.pnames);
            }
            return;
        }
        for (const file_textures& f : texture_files) {
            std::set<std::string> seen;  // within one file, the first of a name counts
            for (const texture& def : f.defs) {
                // Skips a repeat inside one file, so it cannot overwrite the first definition as a
                // later file's may.
                if (!seen.insert(def.name).second) continue;
                // A redefined texture keeps its old place but takes the new definition. With A, B
                // in one file and B, C in the next, the order is A, B, C and B is the second
                // file's.
                if (!view.textures.contains(def.name)) view.texture_order.push_back(def.name);
                view.textures[def.name] = resolved(def, f.pnames);
            }
        }
    }

    // The frames from `first` to `last` of `order`, where a name stands at
    // its first place (`last_wins` false) or its last one.
    static std::string frames(const std::vector<std::string>& order, const std::string& first,
                              const std::string& last, bool last_wins) {
        // Index of the name, or -1. The reverse search gives a distance from the end, which is
        // turned back into an index from the front: in "X Y X" the last X is at 3 - 0 - 1 = 2.
        auto place = [&](const std::string& name) -> long {
            if (last_wins) {
                auto it = std::find(order.rbegin(), order.rend(), name);
                return it == order.rend() ? -1 : static_cast<long>(order.rend() - it) - 1;
            }
            auto it = std::find(order.begin(), order.end(), name);
            return it == order.end() ? -1 : static_cast<long>(it - order.begin());
        };
        // The caller has made sure that first is in the order, so only last can be missing.
        long from = place(first), to = place(last);
        if (to < 0) return "stops the engine: no " + last;
        // Equal places are refused too, so a cycle always has at least two frames. The text
        // becomes the value of the cycle, which lets two views be compared even where both would
        // stop.
        if (to <= from) return "stops the engine: " + last + " comes before " + first;
        std::string out;
        for (long i = from; i <= to; ++i)
            out += (out.empty() ? "" : " ") + order[static_cast<std::size_t>(i)];
        return out;
    }

    void add_cycle(bool texture, const std::string& first, const std::string& last) {
        // Static, so that order below can refer to an empty list when no file has flats.
        static const std::vector<std::string> no_flats;
        auto flats = view.namespace_order.find("F");
        const std::vector<std::string>& order =
            texture ? view.texture_order
                    : (flats == view.namespace_order.end() ? no_flats : flats->second);
        // A missing first frame drops the cycle without a trace, while a missing last frame is
        // reported by frames.
        if (std::find(order.begin(), order.end(), first) == order.end()) return;  // skipped
        // Textures take the first place of a name and flats the last, hence the negation. The key
        // ends in "first..last" behind a space, the form that scope_name takes apart.
        view.cycles[(texture ? "texture cycle " : "flat cycle ") + first + ".." + last] =
            frames(order, first, last, /*last_wins=*/!texture);
    }

    // ANIMATED: 23-byte records, type (0 flat, else texture), last name,
    // first name, speed; a type byte of 0xFF ends the list.
    void add_cycles() {
        // The built-in cycles do not depend on ANIMATED; its records add to them, and a record
        // with the same kind and names gives the same key and value.
        for (const builtin_cycle& c : builtin_cycles) add_cycle(c.texture, c.first, c.last);
        auto a = view.lumps.find("ANIMATED");
        if (a == view.lumps.end()) return;
        const std::string& data = a->second;
        auto name_at = [&](std::size_t at) {
            // A name field is 9 bytes, cut at its first zero byte or after 8 characters, so bytes
            // behind the zero do not matter. In a record the last name is at offset 1 and the
            // first name at 10.
            std::string n = data.substr(at, 9);
            return upper(n.substr(0, std::min(n.find('\0'), std::size_t{8})));
        };
        // The size is tested first, so data[at] is never read past the end, and a cut-off record
        // is ignored. Two records and an end byte make 47 bytes: at 46 the test 69 <= 47 fails and
        // the loop ends there.
        for (std::size_t at = 0; at + 23 <= data.size() && data[at] != '\xFF'; at += 23)
            add_cycle(data[at] != 0, name_at(at + 10), name_at(at + 1));
    }
};

// Lump names in order, separated by spaces, both for comparing two levels and for the message.
std::string joined(const std::vector<named_data>& lumps) {
    std::string out;
    for (const named_data& l : lumps) out += (out.empty() ? "" : " ") + l.name;
    return out;
}

// Gives text such as "64x128 WALL00@0,0 DOOR1@8,-4(no lump)". It leaves out the patch bytes, so
// two unequal textures can have the same text; textures() handles that case.
std::string texture_text(const texture_view& t) {
    std::string out = std::to_string(t.width) + "x" + std::to_string(t.height);
    for (const patch_use& p : t.patches)
        out += " " + p.patch + "@" + std::to_string(p.x) + "," + std::to_string(p.y) +
               (p.data ? "" : "(no lump)");
    return out;
}

// Holds references only, so both views and the scope must outlive it.
struct comparer {
    const engine_view& want;
    const engine_view& got;
    const view_scope& scope;

    bool compared(const std::string& name) const {
        // A name in both sets is left out: except wins over only.
        return (scope.only.empty() || scope.only.contains(name)) && !scope.except.contains(name);
    }

    std::string between() const { return " between " + want.label + " and " + got.label; }

    // The name that a key stands for in the scope: the key itself, or the
    // first frame of a cycle ("texture cycle TAVW8..TAVW11").
    static std::string scope_name(const std::string& key) {
        // In "texture cycle TAVW8..TAVW11" the last space precedes the range, and cutting that at
        // ".." leaves TAVW8. A key without a space is its own name.
        std::size_t space = key.rfind(' ');
        if (space == std::string::npos) return key;
        std::string range = key.substr(space + 1);
        return range.substr(0, range.find(".."));
    }

    // What differs at the first key of `a` or `b` (`kind` and the key name
    // it), as `differ` says of two values, or empty text.
    template <class Map, class Differ>
    std::string first_of(const Map& a, const Map& b, const std::string& kind, Differ differ,
                         const std::set<std::string>& skip = {}) const {
        // The union of both key sets, sorted, so a key missing on either side is noticed and the
        // same pair of views gives the same first difference.
        std::set<std::string> keys;
        for (const auto& [k, v] : a) keys.insert(k);
        for (const auto& [k, v] : b) keys.insert(k);
        for (const std::string& k : keys) {
            if (skip.contains(k) || !compared(scope_name(k))) continue;
            // Each key came from one of the maps, so at most one of the two searches fails, and
            // differ is called only with a value from both.
            auto x = a.find(k), y = b.find(k);
            std::string what = (kind.empty() ? "" : kind + " ") + k;
            if (y == b.end()) return what + " is in " + want.label + " but not in " + got.label;
            if (x == a.end()) return what + " is in " + got.label + " but not in " + want.label;
            if (std::string d = differ(k, x->second, y->second); !d.empty()) return d;
        }
        return "";
    }

    std::string levels() const {
        return first_of(
            want.levels, got.levels, "level",
            [&](const std::string& k, std::vector<named_data> x,
                std::vector<named_data> y) -> std::string {
                // The lists are passed by value, so removing the excepted lumps leaves the views
                // as they are. The only set is not applied here: it picks levels, not their lumps.
                std::erase_if(x,
                              [&](const named_data& d) { return scope.except.contains(d.name); });
                std::erase_if(y,
                              [&](const named_data& d) { return scope.except.contains(d.name); });
                // Must come before the byte comparison, which walks both lists by the size of x.
                if (joined(x) != joined(y))
                    return "level " + k + " is " + joined(x) + " in " + want.label + " but " +
                           joined(y) + " in " + got.label;
                for (std::size_t i = 0; i < x.size(); ++i)
                    if (x[i].data != y[i].data)
                        return "level " + k + " lump " + x[i].name + " differs" + between();
                return "";
            });
    }

    std::string lumps() const {
        // Compares the last lump of each name. ANIMATED is compared here byte by byte, besides the
        // cycles it leads to.
        return first_of(want.lumps, got.lumps, "lump",
                        [&](const std::string& k, const std::string& x, const std::string& y) {
                            return x == y ? std::string() : "lump " + k + " differs" + between();
                        },
                        {"TEXTURE1", "TEXTURE2", "PNAMES"});
    }

    std::string cumulative() const {
        return first_of(want.cumulative, got.cumulative, "lump",
                        [&](const std::string& k, const auto& x, const auto& y) -> std::string {
                            // The last copy is also in view.lumps; this finds a difference in the
                            // number of copies or in an earlier one. The sizes must agree before
                            // the loop indexes both.
                            if (x.size() != y.size())
                                return "lump " + k + " is read " + std::to_string(x.size()) +
                                       " times from " + want.label + " but " +
                                       std::to_string(y.size()) + " times from " + got.label;
                            for (std::size_t i = 0; i < x.size(); ++i)
                                if (x[i] != y[i])
                                    return "lump " + k + " number " + std::to_string(i + 1) +
                                           " differs" + between();
                            return "";
                        });
    }

    std::string namespaces() const {
        std::set<std::string> prefixes;
        for (const auto& [p, lumps] : want.namespaces) prefixes.insert(p);
        for (const auto& [p, lumps] : got.namespaces) prefixes.insert(p);
        // Stands for a namespace that one side lacks, so its first compared lump is reported as
        // missing there.
        static const std::map<std::string, std::string> none;
        for (const std::string& p : prefixes) {
            auto a = want.namespaces.find(p), b = got.namespaces.find(p);
            std::string d = first_of(
                a == want.namespaces.end() ? none : a->second,
                b == got.namespaces.end() ? none : b->second, "namespace " + p + " lump",
                [&](const std::string& k, const std::string& x, const std::string& y) {
                    // The order of the lumps is not compared here; for flats it shows in the
                    // cycles.
                    return x == y ? std::string()
                                  : "namespace " + p + " lump " + k + " differs" + between();
                });
            if (!d.empty()) return d;
        }
        return "";
    }

    std::string textures() const {
        return first_of(want.textures, got.textures, "texture",
                        [&](const std::string& k, const texture_view& x, const texture_view& y) {
                            if (x == y) return std::string();
                            std::string tx = texture_text(x), ty = texture_text(y);
                            // Size, patch names and places agree, so what differs is the bytes
                            // found for a patch; printing two equal texts would say nothing.
                            if (tx == ty)
                                return "texture " + k + " has other patch bytes" + between();
                            return "texture " + k + " is " + tx + " in " + want.label + " but " +
                                   ty + " in " + got.label;
                        });
    }

    std::string cycles() const {
        // The kind is empty because the key already begins with "texture cycle" or "flat cycle".
        return first_of(want.cycles, got.cycles, "",
                        [&](const std::string& k, const std::string& x, const std::string& y) {
                            return x == y ? std::string()
                                          : k + " is " + x + " in " + want.label + " but " + y +
                                                " in " + got.label;
                        });
    }

    std::string sprites() const {
        // Compared only on request, by names and order and not by bytes; the sets only and except
        // have no say here.
        if (!scope.vanilla_sprites || want.vanilla_sprites == got.vanilla_sprites) return "";
        return "the vanilla sprite list differs" + between();
    }
};

}  // namespace

engine_view view_of(const std::vector<parsed_wad>& files, const std::string& label,
                    texture_lists lists) {
    view_builder b;
    b.view.label = label;
    for (const parsed_wad& w : files) b.add_file(w);
    // Appended once all levels are final, because a level that replaced another would lose nodes
    // added earlier. Nodes that name a level not present are dropped.
    for (auto& [level, lumps] : b.gl_nodes)
        if (auto l = b.view.levels.find(level); l != b.view.levels.end())
            l->second.insert(l->second.end(), lumps.begin(), lumps.end());
    b.add_vanilla_sprites();
    b.add_textures(lists);
    b.add_cycles();
    return b.view;
}

engine_view view_of_files(const std::vector<std::filesystem::path>& files, texture_lists lists) {
    std::vector<parsed_wad> wads;
    std::string label;
    for (const std::filesystem::path& f : files) {
        wads.push_back(parse_wad(read_file(f)));
        // Directories are left out of the label, so messages stay short and do not depend on where
        // a test keeps its files.
        label += (label.empty() ? "" : " then ") + f.filename().string();
    }
    return view_of(wads, label, lists);
}

std::string first_difference(const engine_view& want, const engine_view& got,
                             const view_scope& scope) {
    comparer c{want, got, scope};
    // All seven comparisons run before the loop starts; their order only decides which difference
    // is reported when there are several.
    for (std::string d : {c.levels(), c.lumps(), c.cumulative(), c.namespaces(), c.textures(),
                          c.cycles(), c.sprites()})
        if (!d.empty()) return d;
    return "";
}

}  // namespace wadtest
