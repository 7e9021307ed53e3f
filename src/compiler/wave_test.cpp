#include "compiler/wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {
namespace {

using bytes = std::vector<unsigned char>;

constexpr const char* file_name = "SND\\BANG.WAV";
constexpr const char* lump_name = "DSPISTOL";

// The test's own little-endian reading and writing.
void append16(bytes& b, uint32_t v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void append32(bytes& b, uint32_t v) {
    append16(b, v & 0xFFFF);
    append16(b, v >> 16);
}

uint32_t read16(const bytes& b, std::size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8;
}

uint32_t read32(const bytes& b, std::size_t at) {
    return read16(b, at) | read16(b, at + 2) << 16;
}

// A RIFF WAVE file put together chunk by chunk.
struct wave_builder {
    static constexpr std::string_view riff_header{"RIFF\0\0\0\0WAVE", 12};
    bytes file{riff_header.begin(), riff_header.end()};

    // `claimed`, when given, is written as the size instead of the data's size.
    // Odd data is followed by its pad byte unless `pad` is false.
    wave_builder& chunk(const char* id, const bytes& data, std::optional<uint32_t> claimed = {},
                        bool pad = true) {
        file.insert(file.end(), id, id + 4);
        append32(file, claimed.value_or(static_cast<uint32_t>(data.size())));
        file.insert(file.end(), data.begin(), data.end());
        if (pad && data.size() % 2 == 1) file.push_back(0x64);  // a 'd', to mislead a bad walk
        return *this;
    }
    bytes done() {
        bytes riff_size;
        append32(riff_size, static_cast<uint32_t>(file.size() - 8));
        std::copy(riff_size.begin(), riff_size.end(), file.begin() + 4);
        return file;
    }
};

// The 16 bytes of a "fmt " chunk, with the byte rate and block alignment of PCM.
bytes fmt(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits) {
    bytes b;
    uint32_t align = channels * bits / 8;
    append16(b, tag);
    append16(b, channels);
    append32(b, rate);
    append32(b, rate * align);
    append16(b, align);
    append16(b, bits);
    return b;
}

const bytes pcm_guid = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                        0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
const bytes float_guid = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                          0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// A 40-byte WAVE_FORMAT_EXTENSIBLE "fmt " chunk.
bytes fmt_extensible(uint32_t channels, uint32_t rate, uint32_t bits, const bytes& guid) {
    bytes b = fmt(0xFFFE, channels, rate, bits);
    append16(b, 22);    // size of the extension
    append16(b, bits);  // valid bits
    append32(b, 3);     // channel mask: front left and right
    b.insert(b.end(), guid.begin(), guid.end());
    return b;
}

// Samples as the test puts them in: interleaved channel values, unsigned for
// 8 bits and signed for 16.
struct sound {
    uint32_t channels;
    uint32_t bits;
    std::vector<int> values;
};

bytes encoded(const sound& s) {
    bytes b;
    for (int v : s.values) {
        if (s.bits == 8) {
            b.push_back(static_cast<unsigned char>(v));
        } else {
            append16(b, static_cast<uint16_t>(static_cast<int16_t>(v)));
        }
    }
    return b;
}

// The unsigned 8-bit mono samples a sound must give: each frame's mean, for
// 16 bits moved to unsigned and divided by 256, rounded with halves up, the
// result kept within 0..255.
bytes expected_samples(const sound& s, std::size_t frames) {
    bytes out;
    for (std::size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (std::size_t k = 0; k < s.channels; ++k) sum += s.values[i * s.channels + k];
        double mean = sum / s.channels;
        double v = s.bits == 8 ? std::floor(mean + 0.5) : std::floor((mean + 32768) / 256 + 0.5);
        out.push_back(static_cast<unsigned char>(std::clamp(v, 0.0, 255.0)));
    }
    return out;
}

bytes expected_samples(const sound& s) {
    return expected_samples(s, s.values.size() / s.channels);
}

// `n` values spread over lo..hi by a fixed linear congruential sequence.
std::vector<int> spread(std::size_t n, int lo, int hi, uint32_t seed = 1) {
    std::vector<int> v;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        v.push_back(lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1)));
    }
    return v;
}

