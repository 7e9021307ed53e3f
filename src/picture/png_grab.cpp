/*
 * Splices a 20-byte chunk made from two offsets into a PNG held in memory. The walk reads just the
 * length and type of the chunks it passes, so nothing is decoded and no existing CRC needs
 * recomputing.
 */
#include "picture/png_grab.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "picture/png_format.h"

namespace tav {

namespace {

void put_be32(unsigned char* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(v >> (24 - 8 * k));
}

// Each byte is widened before its shift, as a promoted int would reach its sign bit at 24.
uint32_t get_be32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Length, type, data and the CRC-32 of type and data.
std::array<unsigned char, 20> grab_chunk(grab_offsets grab) {
    std::array<unsigned char, 20> c{};
    put_be32(c.data(), 8);
    std::memcpy(c.data() + 4, "grAb", 4);
    put_be32(c.data() + 8, static_cast<uint32_t>(grab.x));
    put_be32(c.data() + 12, static_cast<uint32_t>(grab.y));
    // Comes last, since it covers bytes 4 to 15, filled in above.
    put_be32(c.data() + 16, png_crc(std::span<const unsigned char>(c).subspan(4, 12)));
    return c;
}

}  // namespace

std::optional<std::vector<unsigned char>> with_grab_chunk(std::vector<unsigned char> png,
                                                          grab_offsets grab) {
    // After the 8-byte signature, chunks of 12 bytes beside their data.
    for (std::size_t at = 8; png.size() >= at && png.size() - at >= 12;) {
        const unsigned char* chunk = png.data() + at;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0) {
            const std::array<unsigned char, 20> c = grab_chunk(grab);
            // The insertion may move the buffer and leave `chunk` dangling, hence the return at
            // once.
            png.insert(png.begin() + static_cast<std::ptrdiff_t>(at), c.begin(), c.end());
            return png;
        }
        const uint32_t length = get_be32(chunk);
        // Subtracting from the size can't wrap, while adding a huge length to `at` could where
        // size_t has 32 bits.
        if (png.size() - at - 12 < length) break;
        at += std::size_t{12} + length;
    }
    return std::nullopt;
}

}  // namespace tav
