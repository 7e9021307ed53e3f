#include "picture/bmp_rle.h"

#include <algorithm>
#include <cstddef>

namespace tav {

namespace {

constexpr std::string_view past_row = "a compressed run goes past the end of a row";
constexpr std::string_view past_picture = "a compressed run goes past the end of the picture";
constexpr std::string_view ends_early = "its compressed pixels end before the end-of-bitmap code";

}  // namespace

std::optional<std::string_view> decode_bmp_rle(std::span<const unsigned char> data, int bits,
                                               const std::array<unsigned char, 256>& to_game,
                                               pixel_block& block) {
    const int width = block.width;
    const int height = block.height;
    // Runs may cover the fill that pads a stored row to 4 bytes, as some
    // writers encode whole stored rows; those pixels are not the picture's.
    const int row_end = (width * bits + 31) / 32 * 32 / bits;
    int x = 0;
    int y = 0;  // counted as stored: 0 is the bottom row
    // The pen may stand at the end of a row, or on the row above the top
    // one, but draws nothing there.
    auto row_start = [&] {
        return block.pixels.data() + static_cast<std::ptrdiff_t>(height - 1 - y) * block.stride;
    };
    // How many of `count` pixels from the pen lie in the picture.
    auto drawn = [&](int count) { return std::max(0, std::min(count, width - x)); };
    // Pixel i of stored pixels whose bytes start at `from`.
    auto stored = [bits](const unsigned char* from, int i) -> unsigned char {
        if (bits == 8) return from[i];
        const unsigned char pair = from[i / 2];
        return i % 2 == 0 ? pair >> 4 : pair & 15;
    };
    std::size_t at = 0;
    for (;;) {
        if (data.size() - at < 2) return ends_early;
        const int count = data[at];
        const unsigned char code = data[at + 1];
        at += 2;
        if (count > 0) {
            if (y >= height) return past_picture;
            if (count > row_end - x) return past_row;
            // RLE4 repeats the byte's two halves in turn.
            const unsigned char even = to_game[bits == 8 ? code : code >> 4];
            const unsigned char odd = to_game[bits == 8 ? code : code & 15];
            unsigned char* to = row_start() + x;
            for (int i = 0, n = drawn(count); i < n; ++i) to[i] = i % 2 == 0 ? even : odd;
            x += count;
            continue;
        }
        switch (code) {
            case 0:  // end of the row
                x = 0;
                if (++y > height) return past_picture;
                break;
            case 1:  // end of the picture
                return std::nullopt;
            case 2:  // move right and up
                if (data.size() - at < 2) return ends_early;
                x += data[at];
                y += data[at + 1];
                at += 2;
                if (x > row_end || y > height) return past_picture;
                break;
            default: {  // `code` pixels as they are
                const int pixels = code;
                const auto bytes = static_cast<std::size_t>(bits == 8 ? pixels : (pixels + 1) / 2);
                if (data.size() - at < bytes) return ends_early;
                if (y >= height) return past_picture;
                if (pixels > row_end - x) return past_row;
                unsigned char* to = row_start() + x;
                for (int i = 0, n = drawn(pixels); i < n; ++i)
                    to[i] = to_game[stored(data.data() + at, i)];
                x += pixels;
                at = std::min(at + bytes + bytes % 2, data.size());
                break;
            }
        }
    }
}

}  // namespace tav