// 16-bit values at the ends of the range and at the rounding steps, then more.
std::vector<int> values16(std::size_t n) {
    std::vector<int> v = {-32768, 32767, -1, 0, 1, -129, -128, 127, 128, 32383, 32384, 32640};
    std::vector<int> more = spread(n - v.size(), -32768, 32767, 7);
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

// The canonical file: a 16-byte "fmt " chunk directly followed by "data".
bytes canonical(const sound& s, uint32_t rate) {
    return wave_builder()
        .chunk("fmt ", fmt(1, s.channels, rate, s.bits))
        .chunk("data", encoded(s))
        .done();
}

struct result {
    std::optional<bytes> lump;
    std::string output;
};

result convert(const bytes& file) {
    testing::internal::CaptureStdout();
    std::optional<bytes> lump = wave_to_sound_lump(file, file_name, lump_name);
    return {lump, testing::internal::GetCapturedStdout()};
}

// The warning of a rate vanilla engines do not play.
std::string bad_rate(int hz) {
    return "Warning: bad sample rate SND\\BANG.WAV: " + std::to_string(hz) +
           " Hz: vanilla engines expect 11025 or 22050 Hz; source ports play any rate\n";
}

// The lump read field by field against what it must hold.
void expect_lump(const bytes& lump, uint32_t rate, const bytes& samples, const std::string& what) {
    ASSERT_EQ(lump.size(), 8 + samples.size()) << what;
    EXPECT_EQ(read16(lump, 0), 3u) << what;
    EXPECT_EQ(read16(lump, 2), rate) << what;
    EXPECT_EQ(read32(lump, 4), samples.size()) << what;
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), lump.begin() + 8)) << what;
}

