// Pictures into the WAD being written: signs rendered into BMP files,
// graphics and sprites imported from BMP files as pictures, flats as raw
// 64 x 64 blocks.  The imports follow the import contract of the importers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/options.h"
#include "compiler/importers.h"
#include "compiler/res_tables.h"
#include "picture/fonts.h"
#include "picture/picture_queue.h"
#include "wad/lump_files.h"
#include "wad/wad_writer.h"

namespace tav {

// The BMP file of a sign: the path when it names a file; the path, a
// backslash, the name and ".BMP" when it names a directory; with no path,
// NAME.BMP in the default directory of the section tag ("[TEXTURES]" and
// "[PATCHES]": PATCHES, "[GRAPHICS]", "[SPRITES]", "[FLATS]", "[LUMPS]": the
// directory of that name; a namespace section's "[HI_START]": its folder,
// HI), which is created when it is missing.
std::string sign_bmp_name(std::string_view tag, std::string_view name, std::string_view path);

// Renders `sign` at least `min_width` wide, prints "Info: Created %s as %d X
// %d patch resource\n", and writes the picture as the sign's BMP file.
void make_sign_bmp(const sign_fonts& fonts, const options& opts, std::string_view tag,
                   int min_width, std::string_view name, std::string_view path,
                   std::string_view sign);

// The job of importing `name` (taken in upper case) as a picture or a flat:
// its picture file and how its lump is made, with the warnings of a picture
// not made; nothing when the table lacks the name.  A picture file that is
// not there names the class and every file tried (warn_not_found in
// compiler/importers.h).
// The first line of the name gives its file and numbers.
std::optional<picture_job> picture_import_job(const res_table& table, std::string_view name,
                                              const resource_class& files, bool auto_offsets);
std::optional<picture_job> flat_import_job(const res_table& table, std::string_view name,
                                           const resource_class& files);

// The same jobs made from the line `e` itself, whatever other lines of its
// name say.  A sprite's job warns, once its picture is made, when the name is
// no sprite name engines take (warn_unless_sprite_name).
picture_job picture_line_job(const res_entry& e, std::string_view name, const resource_class& files,
                             bool auto_offsets);
picture_job sprite_line_job(const res_entry& e, std::string_view name, const resource_class& files);
picture_job flat_line_job(const res_entry& e, std::string_view name, const resource_class& files);

// Appends the picture of the BMP file of `name`, with the entry's num1 and
// num2 as its left and top offsets (a PNG's grAb offsets when the line wrote
// no numbers), or with auto_offsets those of a wall patch.
import_result import_picture(const res_table& table, wad_writer& out, std::string_view name,
                             const resource_class& files, bool auto_offsets);
// The same from the line `e` itself.
import_result import_picture_line(const res_entry& e, wad_writer& out, std::string_view name,
                                  const resource_class& files, bool auto_offsets);

// Appends the 64 x 64 block of the BMP file of `name` as a flat of 4096 bytes.
import_result import_flat(const res_table& table, wad_writer& out, std::string_view name,
                          const resource_class& files);

}  // namespace tav
