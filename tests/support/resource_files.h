// Test-only: the resource files a control file names, written and read back
// independently of the program: 8-bit BMP files and RIFF WAVE files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture/palette.h"
#include "support/wad_builder.h"

namespace wadtest {

// An 8-bit image: `width` x `height` palette indices, top row first.
struct indexed_image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    unsigned char at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

template <class Pixel>
indexed_image make_image(int width, int height, Pixel pixel) {
    indexed_image img{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.pixels.push_back(static_cast<unsigned char>(pixel(x, y)));
    return img;
}

// An uncompressed 8-bit BMP file, bottom row first, rows padded to 4 bytes.
// `playpal` (a palette of red-green-blue triples, such as the game's PLAYPAL)
// becomes its colour table, missing colours black; an empty one stands for
// the program's game palette, so that the pixels are read as they stand.
inline std::string bmp_bytes(const indexed_image& img, const std::string& playpal) {
    const int32_t row = (img.width + 3) / 4 * 4;
    const int32_t data_offset = 14 + 40 + 1024;
    std::string out = "BM";
    put32(out, data_offset + row * img.height);
    put32(out, 0);
    put32(out, data_offset);
    put32(out, 40);
    put32(out, img.width);
    put32(out, img.height);
    put16(out, 1);  // planes
    put16(out, 8);  // bits per pixel
    put32(out, 0);  // no compression
    put32(out, row * img.height);
    for (int32_t v : {2835, 2835, 256, 256}) put32(out, v);  // 72 dpi, 256 colours
    for (std::size_t i = 0; i < 256; ++i) {
        for (std::size_t c : {2u, 1u, 0u})
            out += playpal.empty()              ? static_cast<char>(tav::game_palette[i][c])
                   : 3 * i + c < playpal.size() ? playpal[3 * i + c]
                                                : '\0';
        out += '\0';
    }
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x) out += static_cast<char>(img.at(x, y));
        out.append(static_cast<std::size_t>(row - img.width), '\0');
    }
    return out;
}

// A BMP file built field by field, so that tests can write every kind the
// format has and get any field wrong.
struct bmp_fields {
    int32_t width = 3;
    int32_t height = 2;  // negative: top row first
    int bits = 8;
    uint32_t compression = 0;  // 1: RLE8, 2: RLE4
    uint32_t info_size = 40;
    int palette_entries = 256;               // entries in the colour table
    std::vector<tav::rgb_colour> colours{};  // its first entries; the rest are the game palette's
    int32_t colours_used = 0;                // the header's count of colours
    std::string magic = "BM";
    int64_t data_offset = -1;         // -1: right behind the colour table
    std::vector<std::string> rows{};  // the pixel data as stored: rows, first stored row first
    std::size_t cut = 0;              // bytes dropped from the end
};

inline std::string bmp_bytes(const bmp_fields& f) {
    std::string info;
    put32(info, static_cast<int32_t>(f.info_size));
    put32(info, f.width);
    put32(info, f.height);
    put16(info, 1);  // planes
    put16(info, static_cast<int16_t>(f.bits));
    put32(info, static_cast<int32_t>(f.compression));
    for (int32_t v : {0, 0, 0}) put32(info, v);  // image size, resolutions
    put32(info, f.colours_used);
    info.resize(f.info_size, '\0');
    std::string palette;
    for (std::size_t i = 0; i < static_cast<std::size_t>(f.palette_entries); ++i) {
        const unsigned char* c =
            i < f.colours.size() ? f.colours[i].data() : tav::game_palette[i % 256];
        palette += {static_cast<char>(c[2]), static_cast<char>(c[1]), static_cast<char>(c[0]), 0};
    }
    std::string pixels;
    for (const std::string& r : f.rows) pixels += r;
    std::size_t offset = f.data_offset >= 0 ? static_cast<std::size_t>(f.data_offset)
                                            : 14 + info.size() + palette.size();
    std::string out = f.magic;
    put32(out, static_cast<int32_t>(offset + pixels.size()));
    put32(out, 0);
    put32(out, static_cast<int32_t>(offset));
    out += info + palette;
    if (out.size() < offset) out.resize(offset, '\0');
    out += pixels;
    out.resize(out.size() - f.cut);
    return out;
}

// One stored row of an uncompressed BMP of `bits` (1, 4 or 8) a pixel: the
// values packed from the highest bits of a byte down, padded to 4 bytes.
inline std::string packed_row(const std::vector<int>& values, int bits) {
    const std::size_t per_byte = static_cast<std::size_t>(8 / bits);
    std::string row((values.size() + per_byte - 1) / per_byte, '\0');
    for (std::size_t x = 0; x < values.size(); ++x) {
        const int shift = 8 - bits * static_cast<int>(x % per_byte + 1);
        row[x / per_byte] = static_cast<char>(row[x / per_byte] | values[x] << shift);
    }
    row.resize((row.size() + 3) / 4 * 4, '\0');
    return row;
}