TEST(wave_to_sound_lump, makes_the_lump_of_every_accepted_file) {
    const sound mono8{1, 8, spread(4000, 0, 255)};
    const sound mono16{1, 16, values16(500)};
    const sound stereo8{2, 8, {0, 1, 254, 255, 0, 255, 10, 13, 100, 100, 7, 8, 200, 3}};
    const sound stereo16{2,
                         16,
                         {-32768, -32767, 32767, 32767, 1, 0, 127, 128, -129, -128, -32768, 32767,
                          5000, -5000, 300, 301}};
    const sound three16{3, 16, values16(300)};
    const sound long8{1, 8, spread(70000, 0, 255, 3)};

    bytes lower_case = canonical(mono8, 11025);
    for (std::size_t at : {0u, 1u, 2u, 3u, 8u, 9u, 10u, 11u}) lower_case[at] |= 0x20;

    bytes truncated = canonical(mono16, 11025);
    truncated.resize(44 + 601);

    bytes partial_frame = encoded(stereo16);
    partial_frame.insert(partial_frame.end(), {1, 2, 3});

    bytes fmt18 = fmt(1, 1, 11025, 16);
    append16(fmt18, 0);

    bytes list = {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 6, 0, 0, 0, 'f', 'm', 't', ' ', 0, 0};

    struct {
        std::string what;
        bytes file;
        std::string output;
        uint32_t rate;
        bytes samples;
    } cases[] = {
        {"canonical 8-bit mono at 11025 Hz", canonical(mono8, 11025), "", 11025, encoded(mono8)},
        {"8-bit mono at 22050 Hz", canonical(mono8, 22050), "", 22050, encoded(mono8)},
        {"16-bit mono", canonical(mono16, 11025), "", 11025, expected_samples(mono16)},
        {"8-bit stereo", canonical(stereo8, 11025), "", 11025, expected_samples(stereo8)},
        {"16-bit stereo", canonical(stereo16, 22050), "", 22050, expected_samples(stereo16)},
        {"16-bit, three channels", canonical(three16, 11025), "", 11025, expected_samples(three16)},
        {"70000 samples", canonical(long8, 11025), "", 11025, encoded(long8)},
        {"a LIST chunk before the data",
         wave_builder()
             .chunk("fmt ", fmt(1, 1, 11025, 8))
             .chunk("LIST", list)
             .chunk("data", encoded(mono8))
             .done(),
         "", 11025, encoded(mono8)},
        {"an odd-sized chunk and its pad byte before the data",
         wave_builder()
             .chunk("fmt ", fmt(1, 2, 11025, 16))
             .chunk("odd ", {'d', 'a', 't'})
             .chunk("data", encoded(stereo16))
             .done(),
         "", 11025, expected_samples(stereo16)},
        {"an 18-byte fmt chunk",
         wave_builder().chunk("fmt ", fmt18).chunk("data", encoded(mono16)).done(), "", 11025,
         expected_samples(mono16)},
        {"extensible PCM in a 40-byte fmt chunk",
         wave_builder()
             .chunk("fmt ", fmt_extensible(2, 11025, 16, pcm_guid))
             .chunk("data", encoded(stereo16))
             .done(),
         "", 11025, expected_samples(stereo16)},
        {"the data before the fmt chunk",
         wave_builder().chunk("data", encoded(mono8)).chunk("fmt ", fmt(1, 1, 11025, 8)).done(), "",
         11025, encoded(mono8)},
        {"a short fmt chunk passed over for a later one",
         wave_builder()
             .chunk("fmt ", {1, 0, 1, 0})
             .chunk("fmt ", fmt(1, 1, 22050, 8))
             .chunk("data", encoded(mono8))
             .done(),
         "", 22050, encoded(mono8)},
        {"lower-case riff and wave", lower_case, "", 11025, encoded(mono8)},
        {"odd data at the end without its pad byte",
         wave_builder()
             .chunk("fmt ", fmt(1, 1, 11025, 8))
             .chunk("data", {9, 8, 7, 6, 5}, {}, /*pad*/ false)
             .done(),
         "", 11025, bytes{9, 8, 7, 6, 5}},
        {"a partial frame at the end of the data",
         wave_builder().chunk("fmt ", fmt(1, 2, 11025, 16)).chunk("data", partial_frame).done(), "",
         11025, expected_samples(stereo16)},
        {"a data chunk cut short", truncated,
         "Warning: SND\\BANG.WAV: the data chunk claims 1000 bytes but the file holds 601; the "
         "sound is cut short\n",
         11025, expected_samples(mono16, 300)},
        {"8000 Hz", canonical(mono8, 8000), bad_rate(8000), 8000, encoded(mono8)},
        {"65535 Hz, the highest the lump holds", canonical(stereo16, 65535), bad_rate(65535), 65535,
         expected_samples(stereo16)},
    };
    for (const auto& c : cases) {
        result r = convert(c.file);
        EXPECT_EQ(r.output, c.output) << c.what;
        ASSERT_TRUE(r.lump.has_value()) << c.what;
        expect_lump(*r.lump, c.rate, c.samples, c.what);
    }
}

