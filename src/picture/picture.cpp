#include "picture/picture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/bytes.h"
#include "common/progress.h"

namespace tav {

namespace {

constexpr unsigned char column_end = 255;

bool fits_16_bits(int v) {
    return v >= INT16_MIN && v <= INT16_MAX;
}

void refuse(std::string_view name, const std::string& reason) {
    print_message("Warning: %.*s can't be made a picture: %s\n", static_cast<int>(name.size()),
                  name.data(), reason.c_str());
}

}  // namespace

bool encode_picture(const pixel_block& block, int leftoffset, int topoffset, bool auto_offsets,
                    picture& p, std::string_view name) {
    p = picture{};
    if (block.width < 0 || block.height < 0) {
        refuse(name, "its size is negative");
        return false;
    }
    if (block.height > max_picture_height) {
        refuse(name, "it is " + std::to_string(block.height) +
                         " rows high, and a picture holds at most 255");
        return false;
    }
    if (block.width > max_picture_width) {
        refuse(name, "it is " + std::to_string(block.width) +
                         " columns wide, and a picture holds at most 32767");
        return false;
    }
    if (block.stride < block.width ||
        (block.height > 0 && block.pixels.size() < static_cast<std::size_t>(block.height - 1) *
                                                           static_cast<std::size_t>(block.stride) +
                                                       static_cast<std::size_t>(block.width))) {
        refuse(name, "its pixel rows are incomplete");
        return false;
    }
    if (auto_offsets) {
        leftoffset = block.width / 2 - 1;
        topoffset = block.height - 5;
    }
    if (!fits_16_bits(leftoffset) || !fits_16_bits(topoffset)) {
        refuse(name, "its offsets don't fit in 16 bits");
        return false;
    }

    p.width = static_cast<int16_t>(block.width);
    p.height = static_cast<int16_t>(block.height);
    p.leftoffset = static_cast<int16_t>(leftoffset);
    p.topoffset = static_cast<int16_t>(topoffset);
    p.coloffs.resize(static_cast<std::size_t>(block.width));
    const int32_t data_start = 8 + 4 * block.width;

    // A column of h rows holds at most (h + 1) / 2 posts of 4 bytes around
    // its pixels, and its end byte: room for that is made once, and the
    // posts are written through a pointer.
    const std::size_t h = static_cast<std::size_t>(block.height);
    const std::size_t stride = static_cast<std::size_t>(block.stride);
    std::vector<unsigned char>& out = p.posts;
    out.assign(static_cast<std::size_t>(block.width) * (h + 4 * ((h + 1) / 2) + 1), 0);
    unsigned char* w = out.data();
    // The block turned on its side in small tiles first, so that each column
    // is read in one sweep rather than one cache line a row.
    const std::size_t width = static_cast<std::size_t>(block.width);
    std::vector<unsigned char> columns(width * h);
    constexpr std::size_t tile = 16;
    for (std::size_t y0 = 0; y0 < h; y0 += tile)
        for (std::size_t x0 = 0; x0 < width; x0 += tile)
            for (std::size_t y = y0; y < std::min(h, y0 + tile); ++y)
                for (std::size_t x = x0; x < std::min(width, x0 + tile); ++x)
                    columns[x * h + y] = block.pixels[y * stride + x];
    for (int x = 0; x < block.width; ++x) {
        p.coloffs[static_cast<std::size_t>(x)] = data_start + static_cast<int32_t>(w - out.data());
        const unsigned char* from = columns.data() + static_cast<std::size_t>(x) * h;
        // Each run of opaque pixels is one post: start row, length, a filler,
        // the pixels, a filler.  The run is found first, then copied whole.
        std::size_t y = 0;
        while (y < h) {
            while (y < h && from[y] == transparent_index) ++y;
            if (y == h) break;
            std::size_t end = y;
            while (end < h && from[end] != transparent_index) ++end;
            *w++ = static_cast<unsigned char>(y);
            *w++ = static_cast<unsigned char>(end - y);
            *w++ = 0;
            std::memcpy(w, from + y, end - y);
            w += end - y;
            *w++ = 0;
            y = end;
        }
        *w++ = column_end;
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
    out.shrink_to_fit();  // glyph pictures live as long as the run
    return true;
}

int32_t picture_size(const picture& p) {
    return static_cast<int32_t>(8 + 4 * p.coloffs.size() + p.posts.size());
}

std::vector<unsigned char> picture_lump(const picture& p) {
    std::vector<unsigned char> img(static_cast<std::size_t>(picture_size(p)));
    put_le16(img.data(), p.width);
    put_le16(img.data() + 2, p.height);
    put_le16(img.data() + 4, p.leftoffset);
    put_le16(img.data() + 6, p.topoffset);
    unsigned char* at = img.data() + 8;
    for (int32_t offset : p.coloffs) {
        put_le32(at, offset);
        at += 4;
    }
    std::copy(p.posts.begin(), p.posts.end(), at);
    return img;
}

}  // namespace tav
