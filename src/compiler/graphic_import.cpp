#include "compiler/graphic_import.h"

#include "common/progress.h"
#include "common/text.h"
#include "compiler/importers.h"
#include "picture/bmp.h"
#include "picture/image_file.h"
#include "picture/picture.h"
#include "picture/sign.h"
#include "platform/host.h"

namespace tav {

namespace {

constexpr int flat_side = 64;

// The default directory of a section tag, compared without its '[' over the
// length of the section word; empty for a tag that has none.
std::string_view sign_directory(std::string_view tag) {
    if (!tag.empty() && tag[0] == '[') tag.remove_prefix(1);
    struct tag_dir {
        std::string_view word, dir;
    };
    static constexpr tag_dir dirs[] = {{"TEXTURES", "PATCHES"},  {"PATCHES", "PATCHES"},
                                       {"GRAPHICS", "GRAPHICS"}, {"SPRITES", "SPRITES"},
                                       {"FLATS", "FLATS"},       {"LUMPS", "LUMPS"}};
    for (const tag_dir& d : dirs)
        if (starts_with_ignoring_case(tag, d.word)) return d.dir;
    return {};
}

// A resource's entry, its picture file and the picture read from it.
struct entry_picture {
    const res_entry* entry = nullptr;  // null: nothing to import
    std::string file_name;
    image_file image;
};

// The upper-cased name's entry and its picture; no entry when the table
// lacks the name or the file gives no picture ("Warning: %s not made").
entry_picture read_entry_bmp(const res_table& table, std::string& name,
                             std::string_view default_dir, std::string_view extension,
                             picture_queue* queue) {
    entry_picture found;
    name = upper_case(name);
    int32_t at = find_res_entry(name, table);
    if (at < 0) return found;
    const res_entry& e = table.entries[static_cast<std::size_t>(at)];
    found.file_name = picture_resource_file(e, default_dir, name, extension);
    found.image = queue ? queue->take(found.file_name) : read_image(found.file_name);
    if (found.image.block.stride <= 0)
        print_message("Warning: %s not made\n", found.file_name.c_str());
    else
        found.entry = &e;
    return found;
}

}  // namespace

std::string picture_resource_file(const res_entry& e, std::string_view default_dir,
                                  std::string_view name, std::string_view extension) {
    std::string file = resource_file_name(e, default_dir, name, extension);
    // A path that names a file is read as it is; by the default rule a
    // missing NAME.BMP may be a NAME.PNG.
    if (e.path.empty() || host::is_directory(e.path)) file = picture_file(file);
    return file;
}

std::string sign_bmp_name(std::string_view tag, std::string_view name, std::string_view path) {
    if (!path.empty())
        return host::is_directory(path) ? lump_file_name(path, name) : std::string(path);
    std::string_view dir = sign_directory(tag);
    if (!dir.empty()) host::make_directory(dir);  // one that exists already is fine
    return lump_file_name(dir, name);
}

void make_sign_bmp(const sign_fonts& fonts, const options& opts, std::string_view tag,
                   int min_width, std::string_view name, std::string_view path,
                   std::string_view sign) {
    pixel_block block = render_sign(fonts, opts, min_width, sign);
    print_message("Info: Created %.*s as %d X %d patch resource\n", static_cast<int>(name.size()),
                  name.data(), block.width, block.height);
    write_bmp(block, sign_bmp_name(tag, name, path));
}

void import_picture(const res_table& table, wad_writer& out, std::string& name,
                    std::string_view default_dir, std::string_view extension, bool auto_offsets,
                    picture_queue* queue) {
    entry_picture found = read_entry_bmp(table, name, default_dir, extension, queue);
    if (!found.entry) return;
    int32_t left = found.entry->num1, top = found.entry->num2;
    // A PNG's grAb offsets count when the line gives neither number.
    if (!auto_offsets && left == 0 && top == 0 && found.image.has_offsets) {
        left = found.image.left;
        top = found.image.top;
    }
    picture p;
    if (encode_picture(found.image.block, left, top, auto_offsets, p, name) != 0) return;
    wad_write_lump(out, name, picture_lump(p));
}

void import_flat(const res_table& table, wad_writer& out, std::string& name,
                 std::string_view default_dir, std::string_view extension, picture_queue* queue) {
    entry_picture found = read_entry_bmp(table, name, default_dir, extension, queue);
    if (!found.entry) return;
    const pixel_block& block = found.image.block;
    if (block.width != flat_side || block.height != flat_side) {
        print_message("Warning: %s is %d x %d, a flat must be 64 x 64\n", found.file_name.c_str(),
                      block.width, block.height);
        return;
    }
    std::vector<unsigned char> flat;
    flat.reserve(flat_side * flat_side);
    for (int y = 0; y < flat_side; ++y) {
        auto row = block.pixels.begin() + static_cast<std::ptrdiff_t>(y) * block.stride;
        flat.insert(flat.end(), row, row + flat_side);
    }
    wad_write_lump(out, name, flat);
}

}  // namespace tav
