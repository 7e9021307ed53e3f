// PNG files written through libpng, in a build that links it (TAV_LIBPNG).
// libpng reports errors by longjmp, so the calls that may fail stand in one
// function that holds no C++ object across its setjmp; the rows and the
// output live in buffers made before it.  The grAb chunk is spliced in
// afterwards, as tav.exe's writer does it.
#include "picture/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/fail.h"
#include "picture/palette.h"

namespace tav {

namespace {

// libpng's words for the error, kept for the message; it ends the encoding.
struct write_failure {
    char text[200] = "out of memory";
};

extern "C" void on_write_error(png_structp png, png_const_charp message) {
    auto* failure = static_cast<write_failure*>(png_get_error_ptr(png));
    std::snprintf(failure->text, sizeof failure->text, "%s", message);
    png_longjmp(png, 1);
}

extern "C" void on_write_warning(png_structp, png_const_charp) {}

extern "C" void on_write(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

extern "C" void on_flush(png_structp) {}

struct write_job {
    const pixel_block* block;
    const png_color* palette;
    const png_byte* alpha;
    int alpha_count;
    png_bytepp rows;
};

bool write_png(png_structp png, png_infop info, const write_job& job) {
    if (setjmp(png_jmpbuf(png))) return false;
    const pixel_block& b = *job.block;
    png_set_IHDR(png, info, static_cast<png_uint_32>(b.width), static_cast<png_uint_32>(b.height),
                 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, job.palette, 256);
    png_set_tRNS(png, info, job.alpha, job.alpha_count, nullptr);
    // Paletted pictures compress best unfiltered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_write_image(png, job.rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

std::string png_writer_problem() {
    return {};
}

std::vector<unsigned char> png_file_bytes(const pixel_block& block,
                                          std::optional<grab_offsets> grab) {
    png_color palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = {game_palette[static_cast<std::size_t>(i)][0],
                      game_palette[static_cast<std::size_t>(i)][1],
                      game_palette[static_cast<std::size_t>(i)][2]};
    png_byte alpha[transparent_index + 1];
    std::memset(alpha, 255, sizeof alpha);
    alpha[transparent_index] = 0;
    std::vector<png_bytep> rows(static_cast<std::size_t>(block.height));
    for (int y = 0; y < block.height; ++y)
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(block.pixels.data() + static_cast<std::size_t>(y) *
                                                            static_cast<std::size_t>(block.stride));

    std::vector<unsigned char> out;
    write_failure failure;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_write_error, on_write_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info) {
        png_set_write_fn(png, &out, on_write, on_flush);
        write_job job{&block, palette, alpha, transparent_index + 1, rows.data()};
        written = write_png(png, info, job);
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!written)
        throw png_write_error(std::string("libpng won't write a PNG file: ") + failure.text);
    if (!grab) return out;
    std::optional<std::vector<unsigned char>> with_grab = with_grab_chunk(std::move(out), *grab);
    // libpng writes the pixels in IDAT chunks.
    TAV_ASSERT("picture", with_grab.has_value());
    return std::move(*with_grab);
}

}  // namespace tav
