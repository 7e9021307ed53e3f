/*
 * Turns a lump's bytes back into rows of palette indices. decode_picture checks the header and the
 * offset table, fills the block with transparent_index, then passes each column's offset to
 * decode_column, which walks the posts and writes their pixels into the shared result. One column
 * that fails makes the whole result none, so no half-drawn picture is returned.
 */
#include "picture/picture_decode.h"

#include <cstddef>
#include <cstdint>

#include "common/bytes.h"

namespace tav {

namespace {

constexpr std::size_t header_size = 8;
constexpr unsigned char end_of_column = 255;

// Draws one column's posts into the block; false when the column is not of
// the format.
bool decode_column(std::span<const unsigned char> lump, std::size_t at, int x, decoded_picture& d) {
    const pixel_block& b = d.block;
    int top = -1;  // the start row of the post before, for the tall-picture rule
    while (true) {
        if (at >= lump.size()) return false;
        unsigned char delta = lump[at];
        if (delta == end_of_column) return true;
        // An empty post still takes 4 bytes: start, count and two fillers.
        if (lump.size() - at < 4) return false;
        int count = lump[at + 1];
        // With top at -1 the first start byte is the row itself, even 0. After a post at 254, a
        // start byte of 100 gives row 354.
        top = delta <= top ? top + delta : delta;
        // Checked before the pixel loop, so its writes stay inside the block.
        if (top + count > b.height) return false;
        std::size_t pixels = at + 3;
        // The extra byte is the filler behind the pixels.
        if (lump.size() - pixels < static_cast<std::size_t>(count) + 1) return false;
        for (int k = 0; k < count; ++k) {
            unsigned char index = lump[pixels + static_cast<std::size_t>(k)];
            if (index == transparent_index) d.uses_transparent_index = true;
            d.block.pixels[static_cast<std::size_t>(top + k) * static_cast<std::size_t>(b.stride) +
                           static_cast<std::size_t>(x)] = index;
        }
        at = pixels + static_cast<std::size_t>(count) + 1;
    }
}

}  // namespace

std::optional<decoded_picture> decode_picture(std::span<const unsigned char> lump) {
    if (lump.size() < header_size) return std::nullopt;
    int width = get_le16(&lump[0]);
    int height = get_le16(&lump[2]);
    if (width < 1 || height < 1) return std::nullopt;
    std::size_t table_end = header_size + 4 * static_cast<std::size_t>(width);
    if (lump.size() < table_end) return std::nullopt;

    decoded_picture d;
    d.leftoffset = get_le16(&lump[4]);
    d.topoffset = get_le16(&lump[6]);
    d.block.width = d.block.stride = width;
    d.block.height = height;
    d.block.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                          transparent_index);
    for (int x = 0; x < width; ++x) {
        int32_t offset = get_le32(&lump[header_size + 4 * static_cast<std::size_t>(x)]);
        if (offset < 0 || !decode_column(lump, static_cast<std::size_t>(offset), x, d))
            return std::nullopt;
    }
    return d;
}

}  // namespace tav
