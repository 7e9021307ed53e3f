// PNG files through libpng.  libpng reports errors by longjmp, so the calls
// that may fail stand in two small functions that hold no C++ object across
// their setjmp: one reads the header, the other the rows into a buffer made
// before it runs.
//
// Built only with the CMake option TAV_PNG (on by default); without it
// read_image refuses PNG files with a warning.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/progress.h"
#include "picture/colour_match.h"
#include "picture/image_file.h"
#include "picture/palette.h"

namespace tav {

namespace {

// What the callbacks and the two reading steps share; plain data only.
struct png_read_state {
    const unsigned char* bytes;  // the whole file
    std::size_t size, at;
    char error[200];
    bool grab_seen;
    int32_t grab_x, grab_y;
    png_uint_32 width, height;
    int bit_depth, colour_type;
    bool keep_indices;  // paletted with the game's palette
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

extern "C" int on_png_chunk(png_structp png, png_unknown_chunkp chunk) {
    auto* s = static_cast<png_read_state*>(png_get_user_chunk_ptr(png));
    if (std::memcmp(chunk->name, "grAb", 4) != 0) return 0;
    if (chunk->size != 8) return 1;  // a malformed grAb is ignored
    s->grab_seen = true;
    s->grab_x = static_cast<int32_t>(png_get_uint_32(chunk->data));
    s->grab_y = static_cast<int32_t>(png_get_uint_32(chunk->data + 4));
    return 1;
}

// True when the first `count` palette entries are those of the game.
bool is_game_palette(png_colorp palette, int count) {
    for (int i = 0; i < count; ++i)
        if (palette[i].red != game_palette[i][0] || palette[i].green != game_palette[i][1] ||
            palette[i].blue != game_palette[i][2])
            return false;
    return count > 0;
}

// Reads the header and sets the transformations: one byte per pixel of
// palette indices, or 8-bit RGBA.  False on an error (s.error says which).
bool read_header(png_structp png, png_infop info, png_read_state& s) {
    if (setjmp(png_jmpbuf(png))) return false;
    static const png_byte grab[] = {'g', 'r', 'A', 'b', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, grab, 1);
    png_set_read_user_chunk_fn(png, &s, on_png_chunk);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_get_IHDR(png, info, &s.width, &s.height, &s.bit_depth, &s.colour_type, nullptr, nullptr,
                 nullptr);
    png_colorp palette = nullptr;
    int colours = 0;
    s.keep_indices = s.colour_type == PNG_COLOR_TYPE_PALETTE &&
                     png_get_PLTE(png, info, &palette, &colours) != 0 &&
                     is_game_palette(palette, colours);
    if (s.keep_indices) {
        png_set_packing(png);  // 1, 2 and 4 bits a pixel to one byte each
    } else {
        png_set_expand(png);  // palette to RGB, grey to 8 bits, tRNS to alpha
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool read_rows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

}  // namespace

image_file decode_png(std::span<const unsigned char> file, std::string_view path) {
    image_file out;
    png_read_state s{};
    s.bytes = file.data();
    s.size = file.size();
    s.at = 8;  // the signature, seen by the caller
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    auto refuse = [&](const char* reason) {
        print_message("Warning: %.*s is not a usable PNG file: %s\n", static_cast<int>(path.size()),
                      path.data(), reason);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return image_file{};
    };
    if (!info) return refuse("out of memory");
    png_set_read_fn(png, &s, on_png_read);
    // Every chunk's CRC already covers the compressed pixels; zlib's own
    // checksum over the same bytes would only cost time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    if (!read_header(png, info, s)) return refuse(s.error);
    if (s.width == 0 || s.height == 0) return refuse("it has no pixels");
    if (s.width > max_picture_width || s.height > max_picture_width) {
        std::string size = "a size of " + std::to_string(s.width) + " X " +
                           std::to_string(s.height) + " (each side must be 1 to 32767)";
        return refuse(size.c_str());
    }
    std::size_t row_bytes = png_get_rowbytes(png, info);
    // No picture of the game is that large; a small file can claim it.
    if (row_bytes * s.height > (std::size_t{256} << 20)) return refuse("it is too large to read");

    std::vector<unsigned char> data(row_bytes * s.height);
    std::vector<png_bytep> rows(s.height);
    for (png_uint_32 y = 0; y < s.height; ++y) rows[y] = data.data() + y * row_bytes;
    if (!read_rows(png, info, rows.data())) return refuse(s.error);
    png_destroy_read_struct(&png, &info, nullptr);

    pixel_block& b = out.block;
    b.width = static_cast<int>(s.width);
    b.height = static_cast<int>(s.height);
    b.stride = (b.width + 3) / 4 * 4;
    const std::size_t stride = static_cast<std::size_t>(b.stride);
    b.pixels.assign(stride * s.height, 0);
    for (png_uint_32 y = 0; y < s.height; ++y) {
        const unsigned char* from = rows[y];
        unsigned char* to = b.pixels.data() + y * stride;
        if (s.keep_indices) {
            std::memcpy(to, from, s.width);
            continue;
        }
        // Drawn art repeats a colour along a row: the last match is kept.
        uint32_t last_colour = 0xFFFFFFFF;
        unsigned char last_index = 0;
        for (png_uint_32 x = 0; x < s.width; ++x) {
            const unsigned char* p = from + 4 * x;
            uint32_t colour = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
            if (colour != last_colour) {
                last_colour = colour;
                last_index = nearest_palette_index(p[0], p[1], p[2]);
            }
            to[x] = p[3] < 128 ? transparent_index : last_index;
        }
    }
    out.has_offsets = s.grab_seen;
    out.left = s.grab_x;
    out.top = s.grab_y;
    return out;
}

}  // namespace tav
