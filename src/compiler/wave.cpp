/*
 * Turns the bytes of a WAVE file into a sound lump: an 8-byte header of format, rate and sample
 * count, then unsigned 8-bit mono samples. wave_to_sound_lump has find_chunks locate the format
 * and data chunks, read_format decode the first, and mix_to_unsigned_mono write the samples. The
 * checks between these calls must come first, because the later steps read and divide without
 * checks of their own. A refusal prints a message and returns nullopt; an unusual rate or a data
 * chunk cut short is reported but still makes a lump.
 */
#include "compiler/wave.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/bytes.h"
#include "common/progress.h"
#include "common/text.h"
#include "wad/sound_lump.h"

namespace tav {

namespace {

constexpr std::size_t riff_header_size = 12;  // "RIFF", size, "WAVE"
constexpr std::size_t chunk_header_size = 8;  // id, size
constexpr std::size_t sound_header_size = 8;  // format, rate, count

constexpr uint16_t tag_pcm = 1;
constexpr uint16_t tag_extensible = 0xFFFE;
constexpr std::size_t basic_fmt_size = 16;       // tag to bits per sample
constexpr std::size_t extensible_fmt_size = 40;  // with the sub-format GUID at 24
constexpr std::size_t subformat_offset = 24;
// KSDATAFORMAT_SUBTYPE_PCM, 00000001-0000-0010-8000-00aa00389b71, as stored.
constexpr unsigned char pcm_subformat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

constexpr uint16_t sound_format = 3;
constexpr uint32_t max_lump_rate = 0xFFFF;
constexpr uint32_t max_data_size = 0x7FFFFFFF;  // above is a negative signed length

// The cast keeps values above 32767 positive: a tag stored as FE FF reads as 0xFFFE and can equal
// tag_extensible.
uint16_t u16_at(const unsigned char* p) {
    return static_cast<uint16_t>(get_le16(p));
}

uint32_t u32_at(const unsigned char* p) {
    return static_cast<uint32_t>(get_le32(p));
}

bool id_is(const unsigned char* p, std::string_view id) {
    return equal_ignoring_case(std::string_view(reinterpret_cast<const char*>(p), 4), id);
}

// A chunk's data: `claimed` is its size field, `held` what of that lies in
// the file.
struct chunk {
    bool found = false;
    const unsigned char* data = nullptr;
    uint32_t claimed = 0;
    std::size_t held = 0;
};

struct wave_chunks {
    chunk fmt, data;
};

// Walks the chunks until both are found or the next chunk would start past the
// end.  Sizes come from the file, so positions are computed in 64 bits.
wave_chunks find_chunks(std::span<const unsigned char> file) {
    wave_chunks found;
    // The file must have at least 12 bytes. From there at stays within the file size, so
    // file.size() - at in the loop cannot wrap round.
    std::size_t at = riff_header_size;
    while (file.size() - at >= chunk_header_size && !(found.fmt.found && found.data.found)) {
        uint32_t size = u32_at(&file[at + 4]);
        std::size_t start = at + chunk_header_size;
        std::size_t held = static_cast<std::size_t>(std::min<uint64_t>(size, file.size() - start));
        chunk c{true, file.data() + start, size, held};
        // A format chunk with fewer than 16 bytes in the file is passed over, which lets
        // read_format read its fields unchecked. The first usable chunk of a kind wins, and the
        // two may come in either order.
        if (!found.fmt.found && held >= basic_fmt_size && id_is(&file[at], "fmt ")) {
            found.fmt = c;
        } else if (!found.data.found && id_is(&file[at], "data")) {
            found.data = c;
        }
        // An odd chunk is followed by a padding byte: a chunk at 12 with size 5 has its data at 20
        // to 24, and the next starts at 26.
        uint64_t next = uint64_t{start} + size + (size & 1);
        // A chunk running past the end has already been recorded with what the file holds of it,
        // so a truncated data chunk is still used.
        if (next > file.size()) break;
        at = static_cast<std::size_t>(next);
    }
    return found;
}

struct wave_format {
    uint16_t tag;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    bool pcm;
};

wave_format read_format(const chunk& fmt) {
    const unsigned char* p = fmt.data;
    wave_format f{u16_at(p), u16_at(p + 2), u32_at(p + 4), u16_at(p + 14), false};
    // The extensible tag names no format by itself: the sub-format at bytes 24 to 39 decides, and
    // it is compared only when all 40 bytes are there.
    f.pcm = f.tag == tag_pcm ||
            (f.tag == tag_extensible && fmt.held >= extensible_fmt_size &&
             std::memcmp(p + subformat_offset, pcm_subformat, sizeof pcm_subformat) == 0);
    return f;
}

std::string describe(const wave_format& f) {
    char text[96];
    const char* channels = f.channels == 1 ? "channel" : "channels";
    if (f.tag == tag_extensible) {
        std::snprintf(text, sizeof text, "format tag 0xFFFE (%s), %u bits, %u %s",
                      f.pcm ? "PCM" : "not PCM", unsigned{f.bits}, unsigned{f.channels}, channels);
    } else {
        std::snprintf(text, sizeof text, "format tag %u, %u bits, %u %s", unsigned{f.tag},
                      unsigned{f.bits}, unsigned{f.channels}, channels);
    }
    return text;
}

// One sample per frame; see the header for the rounding.
void mix_to_unsigned_mono(const unsigned char* in, std::size_t frames, const wave_format& f,
                          unsigned char* out) {
    const std::size_t channels = f.channels;
    // This input already has the form of the lump's samples.
    if (f.bits == 8 && channels == 1) {
        std::memcpy(out, in, frames);
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        int64_t sum = 0;
        const int64_t c = static_cast<int64_t>(channels);
        if (f.bits == 8) {
            for (std::size_t k = 0; k < channels; ++k) sum += *in++;
            // Adding half the divisor rounds to nearest: 100 and 101 give (201 + 1) / 2 = 101.
            out[i] = static_cast<unsigned char>((sum + c / 2) / c);
        } else {
            for (std::size_t k = 0; k < channels; ++k, in += 2) sum += get_le16(in);
            // floor((sum / c + 32768) / 256 + 1/2), on a numerator that is never negative.
            int64_t u = (sum + (32768 + 128) * c) / (256 * c);
            // The top input rounds one too high: 32767 in mono gives 65663 / 256 = 256, while 0
            // gives 128 and -32768 gives 0.
            out[i] = static_cast<unsigned char>(std::min<int64_t>(u, 255));
        }
    }
}

int name_width(std::string_view s) {
    return static_cast<int>(s.size());
}

}  // namespace

std::optional<std::vector<unsigned char>> wave_to_sound_lump(std::span<const unsigned char> file,
                                                             std::string_view file_name,
                                                             std::string_view lump_name) {
    wave_chunks chunks;
    if (file.size() >= riff_header_size && id_is(&file[0], "RIFF") && id_is(&file[8], "WAVE"))
        chunks = find_chunks(file);
    if (!chunks.fmt.found || !chunks.data.found) {
        print_message("Warning: not a valid .WAV file: %.*s\n", name_width(file_name),
                      file_name.data());
        return std::nullopt;
    }

    wave_format f = read_format(chunks.fmt);
    // Zero channels would make frame_size 0 and the division by it undefined.
    if (!f.pcm || (f.bits != 8 && f.bits != 16) || f.channels == 0) {
        print_message("Warning: %.*s is a WAVE file of an unsupported format (%s); no lump made\n",
                      name_width(file_name), file_name.data(), describe(f).c_str());
        return std::nullopt;
    }
    if (f.rate > max_lump_rate) {
        print_message(
            "Warning: %.*s has a sample rate of %lu Hz, more than a sound lump can hold; no lump "
            "made\n",
            name_width(file_name), file_name.data(), static_cast<unsigned long>(f.rate));
        return std::nullopt;
    }
    if (!is_vanilla_sample_rate(f.rate)) {
        print_message(
            "Warning: bad sample rate %.*s: %ld Hz: vanilla engines expect 11025 or 22050 Hz; "
            "source ports play any rate\n",
            name_width(file_name), file_name.data(), static_cast<long>(f.rate));
    }

    const chunk& data = chunks.data;
    const std::size_t frame_size = std::size_t{f.channels} * (f.bits / 8);
    // The division drops a partial last frame: 10 bytes of 16-bit stereo make 2 frames of 4 bytes.
    // An empty chunk, one shorter than a frame or a claimed size above max_data_size gives 0 and
    // is refused.
    const std::size_t frames = data.claimed <= max_data_size ? data.held / frame_size : 0;
    if (frames == 0) {
        print_message("Error: wave %.*s has negative number of samples, skipping\n",
                      name_width(lump_name), lump_name.data());
        return std::nullopt;
    }
    if (data.claimed > data.held) {
        print_message(
            "Warning: %.*s: the data chunk claims %lu bytes but the file holds %lu; the sound is "
            "cut short\n",
            name_width(file_name), file_name.data(), static_cast<unsigned long>(data.claimed),
            static_cast<unsigned long>(data.held));
    }

    // frames <= max_data_size, so the count fits the signed 32-bit field.
    std::vector<unsigned char> lump(sound_header_size + frames);
    put_le16(&lump[0], static_cast<int16_t>(sound_format));
    // A rate above 32767 turns negative in the cast but keeps its 16 bits: 44100 becomes -21436,
    // which is stored as 44 AC and reads as 44100 when taken as unsigned.
    put_le16(&lump[2], static_cast<int16_t>(f.rate));
    put_le32(&lump[4], static_cast<int32_t>(frames));
    mix_to_unsigned_mono(data.data, frames, f, &lump[sound_header_size]);
    return lump;
}

}  // namespace tav
