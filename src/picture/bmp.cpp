#include "picture/bmp.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/bytes.h"
#include "common/progress.h"
#include "picture/bmp_rle.h"
#include "picture/colour_match.h"
#include "picture/image_file.h"
#include "picture/palette.h"
#include "platform/file_write.h"
#include "platform/host.h"

namespace tav {

namespace {

constexpr std::size_t file_header_size = 14;
constexpr std::size_t info_header_size = 40;
constexpr std::size_t palette_size = 1024;
constexpr std::size_t written_data_offset = file_header_size + info_header_size + palette_size;
constexpr int max_bmp_side = 32767;

std::size_t row_size(int width) {
    return (static_cast<std::size_t>(width) + 3) / 4 * 4;
}

// The info-header sizes that share the 40-byte layout in front: BITMAPINFOHEADER,
// BITMAPV4HEADER and BITMAPV5HEADER.
bool known_info_size(uint32_t size) {
    return size == 40 || size == 108 || size == 124;
}

void refuse(std::string_view path, const std::string& reason) {
    print_message("Warning: %.*s is not a usable BMP: %s\n", static_cast<int>(path.size()),
                  path.data(), reason.c_str());
}

// The file's colour table: blue, green, red and a spare byte an entry, right
// behind the info header; as many entries as the header's count says (0: as
// many as the pixels can name), no more than lie before the pixel data.
std::vector<rgb_colour> colour_table(std::span<const unsigned char> file, uint32_t info_size,
                                     uint32_t data_offset, int bits) {
    const std::size_t from = file_header_size + info_size;
    const std::size_t end = std::min<std::size_t>(data_offset, file.size());
    const std::size_t room = end > from ? (end - from) / 4 : 0;
    const uint32_t named = uint32_t{1} << bits;
    const uint32_t used = static_cast<uint32_t>(get_le32(file.data() + 46));
    const std::size_t count = std::min<std::size_t>(used == 0 || used > named ? named : used, room);
    std::vector<rgb_colour> colours(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* quad = file.data() + from + 4 * i;
        colours[i] = {quad[2], quad[1], quad[0]};
    }
    return colours;
}

// The stored row that holds row y of the picture (0 at the top).
std::size_t stored_row(int y, int height, bool top_down) {
    return static_cast<std::size_t>(top_down ? y : height - 1 - y);
}

// Uncompressed pixels of 1, 4 or 8 bits, the highest bits first in a byte.
void decode_indexed(std::span<const unsigned char> data, int bits, bool top_down,
                    std::size_t file_row, const std::array<unsigned char, 256>& to_game,
                    pixel_block& block) {
    const std::size_t stride = static_cast<std::size_t>(block.stride);
    block.pixels.assign(stride * static_cast<std::size_t>(block.height), 0);
    const unsigned mask = (1u << static_cast<unsigned>(bits)) - 1;
    const int per_byte = 8 / bits;
    for (int y = 0; y < block.height; ++y) {
        const unsigned char* from = data.data() + stored_row(y, block.height, top_down) * file_row;
        unsigned char* to = block.pixels.data() + static_cast<std::size_t>(y) * stride;
        if (bits == 8) {
            for (int x = 0; x < block.width; ++x) to[x] = to_game[from[x]];
            continue;
        }
        for (int x = 0; x < block.width; ++x) {
            const int shift = 8 - bits * (x % per_byte + 1);
            const unsigned value = static_cast<unsigned>(from[x / per_byte] >> shift) & mask;
            to[x] = to_game[value];
        }
    }
}

// Pixels of 24 or 32 bits, blue, green and red from the lowest byte, matched
// to the nearest colours of the game's palette.
void decode_true_colour(std::span<const unsigned char> data, int bits, bool top_down,
                        std::size_t file_row, pixel_block& block) {
    const std::size_t stride = static_cast<std::size_t>(block.stride);
    block.pixels.assign(stride * static_cast<std::size_t>(block.height), 0);
    const std::size_t bytes_per_pixel = static_cast<std::size_t>(bits) / 8;
    // 32-bit pixels carry alpha only where some pixel has a non-zero fourth
    // byte; many writers leave it 0 for every pixel.
    bool alpha = false;
    for (std::size_t i = 3; bits == 32 && i < data.size() && !alpha; i += 4) alpha = data[i] != 0;
    for (int y = 0; y < block.height; ++y) {
        const unsigned char* from = data.data() + stored_row(y, block.height, top_down) * file_row;
        unsigned char* to = block.pixels.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < block.width; ++x, from += bytes_per_pixel)
            to[x] = alpha && from[3] < 128 ? transparent_index
                                           : nearest_palette_index(from[2], from[1], from[0]);
    }
}

}  // namespace

std::vector<unsigned char> bmp_file_bytes(const pixel_block& block) {
    const std::size_t rowsize = row_size(block.width);
    const std::size_t image_size = rowsize * static_cast<std::size_t>(block.height);
    std::vector<unsigned char> file(written_data_offset + image_size, 0);

    unsigned char* head = file.data();
    head[0] = 'B';
    head[1] = 'M';
    put_le32(head + 2, static_cast<int32_t>(image_size + written_data_offset));
    put_le32(head + 10, static_cast<int32_t>(written_data_offset));
    put_le32(head + 14, static_cast<int32_t>(info_header_size));
    put_le32(head + 18, block.width);
    put_le32(head + 22, block.height);  // positive: bottom row first
    put_le16(head + 26, 1);             // planes
    put_le16(head + 28, 8);             // bits per pixel
    put_le32(head + 34, static_cast<int32_t>(image_size));
    put_le32(head + 46, 256);  // colours used
    put_le32(head + 50, 256);  // important colours
    unsigned char* quad = head + file_header_size + info_header_size;
    for (const auto& rgb : game_palette) {
        quad[0] = rgb[2];
        quad[1] = rgb[1];
        quad[2] = rgb[0];
        quad += 4;
    }

    unsigned char* row = head + written_data_offset;
    for (int y = block.height - 1; y >= 0; --y, row += rowsize) {
        auto first = block.pixels.begin() + static_cast<std::ptrdiff_t>(y) * block.stride;
        std::copy(first, first + block.width, row);
    }
    return file;
}

