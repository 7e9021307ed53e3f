#include "extract/sound_wave.h"

#include <cstdint>
#include <cstring>

#include "common/bytes.h"

namespace tav {

namespace {

constexpr std::size_t sound_header_size = 8;
constexpr int sound_format = 3;
constexpr std::size_t wave_header_size = 44;  // RIFF, fmt  of 16 bytes, data

void put_id(unsigned char* p, const char* id) {
    std::memcpy(p, id, 4);
}

void put_u32(unsigned char* p, uint32_t v) {
    put_le32(p, static_cast<int32_t>(v));
}

void put_u16(unsigned char* p, uint16_t v) {
    put_le16(p, static_cast<int16_t>(v));
}

}  // namespace

std::optional<std::vector<unsigned char>> sound_lump_to_wave(std::span<const unsigned char> lump) {
    if (lump.size() < sound_header_size) return std::nullopt;
    auto format = static_cast<uint16_t>(get_le16(&lump[0]));
    auto rate = static_cast<uint16_t>(get_le16(&lump[2]));
    auto count = static_cast<uint32_t>(get_le32(&lump[4]));
    std::size_t samples = lump.size() - sound_header_size;
    if (format != sound_format || rate == 0 || count == 0 || count != samples) return std::nullopt;

    // A data chunk of odd length is followed by one pad byte.
    std::size_t pad = samples % 2;
    std::vector<unsigned char> wave(wave_header_size + samples + pad);
    unsigned char* p = wave.data();
    put_id(p, "RIFF");
    put_u32(p + 4, static_cast<uint32_t>(wave.size() - 8));
    put_id(p + 8, "WAVE");
    put_id(p + 12, "fmt ");
    put_u32(p + 16, 16);
    put_u16(p + 20, 1);  // PCM
    put_u16(p + 22, 1);  // mono
    put_u32(p + 24, rate);
    put_u32(p + 28, rate);  // bytes per second: one byte a sample
    put_u16(p + 32, 1);     // bytes per frame
    put_u16(p + 34, 8);     // bits per sample
    put_id(p + 36, "data");
    put_u32(p + 40, count);
    std::memcpy(p + wave_header_size, &lump[sound_header_size], samples);
    return wave;
}

}  // namespace tav
