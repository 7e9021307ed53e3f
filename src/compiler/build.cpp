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
#include "platform/file_names.h"
#include "platform/host.h"
#include "wad/catalogue.h"
#include "wad/classify.h"
#include "wad/lump_files.h"
#include "wad/name_index.h"

namespace tav {

namespace {

constexpr const char* blanks = "        ";
constexpr const char* level_blanks = "     ";
constexpr int32_t entries_per_level = 11;

struct build {
    compile_state& c;
    wad_writer out;
    wad_tex set;

    int32_t entries() const { return out.count(); }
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

// Warns once for each entry of `table` whose name is not among `usable`:
// such a line is recorded and listed, but no lump is made of it.
// With `others_kept` (/K), names outside the catalogue are usable too: they
// are lumps of their own.
void warn_unusable(const res_table& table, const std::vector<std::string_view>& usable,
                   const char* section, bool others_kept = false) {
    name_index known;
    index_reserve(known, usable.size());
    for (std::size_t i = 0; i < usable.size(); ++i)
        index_add_first(known, lump_name_key(usable[i]), static_cast<int32_t>(i));
    for (const res_entry& e : table.entries) {
        bool usable_name = e.name.size() <= 8 && index_find(known, lump_name_key(e.name)) >= 0;
        if (others_kept && e.name.size() <= 8 && !in_catalogue(e.name)) usable_name = true;
        if (!usable_name)
            print_message("Warning: %s is not a %s name; no lump made\n", e.name.c_str(), section);
    }
}

std::vector<std::string_view> catalogue_names(std::initializer_list<catalogue_group> groups) {
    std::vector<std::string_view> names;
    for (catalogue_group g : groups)
        for (const char* n : lump_catalogue(g)) names.emplace_back(n);
    return names;
}

// One step over catalogue names: `import` is called for each, and the
// progress line follows every name once the step has added an entry.
template <class Import>
void catalogue_step(build& b, std::span<const char* const> names, const char* progress,
                    const char* summary, const char* fill, Import&& import) {
    int32_t origin = b.entries();
    for (const char* catalogue_name : names) {
        std::string name = catalogue_name;
        import(name);
        if (int32_t grown = b.entries() - origin) print_progress(progress, grown, name);
    }
    if (int32_t grown = b.entries() - origin) print_message(summary, grown, fill);
}

void lump_step(build& b, catalogue_group group, const char* progress, const char* summary) {
    catalogue_step(b, lump_catalogue(group), progress, summary, blanks, [&](std::string& name) {
        import_raw_lump(b.c.tables.lumps, b.out, name, raw_lump_files);
    });
}

void sound_step(build& b, catalogue_group group, const char* summary) {
    catalogue_step(b, lump_catalogue(group), "Inserted %-3d SOUNDS: %8s\r", summary, blanks,
                   [&](std::string& name) {
                       // DP sounds are kept as they are; the DS ones are WAVE files.
                       if (name.size() > 1 && name[1] == 'P')
                           import_raw_lump(b.c.tables.sounds, b.out, name, pc_sound_files);
                       else
                           import_wav_sound(b.c.tables.sounds, b.out, name, sound_files);
                   });
}

void level_step(build& b) {
    std::vector<std::string> names = level_names();
    int32_t origin = b.entries();
    for (std::string& name : names) {
        import_level(b.c.tables.levels, b.out, name, level_files);
        if (int32_t grown = b.entries() - origin)
            print_progress("Inserted %-2d LEVELS: %5s\r", grown / entries_per_level, name);
    }
    if (int32_t grown = b.entries() - origin)
        print_message("Info: Inserted %-2d LEVELS  %s\n", grown / entries_per_level, level_blanks);
    std::vector<std::string_view> usable(names.begin(), names.end());
    warn_unusable(b.c.tables.levels, usable, "LEVELS");
}

// With /K: the [LUMPS] lines outside the catalogue, each name once, in the
// order of the control file, imported as they are.
void other_lump_step(build& b) {
    res_table& lumps = b.c.tables.lumps;
    int32_t origin = b.entries();
    for (int32_t i = 0; i < lumps.count(); ++i) {
        std::string name = upper_case(lumps.entries[static_cast<std::size_t>(i)].name);
        if (in_catalogue(name) || find_res_entry(name, lumps) != i) continue;
        import_raw_lump(lumps, b.out, name, raw_lump_files);
        print_progress("Inserted %-3d OTHER LUMPS: %8s\r", b.entries() - origin, name);
    }
    if (int32_t grown = b.entries() - origin)
        print_message("Info: Inserted %d OTHER LUMPS  %s          \n", grown, blanks);
}

void texture_lumps(build& b) {
    std::vector<unsigned char> texture1 = texture1_lump(b.set);
    if (!texture1.empty()) {
        b.out.write_lump("TEXTURE1", texture1);
        print_message("Info: Inserted TEXTURE1\n");
    }
    std::vector<unsigned char> pnames = pnames_lump(b.set);
    if (!pnames.empty()) {
        b.out.write_lump("PNAMES", pnames);
        print_message("Info: Inserted PNAMES\n");
    }
}

void sign_step(build& b, const res_table& table, const char* tag) {
    for (const res_entry& e : table.entries)
        if (!e.sign.empty()) make_sign_bmp(b.c.fonts, b.c.opts, tag, 0, e.name, e.path, e.sign);
}

struct namespace_markers {
    std::vector<const char*> start, end;
};

namespace_markers markers(bool iwad, char letter) {
    switch (letter) {
        case 'S':
            return iwad ? namespace_markers{{"S_START"}, {"S_END"}}
                        : namespace_markers{{"SS_START"}, {"SS_END"}};
        case 'P':
            return iwad ? namespace_markers{{"P_START", "P1_START"},
                                            {"P1_END", "P2_START", "P2_END", "P3_START", "P3_END",
                                             "P_END"}}
                        : namespace_markers{{"PP_START"}, {"PP_END"}};
        default:
            return iwad ? namespace_markers{{"F_START", "F1_START"},
                                            {"F1_END", "F2_START", "F2_END", "F3_START", "F3_END",
                                             "F_END"}}
                        : namespace_markers{{"FF_START"}, {"FF_END"}};
    }
}

// Markers around `body`; the count of its lines is of the resources only.
template <class Body>
void namespace_step(build& b, char letter, const char* summary, const char* fill, Body&& body) {
    namespace_markers m = markers(b.c.opts.write_iwad, letter);
    for (const char* name : m.start) b.out.add_marker(name);
    int32_t origin = b.entries();
    body(origin);
    int32_t grown = b.entries() - origin;
    for (const char* name : m.end) b.out.add_marker(name);
    if (grown) print_message(summary, grown, fill);
}

// Each entry of `table` in table order: its sign rendered, then its picture
// imported by the job `make_job` gives for its name.  The entry takes its
// name in upper case once its sign is drawn, as the listing shows it.  The
// pictures are made ahead on workers, unless a sign is drawn on the way: an
// import may then read a file the step itself writes first.
template <class MakeJob>
void table_namespace(build& b, res_table& table, char letter, const char* tag, const char* progress,
                     const char* summary, MakeJob&& make_job) {
    bool signs = false;
    for (const res_entry& e : table.entries) signs = signs || !e.sign.empty();
    std::vector<std::optional<picture_job>> jobs;
    if (!signs)
        for (res_entry& e : table.entries) {
            e.name = upper_case(e.name);
            jobs.push_back(make_job(e.name));
        }
    std::vector<picture_job> ahead;
    for (const std::optional<picture_job>& job : jobs)
        if (job) ahead.push_back(*job);
    picture_queue pictures(std::move(ahead));
    namespace_step(b, letter, summary, blanks, [&](int32_t origin) {
        for (std::size_t i = 0; i < table.entries.size(); ++i) {
            res_entry& e = table.entries[i];
            if (!e.sign.empty()) make_sign_bmp(b.c.fonts, b.c.opts, tag, 0, e.name, e.path, e.sign);
            if (signs) e.name = upper_case(e.name);
            std::optional<picture_job> job = signs ? make_job(e.name) : jobs[i];
            std::optional<std::vector<unsigned char>> lump;
            if (job) lump = signs ? run_picture_job(*job) : pictures.take(*job);
            if (lump) b.out.write_lump(e.name, *lump);
            print_progress(progress, b.entries() - origin, e.name);
        }
    });
}

// The picture file of a patch name: by its first textures line, else PATCHES\NAME.BMP.
std::string patch_file(const build& b, const std::string& name) {
    int32_t found = find_res_entry(name, b.c.tables.textures);
    std::string_view path;
    if (found >= 0) path = b.c.tables.textures.entries[static_cast<std::size_t>(found)].path;
    return picture_resource_file(path, patch_files, name);
}

void patch_step(build& b) {
    // Every sign was drawn by the texture step, so all pictures can be made ahead.
    std::vector<std::string> names;
    std::vector<picture_job> jobs;
    for (int32_t i = 0; i < b.set.pnames.count(); ++i) {
        names.push_back(upper_case(pname_at(b.set.pnames, i)));
        jobs.push_back({patch_file(b, names.back()),
                        [name = names.back()](
                            const image_file& image) -> std::optional<std::vector<unsigned char>> {
                            // A missing picture is expected from the base WAD of the merge.
                            if (image.block.stride <= 0) return std::nullopt;
                            picture p;
                            if (!encode_picture(image.block, 0, 0, /*auto_offsets=*/true, p, name))
                                return std::nullopt;
                            return picture_lump(p);
                        }});
    }
    picture_queue pictures(jobs);
    namespace_step(b, 'P', "Info: Inserted %d PATCHES  %s        \n", blanks, [&](int32_t origin) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::optional<std::vector<unsigned char>> lump = pictures.take(jobs[i]);
            if (!lump) continue;
            b.out.write_lump(names[i], *lump);
            print_progress("Inserted %-4d PATCHES: %8s\r", b.entries() - origin, names[i]);
        }
    });
}

}  // namespace

