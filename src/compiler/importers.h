// The lump importers of the resource compiler: each takes one resource named
// in a table from its file on disk and appends it to the WAD being written.
//
// The import contract, which the picture importers follow too: when the name
// is not in the table, nothing happens.  Otherwise the resource file is found
// by resource_file (wad/lump_files.h) in the folder of its class, the lump is written through the
// compile's WAD writer (which pads every lump to a multiple of 4 with zeros) and its entry added; a
// file that is missing or unusable prints a warning and adds nothing.  The name is taken in upper
// case for the lump, its file and the messages.  Every file is opened through the host layer, so
// DOS paths (ART\DOOR.BMP, any case) work on every system.  Each import tells
// the build what it did, so that the build can count the resources not made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/res_tables.h"
#include "wad/lump_files.h"
#include "wad/wad_writer.h"

namespace tav {

// What an import did with one name.
enum class import_result {
    none,      // nothing to make: the name is not in the table, or its file is empty
    made,      // the lump was written
    not_made,  // the resource was left out, with a warning that says why
};

// The entry that an import of `name` uses: the first of the name, any case;
// null when the table lacks it.
const res_entry* find_import_entry(const res_table& table, std::string_view name);

// Warns that the resource `name` of the class `files` is not made because
// none of the files `tried` (in the order looked for) could be read:
// "Warning: sound DSPISTOL: found no SOUNDS\DSPISTOL.WAV; not made\n", with
// two files "...: found neither A nor B; not made\n"; or, when `unreadable`
// names the one of them that exists but won't read, "...: can't read F; not
// made\n".
void warn_not_found(const resource_class& files, std::string_view name,
                    const std::vector<std::string>& tried, std::string_view unreadable = {});

// Copies the file unchanged as the lump.  An empty file adds nothing.
import_result import_raw_lump(const res_table& table, wad_writer& out, std::string_view name,
                              const resource_class& files);
// The same from the line `e` itself, whatever other lines of its name say;
// with `keep_empty` an empty file is an empty lump, as a raw line (*NAME)
// copies its file as it is.
import_result import_raw_line(const res_entry& e, wad_writer& out, std::string_view name,
                              const resource_class& files, bool keep_empty = false);

// The files of `files`' folder that raw lines (*NAME) copy as they are:
// NAME.LMP by default.
inline resource_class raw_files_of(const resource_class& files) {
    return {files.folder, raw_lump_files.extension, files.word};
}

// Converts a RIFF WAVE file into the game's sound lump.
import_result import_wav_sound(const res_table& table, wad_writer& out, std::string_view name,
                               const resource_class& files);
// The same from the line `e` itself.
import_result import_wav_line(const res_entry& e, wad_writer& out, std::string_view name,
                              const resource_class& files);

// Copies the first level of a level WAD under the level name `name`: its
// marker, then the lumps that belong to it in their order (the vanilla and
// Hexen-format data lumps, or TEXTMAP to ENDMAP; vanilla data lumps that stand
// before the marker first), then its GL nodes under the level's GL marker.
// A missing level WAD, and one without a level, warn; one that exists but
// won't open, can't be read, or holds a lump outside the file ends the run.
import_result import_level(const res_table& table, wad_writer& out, std::string_view name,
                           const resource_class& files);
// The same from the line `e` itself.
import_result import_level_line(const res_entry& e, wad_writer& out, std::string_view name,
                                const resource_class& files);

}  // namespace tav