void write_bmp(const pixel_block& block, std::string_view path) {
    // Written under a temporary name, so that a run that ends in the middle
    // leaves no partial file and keeps an older file of that name.
    host::temp_output f;
    if (!f.create(path)) {
        std::printf("Cannot open %.*s for write\n", static_cast<int>(path.size()), path.data());
        return;
    }
    std::vector<unsigned char> file = bmp_file_bytes(block);
    write_or_die(file.data(), 1, file.size(), f.file(), path);
    if (int err = f.commit()) write_error(err, path);
}

pixel_block read_bmp(std::string_view path) {
    std::optional<std::vector<unsigned char>> file = host::read_file(path);
    if (!file) {
        std::printf("Warning: %.*s not supplied as .BMP, must be base resource\n",
                    static_cast<int>(path.size()), path.data());
        return {};
    }
    return decode_bmp(*file, path);
}

pixel_block decode_bmp(std::span<const unsigned char> file, std::string_view path) {
    const unsigned char* head = file.data();
    if (file.size() < file_header_size + 4) {
        refuse(path, "the file is too short");
        return {};
    }
    if (head[0] != 'B' || head[1] != 'M') {
        refuse(path, "it does not start with BM");
        return {};
    }
    const uint32_t info_size = static_cast<uint32_t>(get_le32(head + 14));
    if (!known_info_size(info_size)) {
        refuse(path, "an info header of " + std::to_string(info_size) + " bytes");
        return {};
    }
    if (file.size() < file_header_size + info_header_size) {
        refuse(path, "the file is too short");
        return {};
    }
    const uint32_t data_offset = static_cast<uint32_t>(get_le32(head + 10));
    const int32_t width = get_le32(head + 18);
    const int32_t stored_height = get_le32(head + 22);
    const int bits = get_le16(head + 28);
    const uint32_t compression = static_cast<uint32_t>(get_le32(head + 30));
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        refuse(path, std::to_string(bits) + " bits per pixel (1, 4, 8, 24 or 32 are read)");
        return {};
    }
    // 32-bit pixels may name their channels by masks; the usual order (blue,
    // green, red, alpha from the lowest byte) is the one read.
    const std::size_t masks_at = file_header_size + info_header_size;
    bool usual_masks = bits == 32 && compression == 3 && file.size() >= masks_at + 12 &&
                       get_le32(head + masks_at) == 0x00FF0000 &&
                       get_le32(head + masks_at + 4) == 0x0000FF00 &&
                       get_le32(head + masks_at + 8) == 0x000000FF;
    const bool rle = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    if (compression != 0 && !rle && !usual_masks) {
        refuse(path, "compression method " + std::to_string(compression));
        return {};
    }
    // A negative height means the rows are stored top row first, which
    // compressed rows can't be.
    const bool top_down = stored_height < 0;
    const int64_t height = std::llabs(static_cast<int64_t>(stored_height));
    if (width <= 0 || height == 0 || width > max_bmp_side || height > max_bmp_side) {
        refuse(path, "a size of " + std::to_string(width) + " X " + std::to_string(stored_height) +
                         " (each side must be 1 to 32767)");
        return {};
    }
    if (rle && top_down) {
        refuse(path, "compressed rows stored top row first");
        return {};
    }

    const std::size_t file_row =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    const std::size_t data_size =
        rle ? file.size() - std::min<std::size_t>(data_offset, file.size())
            : file_row * static_cast<std::size_t>(height);
    if (data_offset < file_header_size + info_size ||
        static_cast<uint64_t>(data_offset) + data_size > file.size()) {
        refuse(path, "its pixel data does not lie inside the file");
        return {};
    }
    const std::size_t stride = row_size(width);
    // Compressed pixels may claim a picture far larger than their file.
    if (rle && stride * static_cast<std::size_t>(height) > max_decoded_bytes) {
        refuse(path, "it is too large to read");
        return {};
    }
    std::span<const unsigned char> data = file.subspan(data_offset, data_size);
    pixel_block block;
    block.stride = static_cast<int>(stride);
    block.width = width;
    block.height = static_cast<int>(height);
    if (bits > 8) {
        decode_true_colour(data, bits, top_down, file_row, block);
        return block;
    }
    const std::array<unsigned char, 256> to_game =
        game_indices_of(colour_table(file, info_size, data_offset, bits));
    if (!rle) {
        decode_indexed(data, bits, top_down, file_row, to_game, block);
        return block;
    }
    // Pixels the compressed rows skip are transparent.
    block.pixels.assign(stride * static_cast<std::size_t>(height), transparent_index);
    if (std::optional<std::string_view> damage = decode_bmp_rle(data, bits, to_game, block)) {
        refuse(path, std::string(*damage));
        return {};
    }
    return block;
}

}  // namespace tav
