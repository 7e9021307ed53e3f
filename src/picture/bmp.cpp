#include "picture/bmp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/bytes.h"
#include "common/progress.h"
#include "picture/colour_match.h"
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
    if (bits != 8 && bits != 24 && bits != 32) {
        refuse(path, std::to_string(bits) + " bits per pixel (8, 24 or 32 are read)");
        return {};
    }
    // 32-bit pixels may name their channels by masks; the usual order (blue,
    // green, red, alpha from the lowest byte) is the one read.
    const std::size_t masks_at = file_header_size + info_header_size;
    bool usual_masks = bits == 32 && compression == 3 && file.size() >= masks_at + 12 &&
                       get_le32(head + masks_at) == 0x00FF0000 &&
                       get_le32(head + masks_at + 4) == 0x0000FF00 &&
                       get_le32(head + masks_at + 8) == 0x000000FF;
    if (compression != 0 && !usual_masks) {
        refuse(path, "compression method " + std::to_string(compression));
        return {};
    }
    // A negative height means the rows are stored top row first.
    const bool top_down = stored_height < 0;
    const int64_t height = std::llabs(static_cast<int64_t>(stored_height));
    if (width <= 0 || height == 0 || width > max_bmp_side || height > max_bmp_side) {
        refuse(path, "a size of " + std::to_string(width) + " X " + std::to_string(stored_height) +
                         " (each side must be 1 to 32767)");
        return {};
    }

    const std::size_t bytes_per_pixel = static_cast<std::size_t>(bits) / 8;
    const std::size_t file_row = row_size(width * static_cast<int>(bytes_per_pixel));
    const std::size_t data_size = file_row * static_cast<std::size_t>(height);
    if (data_offset < file_header_size + info_size ||
        static_cast<uint64_t>(data_offset) + data_size > file.size()) {
        refuse(path, "its pixel data does not lie inside the file");
        return {};
    }
    std::span<const unsigned char> data = file.subspan(data_offset, data_size);
    // 32-bit pixels carry alpha only where some pixel has a non-zero fourth
    // byte; many writers leave it 0 for every pixel.
    bool alpha = false;
    for (std::size_t i = 3; bits == 32 && i < data.size() && !alpha; i += 4) alpha = data[i] != 0;
    const std::size_t stride = row_size(width);
    pixel_block block;
    block.pixels.resize(stride * static_cast<std::size_t>(height));
    for (int64_t y = 0; y < height; ++y) {
        const unsigned char* from =
            data.data() + static_cast<std::size_t>(top_down ? y : height - 1 - y) * file_row;
        unsigned char* to = block.pixels.data() + static_cast<std::size_t>(y) * stride;
        if (bits == 8) {
            std::copy(from, from + stride, to);
            continue;
        }
        for (int32_t x = 0; x < width; ++x, from += bytes_per_pixel)
            to[x] = alpha && from[3] < 128 ? transparent_index
                                           : nearest_palette_index(from[2], from[1], from[0]);
    }
    block.stride = static_cast<int>(stride);
    block.width = width;
    block.height = static_cast<int>(height);
    return block;
}

}  // namespace tav
