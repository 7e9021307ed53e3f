// Little-endian integers as the WAD, BMP and WAVE formats store them; read and
// written byte by byte so the code is right on every host.
#pragma once

#include <cstdint>

namespace tav {

inline int32_t get_le32(const unsigned char* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

inline int16_t get_le16(const unsigned char* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

inline void put_le32(unsigned char* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
    p[2] = static_cast<unsigned char>(u >> 16);
    p[3] = static_cast<unsigned char>(u >> 24);
}

inline void put_le16(unsigned char* p, int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
}

// Appends the bytes of `v` to a byte container (std::string or a vector).
template <class Bytes>
void append_le32(Bytes& out, int32_t v) {
    unsigned char b[4];
    put_le32(b, v);
    out.insert(out.end(), b, b + 4);
}

template <class Bytes>
void append_le16(Bytes& out, int16_t v) {
    unsigned char b[2];
    put_le16(b, v);
    out.insert(out.end(), b, b + 2);
}

}  // namespace tav
