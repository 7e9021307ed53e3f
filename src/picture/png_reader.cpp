// PNG files through libpng, which decodes the pixels; the chunk walk of
// png_format gives the grAb offsets and the tRNS transparency, and png_image
// makes the picture, as in tav.exe.  libpng reports errors by longjmp, so
// the calls that may fail stand in two small functions that hold no C++
// object across their setjmp: one reads the header, the other the rows into
// a buffer made before it runs.
//
// Built only with the CMake option TAV_PNG (on by default) on systems other
// than Windows; without it read_image refuses PNG files with a warning.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/progress.h"
#include "picture/image_file.h"
#include "picture/png_format.h"

namespace tav {

namespace {

// What the callbacks and the two reading steps share; plain data only.
struct png_read_state {
    const unsigned char* bytes;  // the whole file
    std::size_t size, at;
    char error[200];
    png_header header;
};

extern "C" void on_png_error(png_structp png, png_const_charp message) {
    auto* s = static_cast<png_read_state*>(png_get_error_ptr(png));
    std::snprintf(s->error, sizeof s->error, "%s", message);
    png_longjmp(png, 1);
}

extern "C" void on_png_warning(png_structp, png_const_charp) {}  // the error says enough

extern "C" void on_png_read(png_structp png, png_bytep into, png_size_t length) {
    auto* s = static_cast<png_read_state*>(png_get_io_ptr(png));
    if (length > s->size - s->at) png_error(png, "the file ends early");
    std::memcpy(into, s->bytes + s->at, length);
    s->at += length;
}

// Reads the header.  False on an error (s.error says which).
bool read_header(png_structp png, png_infop info, png_read_state& s) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    s.header = {png_get_image_width(png, info), png_get_image_height(png, info),
                png_get_bit_depth(png, info), png_get_color_type(png, info)};
    return true;
}

// The transformations to one of png_image's layouts: an index a byte, or
// RGBA of 8 or 16 bits (tRNS left to png_image).
void set_layout(png_structp png, png_infop info, const png_header& h) {
    if (h.colour_type == png_paletted) {
        png_set_packing(png);  // 1, 2 and 4 bits a pixel to one byte each
    } else {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
        if (h.bit_depth == 16 && std::endian::native == std::endian::little) png_set_swap(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

bool read_rows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

std::vector<png_colour> palette_of(png_structp png, png_infop info) {
    png_colorp palette = nullptr;
    int colours = 0;
    std::vector<png_colour> out;
    if (png_get_PLTE(png, info, &palette, &colours) != 0)
        for (int i = 0; i < colours; ++i)
            out.push_back({palette[i].red, palette[i].green, palette[i].blue});
    return out;
}

}  // namespace

image_file decode_png(std::span<const unsigned char> file, std::string_view path) {
    const png_chunks chunks = walk_png_chunks(file);
    png_read_state s{};
    s.bytes = file.data();
    s.size = file.size();
    s.at = 8;  // the signature, seen by the caller
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    auto refuse = [&](const std::string& reason) {
        print_message("Warning: %.*s is not a usable PNG file: %s\n", static_cast<int>(path.size()),
                      path.data(), reason.c_str());
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return image_file{};
    };
    if (!info) return refuse("out of memory");
    png_set_read_fn(png, &s, on_png_read);
    if (!read_header(png, info, s)) return refuse(s.error);
    const png_header& h = s.header;
    const std::vector<png_colour> palette = palette_of(png, info);
    const std::string size = png_size_problem(h, png_keeps_indices(h, palette));
    if (!size.empty()) return refuse(size);
    set_layout(png, info, h);

    png_pixels pixels;
    pixels.samples = h.colour_type == png_paletted ? png_samples::indices
                     : h.bit_depth == 16           ? png_samples::rgba16
                                                   : png_samples::rgba8;
    pixels.row_bytes = png_get_rowbytes(png, info);
    pixels.rows.resize(pixels.row_bytes * h.height);
    std::vector<png_bytep> rows(h.height);
    for (png_uint_32 y = 0; y < h.height; ++y) rows[y] = pixels.rows.data() + y * pixels.row_bytes;
    if (!read_rows(png, info, rows.data())) return refuse(s.error);
    // libpng reads every chunk the walk does and refuses what the walk
    // refuses, under its own names for the faults, which are kept; this
    // only keeps that promise.
    if (!chunks.damage.empty()) return refuse(chunks.damage);
    png_destroy_read_struct(&png, &info, nullptr);
    return png_image(chunks, palette, pixels);
}

}  // namespace tav
