/*
 * Checks sound_lump_to_wave against sound lumps built byte by byte: the full WAVE layout for one
 * odd-sized sound, a high rate, and lumps it must refuse. sound_lump makes the input and le32
 * reads fields of the output back.
 */
#include "extract/sound_wave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tav {
namespace {

using bytes = std::vector<unsigned char>;

// The count is passed apart from the samples so that a test can make the two disagree.
bytes sound_lump(uint16_t format, uint16_t rate, uint32_t count, const bytes& samples) {
    bytes b = {static_cast<unsigned char>(format), static_cast<unsigned char>(format >> 8),
               static_cast<unsigned char>(rate), static_cast<unsigned char>(rate >> 8)};
    for (int shift = 0; shift < 32; shift += 8)
        b.push_back(static_cast<unsigned char>(count >> shift));
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

uint32_t le32(const bytes& b, std::size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}

TEST(sound_lump_to_wave, writes_every_sample_as_8_bit_mono_at_the_lump_rate) {
    const bytes samples = {0x80, 0x80, 0x00, 0xFF, 0x7F};  // odd: the data chunk gets a pad byte
    std::optional<bytes> wave = sound_lump_to_wave(sound_lump(3, 22050, 5, samples));
    ASSERT_TRUE(wave);
    // 42 is the file's 50 bytes less the first 8; 0x22 0x56 is 22050 (0x5622), as sample rate and
    // again as bytes per second; the data size is 5, without the pad byte.
    const bytes expected_header = {'R', 'I', 'F',  'F',  42,  0,   0,    0,    'W', 'A', 'V',
                                   'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                   1,   0,   0x22, 0x56, 0,   0,   0x22, 0x56, 0,   0,   1,
                                   0,   8,   0,    'd',  'a', 't', 'a',  5,    0,   0,   0};
    ASSERT_EQ(wave->size(), 44u + 5 + 1);
    EXPECT_EQ(bytes(wave->begin(), wave->begin() + 44), expected_header);
    EXPECT_EQ(bytes(wave->begin() + 44, wave->begin() + 49), samples);
    EXPECT_EQ((*wave)[49], 0);
    EXPECT_EQ(le32(*wave, 4), wave->size() - 8);
}

TEST(sound_lump_to_wave, keeps_a_rate_vanilla_engines_do_not_expect) {
    // Freedoom's own sounds hold 16000, 17990 and 44100 Hz ones.
    std::optional<bytes> wave = sound_lump_to_wave(sound_lump(3, 44100, 2, {7, 9}));
    ASSERT_TRUE(wave);
    // 44100 is 0xAC44, past the range of a signed 16-bit value, so a sign-extended rate would show
    // here.
    EXPECT_EQ(le32(*wave, 24), 44100u);
    EXPECT_EQ(le32(*wave, 28), 44100u);
}

TEST(sound_lump_to_wave, refuses_what_a_wave_file_would_not_give_back) {
    struct refused {
        const char* what;
        bytes lump;
    };
    const bytes two = {1, 2};
    // Past the first row, each lump breaks one rule alone; with no sample, the count of 0 does
    // match the bytes held and is refused for being 0.
    const refused cases[] = {
        {"shorter than the header", {3, 0, 0x11, 0x2B, 2, 0, 0}},
        {"another format", sound_lump(2, 11025, 2, two)},
        {"rate 0", sound_lump(3, 0, 2, two)},
        {"no sample", sound_lump(3, 11025, 0, {})},
        {"claims more samples than it holds", sound_lump(3, 11025, 3, two)},
        {"holds bytes past its count", sound_lump(3, 11025, 1, two)},
    };
    for (const refused& c : cases) EXPECT_FALSE(sound_lump_to_wave(c.lump)) << c.what;
}

}  // namespace
}  // namespace tav
