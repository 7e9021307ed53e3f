#include "extract/extract.h"

#include <cstring>
#include <map>
#include <optional>
#include <span>

#include "common/fail.h"
#include "common/progress.h"
#include "extract/control_text.h"
#include "extract/file_namer.h"
#include "extract/lump_content.h"
#include "extract/sound_wave.h"
#include "extract/texture_lines.h"
#include "picture/bmp.h"
#include "picture/picture.h"
#include "picture/picture_decode.h"
#include "platform/file_names.h"
#include "platform/file_write.h"
#include "platform/host.h"
#include "wad/catalogue.h"
#include "wad/classify.h"
#include "wad/lump_files.h"
#include "wad/wad_writer.h"

namespace tav {

namespace {

constexpr std::size_t flat_size = 64 * 64;

// The sections of the control file, in the order the compiler writes their lumps.
enum class section { lumps, levels, sounds, musics, graphics, sprites, patches, flats };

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
            break;
    }
    return "[FLATS]";
}

// What a picture lump turns into.
enum class picture_fit {
    exact,            // its file gives back the same bytes
    pixel_identical,  // the same pixels and offsets, its posts laid out otherwise
    none,             // kept raw
};

struct extraction {
    const wad_input& in;
    std::string folder;
    file_namer names;
    extract_summary summary;
    std::string sections[8];
    std::map<std::string, std::string> namespaces;  // start marker -> its lines
    std::vector<std::string> namespace_order;
    std::vector<unsigned char> buffer;  // a lump read through the stream
    std::vector<std::string> folders_made;
};

void add_line(extraction& x, section s, const std::string& line) {
    x.sections[static_cast<int>(s)] += line;
}

// The bytes of entry `i`: a view of the mapping, or read into the buffer.
std::span<const unsigned char> lump_bytes(extraction& x, int32_t i) {
    const dir_entry& e = x.in.dir.entries[static_cast<std::size_t>(i)];
    if (e.length == 0) return {};
    if (!lump_in_file(x.in, e)) {
        print_message("Fatal: %s: the lump %.*s lies outside the file\n", x.in.name.c_str(),
                      static_cast<int>(entry_name(e).size()), entry_name(e).data());
        end_run(exit_error);
    }
    auto length = static_cast<std::size_t>(e.length);
    if (x.in.map) return {x.in.map->data() + e.offset, length};
    x.buffer.resize(length);
    std::FILE* f = x.in.file.get();
    if (std::fseek(f, e.offset, SEEK_SET) != 0 ||
        std::fread(x.buffer.data(), 1, length, f) != length) {
        print_message("Fatal: %s won't read\n", x.in.name.c_str());
        end_run(exit_error);
    }
    return x.buffer;
}

// The folder of a file named relative to the control file, made on first use.
void make_folder(extraction& x, std::string_view relative) {
    std::size_t slash = relative.find('\\');
    if (slash == std::string_view::npos) return;
    std::string_view sub = relative.substr(0, slash);
    for (const std::string& f : x.folders_made)
        if (f == sub) return;
    std::string path = join_path(x.folder, sub);
    if (!host::make_directory(path)) {
        print_message("Fatal: Cannot create folder %s\n", path.c_str());
        end_run(exit_write_error);
    }
    x.folders_made.emplace_back(sub);
}

void write_file(extraction& x, const std::string& relative, std::span<const unsigned char> bytes) {
    make_folder(x, relative);
    std::string path = join_path(x.folder, relative);
    host::temp_output out;
    if (!out.create(path)) {
        print_message("Fatal: Cannot create output file: %s\n", path.c_str());
        end_run(exit_write_error);
    }
    if (!bytes.empty()) write_or_die(bytes.data(), 1, bytes.size(), out.file());
    if (int err = out.commit()) write_error(err);
}

void save(extraction& x, const std::string& relative, std::span<const unsigned char> bytes) {
    write_file(x, relative, bytes);
    ++x.summary.lumps;
}

// The file of a lump in `folder`: the path the line gives, empty where the
// compiler finds the file by default.
std::string line_path(const extracted_file& f) {
    return f.named_on_line ? f.path : std::string();
}

void save_raw(extraction& x, section s, const char* folder, std::string_view name,
              std::span<const unsigned char> lump, std::string_view default_extension,
              bool mark_raw) {
    extracted_file f = x.names.name(folder, name, content_extension(lump), default_extension);
    save(x, f.path, lump);
    add_line(x, s, control_line(name, mark_raw, false, 0, 0, line_path(f)));
}

// How a picture lump fits a BMP file: decoded, re-encoded and compared.
picture_fit fit_picture(std::span<const unsigned char> lump, std::string_view name,
                        std::optional<decoded_picture>& decoded) {
    decoded = decode_picture(lump);
    if (!decoded || decoded->uses_transparent_index) return picture_fit::none;
    picture p;
    if (!encode_picture(decoded->block, decoded->leftoffset, decoded->topoffset, false, p, name))
        return picture_fit::none;
    std::vector<unsigned char> again = picture_lump(p);
    if (again.size() == lump.size() && std::equal(again.begin(), again.end(), lump.begin()))
        return picture_fit::exact;
    return picture_fit::pixel_identical;
}