// Bytes written out one by one, as a compressed BMP's runs are read.
inline std::string byte_string(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Reads an uncompressed 8-bit BMP file of either row order; throws on any other.
inline indexed_image read_bmp_image(const std::string& bytes) {
    if (bytes.substr(0, 2) != "BM") throw std::runtime_error("not a BMP file");
    if (get16(bytes, 28) != 8 || get32(bytes, 30) != 0)
        throw std::runtime_error("not an uncompressed 8-bit BMP");
    const int32_t data_offset = get32(bytes, 10);
    const int32_t width = get32(bytes, 18);
    const int32_t stored_height = get32(bytes, 22);
    const int32_t height = stored_height < 0 ? -stored_height : stored_height;
    if (width <= 0 || height <= 0) throw std::runtime_error("BMP of no size");
    const std::size_t row = static_cast<std::size_t>(width + 3) / 4 * 4;
    if (static_cast<std::size_t>(data_offset) + row * static_cast<std::size_t>(height) >
        bytes.size())
        throw std::runtime_error("BMP pixel rows past the end");
    indexed_image img{width, height, {}};
    for (int32_t y = 0; y < height; ++y) {
        int32_t stored_row = stored_height < 0 ? y : height - 1 - y;
        std::size_t at =
            static_cast<std::size_t>(data_offset) + row * static_cast<std::size_t>(stored_row);
        img.pixels.insert(img.pixels.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at) + width);
    }
    return img;
}

// The ten data lumps of a level, in the order the game reads them.
inline const std::vector<std::string> level_lump_names = {
    "THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
    "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

// A level marker and its ten data lumps, each of its own length and bytes
// (`tag` repeated, then the lump's name).  Every other length is a multiple
// of 4, the last one too, so that some copies need no padding between them
// or after the level.
inline std::vector<lump> level_lumps(const std::string& marker, char tag = 'a') {
    std::vector<lump> out{{marker, ""}};
    std::size_t i = 0;
    for (const std::string& n : level_lump_names) {
        std::string data = std::string(++i, tag) + n;
        if (i % 2 == 0) data.resize((data.size() + 3) / 4 * 4, tag);
        out.push_back({n, data});
    }
    return out;
}

// A canonical WAVE file: a 44-byte header, 8-bit mono PCM at 11025 Hz.
inline std::string wave_file(const std::string& samples) {
    std::string f = "RIFF";
    put32(f, static_cast<int32_t>(36 + samples.size()));
    f += "WAVEfmt ";
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, 11025);
    put32(f, 11025);
    put16(f, 1);
    put16(f, 8);
    f += "data";
    put32(f, static_cast<int32_t>(samples.size()));
    return f + samples;
}

// The sound lump the game reads: format 3, the rate, the 32-bit sample
// count, then the unsigned 8-bit samples.
inline std::string sound_lump(const std::string& samples, uint16_t rate = 11025) {
    std::string out;
    put16(out, 3);
    put16(out, static_cast<int16_t>(rate));
    put32(out, static_cast<int32_t>(samples.size()));
    return out + samples;
}

// A RIFF WAVE file of 16-bit PCM: `samples` holds the frames' channel values
// one after the other.  Between the format and the data stands a LIST chunk
// of odd length, as sound editors write one, so that the pad byte counts.
inline std::string wave16_bytes(uint32_t rate, uint16_t channels,
                                const std::vector<int16_t>& samples) {
    std::string fmt;
    put16(fmt, 1);  // PCM
    put16(fmt, static_cast<int16_t>(channels));
    put32(fmt, static_cast<int32_t>(rate));
    put32(fmt, static_cast<int32_t>(rate * channels * 2));
    put16(fmt, static_cast<int16_t>(channels * 2));
    put16(fmt, 16);
    std::string software = "tav test";
    software += '\0';  // 9 bytes: the chunk is odd
    std::string info = "INFO";
    info += "ISFT";
    put32(info, static_cast<int32_t>(software.size()));
    info += software;
    std::string data;
    for (int16_t v : samples) put16(data, v);

    std::string body = "WAVE";
    auto chunk = [&](const char* id, const std::string& bytes) {
        body += id;
        put32(body, static_cast<int32_t>(bytes.size()));
        body += bytes;
        if (bytes.size() % 2) body += '\0';
    };
    chunk("fmt ", fmt);
    chunk("LIST", info);
    chunk("data", data);
    std::string out = "RIFF";
    put32(out, static_cast<int32_t>(body.size()));
    return out + body;
}

}  // namespace wadtest
