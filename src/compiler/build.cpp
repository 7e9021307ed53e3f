#include "compiler/build.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/fail.h"
#include "common/progress.h"
#include "common/text.h"
#include "compiler/graphic_import.h"
#include "compiler/importers.h"
#include "compiler/line_textures.h"
#include "picture/image_file.h"
#include "picture/picture.h"
#include "picture/picture_queue.h"
#include "texture/texture.h"
#include "wad/catalogue.h"
#include "wad/lump_files.h"
#include "wad/name_index.h"
#include "wad/sprite_name.h"

namespace tav {

namespace {

constexpr const char* blanks = "        ";
constexpr const char* level_blanks = "     ";

struct build {
    compile_state& c;
    wad_writer out;
    wad_tex set;

    int32_t entries() const { return out.count(); }
    // Counts a resource the import left out.
    void count(import_result r) {
        if (r == import_result::not_made) ++c.not_made;
    }
    // Writes a picture's lump, or counts it left out: with `left_to_base`,
    // one whose file is missing is recorded for the merge to look up.
    void write_picture(const std::string& name, const picture_made& made, bool left_to_base) {
        if (made.lump)
            out.write_lump(name, *made.lump);
        else if (left_to_base && made.file == file_state::not_found)
            c.left_to_base.push_back(name);
        else
            ++c.not_made;
    }
};

// The level names the build walks: MAP01 to MAP99, then E1M1 to E9M9.
std::vector<std::string> level_names() {
    std::vector<std::string> names;
    char text[8];
    for (int n = 1; n <= 99; ++n) {
        std::snprintf(text, sizeof text, "MAP%02d", n);
        names.push_back(text);
    }
    for (int e = 1; e <= 9; ++e)
        for (int m = 1; m <= 9; ++m) {
            std::snprintf(text, sizeof text, "E%dM%d", e, m);
            names.push_back(text);
        }
    return names;
}

// The texture lumps a [LUMPS] line may give as they are, in the order they
// are written, and the line that says one was.
struct texture_lump_kind {
    std::string_view name;
    const char* inserted;
};
constexpr texture_lump_kind texture_lump_kinds[] = {
    {"TEXTURE1", "Info: Inserted TEXTURE1\n"},
    {"TEXTURE2", "Info: Inserted TEXTURE2\n"},
    {"TEXTURE3", "Info: Inserted TEXTURE3\n"},
    {"PNAMES", "Info: Inserted PNAMES\n"},
};

// The place of a [LUMPS] line's texture lump among texture_lump_kinds when
// the line copies it as it is (a raw or a quoted line), else -1.
int texture_lump_of(const res_entry& e) {
    if (!e.asterisk && !e.quoted) return -1;
    std::string n = upper_case(e.name);
    for (std::size_t k = 0; k < std::size(texture_lump_kinds); ++k)
        if (n == texture_lump_kinds[k].name) return static_cast<int>(k);
    return -1;
}

bool is_texture_lump_name(std::string_view name) {
    return std::ranges::any_of(texture_lump_kinds,
                               [&](const texture_lump_kind& k) { return k.name == name; });
}

bool is_texture_lump_line(const res_entry& e) {
    return texture_lump_of(e) >= 0;
}

// True when a control line's name can make a lump of no class: of 8
// characters at most and of no class, nor ending as a marker of any
// namespace does, which would open or close one in the WAD.
bool own_lump_name(std::string_view name) {
    std::string n = upper_case(name);
    return n.size() <= 8 && is_unclassed_name(n) && !n.ends_with("_START") && !n.ends_with("_END");
}

// True when the line `e` makes a lump of its own outside the catalogue: a
// name of no class, or on a quoted line any name but the catalogue's and the
// texture lumps', which have places of their own, and a marker's, which
// would open or close a namespace (a level's lumps that the WAD held under a
// name no level has, say).
bool own_lump_line(const res_entry& e) {
    if (!e.quoted) return own_lump_name(e.name);
    std::string n = upper_case(e.name);
    return n.size() <= 8 && !in_catalogue(n) && !is_texture_lump_name(n) &&
           !n.ends_with("_START") && !n.ends_with("_END");
}

// Warns once for each entry of `table` whose name is not among `usable`:
// such a line is recorded and listed, but no lump is made of it.
// With `others_kept` (no /C), names of no class are usable too: they are
// lumps of their own; so are the lines that `also_usable` takes.  Returns the
// number of entries warned about.
int32_t warn_unusable(const res_table& table, const std::vector<std::string_view>& usable,
                      const char* section, bool others_kept = false,
                      bool (*also_usable)(const res_entry&) = nullptr) {
    int32_t warned = 0;
    name_index known;
    index_reserve(known, usable.size());
    for (std::size_t i = 0; i < usable.size(); ++i)
        index_add_first(known, lump_name_key(usable[i]), static_cast<int32_t>(i));
    for (const res_entry& e : table.entries) {
        bool usable_name = e.name.size() <= 8 && index_find(known, lump_name_key(e.name)) >= 0;
        if (others_kept && own_lump_line(e)) usable_name = true;
        if (also_usable && also_usable(e)) usable_name = true;
        if (usable_name) continue;
        print_message("Warning: %s is not a %s name; no lump made\n", e.name.c_str(), section);
        ++warned;
    }
    return warned;
}

std::vector<std::string_view> catalogue_names(std::initializer_list<catalogue_group> groups) {
    std::vector<std::string_view> names;
    for (catalogue_group g : groups)
        for (const char* n : lump_catalogue(g)) names.emplace_back(n);
    return names;
}

void draw_signs(build& b, const res_table& table, const char* tag) {
    for (const res_entry& e : table.entries)
        if (!e.sign.empty()) make_sign_bmp(b.c.fonts, b.c.opts, tag, 0, e.name, e.path, e.sign);
}

// The progress and summary lines of a catalogue group's step.
struct group_texts {
    const char* progress;
    const char* summary;
};

group_texts texts_of(catalogue_group g) {
    switch (g) {
        case catalogue_group::lumps:
            return {"Inserted %-1d LUMPS: %8s\r", "Info: Inserted %-1d LUMPS  %s\n"};
        case catalogue_group::midi:
            return {"Inserted %-1d MIDI LUMPS: %8s\r",
                    "Info: Inserted %d MIDI LUMPS  %s        \n"};
        case catalogue_group::sounds1:
            return {"Inserted %-3d SOUNDS: %8s\r", "Info: Inserted %d SOUNDS  %s       \n"};
        case catalogue_group::sounds2:
            return {"Inserted %-3d SOUNDS: %8s\r", "Info: Inserted %d SOUNDS  %s        \n"};
        case catalogue_group::musics:
            return {"Inserted %-2d MUSICS: %8s\r", "Info: Inserted %d MUSICS  %s       \n"};
        case catalogue_group::graphics:
            break;
    }
    return {"Inserted %-3d GRAPHICS: %8s\r", "Info: Inserted %d GRAPHICS  %s          \n"};
}

// The table whose lines the names of a group are imported from.
const res_table& table_of(const build& b, catalogue_group g) {
    const res_tables& t = b.c.tables;
    switch (g) {
        case catalogue_group::lumps:
        case catalogue_group::midi:
            return t.lumps;
        case catalogue_group::sounds1:
        case catalogue_group::sounds2:
            return t.sounds;
        case catalogue_group::musics:
            return t.musics;
        case catalogue_group::graphics:
            break;
    }
    return t.graphics;
}

// The names of a class's lines outside the catalogue, in upper case, each
// once, in control-file order; none with /C.  They are lumps the control
// file asked for, imported after the class's catalogue names: for SOUNDS
// after the second group.  [LUMPS] lines have lumps of their own
// (other_lump_step).
std::vector<std::string> new_names(const build& b, catalogue_group g) {
    std::vector<std::string> names;
    bool last_of_class = g == catalogue_group::sounds2 || g == catalogue_group::musics ||
                         g == catalogue_group::graphics;
    if (b.c.opts.classes_only || !last_of_class) return names;
    const res_table& table = table_of(b, g);
    name_index listed;
    for (int32_t i = 0; i < table.count(); ++i) {
        const res_entry& e = table.entries[static_cast<std::size_t>(i)];
        const std::string& name = e.name;
        if (!own_lump_line(e) || index_add_first(listed, lump_name_key(name), i) != i) continue;
        names.push_back(upper_case(name));
    }
    return names;
}

// The lump of the catalogue name `name` from its line `e`: the first line of
// the name, or a quoted one, whose empty file is an empty lump.
import_result import_catalogue_line(build& b, catalogue_group g, const res_entry& e,
                                    const std::string& name) {
    switch (g) {
        case catalogue_group::lumps:
        case catalogue_group::midi:
            return import_raw_line(e, b.out, name, raw_lump_files, e.quoted);
        case catalogue_group::sounds1:
        case catalogue_group::sounds2:
            // DP sounds are kept as they are; the DS ones are WAVE files.
            if (name.size() > 1 && name[1] == 'P')
                return import_raw_line(e, b.out, name, pc_sound_files, e.quoted);
            if (e.asterisk) return import_raw_line(e, b.out, name, raw_files_of(sound_files), true);
            return import_wav_line(e, b.out, name, sound_files);
        case catalogue_group::musics:
            return import_raw_line(e, b.out, name, music_files, e.quoted);
        case catalogue_group::graphics:
            break;
    }
    if (e.asterisk) return import_raw_line(e, b.out, name, raw_files_of(graphic_files), true);
    return import_picture_line(e, b.out, name, graphic_files, false);
}

// Every lump of a name of the group's class: its first line's, and each
// quoted line's, in the order of the lines.
void import_catalogue_name(build& b, catalogue_group g, const std::string& name) {
    const res_table& table = table_of(b, g);
    for (int32_t i : lines_of_name(table, name))
        b.count(import_catalogue_line(b, g, table.entries[static_cast<std::size_t>(i)], name));
}

// The lines of a table that name no lump of its class are warned about once
// the class is done; the music lines' warnings follow the sound lines', after
// the second sound group.
void warn_after(build& b, catalogue_group g) {
    const options& o = b.c.opts;
    res_tables& t = b.c.tables;
    int32_t& not_made = b.c.not_made;
    switch (g) {
        case catalogue_group::lumps:
            if (o.sel_lumps)
                not_made += warn_unusable(
                    t.lumps, catalogue_names({catalogue_group::lumps, catalogue_group::midi}),
                    "LUMPS", !o.classes_only, o.sel_textures ? is_texture_lump_line : nullptr);
            return;
        case catalogue_group::sounds2:
            if (o.sel_effects)
                not_made += warn_unusable(
                    t.sounds, catalogue_names({catalogue_group::sounds1, catalogue_group::sounds2}),
                    "SOUNDS", !o.classes_only);
            if (o.sel_musics)
                not_made += warn_unusable(t.musics, catalogue_names({catalogue_group::musics}),
                                          "MUSICS", !o.classes_only);
            return;
        case catalogue_group::graphics:
            if (o.sel_graphics)
                not_made += warn_unusable(t.graphics, catalogue_names({catalogue_group::graphics}),
                                          "GRAPHICS", !o.classes_only);
            return;
        case catalogue_group::midi:
        case catalogue_group::sounds1:
        case catalogue_group::musics:
            return;
    }
}

// The [LUMPS] lines outside the catalogue, in their order, with lines of
// their own: they are no MIDI lumps.  Each line is a lump of its own, from
// its own file, as a WAD may hold a name twice (two DEHACKED lumps); none
// with /C.
void other_lump_step(build& b) {
    if (b.c.opts.classes_only) return;
    int32_t origin = b.entries();
    for (const res_entry& e : b.c.tables.lumps.entries) {
        if (!own_lump_line(e)) continue;
        std::string name = upper_case(e.name);
        b.count(import_raw_line(e, b.out, name, raw_lump_files, e.quoted));
        print_progress("Inserted %-3d OTHER LUMPS: %8s\r", b.entries() - origin, name);
    }
    if (int32_t grown = b.entries() - origin)
        print_message("Info: Inserted %d OTHER LUMPS  %s          \n", grown, blanks);
}

// One catalogue group: the signs of its table drawn first where its pictures
// may be signs, then each name imported, the class's new names after its
// last group, then the warnings of its class.
void catalogue_step(build& b, catalogue_group g) {
    if (b.c.opts.*class_option(g)) {
        if (g == catalogue_group::midi) draw_signs(b, b.c.tables.lumps, "[LUMPS]");
        if (g == catalogue_group::graphics) draw_signs(b, b.c.tables.graphics, "[GRAPHICS]");
        group_texts t = texts_of(g);
        std::vector<std::string> more = new_names(b, g);
        walk_catalogue_group(
            g, b.out.dir(), t.progress, t.summary, blanks,
            [&](const char* name) { import_catalogue_name(b, g, name); }, more);
        if (g == catalogue_group::midi) other_lump_step(b);
    }
    warn_after(b, g);
}

// The levels MAP01 to MAP99, then E1M1 to E9M9, then (but with /C) the
// control file's other level names in its order, as the merge orders them: a
// UDMF level may have any name.  A quoted line is a level of its own, among
// the other names in the order of the lines.
void level_step(build& b) {
    if (!b.c.opts.sel_wads) return;
    const res_table& table = b.c.tables.levels;
    std::vector<std::string> names = level_names();
    std::vector<std::pair<std::string, const res_entry*>> levels;
    levels.reserve(names.size() + table.entries.size());
    for (const std::string& name : names) levels.emplace_back(name, find_import_entry(table, name));
    for (int32_t i = 0; i < table.count(); ++i) {
        const res_entry& e = table.entries[static_cast<std::size_t>(i)];
        std::string name = upper_case(e.name);
        bool standard = standard_level_rank(name).has_value();
        if (name.size() > 8 || (b.c.opts.classes_only && !standard)) continue;
        if (e.quoted || (!standard && find_res_entry(name, table) == i)) {
            levels.emplace_back(name, &e);
            if (!standard) names.push_back(name);
        }
    }
    int32_t made_levels = 0;
    for (const auto& [name, e] : levels) {
        import_result made =
            e ? import_level_line(*e, b.out, name, level_files) : import_result::none;
        b.count(made);
        if (made == import_result::made) ++made_levels;
        if (made_levels > 0) print_progress("Inserted %-2d LEVELS: %5s\r", made_levels, name);
    }
    if (made_levels > 0)
        print_message("Info: Inserted %-2d LEVELS  %s\n", made_levels, level_blanks);
    std::vector<std::string_view> usable(names.begin(), names.end());
    b.c.not_made += warn_unusable(table, usable, "LEVELS");
}

// A texture lump given as it is by [LUMPS] lines: the first raw line of its
// name and every quoted one, in line order; none when no line gives it.
std::vector<const res_entry*> texture_lump_lines(const res_table& lumps, int k) {
    std::vector<const res_entry*> lines;
    bool first_raw = false;
    for (const res_entry& e : lumps.entries) {
        if (texture_lump_of(e) != k || (!e.quoted && first_raw)) continue;
        first_raw = first_raw || !e.quoted;
        lines.push_back(&e);
    }
    return lines;
}

// The texture set is assembled from the textures and patches lines even when
// its lumps are not written: the patch namespace takes its names.  A texture
// lump that [LUMPS] lines give as it is takes the place of the one the set
// would make.
void texture_step(build& b) {
    assemble_textures(b.c, b.set);
    if (!b.c.opts.sel_textures) return;
    const std::vector<unsigned char> made[] = {
        texture1_lump(b.set), texture_list_lump(b.set.t2), {}, pnames_lump(b.set)};
    for (std::size_t k = 0; k < std::size(texture_lump_kinds); ++k) {
        const texture_lump_kind& kind = texture_lump_kinds[k];
        int32_t before = b.entries();
        std::vector<const res_entry*> lines =
            texture_lump_lines(b.c.tables.lumps, static_cast<int>(k));
        for (const res_entry* e : lines)
            b.count(import_raw_line(*e, b.out, kind.name, raw_lump_files, e->quoted));
        if (lines.empty() && !made[k].empty()) b.out.write_lump(kind.name, made[k]);
        if (b.entries() > before) print_message("%s", kind.inserted);
    }
}

// The markers around a namespace.  An IWAD gets the game's own: for patches
// and flats also the three numbered sub-ranges, left empty.  A PWAD gets the
// doubled-letter pair (SS_START, SS_END), which the /1 and /2 spelling
// rules then apply to.
void add_markers(build& b, namespace_kind kind, bool start) {
    auto add = [&](int digit, bool at_start) {
        b.out.add_marker(marker_name(kind, digit, at_start));
    };
    if (!b.c.opts.write_iwad) {
        b.out.add_marker(std::string(1, marker_name(kind, 0, start)[0]) +
                         marker_name(kind, 0, start));
        return;
    }
    if (start) {
        add(0, true);
        if (has_sub_ranges(kind)) add(1, true);
        return;
    }
    if (has_sub_ranges(kind)) {
        add(1, false);
        for (int digit = 2; digit <= 3; ++digit) {
            add(digit, true);
            add(digit, false);
        }
    }
    add(0, false);
}

// One lump of a namespace: its name and the line it is made from (none for a
// patch that only PNAMES names).  A raw line's file is copied as it is; a
// line's sign is drawn just before its lump is made (a patch's sign was drawn
// by the texture step).
struct picture_item {
    std::string name;
    const res_entry* line = nullptr;
    bool raw = false;
    bool sign = false;
    bool own_line = false;  // a patch from its line's own file, not its name's first line
};

struct namespace_texts {
    std::string progress;
    std::string summary;
    bool progress_each_item;    // else after each lump written only
    bool sprite_names = false;  // a raw lump is warned of as a sprite job warns
    bool left_to_base = false;  // a picture whose file is missing is the base's to give
};

namespace_texts texts_of(namespace_kind kind) {
    switch (kind) {
        case namespace_kind::sprites:
            return {"Inserted %-4d SPRITES: %8s\r", "Info: Inserted %d SPRITES  %s          \n",
                    true, true};
        case namespace_kind::patches:
            return {"Inserted %-4d PATCHES: %8s\r", "Info: Inserted %d PATCHES  %s        \n",
                    false, false, true};
        case namespace_kind::flats:
            break;
    }
    return {"Inserted %-3d FLATS: %8s\r", "Info: Inserted %d FLATS  %s         \n", true};
}

// The lumps of `items` in their order, between markers the caller writes;
// returns how many were written.  The pictures are made ahead on workers,
// unless a sign is drawn on the way: a picture may then be read from a file
// the step itself writes first, so each job is made once its sign is drawn.
// A raw line's file is looked for among `raw_files`.
template <class MakeJob>
int32_t write_items(build& b, const std::vector<picture_item>& items, const namespace_texts& texts,
                    const char* tag, const resource_class& raw_files, MakeJob&& make_job) {
    bool signs = std::ranges::any_of(items, &picture_item::sign);
    std::vector<std::optional<picture_job>> jobs;
    std::vector<picture_job> ahead;
    if (!signs)
        for (const picture_item& item : items) {
            jobs.push_back(item.raw ? std::nullopt : make_job(item));
            if (jobs.back()) ahead.push_back(*jobs.back());
        }
    picture_queue pictures(std::move(ahead));

    int32_t origin = b.entries();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const picture_item& item = items[i];
        const res_entry* e = item.line;
        if (item.sign) make_sign_bmp(b.c.fonts, b.c.opts, tag, 0, e->name, e->path, e->sign);
        int32_t before = b.entries();
        if (item.raw) {
            b.count(import_raw_line(*e, b.out, item.name, raw_files, /*keep_empty=*/true));
            if (texts.sprite_names && b.entries() > before) warn_unless_sprite_name(item.name);
        } else {
            std::optional<picture_job> job = signs ? make_job(item) : jobs[i];
            if (job) b.write_picture(item.name, pictures.take(*job), texts.left_to_base);
        }
        if (b.entries() > before || texts.progress_each_item)
            print_progress(texts.progress.c_str(), b.entries() - origin, item.name);
    }
    return b.entries() - origin;
}

// The namespace `kind` of `items` between its markers; the count of its lines
// is of the lumps only.
template <class MakeJob>
void picture_step(build& b, namespace_kind kind, const std::vector<picture_item>& items,
                  const char* tag, const resource_class& files, MakeJob&& make_job) {
    if (items.empty()) return;
    namespace_texts texts = texts_of(kind);
    add_markers(b, kind, /*start=*/true);
    int32_t grown = write_items(b, items, texts, tag, raw_files_of(files), make_job);
    add_markers(b, kind, /*start=*/false);
    if (grown) print_message(texts.summary.c_str(), grown, blanks);
}

// The lines of a table as lumps, each line its own, under its name in upper
// case; an asterisk line is raw.
std::vector<picture_item> table_items(const res_table& table, bool signs) {
    std::vector<picture_item> items;
    items.reserve(table.entries.size());
    for (const res_entry& e : table.entries)
        items.push_back({upper_case(e.name), &e, e.asterisk, signs && !e.sign.empty()});
    return items;
}

// The listing after the build shows the names of the imported sprites and
// flats in upper case, as their lumps have them.
void upper_case_names(res_table& table) {
    for (res_entry& e : table.entries) e.name = upper_case(e.name);
}

// True when a line writes numbers: they then give a picture's offsets, even 0 0.
bool writes_numbers(const res_entry& e) {
    return !e.num1_text.empty();
}

// The picture file of a patch name: by its first textures line, else PATCHES\NAME.BMP.
std::string patch_file(const build& b, const std::string& name) {
    int32_t found = find_res_entry(name, b.c.tables.textures);
    std::string_view path;
    if (found >= 0) path = b.c.tables.textures.entries[static_cast<std::size_t>(found)].path;
    return picture_resource_file(path, patch_files, name);
}

// A patch's picture from `file`, with the offsets that `numbered` writes, else
// those a wall patch is drawn from.
picture_job patch_job(const std::string& file, const std::string& name, const res_entry* numbered) {
    bool auto_offsets = !numbered || !writes_numbers(*numbered);
    int32_t left = auto_offsets ? 0 : numbered->num1;
    int32_t top = auto_offsets ? 0 : numbered->num2;
    return picture_job{
        file,
        [name, file, left, top,
         auto_offsets](const image_file& image) -> std::optional<std::vector<unsigned char>> {
            // A missing picture is expected from the base WAD of the merge.
            if (image.file != file_state::read) {
                print_message("Warning: %s not supplied as .BMP, must be base resource\n",
                              file.c_str());
                return std::nullopt;
            }
            if (image.block.stride <= 0) return std::nullopt;
            picture p;
            if (!encode_picture(image.block, left, top, auto_offsets, p, name)) return std::nullopt;
            return picture_lump(p);
        }};
}

// The patch namespace.  With [PNAMES] lines, exactly the [PATCHES] lines,
// each its own lump from its own file and numbers; else the names of the
// texture set's PNAMES, each from the file of its first textures line, with
// the numbers and the raw rule of its first [PATCHES] line.
void patch_step(build& b) {
    const res_tables& t = b.c.tables;
    if (!t.pnames.entries.empty()) {
        picture_step(b, namespace_kind::patches, table_items(t.patches, false), "[PATCHES]",
                     patch_files, [](const picture_item& item) {
                         const res_entry& e = *item.line;
                         return std::optional(patch_job(
                             picture_resource_file(e.path, patch_files, item.name), item.name, &e));
                     });
        return;
    }
    std::vector<picture_item> items;
    items.reserve(static_cast<std::size_t>(b.set.pnames.count()));
    for (int32_t i = 0; i < b.set.pnames.count(); ++i) {
        std::string name = upper_case(pname_at(b.set.pnames, i));
        const res_entry* line = find_import_entry(t.patches, name);
        items.push_back({name, line, line && line->asterisk, false});
    }
    // A quoted line is a patch of its own, from its own file, which PNAMES
    // does not list.
    for (const res_entry& e : t.patches.entries)
        if (e.quoted) items.push_back({upper_case(e.name), &e, e.asterisk, false, true});
    picture_step(
        b, namespace_kind::patches, items, "[PATCHES]", patch_files, [&](const picture_item& item) {
            std::string file = item.own_line
                                   ? picture_resource_file(item.line->path, patch_files, item.name)
                                   : patch_file(b, item.name);
            return std::optional(patch_job(file, item.name, item.line));
        });
}

// A namespace: the lines of its table, each line its own lump.
void namespace_step(build& b, namespace_kind kind) {
    if (!(b.c.opts.*namespace_option(kind))) return;
    res_tables& t = b.c.tables;
    switch (kind) {
        case namespace_kind::sprites:
            picture_step(
                b, kind, table_items(t.sprites, true), "[SPRITES]", sprite_files,
                [](const picture_item& item) {
                    return std::optional(sprite_line_job(*item.line, item.name, sprite_files));
                });
            upper_case_names(t.sprites);
            return;
        case namespace_kind::patches:
            patch_step(b);
            return;
        case namespace_kind::flats:
            picture_step(b, kind, table_items(t.flats, true), "[FLATS]", flat_files,
                         [](const picture_item& item) {
                             return std::optional(flat_line_job(*item.line, item.name, flat_files));
                         });
            upper_case_names(t.flats);
            return;
    }
}

// A namespace section's lines, between its own start and end markers, each a
// picture with the offsets of its line (or of a PNG's grAb) or, raw, its file.
// Written under /C too, as the merge keeps every namespace.
void other_namespace_step(build& b, namespace_section& n) {
    if (n.table.entries.empty()) return;
    // Named as the merge names it, by the markers' prefix: "HI_ LUMPS".
    std::string shown = printf_literal(n.start.substr(0, n.start.rfind('_') + 1));
    namespace_texts texts{"Inserted %-3d " + shown + " LUMPS: %8s\r",
                          "Info: Inserted %d " + shown + " LUMPS  %s         \n", true};
    const resource_class files{n.folder, bmp_extension};
    const std::string tag = "[" + n.start + "]";
    b.out.add_marker(n.start);
    int32_t grown = write_items(b, table_items(n.table, true), texts, tag.c_str(),
                                raw_files_of(files), [&](const picture_item& item) {
                                    return std::optional(picture_line_job(
                                        *item.line, item.name, files, /*auto_offsets=*/false));
                                });
    b.out.add_marker(n.end);
    if (grown) print_message(texts.summary.c_str(), grown, blanks);
    upper_case_names(n.table);
}

void build_pass(build& b, wad_pass pass) {
    if (std::optional<catalogue_group> g = walked_group(pass)) return catalogue_step(b, *g);
    if (std::optional<namespace_kind> kind = written_namespace(pass))
        return namespace_step(b, *kind);
    if (pass == wad_pass::levels) level_step(b);
    if (pass == wad_pass::texture_lumps) texture_step(b);
    if (pass == wad_pass::other_namespaces)
        for (namespace_section& n : b.c.tables.namespaces) other_namespace_step(b, n);
}

}  // namespace

void build_wad(compile_state& c, const std::string& name) {
    const options& o = c.opts;
    build b{c, {}, {}};
    if (!b.out.create(name, {o.short_markers, o.long_markers}, /*pad_lumps=*/true)) {
        print_message("Fatal: Cannot create output file: %s\n", name.c_str());
        end_run(exit_error);
    }
    for (wad_pass pass : pass_order) build_pass(b, pass);

    int32_t count = b.entries();
    int64_t dir_offset = b.out.data_offset();
    b.out.finish(o.write_iwad);
    print_message("Info: Inserted %d Directory Entries at %XH\n", count,
                  static_cast<unsigned>(dir_offset));
    print_message("Info: Rewrote Directory Header, file closed\n");
}

}  // namespace tav