// A picture of a class or namespace: a BMP file with its offsets on the line,
// or the lump as it is.  Pixel-identical pictures count only where
// `pixels_enough` (the classes whose lumps are pictures by definition).
void save_picture(extraction& x, section s, const char* folder, std::string_view name,
                  std::span<const unsigned char> lump, bool pixels_enough, std::string* lines) {
    std::optional<decoded_picture> d;
    picture_fit fit = is_line_name(name) ? fit_picture(lump, name, d) : picture_fit::none;
    if (fit == picture_fit::pixel_identical && !pixels_enough) fit = picture_fit::none;
    std::string line;
    if (fit == picture_fit::none) {
        extracted_file f = x.names.name(folder, name, content_extension(lump), bmp_extension);
        save(x, f.path, lump);
        line = control_line(name, true, false, 0, 0, f.path);
        x.summary.raw.emplace_back(name);
    } else {
        extracted_file f = x.names.name(folder, name, bmp_extension, bmp_extension);
        save(x, f.path, bmp_file_bytes(d->block));
        line = control_line(name, false, true, d->leftoffset, d->topoffset, line_path(f));
        if (fit == picture_fit::pixel_identical) x.summary.pixel_identical.emplace_back(name);
    }
    if (lines) {
        *lines += line;
        return;
    }
    add_line(x, s, line);
}

void save_flat(extraction& x, std::string_view name, std::span<const unsigned char> lump) {
    if (lump.size() != flat_size || !is_line_name(name)) {
        extracted_file f = x.names.name("FLATS", name, content_extension(lump), bmp_extension);
        save(x, f.path, lump);
        add_line(x, section::flats, control_line(name, true, false, 0, 0, f.path));
        x.summary.raw.emplace_back(name);
        return;
    }
    pixel_block block;
    block.width = block.height = block.stride = 64;
    block.pixels.assign(lump.begin(), lump.end());
    extracted_file f = x.names.name("FLATS", name, bmp_extension, bmp_extension);
    save(x, f.path, bmp_file_bytes(block));
    add_line(x, section::flats, control_line(name, false, false, 0, 0, line_path(f)));
}

void save_sound(extraction& x, std::string_view name, std::span<const unsigned char> lump) {
    bool pc_sound = name.size() > 1 && (name[1] == 'P' || name[1] == 'p');
    if (pc_sound) return save_raw(x, section::sounds, "SOUNDS", name, lump, ".TXT", false);
    std::optional<std::vector<unsigned char>> wave = sound_lump_to_wave(lump);
    if (!wave) {
        x.summary.raw.emplace_back(name);
        extracted_file f = x.names.name("SOUNDS", name, content_extension(lump), ".WAV");
        save(x, f.path, lump);
        add_line(x, section::sounds, control_line(name, true, false, 0, 0, f.path));
        return;
    }
    extracted_file f = x.names.name("SOUNDS", name, ".WAV", ".WAV");
    save(x, f.path, *wave);
    add_line(x, section::sounds, control_line(name, false, false, 0, 0, line_path(f)));
}

// A level and its GL nodes as a WAD file of its own.
void save_level(extraction& x, const level_range& level) {
    extracted_file f = x.names.name("LEVELS", level.name, wad_extension, wad_extension);
    make_folder(x, f.path);
    wad_writer out;
    if (!out.create(join_path(x.folder, f.path), {}, /*pad_lumps=*/false)) {
        print_message("Fatal: Cannot create output file: %s\n", f.path.c_str());
        end_run(exit_write_error);
    }
    for (const lump_range* r : {static_cast<const lump_range*>(&level), &level.gl})
        for (int32_t i = r->start; !r->empty() && i <= r->end; ++i) out.copy_lump(x.in, i);
    out.finish(/*iwad=*/false);
    ++x.summary.lumps;
    ++x.summary.levels;
    add_line(x, section::levels, control_line(level.name, false, false, 0, 0, line_path(f)));
}

// A lump outside the levels and namespaces, by its class.
void save_loose(extraction& x, int32_t i, std::string_view name) {
    std::span<const unsigned char> lump = lump_bytes(x, i);
    std::optional<catalogue_group> group = catalogue_group_of(name);
    if (!group || !is_line_name(name))
        return save_raw(x, section::lumps, "LUMPS", name, lump, raw_lump_files.extension, false);
    switch (*group) {
        case catalogue_group::lumps:
        case catalogue_group::midi:
            return save_raw(x, section::lumps, "LUMPS", name, lump, raw_lump_files.extension,
                            false);
        case catalogue_group::sounds1:
        case catalogue_group::sounds2:
            return save_sound(x, name, lump);
        case catalogue_group::musics:
            return save_raw(x, section::musics, "MUSICS", name, lump, music_files.extension, false);
        case catalogue_group::graphics:
            return save_picture(x, section::graphics, "GRAPHICS", name, lump, true, nullptr);
    }
}