TEST(wave_to_sound_lump, makes_no_lump_of_a_refused_file) {
    const std::string not_valid = "Warning: not a valid .WAV file: SND\\BANG.WAV\n";
    const std::string no_samples =
        "Error: wave DSPISTOL has negative number of samples, skipping\n";
    auto unsupported = [](const char* format) {
        return "Warning: SND\\BANG.WAV is a WAVE file of an unsupported format (" +
               std::string(format) + "); no lump made\n";
    };
    const bytes data8 = encoded({1, 8, spread(100, 0, 255)});
    auto with_fmt = [&](const bytes& f, const bytes& data) {
        return wave_builder().chunk("fmt ", f).chunk("data", data).done();
    };

    bytes rifx = canonical({1, 8, spread(10, 0, 255)}, 11025);
    rifx[3] = 'X';
    bytes avi = rifx;
    avi[3] = 'F';
    std::copy_n("AVI ", 4, avi.begin() + 8);
    bytes fmt18_extensible = fmt(0xFFFE, 2, 11025, 16);
    append16(fmt18_extensible, 0);
    bytes fmt14 = fmt(1, 1, 11025, 8);
    fmt14.resize(14);

    struct {
        std::string what;
        bytes file;
        std::string output;
    } cases[] = {
        {"an empty file", {}, not_valid},
        {"RIFF alone", {'R', 'I', 'F', 'F'}, not_valid},
        {"RIFX", rifx, not_valid},
        {"a RIFF file of AVI", avi, not_valid},
        {"no data chunk", wave_builder().chunk("fmt ", fmt(1, 1, 11025, 8)).done(), not_valid},
        {"no fmt chunk", wave_builder().chunk("data", data8).done(), not_valid},
        {"a 14-byte fmt chunk", with_fmt(fmt14, data8), not_valid},
        {"a huge chunk before the data",
         wave_builder()
             .chunk("fmt ", fmt(1, 1, 11025, 8))
             .chunk("LIST", {1, 2, 3, 4}, 0xFFFFFFF0u)
             .chunk("data", data8)
             .done(),
         not_valid},
        {"24-bit PCM", with_fmt(fmt(1, 1, 11025, 24), bytes(300)),
         unsupported("format tag 1, 24 bits, 1 channel")},
        {"32-bit float", with_fmt(fmt(3, 2, 11025, 32), bytes(400)),
         unsupported("format tag 3, 32 bits, 2 channels")},
        {"IMA ADPCM", with_fmt(fmt(0x11, 1, 11025, 4), bytes(400)),
         unsupported("format tag 17, 4 bits, 1 channel")},
        {"no channels", with_fmt(fmt(1, 0, 11025, 8), data8),
         unsupported("format tag 1, 8 bits, 0 channels")},
        {"extensible float", with_fmt(fmt_extensible(2, 11025, 32, float_guid), bytes(400)),
         unsupported("format tag 0xFFFE (not PCM), 32 bits, 2 channels")},
        {"extensible 24-bit PCM", with_fmt(fmt_extensible(2, 11025, 24, pcm_guid), bytes(600)),
         unsupported("format tag 0xFFFE (PCM), 24 bits, 2 channels")},
        {"extensible without its sub-format", with_fmt(fmt18_extensible, bytes(400)),
         unsupported("format tag 0xFFFE (not PCM), 16 bits, 2 channels")},
        {"96000 Hz", with_fmt(fmt(1, 1, 96000, 8), data8),
         "Warning: SND\\BANG.WAV has a sample rate of 96000 Hz, more than a sound lump can hold; "
         "no lump made\n"},
        {"no data bytes", with_fmt(fmt(1, 1, 11025, 8), {}), no_samples},
        {"one byte of 16-bit data", with_fmt(fmt(1, 1, 11025, 16), {0x12}), no_samples},
        {"a negative data length",
         wave_builder().chunk("fmt ", fmt(1, 1, 11025, 8)).chunk("data", data8, 0x80000000u).done(),
         no_samples},
        {"a data chunk header with nothing after it",
         wave_builder().chunk("fmt ", fmt(1, 1, 11025, 8)).chunk("data", {}, 100).done(),
         no_samples},
        {"a bad rate, then no data bytes", with_fmt(fmt(1, 1, 8000, 8), {}),
         bad_rate(8000) + no_samples},
    };
    for (const auto& c : cases) {
        result r = convert(c.file);
        EXPECT_EQ(r.output, c.output) << c.what;
        EXPECT_FALSE(r.lump.has_value()) << c.what;
    }
}

