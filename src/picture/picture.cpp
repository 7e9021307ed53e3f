#include "picture/picture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "common/bytes.h"
#include "common/fail.h"
#include "common/progress.h"

namespace tav {

namespace {

constexpr unsigned char column_end = 255;
constexpr std::size_t post_rows = max_post_rows;
constexpr int vanilla_start = max_vanilla_post_start;
constexpr int64_t lump_limit = INT32_MAX;

bool fits_16_bits(int v) {
    return v >= INT16_MIN && v <= INT16_MAX;
}

void refuse(std::string_view name, const std::string& reason) {
    print_message("Warning: %.*s can't be made a picture: %s\n", static_cast<int>(name.size()),
                  name.data(), reason.c_str());
}

// The start byte that places a post at `row` after a post that started at
// `top` (-1 before a column's first), or -1 when no byte does.  A byte above
// `top` counts from the top of the picture, any other from `top`.
int start_byte(int top, int row) {
    if (row <= vanilla_start) return row;  // posts go down the column, so row > top
    const int step = row - top;
    return step <= top && step <= vanilla_start ? step : -1;
}

// The lowest row that an empty post after one at `top` can start at: the
// step down that a post too far below `top` is reached through.
int farthest_step(int top) {
    return std::max(vanilla_start, top + std::min(top, vanilla_start));
}

// Writes one post with its start byte and returns the byte behind it.  The
// filler bytes around the pixels repeat the first and the last pixel, as in
// the IWADs' pictures: the vanilla column drawer can read one byte beyond
// either end of a post, which then shows the edge pixel again rather than a
// stray colour.  An empty post's fillers are 0.
unsigned char* put_post(unsigned char* w, int start, const unsigned char* pixels,
                        std::size_t rows) {
    w[0] = static_cast<unsigned char>(start);
    w[1] = static_cast<unsigned char>(rows);
    w[2] = rows > 0 ? pixels[0] : 0;
    std::memcpy(w + 3, pixels, rows);
    w[3 + rows] = rows > 0 ? pixels[rows - 1] : 0;
    return w + 4 + rows;
}

bool opaque(unsigned char v) {
    return v != transparent_index;
}

// Writes the posts of one column of `h` pixels at `w`, top to bottom, and its
// end, and returns the byte behind it; `tall` is set when a post starts below
// row 254.
unsigned char* write_column(const unsigned char* from, std::size_t h, unsigned char* w,
                            bool& tall) {
    constexpr std::size_t last_start = vanilla_start;
    int top = -1;  // the start row of the last post, as a reader follows it
    std::size_t y = 0;
    while (y < h) {
        while (y < h && !opaque(from[y])) ++y;
        if (y == h) break;
        std::size_t end = y;
        while (end < h && opaque(from[end])) ++end;
        // Most runs are one post that a plain start byte reaches; one whose
        // last row is 254 takes the long way, since from row 127 it may have
        // to lose a row.
        if (y <= last_start && end - y <= post_rows && end != last_start + 1) {
            w = put_post(w, static_cast<int>(y), from + y, end - y);
            top = static_cast<int>(y);
            y = end;
            continue;
        }
        while (y < end) {
            std::size_t rows = end - y;
            if (rows >= post_rows) {
                rows = post_rows;
                // A full post from row 127 would leave the next at row 255,
                // which no start byte reaches from 127; one row less puts it
                // at 254.
                if (y + rows == last_start + 1 &&
                    (y + rows < end || std::any_of(from + end, from + h, opaque)))
                    rows = last_start - y;
            }
            // A post too far below the last is reached through empty posts,
            // each in the transparent gap between the two: the last post's
            // rows end at most 127 below its start, and farthest_step is
            // further down, except from row 127: hence the shorter post above.
            const int row = static_cast<int>(y);
            int start = start_byte(top, row);
            while (start < 0) {
                const int step = farthest_step(top);
                w = put_post(w, start_byte(top, step), from + y, 0);
                top = step;
                start = start_byte(top, row);
            }
            w = put_post(w, start, from + y, rows);
            top = row;
            y += rows;
        }
    }
    *w++ = column_end;
    // Posts go down the column, so the last one is the lowest.
    tall = tall || top > vanilla_start;
    return w;
}

// The most bytes a column of `h` rows can take: every pixel, and per post 4
// bytes, for at most one post per two rows, one more per 127 rows of a long
// run, one empty post per 127 rows of stepping down, and the two posts that a
// shortened post and the first step add; then the end byte.
std::size_t column_room(std::size_t h) {
    return h + 4 * ((h + 1) / 2 + 2 * (h / 127) + 2) + 1;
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
                         " rows high, and a picture holds at most " +
                         std::to_string(max_picture_height));
        return false;
    }
    if (block.width > max_picture_width) {
        refuse(name, "it is " + std::to_string(block.width) +
                         " columns wide, and a picture holds at most " +
                         std::to_string(max_picture_width));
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

    const std::size_t h = static_cast<std::size_t>(block.height);
    const std::size_t stride = static_cast<std::size_t>(block.stride);
    const std::size_t width = static_cast<std::size_t>(block.width);
    // The block turned on its side in small tiles first, so that each column
    // is read in one sweep rather than one cache line a row.
    std::vector<unsigned char> columns(width * h);
    constexpr std::size_t tile = 16;
    for (std::size_t y0 = 0; y0 < h; y0 += tile)
        for (std::size_t x0 = 0; x0 < width; x0 += tile)
            for (std::size_t y = y0; y < std::min(h, y0 + tile); ++y)
                for (std::size_t x = x0; x < std::min(width, x0 + tile); ++x)
                    columns[x * h + y] = block.pixels[y * stride + x];

    // The posts are written through a pointer into a work area made ahead,
    // not filled first: enough for most pictures at once, and grown for the
    // worst column before each one.  The picture then holds just the bytes
    // written (glyph pictures live as long as the run).
    const std::size_t room = column_room(h);
    std::size_t capacity = width * (h + 9) + room;
    auto area = std::make_unique_for_overwrite<unsigned char[]>(capacity);
    std::size_t used = 0;
    bool tall = false;
    for (std::size_t x = 0; x < width; ++x) {
        if (used + room > capacity) {
            capacity = std::max(used + room, 2 * capacity);
            auto bigger = std::make_unique_for_overwrite<unsigned char[]>(capacity);
            std::memcpy(bigger.get(), area.get(), used);
            area = std::move(bigger);
        }
        p.coloffs[x] = data_start + static_cast<int32_t>(used);
        const unsigned char* end = write_column(columns.data() + x * h, h, area.get() + used, tall);
        TAV_ASSERT("picture", end <= area.get() + used + room);
        used = static_cast<std::size_t>(end - area.get());
        if (data_start + static_cast<int64_t>(used) > lump_limit) {
            p = picture{};
            refuse(name, "its lump would pass 2 GiB, more than a WAD can address");
            return false;
        }
    }
    p.posts.assign(area.get(), area.get() + used);
    if (tall)
        print_message(
            "Warning: %.*s needs the tall-picture form for its %d rows: vanilla engines draw it "
            "wrongly, source ports draw it right\n",
            static_cast<int>(name.size()), name.data(), block.height);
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