// A lump inside a namespace block.
void save_in_namespace(extraction& x, int32_t i, std::string_view name, const std::string& key) {
    std::span<const unsigned char> lump = lump_bytes(x, i);
    if (key == "S") return save_picture(x, section::sprites, "SPRITES", name, lump, true, nullptr);
    if (key == "P") return save_picture(x, section::patches, "PATCHES", name, lump, true, nullptr);
    if (key == "F") return save_flat(x, name, lump);
    std::string start = key + "_START";
    auto [at, added] = x.namespaces.try_emplace(start);
    if (added) x.namespace_order.push_back(start);
    save_picture(x, section::lumps, key.c_str(), name, lump, false, &at->second);
}

std::string control_text(const extraction& x, const std::string& textures) {
    std::string text = "; The lumps of " + x.in.name + ", extracted by TAV.\n";
    auto emit = [&](section s) {
        const std::string& lines = x.sections[static_cast<int>(s)];
        if (lines.empty()) return;
        text += header_of(s);
        text += '\n';
        text += lines;
    };
    emit(section::lumps);
    emit(section::levels);
    text += textures;
    for (section s : {section::sounds, section::musics, section::graphics, section::sprites,
                      section::patches, section::flats})
        emit(s);
    for (const std::string& start : x.namespace_order)
        text += '[' + start + "]\n" + x.namespaces.at(start);
    if (!x.summary.pixel_identical.empty()) {
        text +=
            "; Pictures given back with the same pixels and offsets, their posts laid out\n"
            "; otherwise:";
        for (const std::string& n : x.summary.pixel_identical) text += ' ' + n;
        text += '\n';
    }
    return text;
}

}  // namespace

extract_summary extract_wad(const wad_input& in, const std::string& folder,
                            const std::string& control) {
    extraction x{in, folder, {}, {}, {}, {}, {}, {}, {}};
    const wad_dir& dir = in.dir;
    std::vector<int32_t> level_at(static_cast<std::size_t>(dir.count()), -1);
    for (std::size_t k = 0; k < in.scan.levels.size(); ++k) {
        const level_range& level = in.scan.levels[k];
        for (const lump_range* r : {static_cast<const lump_range*>(&level), &level.gl})
            for (int32_t i = r->start; !r->empty() && i <= r->end; ++i)
                level_at[static_cast<std::size_t>(i)] = static_cast<int32_t>(k);
    }

    texture_lumps textures;
    std::vector<int32_t> texture_entries;
    for (int32_t i = 0; i < dir.count(); ++i) {
        auto at = static_cast<std::size_t>(i);
        std::string_view name = entry_name(dir.entries[at]);
        if (int32_t level = level_at[at]; level >= 0) {
            const level_range& r = in.scan.levels[static_cast<std::size_t>(level)];
            if (i == r.start) save_level(x, r);
            continue;
        }
        if (int32_t block = in.scan.block_of[at]; block >= 0) {
            const namespace_block& b = in.scan.blocks[static_cast<std::size_t>(block)];
            // The markers of sub-namespaces (P1_START ...) inside a block are
            // the compiler's to write.
            bool marker = !marker_key(name, "_START").empty() || !marker_key(name, "_END").empty();
            if (i >= b.inside.start && i <= b.inside.end && !marker)
                save_in_namespace(x, i, name, b.key);
            continue;
        }
        if (name == "PNAMES" || name == "TEXTURE1" || name == "TEXTURE2") {
            texture_entries.push_back(i);
            continue;
        }
        save_loose(x, i, name);
    }

    // The texture lumps as lines where they come back from them, else raw.
    // Their bytes are read again, since the buffer holds one lump at a time.
    std::vector<std::vector<unsigned char>> held;
    held.reserve(texture_entries.size());
    for (int32_t i : texture_entries) {
        std::span<const unsigned char> b = lump_bytes(x, i);
        held.emplace_back(b.begin(), b.end());
        std::string_view name = entry_name(dir.entries[static_cast<std::size_t>(i)]);
        std::span<const unsigned char>& slot = name == "PNAMES"     ? textures.pnames
                                               : name == "TEXTURE1" ? textures.texture1
                                                                    : textures.texture2;
        slot = held.back();
    }
    std::optional<std::string> lines = texture_lines(textures);
    if (!lines) {
        lines = std::string();
        for (std::size_t k = 0; k < texture_entries.size(); ++k) {
            std::string_view name =
                entry_name(dir.entries[static_cast<std::size_t>(texture_entries[k])]);
            save_raw(x, section::lumps, "LUMPS", name, held[k], raw_lump_files.extension, false);
            x.summary.raw.emplace_back(name);
        }
    }

    std::string text = control_text(x, *lines);
    write_file(x, control,
               std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    return x.summary;
}

}  // namespace tav