TEST(wave_to_sound_lump, rounds_halves_up_and_keeps_within_255) {
    // Worked by hand: a 16-bit v is (v + 32768) / 256 in 8 bits before rounding.
    struct {
        const char* what;
        uint32_t channels, bits;
        std::vector<int> frame;
        unsigned sample;
    } cases[] = {
        {"the lowest value", 1, 16, {-32768}, 0},
        {"0 is 128.0", 1, 16, {0}, 128},
        {"-128 is 127.5, up", 1, 16, {-128}, 128},
        {"-129 is 127.496", 1, 16, {-129}, 127},
        {"127 is 128.496", 1, 16, {127}, 128},
        {"128 is 128.5, up", 1, 16, {128}, 129},
        {"32383 is 254.496", 1, 16, {32383}, 254},
        {"32384 is 254.5, up", 1, 16, {32384}, 255},
        {"32640 is 255.5, up to 256 and kept at 255", 1, 16, {32640}, 255},
        {"the highest value", 1, 16, {32767}, 255},
        {"a stereo mean of -0.5", 2, 16, {-32768, 32767}, 128},
        {"a stereo mean of -128.5", 2, 16, {-129, -128}, 127},
        {"a stereo mean of 127.5", 2, 16, {127, 128}, 128},
        {"a mean of -128 over three", 3, 16, {-384, 0, 0}, 128},
        {"a mean just below -128 over three", 3, 16, {-385, 0, 0}, 127},
        {"8-bit mono as it is", 1, 8, {200}, 200},
        {"8-bit mean of 0.5, up", 2, 8, {0, 1}, 1},
        {"8-bit mean of 127.5, up", 2, 8, {0, 255}, 128},
        {"8-bit mean of 1/3", 3, 8, {0, 0, 1}, 0},
        {"8-bit mean of 2/3", 3, 8, {0, 1, 1}, 1},
        {"8-bit mean of 255", 4, 8, {255, 255, 255, 255}, 255},
    };
    for (const auto& c : cases) {
        result r = convert(canonical({c.channels, c.bits, c.frame}, 11025));
        ASSERT_TRUE(r.lump.has_value()) << c.what;
        ASSERT_EQ(r.lump->size(), 9u) << c.what;
        EXPECT_EQ((*r.lump)[8], c.sample) << c.what;
    }
}

TEST(wave_to_sound_lump, takes_the_whole_frames_of_every_cut_of_a_file) {
    const sound s{2, 16, values16(40)};
    const bytes full = canonical(s, 11025);  // 44-byte header, 80 bytes of data
    ASSERT_EQ(full.size(), 124u);
    for (std::size_t n = 0; n <= full.size(); ++n) {
        result r = convert(bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
        std::string what = "cut at " + std::to_string(n);
        std::size_t frames = n < 44 ? 0 : (n - 44) / 4;
        if (n < 44) {
            EXPECT_EQ(r.output, "Warning: not a valid .WAV file: SND\\BANG.WAV\n") << what;
            EXPECT_FALSE(r.lump.has_value()) << what;
        } else if (frames == 0) {
            EXPECT_EQ(r.output, "Error: wave DSPISTOL has negative number of samples, skipping\n")
                << what;
            EXPECT_FALSE(r.lump.has_value()) << what;
        } else {
            std::string cut =
                "Warning: SND\\BANG.WAV: the data chunk claims 80 bytes but the file "
                "holds " +
                std::to_string(n - 44) + "; the sound is cut short\n";
            EXPECT_EQ(r.output, n == full.size() ? "" : cut) << what;
            ASSERT_TRUE(r.lump.has_value()) << what;
            expect_lump(*r.lump, 11025, expected_samples(s, frames), what);
        }
    }
}

TEST(wave_to_sound_lump, gives_a_well_formed_lump_or_a_reason_for_any_header) {
    bytes base = wave_builder()
                     .chunk("fmt ", fmt_extensible(2, 11025, 16, pcm_guid))
                     .chunk("LIST", {'I', 'N', 'F', 'O', 'x'})
                     .chunk("data", encoded({2, 16, values16(40)}))
                     .done();
    const std::size_t header = base.size() - 160;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int round = 0; round < 3000; ++round) {
        bytes file = base;
        for (uint32_t k = next(4) + 1; k > 0; --k)
            file[next(static_cast<uint32_t>(header))] = static_cast<unsigned char>(next(256));
        if (next(4) == 0) file.resize(next(static_cast<uint32_t>(file.size())));
        result r = convert(file);
        std::string what = "round " + std::to_string(round);
        if (!r.lump) {
            EXPECT_FALSE(r.output.empty()) << what << ": refused without a reason";
            continue;
        }
        const bytes& lump = *r.lump;
        ASSERT_GE(lump.size(), 9u) << what;
        EXPECT_EQ(read16(lump, 0), 3u) << what;
        EXPECT_EQ(read32(lump, 4), lump.size() - 8) << what;
        EXPECT_LE(lump.size() - 8, file.size()) << what;
        EXPECT_EQ(r.output.find("Error"), std::string::npos) << what << ": " << r.output;
    }
}

}  // namespace
}  // namespace tav
