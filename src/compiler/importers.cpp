/*
 * Imports raw lumps, sounds and levels from files into the WAD being written, and supplies the
 * table lookup and the warning that the picture imports share. The table forms find the entry,
 * return none when the name is absent, and pass on to the line forms, which do the work under the
 * upper-cased name. Raw lumps and sounds are read whole into memory, while a level is copied lump
 * by lump out of an opened WAD. A missing file costs only a warning and its lump, but a level file
 * that exists and can't be opened or read as a WAD ends the run.
 */
#include "compiler/importers.h"

#include "common/fail.h"
#include "common/progress.h"
#include "common/text.h"
#include "compiler/wave.h"
#include "platform/host.h"
#include "wad/classify.h"
#include "wad/wad_file.h"

namespace tav {

namespace {

// The format must take exactly one string, the file name. As this never returns, callers go on
// without a return of their own.
[[noreturn]] void level_fatal(const char* format, const std::string& file_name) {
    print_message(format, file_name.c_str());
    end_run(exit_error);
}

}  // namespace

// The lookup reports a miss as a negative index, turned into null here. The pointer leads into the
// table and is good only while the table stays unchanged.
const res_entry* find_import_entry(const res_table& table, std::string_view name) {
    int32_t found = find_res_entry(name, table);
    return found < 0 ? nullptr : &table.entries[static_cast<std::size_t>(found)];
}

void warn_not_found(const resource_class& files, std::string_view name,
                    const std::vector<std::string>& tried, std::string_view unreadable) {
    std::string what;
    if (!unreadable.empty()) {
        what = "can't read " + std::string(unreadable);
    } else {
        // One file gives "found no A"; two give "found neither A nor B".
        what = tried.size() == 1 ? "found no " : "found neither ";
        for (std::size_t i = 0; i < tried.size(); ++i) what += (i ? " nor " : "") + tried[i];
    }
    print_message("Warning: %.*s %.*s: %s; not made\n", static_cast<int>(files.word.size()),
                  files.word.data(), static_cast<int>(name.size()), name.data(), what.c_str());
}

namespace {

// The upper-cased name's resource file and its bytes; nothing when the table
// lacks the name, or (with the warning of warn_not_found) when the file
// can't be read.
struct resource_bytes {
    std::string file_name;
    std::vector<unsigned char> data;
};

std::optional<resource_bytes> read_entry_file(const res_entry& e, const std::string& name,
                                              const resource_class& files) {
    resource_bytes r{resource_file(e.path, files, name), {}};
    std::optional<std::vector<unsigned char>> data = host::read_file(r.file_name);
    if (!data) {
        // Existence is asked only after the read has failed, to choose between "can't read" and
        // "found no"; a successful read needs no second look at the disk.
        bool exists = host::file_exists(r.file_name);
        warn_not_found(files, name, {r.file_name}, exists ? r.file_name : std::string_view());
        return std::nullopt;
    }
    r.data = std::move(*data);
    return r;
}

}  // namespace

import_result import_raw_lump(const res_table& table, wad_writer& out, std::string_view name,
                              const resource_class& files) {
    const res_entry* e = find_import_entry(table, name);
    if (!e) return import_result::none;
    return import_raw_line(*e, out, name, files);
}

import_result import_raw_line(const res_entry& e, wad_writer& out, std::string_view name,
                              const resource_class& files, bool keep_empty) {
    const std::string lump = upper_case(name);
    std::optional<resource_bytes> r = read_entry_file(e, lump, files);
    if (!r) return import_result::not_made;
    // An empty file counts as nothing to import, without a message and with the same result as an
    // absent name, unless the caller asks for a lump of no bytes.
    if (r->data.empty() && !keep_empty) return import_result::none;
    out.write_lump(lump, r->data);
    return import_result::made;
}

import_result import_wav_sound(const res_table& table, wad_writer& out, std::string_view name,
                               const resource_class& files) {
    const res_entry* e = find_import_entry(table, name);
    if (!e) return import_result::none;
    return import_wav_line(*e, out, name, files);
}

import_result import_wav_line(const res_entry& e, wad_writer& out, std::string_view name,
                              const resource_class& files) {
    const std::string lump = upper_case(name);
    std::optional<resource_bytes> r = read_entry_file(e, lump, files);
    if (!r) return import_result::not_made;
    std::optional<std::vector<unsigned char>> sound =
        wave_to_sound_lump(r->data, r->file_name, lump);
    // Nothing is written before the conversion has succeeded, so a bad sound leaves no partial
    // lump.
    if (!sound) return import_result::not_made;
    out.write_lump(lump, *sound);
    return import_result::made;
}

import_result import_level(const res_table& table, wad_writer& out, std::string_view name,
                           const resource_class& files) {
    const res_entry* e = find_import_entry(table, name);
    if (!e) return import_result::none;
    return import_level_line(*e, out, name, files);
}

import_result import_level_line(const res_entry& e, wad_writer& out, std::string_view name,
                                const resource_class& files) {
    const std::string level = upper_case(name);
    wad_file in;
    in.name = resource_file(e.path, files, level);
    in.file = host::open_read(in.name);
    // An absent file is only warned about; one that exists but can't be opened falls through to
    // the fatal error below.
    if (!in.file && !host::file_exists(in.name)) {
        warn_not_found(files, level, {in.name});
        return import_result::not_made;
    }
    if (!in.file) level_fatal("Fatal: Can't open level: %s\n", in.name);
    dir_init(in.dir);
    // The header's ident is not examined: any file with a directory will do.
    bool read = read_wad_file(in, wad_idents::any);
    // file_size is looked at after the read and before its result, so that a file shorter than the
    // header gets its own message and not the one about the directory.
    if (in.file_size < static_cast<int64_t>(wad_header_size))
        level_fatal("Fatal: Can't read level: %s is too short for a WAD header\n", in.name);
    if (!read)
        level_fatal("Fatal: Can't read level: the directory of %s does not lie in the file\n",
                    in.name);

    wad_scan scan;
    scan_wad(in.dir, scan, /*verbose=*/false);
    if (scan.levels.empty()) {
        print_message("Warning: %s holds no level; %s not made\n", in.name.c_str(), level.c_str());
        return import_result::not_made;
    }
    // Only the first level of the file is imported; later ones are ignored.
    const level_range& first = scan.levels.front();
    // Lumps ahead of the first level are taken only if they bear a level lump's name, and they
    // land before the new marker.
    for (int32_t i = 0; i < first.start; ++i)
        if (is_level_lump(entry_name(in.dir.entries[static_cast<std::size_t>(i)])))
            out.copy_lump(in, i);
    // The file's own marker is replaced, not copied, so a level stored as MAP01 can be imported as
    // MAP07. The copying resumes one past it and includes the end: a range of 2 to 12 copies lumps
    // 3 to 12.
    out.add_marker(level);
    for (int32_t i = first.start + 1; i <= first.end; ++i) out.copy_lump(in, i);
    // A level without GL lumps skips this loop. Otherwise the first of them, the GL marker, gets a
    // name made from the new level name, to go with the renamed level.
    for (int32_t i = first.gl.start; !first.gl.empty() && i <= first.gl.end; ++i)
        out.copy_lump(in, i, i == first.gl.start ? gl_marker_name(level) : std::string());
    return import_result::made;
}

}  // namespace tav
