/*
 * Picks a file extension from a lump's bytes: fixed signatures are tried first, and what matches
 * none is scanned whole as text.
 */
#include "extract/lump_content.h"

#include <cstring>

namespace tav {

namespace {

bool starts_with(std::span<const unsigned char> lump, const char* magic, std::size_t size) {
    return lump.size() >= size && std::memcmp(lump.data(), magic, size) == 0;
}

// The length of the well-formed UTF-8 sequence of two to four bytes at
// `at`, or 0.  Overlong forms, surrogates and values past U+10FFFF are not
// well-formed.
std::size_t utf8_sequence(std::span<const unsigned char> s, std::size_t at) {
    unsigned char lead = s[at];
    // C0 and C1 could only start overlong forms and 80 to BF are continuation bytes, so leads
    // below C2 give 0.
    std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (size == 0 || lead > 0xF4 || at + size > s.size()) return 0;
    for (std::size_t k = 1; k < size; ++k)
        if ((s[at + k] & 0xC0) != 0x80) return 0;
    // The second byte settles what the lead leaves open: ED A0 80 would be the surrogate U+D800,
    // and F4 90 would start past U+10FFFF.
    unsigned char second = s[at + 1];
    if (lead == 0xE0 && second < 0xA0) return 0;
    if (lead == 0xED && second >= 0xA0) return 0;
    if (lead == 0xF0 && second < 0x90) return 0;
    if (lead == 0xF4 && second >= 0x90) return 0;
    return size;
}

bool is_text(std::span<const unsigned char> lump) {
    if (lump.empty()) return false;
    for (std::size_t i = 0; i < lump.size();) {
        unsigned char c = lump[i];
        if (c >= 0x80) {
            std::size_t size = utf8_sequence(lump, i);
            if (size == 0) return false;
            i += size;
            continue;
        }
        bool printable = c >= 0x20 && c < 0x7F;
        if (!printable && c != '\t' && c != '\n' && c != '\r') return false;
        ++i;
    }
    return true;
}

}  // namespace

std::string_view content_extension(std::span<const unsigned char> lump) {
    // Signatures go before the text test, which a lump of just MThd or OggS would pass.
    if (starts_with(lump, "MUS\x1a", 4)) return ".MUS";
    if (starts_with(lump, "MThd", 4)) return ".MID";
    if (starts_with(lump, "OggS", 4)) return ".OGG";
    if (starts_with(lump, "\x89PNG\r\n\x1a\n", 8)) return ".PNG";
    // Bytes 4 to 7 hold the RIFF size and are skipped.
    if (starts_with(lump, "RIFF", 4) && lump.size() >= 12 &&
        std::memcmp(lump.data() + 8, "WAVE", 4) == 0)
        return ".WAV";
    if (is_text(lump)) return ".TXT";
    return ".LMP";
}

}  // namespace tav
