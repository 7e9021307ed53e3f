// Test-only: PNG files written through libpng, their chunks (to damage one),
// and the nearest colour of the game's palette found by trying every entry,
// for checking what the picture readers make of them.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "picture/palette.h"
#include "picture/png_format.h"

namespace wadtest {

// A PNG to write.  `samples` holds each pixel's channel values one after the
// other, top row first, as large as the bit depth allows.
struct png_picture {
    int width = 1;
    int height = 1;
    int colour_type = PNG_COLOR_TYPE_RGB;
    int bit_depth = 8;
    std::vector<unsigned> samples;
    std::vector<png_color> palette;
    std::vector<png_byte> palette_alpha;             // a paletted picture's tRNS
    std::optional<png_color_16> transparent_colour;  // a grey or RGB picture's tRNS
    std::optional<std::pair<int32_t, int32_t>> grab;
    bool grab_after_pixels = false;
    std::size_t grab_length = 8;  // other lengths (to 12) make a malformed grAb
    bool interlaced = false;
};

inline std::size_t png_channels(int colour_type) {
    switch (colour_type) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;
    }
}

inline void append_png_bytes(png_structp png, png_bytep data, std::size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}

inline void flush_png(png_structp) {}

inline void fail_png_write(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// The libpng calls, apart so that no C++ object lives across the setjmp.
inline bool write_png_parts(png_structp png, png_infop info, const png_picture& p, png_bytepp rows,
                            const png_byte* grab) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height),
                 p.bit_depth, p.colour_type,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!p.palette.empty())
        png_set_PLTE(png, info, p.palette.data(), static_cast<int>(p.palette.size()));
    if (!p.palette_alpha.empty())
        png_set_tRNS(png, info, p.palette_alpha.data(), static_cast<int>(p.palette_alpha.size()),
                     nullptr);
    if (p.transparent_colour) png_set_tRNS(png, info, nullptr, 0, &*p.transparent_colour);
    png_write_info(png, info);
    const png_byte name[] = {'g', 'r', 'A', 'b', 0};
    if (grab && !p.grab_after_pixels) png_write_chunk(png, name, grab, p.grab_length);
    png_write_image(png, rows);
    if (grab && p.grab_after_pixels) png_write_chunk(png, name, grab, p.grab_length);
    png_write_end(png, nullptr);
    return true;
}

// The bytes of the PNG file.
inline std::string png_bytes(const png_picture& p) {
    const std::size_t channels = png_channels(p.colour_type);
    const std::size_t values_per_row = static_cast<std::size_t>(p.width) * channels;
    if (p.samples.size() != values_per_row * static_cast<std::size_t>(p.height))
        throw std::runtime_error("png_picture: wrong number of samples");
    const std::size_t row_bytes = (values_per_row * static_cast<std::size_t>(p.bit_depth) + 7) / 8;
    std::vector<png_byte> data(row_bytes * static_cast<std::size_t>(p.height), 0);
    for (std::size_t i = 0; i < p.samples.size(); ++i) {
        const std::size_t row = i / values_per_row, col = i % values_per_row;
        png_byte* r = data.data() + row * row_bytes;
        const unsigned v = p.samples[i];
        if (p.bit_depth == 16) {
            r[2 * col] = static_cast<png_byte>(v >> 8);
            r[2 * col + 1] = static_cast<png_byte>(v);
        } else if (p.bit_depth == 8) {
            r[col] = static_cast<png_byte>(v);
        } else {
            // Packed from the most significant bit of each byte.
            const std::size_t bit = col * static_cast<std::size_t>(p.bit_depth);
            const int shift = 8 - p.bit_depth - static_cast<int>(bit % 8);
            r[bit / 8] = static_cast<png_byte>(r[bit / 8] | v << shift);
        }
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(p.height));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = data.data() + y * row_bytes;
    png_byte grab[12] = {};
    if (p.grab_length > sizeof grab) throw std::runtime_error("png_picture: grAb too long");
    if (p.grab) {
        const uint32_t x = static_cast<uint32_t>(p.grab->first);
        const uint32_t y = static_cast<uint32_t>(p.grab->second);
        for (int i = 0; i < 4; ++i) {
            grab[i] = static_cast<png_byte>(x >> (24 - 8 * i));
            grab[4 + i] = static_cast<png_byte>(y >> (24 - 8 * i));
        }
    }

    std::string out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail_png_write, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info) {
        png_set_write_fn(png, &out, append_png_bytes, flush_png);
        written = write_png_parts(png, info, p, rows.data(), p.grab ? grab : nullptr);
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!written) throw std::runtime_error("libpng could not write the test picture");
    return out;
}

// A PNG file's chunks, to change one and write the file again.
struct png_chunk {
    std::string type, data;
    bool wrong_crc = false;  // written with a CRC that does not match
};

inline std::vector<png_chunk> png_chunks_of(const std::string& png) {
    std::vector<png_chunk> out;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(png[i]); };
        const std::size_t length = std::size_t{byte(at)} << 24 | std::size_t{byte(at + 1)} << 16 |
                                   std::size_t{byte(at + 2)} << 8 | byte(at + 3);
        out.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
        at += 12 + length;
    }
    return out;
}

// The index of the first chunk of that type.
inline std::size_t png_chunk_index(const std::vector<png_chunk>& chunks, const std::string& type) {
    for (std::size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].type == type) return i;
    throw std::runtime_error("no " + type + " chunk");
}

// The file of the signature and these chunks, each with its CRC.
inline std::string png_of_chunks(const std::vector<png_chunk>& chunks) {
    const auto big32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    std::string out = "\x89PNG\r\n\x1a\n";
    for (const png_chunk& c : chunks) {
        const std::string body = c.type + c.data;
        const uint32_t crc =
            tav::png_crc({reinterpret_cast<const unsigned char*>(body.data()), body.size()});
        out += big32(static_cast<uint32_t>(c.data.size())) + body +
               big32(c.wrong_crc ? crc ^ 0x10 : crc);
    }
    return out;
}

// The game palette's colours as a PNG palette: the first `count` of them.
inline std::vector<png_color> game_png_palette(int count = 256) {
    std::vector<png_color> out;
    for (int i = 0; i < count; ++i)
        out.push_back({tav::game_palette[i][0], tav::game_palette[i][1], tav::game_palette[i][2]});
    return out;
}

// The index of the game colour nearest to (r, g, b) by squared distance, the
// lowest of equals; the transparent index 247 only for pure cyan.
inline unsigned char nearest_game_colour(int r, int g, int b) {
    if (r == 0 && g == 255 && b == 255) return 247;
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < 256; ++i) {
        if (i == 247) continue;
        const long dr = r - tav::game_palette[i][0], dg = g - tav::game_palette[i][1],
                   db = b - tav::game_palette[i][2];
        const long d = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return static_cast<unsigned char>(best);
}

}  // namespace wadtest
