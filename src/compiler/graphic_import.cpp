/*
 * Turns the image files named by table entries into WAD lumps, and renders signs into BMP files
 * that the same imports can read back. An import goes in two stages: a job is built from an entry,
 * holding the file to load and a closure that makes the lump, and then import_job runs it and
 * appends the bytes. Warnings about the picture come from the closure, so they appear when the job
 * runs and not when it is built. The closures never touch the WAD writer; a failed job leaves the
 * output as it was.
 */
#include "compiler/graphic_import.h"

#include "common/progress.h"
#include "common/text.h"
#include "compiler/importers.h"
#include "picture/bmp.h"
#include "picture/picture.h"
#include "picture/sign.h"
#include "platform/host.h"
#include "wad/sprite_name.h"

namespace tav {

namespace {

constexpr int flat_side = 64;

// The default directory of a section tag: its section's sign folder, or a
// namespace section's folder, found without the tag's brackets; empty for a
// tag that has none.
std::string sign_directory(std::string_view tag) {
    // The brackets are stripped one at a time, so "SPRITES" works like "[SPRITES]". Emptiness is
    // tested again for the second one because a lone "[" is empty by then, and back() needs a
    // character.
    if (!tag.empty() && tag[0] == '[') tag.remove_prefix(1);
    if (!tag.empty() && tag.back() == ']') tag.remove_suffix(1);
    // A known section settles the answer even when its sign_folder is empty; only other tags are
    // tried as a namespace start.
    if (const res_section* s = find_section(tag)) return std::string(s->sign_folder);
    std::string start = namespace_start(tag);
    return start.empty() ? std::string() : namespace_folder(start);
}

}  // namespace

std::string sign_bmp_name(std::string_view tag, std::string_view name, std::string_view path) {
    // A given path suppresses this, so a sign sent to ART leaves no stray section folder behind.
    std::string dir = sign_directory(tag);
    // One that exists already is fine.
    if (path.empty() && !dir.empty()) host::make_directory(dir);
    return resource_file(path, {dir, bmp_extension}, name);
}

void make_sign_bmp(const sign_fonts& fonts, const options& opts, std::string_view tag,
                   int min_width, std::string_view name, std::string_view path,
                   std::string_view sign) {
    pixel_block block = render_sign(fonts, opts, name, min_width, sign);
    print_message("Info: Created %.*s as %d X %d patch resource\n", static_cast<int>(name.size()),
                  name.data(), block.width, block.height);
    // The file name is worked out before write_bmp is entered, so a missing section folder exists
    // by the time the file is written.
    write_bmp(block, sign_bmp_name(tag, name, path));
}

namespace {

// The picture job of a table entry: its file, the first of the files tried
// that exists; the warning when it could not be read; and, when it could,
// what `make` makes of the block, once a damaged file's reason has drawn
// "Warning: %s not made".
template <class Make>
picture_job entry_job(const res_entry& e, const std::string& lump, const resource_class& files,
                      Make make) {
    std::vector<std::string> tried = picture_files_tried(e.path, files, lump);
    picture_job job;
    job.file = first_existing_file(tried);
    // The closure outlives this call inside the returned job, so it holds copies, not references.
    // The list of tried files may be moved only now that first_existing_file has used it.
    job.make = [files, lump, tried = std::move(tried), file = job.file,
                make](const image_file& image) -> std::optional<std::vector<unsigned char>> {
        if (image.file != file_state::read) {
            bool unreadable = image.file == file_state::unreadable;
            // An empty view makes the warning list the files tried; a file name makes it say
            // "can't read" that one.
            warn_not_found(files, lump, tried, unreadable ? file : std::string_view());
            return std::nullopt;
        }
        // A file that was read but gave no usable block has no positive stride. It must stop here,
        // as the makers below take the block's rows for granted.
        if (image.block.stride <= 0) {
            print_message("Warning: %s not made\n", file.c_str());
            return std::nullopt;
        }
        return make(image, file);
    };
    return job;
}

}  // namespace

std::optional<picture_job> picture_import_job(const res_table& table, std::string_view name,
                                              const resource_class& files, bool auto_offsets) {
    const res_entry* e = find_import_entry(table, name);
    if (!e) return std::nullopt;
    return picture_line_job(*e, name, files, auto_offsets);
}

picture_job picture_line_job(const res_entry& e, std::string_view name, const resource_class& files,
                             bool auto_offsets) {
    const std::string lump = upper_case(name);
    // The text of the first number, not its value, tells whether the line wrote one: an omitted
    // number is zero too.
    return entry_job(
        e, lump, files,
        [lump, left = e.num1, top = e.num2, written = !e.num1_text.empty(), auto_offsets](
            const image_file& image,
            const std::string&) -> std::optional<std::vector<unsigned char>> {
            int32_t x = left, y = top;
            // A PNG's grAb offsets count when the line writes no numbers: even
            // 0 0 written on the line wins.
            if (!auto_offsets && !written && image.has_offsets) {
                x = image.left;
                y = image.top;
            }
            picture p;
            // With auto_offsets the encoder sets the offsets and x and y don't count: a 6 x 10
            // picture whose line says 10, -3 gets 2, 5.
            if (!encode_picture(image.block, x, y, auto_offsets, p, lump)) return std::nullopt;
            return picture_lump(p);
        });
}

picture_job sprite_line_job(const res_entry& e, std::string_view name,
                            const resource_class& files) {
    picture_job job = picture_line_job(e, name, files, false);
    // The old closure is moved into the new one before the member is overwritten, so the sprite
    // job wraps the picture job and keeps its file.
    job.make = [make = std::move(job.make), lump = upper_case(name)](
                   const image_file& image) -> std::optional<std::vector<unsigned char>> {
        std::optional<std::vector<unsigned char>> made = make(image);
        // Only a picture that was made draws the name warning, and the lump is still returned
        // after it.
        if (made) warn_unless_sprite_name(lump);
        return made;
    };
    return job;
}

std::optional<picture_job> flat_import_job(const res_table& table, std::string_view name,
                                           const resource_class& files) {
    const res_entry* e = find_import_entry(table, name);
    if (!e) return std::nullopt;
    return flat_line_job(*e, name, files);
}

picture_job flat_line_job(const res_entry& e, std::string_view name, const resource_class& files) {
    const std::string lump = upper_case(name);
    return entry_job(e, lump, files,
                     [](const image_file& image,
                        const std::string& file) -> std::optional<std::vector<unsigned char>> {
                         const pixel_block& block = image.block;
                         // The size must match exactly: the loop below reads 64 bytes from each of
                         // 64 rows, and a larger image is refused, not cropped.
                         if (block.width != flat_side || block.height != flat_side) {
                             print_message("Warning: %s is %d x %d, a flat must be 64 x 64\n",
                                           file.c_str(), block.width, block.height);
                             return std::nullopt;
                         }
                         std::vector<unsigned char> flat;
                         flat.reserve(flat_side * flat_side);
                         // Rows are copied one by one because the stride may exceed the width; any
                         // padding after the 64th pixel is left out, giving 64 * 64 = 4096 bytes.
                         for (int y = 0; y < flat_side; ++y) {
                             auto row = block.pixels.begin() +
                                        static_cast<std::ptrdiff_t>(y) * block.stride;
                             flat.insert(flat.end(), row, row + flat_side);
                         }
                         return flat;
                     });
}

namespace {

import_result import_job(wad_writer& out, std::string_view name,
                         const std::optional<picture_job>& job) {
    // No job means that the table lacks the name; that passes without a message.
    if (!job) return import_result::none;
    std::optional<std::vector<unsigned char>> lump = run_picture_job(*job).lump;
    if (!lump) return import_result::not_made;
    out.write_lump(name, *lump);  // the directory stores the name in upper case
    return import_result::made;
}

}  // namespace

import_result import_picture(const res_table& table, wad_writer& out, std::string_view name,
                             const resource_class& files, bool auto_offsets) {
    return import_job(out, name, picture_import_job(table, name, files, auto_offsets));
}

import_result import_picture_line(const res_entry& e, wad_writer& out, std::string_view name,
                                  const resource_class& files, bool auto_offsets) {
    // The line form always yields a job, so the result here is made or not_made, never none.
    return import_job(out, name, picture_line_job(e, name, files, auto_offsets));
}

import_result import_flat(const res_table& table, wad_writer& out, std::string_view name,
                          const resource_class& files) {
    return import_job(out, name, flat_import_job(table, name, files));
}

}  // namespace tav