void build_wad(compile_state& c, const std::string& name) {
    const options& o = c.opts;
    build b{c, {}, {}};
    if (!b.out.create(name, {o.short_markers, o.long_markers}, /*pad_lumps=*/true)) {
        print_message("Fatal: Cannot create output file: %s\n", name.c_str());
        end_run(exit_error);
    }
    res_tables& t = c.tables;

    if (o.sel_lumps) {
        lump_step(b, catalogue_group::lumps, "Inserted %-1d LUMPS: %8s\r",
                  "Info: Inserted %-1d LUMPS  %s\n");
        // With /K the names outside the catalogue are imported after the graphics.
        warn_unusable(t.lumps, catalogue_names({catalogue_group::lumps, catalogue_group::midi}),
                      "LUMPS", o.keep_others);
    }
    if (o.sel_wads) level_step(b);
    assemble_textures(c, b.set);
    if (o.sel_textures) texture_lumps(b);
    if (o.sel_lumps) {
        sign_step(b, t.lumps, "[LUMPS]");
        lump_step(b, catalogue_group::midi, "Inserted %-1d MIDI LUMPS: %8s\r",
                  "Info: Inserted %d MIDI LUMPS  %s        \n");
    }
    if (o.sel_effects)
        sound_step(b, catalogue_group::sounds1, "Info: Inserted %d SOUNDS  %s       \n");
    if (o.sel_musics)
        catalogue_step(b, lump_catalogue(catalogue_group::musics), "Inserted %-2d MUSICS: %8s\r",
                       "Info: Inserted %d MUSICS  %s       \n", blanks,
                       [&](std::string& n) { import_raw_lump(t.musics, b.out, n, music_files); });
    if (o.sel_effects) {
        sound_step(b, catalogue_group::sounds2, "Info: Inserted %d SOUNDS  %s        \n");
        warn_unusable(t.sounds,
                      catalogue_names({catalogue_group::sounds1, catalogue_group::sounds2}),
                      "SOUNDS");
    }
    if (o.sel_musics) warn_unusable(t.musics, catalogue_names({catalogue_group::musics}), "MUSICS");
    if (o.sel_graphics) {
        sign_step(b, t.graphics, "[GRAPHICS]");
        catalogue_step(
            b, lump_catalogue(catalogue_group::graphics), "Inserted %-3d GRAPHICS: %8s\r",
            "Info: Inserted %d GRAPHICS  %s          \n", blanks,
            [&](std::string& n) { import_picture(t.graphics, b.out, n, graphic_files, false); });
        warn_unusable(t.graphics, catalogue_names({catalogue_group::graphics}), "GRAPHICS");
    }
    if (o.sel_lumps && o.keep_others) other_lump_step(b);
    if (o.sel_sprites && t.sprites.count() > 0)
        table_namespace(b, t.sprites, 'S', "[SPRITES]", "Inserted %-4d SPRITES: %8s\r",
                        "Info: Inserted %d SPRITES  %s          \n", [&](std::string& n) {
                            return picture_import_job(t.sprites, n, sprite_files, false);
                        });
    if (o.sel_patches && b.set.pnames.count() > 0) patch_step(b);
    if (o.sel_flats && t.flats.count() > 0)
        table_namespace(b, t.flats, 'F', "[FLATS]", "Inserted %-3d FLATS: %8s\r",
                        "Info: Inserted %d FLATS  %s         \n",
                        [&](std::string& n) { return flat_import_job(t.flats, n, flat_files); });

    int32_t count = b.entries();
    int64_t dir_offset = b.out.data_offset();
    b.out.finish(o.write_iwad);
    print_message("Info: Inserted %d Directory Entries at %XH\n", count,
                  static_cast<unsigned>(dir_offset));
    print_message("Info: Rewrote Directory Header, file closed\n");
}

}  // namespace tav
