#include "extract/extract.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "common/fail.h"
#include "common/parallel.h"
#include "common/progress.h"
#include "extract/control_text.h"
#include "extract/extract_folder.h"
#include "extract/file_namer.h"
#include "extract/lump_content.h"
#include "extract/sound_wave.h"
#include "extract/texture_lines.h"
#include "picture/bmp.h"
#include "picture/picture.h"
#include "picture/picture_decode.h"
#include "picture/png_writer.h"
#include "platform/file_write.h"
#include "platform/host.h"
#include "platform/new_file.h"
#include "wad/catalogue.h"
#include "wad/classify.h"
#include "wad/lump_files.h"
#include "wad/wad_writer.h"

namespace tav {

namespace {

constexpr std::size_t flat_size = 64 * 64;
// Lumps converted at once: enough to keep every processor busy, few enough
// that memory stays flat in the size of the WAD.
constexpr std::size_t batch_size = 512;

// The sections of the control file, in the order the compiler writes their lumps.
enum class section { lumps, levels, sounds, musics, graphics, sprites, patches, flats, other };

const char* header_of(section s) {
    switch (s) {
        case section::lumps:
            return "[LUMPS]";
        case section::levels:
            return "[LEVELS]";
        case section::sounds:
            return "[SOUNDS]";
        case section::musics:
            return "[MUSICS]";
        case section::graphics:
            return "[GRAPHICS]";
        case section::sprites:
            return "[SPRITES]";
        case section::patches:
            return "[PATCHES]";
        case section::flats:
            return "[FLATS]";
        case section::other:
            break;
    }
    return "";
}

// How a lump is written.
enum class item_kind {
    raw,      // as it is
    picture,  // a BMP file with the offsets on the line, where it comes back
    flat,     // a 64 x 64 BMP file, where it is one
    sound,    // a WAVE file, where it is a DOOM sound
    level,    // a WAD file of its own
    texture,  // a texture lump the texture lines don't give back: as it is, on a raw line
};

// One lump to extract: what the walk decides, then what its conversion made.
struct item {
    int32_t entry;
    section s;
    item_kind kind;
    std::string folder;            // the default folder of its class, or the namespace's
    std::string_view default_ext;  // the extension the compiler tries for its line
    bool pixels_enough = false;    // a picture whose posts may come back laid out otherwise
    int32_t level = -1;            // of a level: its place in the scan
    std::string section_name{};    // of a lump of another namespace: its start marker

