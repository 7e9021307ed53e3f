// Test-only: an independent reader of the game's column picture lumps, for
// checking what the encoder wrote.  It walks every column's posts back into
// pixels and throws on anything the format does not allow.
//
// It reads the tall-picture form as source ports do: a post's start byte that
// is at most the start row of the column's previous post counts from that
// row, any other from the top.  Posts of no pixels are allowed (the tall form
// steps down through them), but every post must start at or below the end of
// the one before it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace wadtest {

// Where one post lies: its first row, counted from the top, and its pixel count.
struct post_place {
    int start = 0;
    int rows = 0;
    bool operator==(const post_place&) const = default;
};

struct decoded_picture {
    int width = 0;
    int height = 0;
    int leftoffset = 0;
    int topoffset = 0;
    std::vector<unsigned char> pixels;  // width x height, top row first; 247 where no post lies
    int post_count = 0;                 // empty ones too
    std::vector<std::vector<post_place>> posts;  // each column's, top to bottom
    bool tall_form = false;                      // some start byte counts from the previous post

    unsigned char at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

inline int read16(const std::vector<unsigned char>& b, std::size_t at) {
    if (at + 2 > b.size()) throw std::runtime_error("header past the end");
    return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

inline int64_t read32(const std::vector<unsigned char>& b, std::size_t at) {
    if (at + 4 > b.size()) throw std::runtime_error("offset past the end");
    return static_cast<int32_t>(
        static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
        static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// Decodes a lump.  With `packed`, also demands the layout this program writes:
// columns in order and back to back after the offset table, the fillers of
// every post repeating its first and last pixel (0 around an empty post), and
// the lump ending with the 255 of the last column; without it, a lump is read
// as an engine reads it, fillers being any bytes.
inline decoded_picture decode_picture(const std::vector<unsigned char>& lump, bool packed = true) {
    decoded_picture d;
    d.width = read16(lump, 0);
    d.height = read16(lump, 2);
    d.leftoffset = read16(lump, 4);
    d.topoffset = read16(lump, 6);
    if (d.width < 0 || d.height < 0) throw std::runtime_error("negative size");
    if (8 + 4 * static_cast<std::size_t>(d.width) > lump.size())
        throw std::runtime_error("offset table past the end");
    d.pixels.assign(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height), 247);
    std::size_t expected = 8 + 4 * static_cast<std::size_t>(d.width);
    for (int x = 0; x < d.width; ++x) {
        int64_t offset = read32(lump, 8 + 4 * static_cast<std::size_t>(x));
        if (offset < 0 || static_cast<std::size_t>(offset) >= lump.size())
            throw std::runtime_error("column offset outside the lump");
        std::size_t at = static_cast<std::size_t>(offset);
        if (packed && at != expected) throw std::runtime_error("columns not back to back");
        int next_free_row = 0;
        int top = -1;  // the previous post's start row
        std::vector<post_place>& places = d.posts.emplace_back();
        while (true) {
            if (at >= lump.size()) throw std::runtime_error("column runs past the end");
            if (lump[at] == 255) break;
            if (at + 3 > lump.size()) throw std::runtime_error("post header past the end");
            int start = lump[at];
            if (start <= top) {
                start += top;
                d.tall_form = true;
            }
            top = start;
            int count = lump[at + 1];
            if (start < next_free_row)
                throw std::runtime_error("posts out of order or overlapping");
            if (start >= d.height || start + count > d.height)
                throw std::runtime_error("post below the picture");
            if (at + 4 + static_cast<std::size_t>(count) > lump.size())
                throw std::runtime_error("post pixels past the end");
            for (int k = 0; k < count; ++k)
                d.pixels[static_cast<std::size_t>(start + k) * static_cast<std::size_t>(d.width) +
                         static_cast<std::size_t>(x)] = lump[at + 3 + static_cast<std::size_t>(k)];
            if (packed) {
                const std::size_t first = at + 3, last = at + 2 + static_cast<std::size_t>(count);
                unsigned char before = count > 0 ? lump[first] : 0;
                unsigned char after = count > 0 ? lump[last] : 0;
                if (lump[at + 2] != before)
                    throw std::runtime_error("first filler not the first pixel");
                if (lump[last + 1] != after)
                    throw std::runtime_error("last filler not the last pixel");
            }
            next_free_row = start + count;
            at += 4 + static_cast<std::size_t>(count);
            places.push_back({start, count});
            ++d.post_count;
        }
        expected = at + 1;
    }
    if (packed && expected != lump.size()) throw std::runtime_error("bytes after the last column");
    return d;
}

}  // namespace wadtest
