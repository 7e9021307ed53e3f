#include "compiler/build.h"

#include <vector>

#include "common/fail.h"
#include "common/progress.h"
#include "common/text.h"
#include "compiler/graphic_import.h"
#include "compiler/importers.h"
#include "compiler/line_textures.h"
#include "picture/image_file.h"
#include "picture/picture.h"
#include "texture/texture.h"
#include "wad/catalogue.h"
#include "wad/lump_files.h"
#include "wad/name_index.h"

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

// True when a control line's name can make a lump of no class: of 8
// characters at most and of no class, nor ending as a marker of any
// namespace does, which would open or close one in the WAD.
bool own_lump_name(std::string_view name) {
    std::string n = upper_case(name);
    return n.size() <= 8 && is_unclassed_name(n) && !n.ends_with("_START") && !n.ends_with("_END");
}

// Warns once for each entry of `table` whose name is not among `usable`:
// such a line is recorded and listed, but no lump is made of it.
// With `others_kept` (no /C), names of no class are usable too: they are
// lumps of their own.  Returns the number of entries warned about.
int32_t warn_unusable(const res_table& table, const std::vector<std::string_view>& usable,
                      const char* section, bool others_kept = false) {
    int32_t warned = 0;
    name_index known;
    index_reserve(known, usable.size());
    for (std::size_t i = 0; i < usable.size(); ++i)
        index_add_first(known, lump_name_key(usable[i]), static_cast<int32_t>(i));
    for (const res_entry& e : table.entries) {
        bool usable_name = e.name.size() <= 8 && index_find(known, lump_name_key(e.name)) >= 0;
        if (others_kept && own_lump_name(e.name)) usable_name = true;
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
// file asked for, imported after the class's catalogue names: for LUMPS
// after the MIDI group, for SOUNDS after the second group.
std::vector<std::string> new_names(const build& b, catalogue_group g) {
    std::vector<std::string> names;
    bool last_of_class = g == catalogue_group::midi || g == catalogue_group::sounds2 ||
                         g == catalogue_group::musics || g == catalogue_group::graphics;
    if (b.c.opts.classes_only || !last_of_class) return names;
    const res_table& table = table_of(b, g);
    for (int32_t i = 0; i < table.count(); ++i) {
        const std::string& name = table.entries[static_cast<std::size_t>(i)].name;
        if (!own_lump_name(name) || find_res_entry(name, table) != i) continue;
        names.push_back(upper_case(name));
    }
    return names;
}

import_result import_catalogue_lump(build& b, catalogue_group g, const std::string& name) {
    res_tables& t = b.c.tables;
    switch (g) {
        case catalogue_group::lumps:
        case catalogue_group::midi:
            return import_raw_lump(t.lumps, b.out, name, raw_lump_files);
        case catalogue_group::sounds1:
        case catalogue_group::sounds2:
            // DP sounds are kept as they are; the DS ones are WAVE files.
            if (name.size() > 1 && name[1] == 'P')
                return import_raw_lump(t.sounds, b.out, name, pc_sound_files);
            return import_wav_sound(t.sounds, b.out, name, sound_files);
        case catalogue_group::musics:
            return import_raw_lump(t.musics, b.out, name, music_files);
        case catalogue_group::graphics:
            break;
    }
    return import_picture(t.graphics, b.out, name, graphic_files, false);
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
                    "LUMPS", !o.classes_only);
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

// The [LUMPS] lines outside the catalogue, with lines of their own: they are
// no MIDI lumps.
void other_lump_step(build& b, const std::vector<std::string>& names) {
    int32_t origin = b.entries();
    for (const std::string& name : names) {
        b.count(import_catalogue_lump(b, catalogue_group::lumps, name));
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
        bool own_lines = g == catalogue_group::midi;
        walk_catalogue_group(
            g, b.out.dir(), t.progress, t.summary, blanks,
            [&](const char* name) { b.count(import_catalogue_lump(b, g, name)); },
            own_lines ? std::span<const std::string>() : std::span<const std::string>(more));
        if (own_lines) other_lump_step(b, more);
    }
    warn_after(b, g);
}

// The levels MAP01 to MAP99, then E1M1 to E9M9, then (but with /C) the
// control file's other level names in its order, as the merge orders them: a
// UDMF level may have any name.
void level_step(build& b) {
    if (!b.c.opts.sel_wads) return;
    const res_table& table = b.c.tables.levels;
    std::vector<std::string> names = level_names();
    for (int32_t i = 0; i < table.count() && !b.c.opts.classes_only; ++i) {
        std::string name = upper_case(table.entries[static_cast<std::size_t>(i)].name);
        if (name.size() <= 8 && !standard_level_rank(name) && find_res_entry(name, table) == i)
            names.push_back(name);
    }
    int32_t levels = 0;
    for (const std::string& name : names) {
        import_result made = import_level(table, b.out, name, level_files);
        b.count(made);
        if (made == import_result::made) ++levels;
        if (levels > 0) print_progress("Inserted %-2d LEVELS: %5s\r", levels, name);
    }
    if (levels > 0) print_message("Info: Inserted %-2d LEVELS  %s\n", levels, level_blanks);
    std::vector<std::string_view> usable(names.begin(), names.end());
    b.c.not_made += warn_unusable(table, usable, "LEVELS");
}

// The texture set is assembled from the textures and patches lines even when
// its lumps are not written: the patch namespace takes its names.
void texture_step(build& b) {
    assemble_textures(b.c, b.set);
    if (!b.c.opts.sel_textures) return;
    texture_lumps_written written = write_texture_lumps(b.out, b.set);
    if (written.texture1) print_message("Info: Inserted TEXTURE1\n");
    if (written.pnames) print_message("Info: Inserted PNAMES\n");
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

// One picture of a namespace: its lump name, and the table entry whose sign
// is drawn just before it is imported (none for a patch).
struct picture_item {
    std::string name;
    const res_entry* sign = nullptr;
};

struct namespace_texts {
    const char* progress;
    const char* summary;
    bool progress_each_item;  // else after each lump written only
};

namespace_texts texts_of(namespace_kind kind) {
    switch (kind) {
        case namespace_kind::sprites:
            return {"Inserted %-4d SPRITES: %8s\r", "Info: Inserted %d SPRITES  %s          \n",
                    true};
        case namespace_kind::patches:
            return {"Inserted %-4d PATCHES: %8s\r", "Info: Inserted %d PATCHES  %s        \n",
                    false};
        case namespace_kind::flats:
            break;
    }
    return {"Inserted %-3d FLATS: %8s\r", "Info: Inserted %d FLATS  %s         \n", true};
}

// The namespace `kind` of `items` between its markers; the count of its lines
// is of the pictures only.  The pictures are made ahead on workers, unless a
// sign is drawn on the way: a picture may then be read from a file the step
// itself writes first, so each job is made once its sign is drawn.
template <class MakeJob>
void picture_step(build& b, namespace_kind kind, const std::vector<picture_item>& items,
                  const char* tag, MakeJob&& make_job) {
    if (items.empty()) return;
    namespace_texts texts = texts_of(kind);
    bool signs = false;
    for (const picture_item& item : items) signs = signs || item.sign;
    std::vector<std::optional<picture_job>> jobs;
    std::vector<picture_job> ahead;
    if (!signs)
        for (const picture_item& item : items) {
            jobs.push_back(make_job(item.name));
            if (jobs.back()) ahead.push_back(*jobs.back());
        }
    picture_queue pictures(std::move(ahead));

    add_markers(b, kind, /*start=*/true);
    int32_t origin = b.entries();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const picture_item& item = items[i];
        if (const res_entry* e = item.sign)
            make_sign_bmp(b.c.fonts, b.c.opts, tag, 0, e->name, e->path, e->sign);
        std::optional<picture_job> job = signs ? make_job(item.name) : jobs[i];
        std::optional<std::vector<unsigned char>> lump;
        if (job) lump = pictures.take(*job);
        if (lump) b.out.write_lump(item.name, *lump);
        if (job && !lump) ++b.c.not_made;
        if (lump || texts.progress_each_item)
            print_progress(texts.progress, b.entries() - origin, item.name);
    }
    int32_t grown = b.entries() - origin;
    add_markers(b, kind, /*start=*/false);
    if (grown) print_message(texts.summary, grown, blanks);
}

// The entries of a sprite or flat table as pictures, under their names in
// upper case, with their signs.
std::vector<picture_item> table_items(const res_table& table) {
    std::vector<picture_item> items;
    for (const res_entry& e : table.entries)
        items.push_back({upper_case(e.name), e.sign.empty() ? nullptr : &e});
    return items;
}

// The listing after the build shows the names of the imported sprites and
// flats in upper case, as their lumps have them.
void upper_case_names(res_table& table) {
    for (res_entry& e : table.entries) e.name = upper_case(e.name);
}

// The picture file of a patch name: by its first textures line, else PATCHES\NAME.BMP.
std::string patch_file(const build& b, const std::string& name) {
    int32_t found = find_res_entry(name, b.c.tables.textures);
    std::string_view path;
    if (found >= 0) path = b.c.tables.textures.entries[static_cast<std::size_t>(found)].path;
    return picture_resource_file(path, patch_files, name);
}

std::optional<picture_job> patch_job(const build& b, const std::string& name) {
    std::string file = patch_file(b, name);
    return picture_job{
        file, [name, file](const image_file& image) -> std::optional<std::vector<unsigned char>> {
            // A missing picture is expected from the base WAD of the merge.
            if (image.file != file_state::read) {
                print_message("Warning: %s not supplied as .BMP, must be base resource\n",
                              file.c_str());
                return std::nullopt;
            }
            if (image.block.stride <= 0) return std::nullopt;
            picture p;
            if (!encode_picture(image.block, 0, 0, /*auto_offsets=*/true, p, name))
                return std::nullopt;
            return picture_lump(p);
        }};
}

// A namespace: the sprites and flats of their tables; the patches named in
// the texture set's PNAMES, every sign drawn by the texture step already.
void namespace_step(build& b, namespace_kind kind) {
    if (!(b.c.opts.*namespace_option(kind))) return;
    res_tables& t = b.c.tables;
    switch (kind) {
        case namespace_kind::sprites:
            picture_step(b, kind, table_items(t.sprites), "[SPRITES]", [&](const std::string& n) {
                return sprite_import_job(t.sprites, n, sprite_files);
            });
            upper_case_names(t.sprites);
            return;
        case namespace_kind::patches: {
            std::vector<picture_item> items;
            items.reserve(static_cast<std::size_t>(b.set.pnames.count()));
            for (int32_t i = 0; i < b.set.pnames.count(); ++i)
                items.push_back({upper_case(pname_at(b.set.pnames, i))});
            picture_step(b, kind, items, "[PATCHES]",
                         [&](const std::string& n) { return patch_job(b, n); });
            return;
        }
        case namespace_kind::flats:
            picture_step(b, kind, table_items(t.flats), "[FLATS]", [&](const std::string& n) {
                return flat_import_job(t.flats, n, flat_files);
            });
            upper_case_names(t.flats);
            return;
    }
}

void build_pass(build& b, wad_pass pass) {
    if (std::optional<catalogue_group> g = walked_group(pass)) return catalogue_step(b, *g);
    if (std::optional<namespace_kind> kind = written_namespace(pass))
        return namespace_step(b, *kind);
    if (pass == wad_pass::levels) level_step(b);
    if (pass == wad_pass::texture_lumps) texture_step(b);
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