    std::span<const unsigned char> lump{};  // its bytes
    std::vector<unsigned char> made{};      // the file, when converted
    bool converted = false;                 // `made` holds the file; else the lump is written
    bool pixel_identical = false;
    int num1 = 0, num2 = 0;  // a picture's offsets
    std::string path{};      // its file, relative to the folder
};

// A line and where the compiler writes its lump among its section's.
using ranked_line = std::pair<int64_t, std::string>;

struct extraction {
    const wad_input& in;
    bool png;
    std::string control;         // the control file's name
    std::filesystem::path root;  // the folder, as the system names it
    file_namer names;
    extract_summary summary;
    std::vector<ranked_line> sections[9];
    // The names listed so far in the sections where a name stands for its
    // first line, by section: a later lump of the name needs a line of its own.
    std::set<std::pair<int, std::string>> listed;
    bool pnames_lines = false;  // the control file lists PNAMES in [PNAMES] lines
    std::map<std::string, std::string> namespaces;  // start marker -> its lines
    std::vector<std::string> namespace_order;
    std::vector<std::string> folders_made;
    std::vector<std::vector<unsigned char>> read;  // lumps read through the stream
};

std::string_view name_of(const extraction& x, int32_t entry) {
    return entry_name(x.in.dir.entries[static_cast<std::size_t>(entry)]);
}

// The bytes of each item of a batch: views of the mapping, or read through
// the stream in order.
void fetch_lumps(extraction& x, std::span<item> batch) {
    x.read.clear();
    x.read.reserve(batch.size());
    for (item& it : batch) {
        if (it.kind == item_kind::level) continue;
        const dir_entry& e = x.in.dir.entries[static_cast<std::size_t>(it.entry)];
        if (e.length == 0) continue;
        if (!lump_in_file(x.in, e)) {
            print_message("Fatal: %s: the lump %.*s lies outside the file\n", x.in.name.c_str(),
                          static_cast<int>(entry_name(e).size()), entry_name(e).data());
            end_run(exit_error);
        }
        auto length = static_cast<std::size_t>(e.length);
        if (x.in.map) {
            it.lump = {x.in.map->data() + e.offset, length};
            continue;
        }
        std::vector<unsigned char>& bytes = x.read.emplace_back(length);
        std::FILE* f = x.in.file.get();
        if (std::fseek(f, e.offset, SEEK_SET) != 0 ||
            std::fread(bytes.data(), 1, length, f) != length) {
            print_message("Fatal: %s won't read\n", x.in.name.c_str());
            end_run(exit_error);
        }
        it.lump = bytes;
    }
}

// A picture's BMP file, where it gives the lump back: the same bytes, or,
// where `pixels_enough`, the same pixels and offsets.
// A picture's file: BMP, or PNG with the offsets in its grAb chunk too.
std::vector<unsigned char> picture_file(const pixel_block& block, bool png,
                                        std::optional<grab_offsets> grab) {
    if (!png) return bmp_file_bytes(block);
    return png_file_bytes(block, grab);
}

void convert_picture(item& it, std::string_view name, bool png) {
    std::optional<decoded_picture> d = decode_picture(it.lump);
    if (!d || d->uses_transparent_index) return;
    picture p;
    if (!encode_picture(d->block, d->leftoffset, d->topoffset, false, p, name)) return;
    std::vector<unsigned char> again = picture_lump(p);
    bool exact = std::ranges::equal(again, it.lump);
    if (!exact && !it.pixels_enough) return;
    it.made = picture_file(d->block, png, grab_offsets{d->leftoffset, d->topoffset});
    it.converted = true;
    it.pixel_identical = !exact;
    it.num1 = d->leftoffset;
    it.num2 = d->topoffset;
}

void convert(item& it, std::string_view name, bool png) {
    switch (it.kind) {
        case item_kind::picture:
            convert_picture(it, name, png);
            return;
        case item_kind::flat:
            if (it.lump.size() == flat_size) {
                pixel_block block;
                block.width = block.height = block.stride = 64;
                block.pixels.assign(it.lump.begin(), it.lump.end());
                it.made = picture_file(block, png, std::nullopt);
                it.converted = true;
            }
            return;
        case item_kind::sound:
            if (std::optional<std::vector<unsigned char>> wave = sound_lump_to_wave(it.lump)) {
                it.made = std::move(*wave);
                it.converted = true;
            }
            return;
        case item_kind::raw:
        case item_kind::level:
        case item_kind::texture:
            return;
    }
}

// The path of a file named relative to the folder, as the program spells it.
std::filesystem::path native(const extraction& x, std::string_view relative) {
    return x.root / host::path_as_spelled(relative);
}

void make_folder(extraction& x, std::string_view relative) {
    std::string_view sub = relative.substr(0, relative.find('\\'));
    if (std::ranges::find(x.folders_made, sub) != x.folders_made.end()) return;
    std::error_code failed;
    std::filesystem::create_directory(native(x, sub), failed);
    if (failed) {
        print_message("Fatal: Cannot create folder %.*s: %s\n", static_cast<int>(sub.size()),
                      sub.data(), failed.message().c_str());
        end_run(exit_write_error);
    }
    x.folders_made.emplace_back(sub);
}

void write_item_file(const extraction& x, const item& it) {
    std::span<const unsigned char> bytes = it.converted ? it.made : it.lump;
    if (int err = host::write_new_file(native(x, it.path), bytes)) {
        write_error(err, it.path);
    }
}

// A level and its GL nodes as a WAD file of its own.
void write_level(extraction& x, const item& it) {
    const level_range& level = x.in.scan.levels[static_cast<std::size_t>(it.level)];
    wad_writer out;
    if (!out.create_at(native(x, it.path), it.path, {}, /*pad_lumps=*/false)) {
        print_message("Fatal: Cannot create output file: %s\n", it.path.c_str());
        end_run(exit_write_error);
    }
    for (const lump_range* r : {static_cast<const lump_range*>(&level), &level.gl})
        for (int32_t i = r->start; !r->empty() && i <= r->end; ++i) out.copy_lump(x.in, i);
    out.finish(/*iwad=*/false);
}

// The texture lumps a raw [LUMPS] line gives as they are, in the order the
// compiler writes them.
constexpr std::string_view texture_lump_names[] = {"TEXTURE1", "TEXTURE2", "TEXTURE3", "PNAMES"};

std::optional<int32_t> texture_lump_place(std::string_view name) {
    for (std::size_t k = 0; k < std::size(texture_lump_names); ++k)
        if (name == texture_lump_names[k]) return static_cast<int32_t>(k);
    return std::nullopt;
}

// Where the compiler writes a lump among those of its section: the
// catalogue's names in the catalogue's order (the texture lumps between the
// plain lumps and the MIDI lumps), and the levels MAP01 to MAP99 and E1M1 to
// E9M9 in that order, before the other lumps and the quoted levels, which
// keep the order of the WAD.  The lines are listed so, so that an extraction
// of the compiled WAD lists them as the first did.
int64_t write_rank(section s, std::string_view name, bool quoted) {
    constexpr int64_t after = INT64_MAX;
    constexpr int64_t spread = 8;  // room for the texture lumps between two places
    switch (s) {
        case section::levels:
            if (quoted) return after;
            return standard_level_rank(name).value_or(after);
        case section::lumps:
            if (std::optional<int32_t> k = texture_lump_place(name)) {
                int64_t midi = *catalogue_place(lump_catalogue(catalogue_group::midi)[0]);
                return spread * midi - spread / 2 + *k;
            }
            [[fallthrough]];
        case section::sounds:
        case section::musics:
        case section::graphics:
            if (std::optional<int32_t> place = catalogue_place(name)) return spread * *place;
            return after;
        case section::sprites:
        case section::patches:
        case section::flats:
        case section::other:
            break;
    }
    return 0;
}

// True when the line of the lump `it` needs its name in quotes to give the
// lump back: a name no plain line holds; a later lump of a name that stands
// for its first line in its section; an empty lump where an empty file adds
// nothing but on a quoted line; a patch where no [PNAMES] lines list PNAMES,
// since each plain [PATCHES] line would then name a PNAMES slot; a level's
// lump outside the levels.
bool needs_quotes(extraction& x, const item& it, std::string_view name) {
    bool quoted = !is_line_name(name);
    bool first_line_only =
        it.s == section::levels || it.s == section::sounds || it.s == section::musics ||
        it.s == section::graphics ||
        (it.s == section::lumps && (in_catalogue(name) || it.kind == item_kind::texture));
    if (first_line_only && !x.listed.emplace(static_cast<int>(it.s), name).second) quoted = true;
    bool empty_adds_nothing = it.s == section::lumps || it.s == section::musics ||
                              (it.s == section::sounds && it.kind == item_kind::raw);
    if (it.lump.empty() && it.kind != item_kind::level && empty_adds_nothing) quoted = true;
    if (it.s == section::patches && !x.pnames_lines) quoted = true;
    // A level's name or data lump outside any level (of a level under a name
    // no level has): only a quoted line makes a lump of such a name.
    bool marker = name.ends_with("_START") || name.ends_with("_END");
    if (it.s == section::lumps && it.kind == item_kind::raw && !in_catalogue(name) &&
        !is_unclassed_name(name) && !marker)
        quoted = true;
    return quoted;
}

// Names the batch's files in order and adds their lines.
void name_and_list(extraction& x, std::span<item> batch) {
    for (item& it : batch) {
        std::string_view name = name_of(x, it.entry);
        bool converts = it.kind != item_kind::raw && it.kind != item_kind::texture;
        std::string_view picture_ext = x.png ? png_extension : bmp_extension;
        std::string_view ext = it.kind == item_kind::level   ? wad_extension
                               : !it.converted               ? content_extension(it.lump)
                               : it.kind == item_kind::sound ? std::string_view(".WAV")
                                                             : picture_ext;
        // A missing NAME.BMP is looked for as NAME.PNG, so a PNG file at the
        // default place needs no path either.
        std::string_view default_ext =
            it.default_ext == bmp_extension && x.png ? png_extension : it.default_ext;
        extracted_file f = x.names.name(it.folder, name, ext, default_ext);
        it.path = f.path;
        make_folder(x, it.path);
        bool raw = converts && !it.converted && it.kind != item_kind::level;
        if (raw) x.summary.raw.emplace_back(name);
        if (it.pixel_identical) x.summary.pixel_identical.emplace_back(name);
        if (it.kind == item_kind::level) ++x.summary.levels;
        ++x.summary.lumps;
        bool numbers = it.converted && it.kind == item_kind::picture;
        bool quoted = needs_quotes(x, it, name);
        // A line that copies the file as it is always names it.
        bool raw_line = raw || it.kind == item_kind::texture;
        std::string path = raw_line || f.named_on_line ? f.path : std::string();
        std::string line = control_line(name, raw_line, quoted, numbers, it.num1, it.num2, path);
        if (it.s != section::other) {
            x.sections[static_cast<int>(it.s)].emplace_back(write_rank(it.s, name, quoted), line);
            continue;
        }
        auto [at, added] = x.namespaces.try_emplace(it.section_name);
        if (added) x.namespace_order.push_back(it.section_name);
        at->second += line;
    }
}

// A signal's stop is asked for before each file, so that it ends the run
// within one file's work.
void extract_batch(extraction& x, std::span<item> batch) {
    fetch_lumps(x, batch);
    try {
        parallel_for(batch.size(), [&](std::size_t i) {
            end_run_if_stopped();
            convert(batch[i], name_of(x, batch[i].entry), x.png);
        });
    } catch (const png_write_error& e) {
        print_message("Fatal: %s\n", e.what());
        end_run(exit_error);
    }
    name_and_list(x, batch);
    for (const item& it : batch) {
        end_run_if_stopped();
        if (it.kind == item_kind::level) write_level(x, it);
    }
    parallel_for(batch.size(), [&](std::size_t i) {
        end_run_if_stopped();
        if (batch[i].kind != item_kind::level) write_item_file(x, batch[i]);
    });
}

// The item of a lump outside the levels and namespaces, by its class.
item loose_item(int32_t entry, std::string_view name) {
    std::optional<catalogue_group> group = catalogue_group_of(name);
    if (group) switch (*group) {
            case catalogue_group::lumps:
            case catalogue_group::midi:
                break;
            case catalogue_group::sounds1:
            case catalogue_group::sounds2: {
                bool pc_sound = name.size() > 1 && name[1] == 'P';
                if (pc_sound) return {entry, section::sounds, item_kind::raw, "SOUNDS", ".TXT"};
                return {entry, section::sounds, item_kind::sound, "SOUNDS", ".WAV"};
            }
            case catalogue_group::musics:
                return {entry, section::musics, item_kind::raw, "MUSICS", ".MUS"};
            case catalogue_group::graphics:
                return {entry,      section::graphics, item_kind::picture,
                        "GRAPHICS", bmp_extension,     true};
        }
    return {entry, section::lumps, item_kind::raw, "LUMPS", raw_lump_files.extension};
}

// The item of a lump inside a namespace block.
item namespace_item(int32_t entry, const std::string& key, std::string_view start_marker) {
    if (key == "S")
        return {entry, section::sprites, item_kind::picture, "SPRITES", bmp_extension, true};
    if (key == "P")
        return {entry, section::patches, item_kind::picture, "PATCHES", bmp_extension, true};
    if (key == "F") return {entry, section::flats, item_kind::flat, "FLATS", bmp_extension};
    item it{entry, section::other, item_kind::picture, file_stem(key), bmp_extension};
    it.section_name = start_marker;
    return it;
}

std::string control_text(const extraction& x, const std::string& textures) {
    // Named after the control file, not the path it was read from, so that
    // an extraction of the compiled WAD writes the same file.
    std::string wad = x.control.substr(0, x.control.size() - 4) + ".WAD";
    std::string text = std::string(extraction_mark) + wad + ", extracted by TAV.\n";
    auto emit = [&](section s) {
        std::vector<ranked_line> lines = x.sections[static_cast<int>(s)];
        if (lines.empty()) return;
        std::ranges::stable_sort(lines, {}, &ranked_line::first);
        text += header_of(s);
        text += '\n';
        for (const auto& [rank, line] : lines) text += line;
    };
    emit(section::lumps);
    emit(section::levels);
    text += textures;
    for (section s : {section::sounds, section::musics, section::graphics, section::sprites,
                      section::patches, section::flats})
        emit(s);
    for (const std::string& start : x.namespace_order)
        text += '[' + start + "]\n" + x.namespaces.at(start);
    // A line is read up to 4095 characters: the names go on lines of their own.
    if (!x.summary.pixel_identical.empty()) {
        text +=
            "; Pictures given back with the same pixels and offsets, their posts laid out\n"
            "; otherwise:\n";
        std::size_t line_start = text.size();
        text += ';';
        for (const std::string& n : x.summary.pixel_identical) {
            if (text.size() - line_start + 1 + n.size() > 78) {
                line_start = text.size() + 1;
                text += "\n;";
            }
            text += ' ';
            text += n;
        }
        text += '\n';
    }
    return text;
}

// The texture lumps as lines where they come back from them, else as they
// are on raw lines: all three when the lines can't give one back, or when a
// WAD holds one of them twice or empty.  TEXTURE3, which no line makes, is
// always kept as it is.
std::string texture_text(extraction& x, const std::vector<int32_t>& entries) {
    std::vector<item> items;
    items.reserve(entries.size());
    for (int32_t entry : entries)
        items.push_back(
            {entry, section::lumps, item_kind::texture, "LUMPS", raw_lump_files.extension});
    fetch_lumps(x, items);
    texture_lumps lumps;
    std::set<std::string_view> seen;
    bool each_once = true;
    std::vector<item> kept, lined;
    for (item& it : items) {
        std::string_view name = name_of(x, it.entry);
        if (name == "TEXTURE3") {
            kept.push_back(std::move(it));
            continue;
        }
        each_once = each_once && seen.insert(name).second && !it.lump.empty();
        (name == "PNAMES"     ? lumps.pnames
         : name == "TEXTURE1" ? lumps.texture1
                              : lumps.texture2) = it.lump;
        lined.push_back(std::move(it));
    }
    std::optional<std::string> lines = each_once ? texture_lines(lumps) : std::nullopt;
    if (lines) {
        x.pnames_lines = lines->starts_with("[PNAMES]");
    } else {
        for (const item& it : lined) x.summary.raw.emplace_back(name_of(x, it.entry));
        kept.insert(kept.end(), std::make_move_iterator(lined.begin()),
                    std::make_move_iterator(lined.end()));
        std::ranges::sort(kept, {}, &item::entry);
    }
    name_and_list(x, kept);
    for (const item& it : kept) write_item_file(x, it);
    return lines.value_or(std::string());
}

bool is_namespace_marker(std::string_view name) {
    return !marker_key(name, "_START").empty() || !marker_key(name, "_END").empty();
}

}  // namespace

extract_summary extract_wad(const wad_input& in, const std::filesystem::path& folder,
                            const std::string& control, bool png) {
    extraction x{in, png, control, folder, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    const wad_dir& dir = in.dir;
    std::vector<int32_t> level_at(static_cast<std::size_t>(dir.count()), -1);
    for (std::size_t k = 0; k < in.scan.levels.size(); ++k) {
        const level_range& level = in.scan.levels[k];
        for (const lump_range* r : {static_cast<const lump_range*>(&level), &level.gl})
            for (int32_t i = r->start; !r->empty() && i <= r->end; ++i)
                level_at[static_cast<std::size_t>(i)] = static_cast<int32_t>(k);
    }

    // The texture lumps first: whether PNAMES comes back as lines decides the
    // lines of the patches.
    auto is_texture_lump = [&](std::size_t at) {
        return level_at[at] < 0 && in.scan.block_of[at] < 0 &&
               texture_lump_place(entry_name(dir.entries[at]));
    };
    std::vector<int32_t> texture_entries;
    for (int32_t i = 0; i < dir.count(); ++i)
        if (is_texture_lump(static_cast<std::size_t>(i))) texture_entries.push_back(i);
    std::string textures = texture_text(x, texture_entries);

    std::vector<item> batch;
    auto flush = [&] {
        extract_batch(x, batch);
        batch.clear();
    };
    for (int32_t i = 0; i < dir.count(); ++i) {
        auto at = static_cast<std::size_t>(i);
        std::string_view name = entry_name(dir.entries[at]);
        if (is_texture_lump(at)) continue;
        if (int32_t level = level_at[at]; level >= 0) {
            const level_range& r = in.scan.levels[static_cast<std::size_t>(level)];
            if (i == r.start) {
                item it{i, section::levels, item_kind::level, "LEVELS", wad_extension};
                it.level = level;
                batch.push_back(std::move(it));
            }
        } else if (int32_t block = in.scan.block_of[at]; block >= 0) {
            // The markers of sub-namespaces (P1_START ...) inside a block are
            // the compiler's to write.
            const namespace_block& b = in.scan.blocks[static_cast<std::size_t>(block)];
            if (i >= b.inside.start && i <= b.inside.end && !is_namespace_marker(name))
                batch.push_back(namespace_item(i, b.key, name_of(x, b.inside.start - 1)));
        } else {
            batch.push_back(loose_item(i, name));
        }
        if (batch.size() == batch_size) flush();
    }
    flush();

    std::string text = control_text(x, textures);
    if (int err = host::write_new_file(
            native(x, control),
            std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()))) {
        write_error(err, control);
    }
    return x.summary;
}

}  // namespace tav
