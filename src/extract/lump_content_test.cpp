/*
 * Runs content_extension over one short lump per case, with near misses beside the kinds they
 * resemble.
 */
#include "extract/lump_content.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tav {
namespace {

// Copies the characters without a terminator, so the empty string gives an empty lump.
std::vector<unsigned char> bytes_of(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(content_extension, tells_the_content_by_its_first_bytes) {
    struct kind {
        std::string_view lump;
        std::string_view extension;
    };
    using namespace std::string_view_literals;
    // The sv suffix keeps the NULs inside a literal; a plain C string would end at the first. The
    // Latin-1 row fails because E9 leads a three-byte sequence and only one byte follows it.
    const kind cases[] = {
        {"MUS\x1a\x10\x00"sv, ".MUS"},
        {"MThd\0\0\0\6"sv, ".MID"},
        {"OggS\0\2"sv, ".OGG"},
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"sv, ".PNG"},
        {"RIFF\x24\0\0\0WAVEfmt "sv, ".WAV"},
        {"RIFF\x24\0\0\0AVI "sv, ".LMP"},
        {"Thing 3004\n\tHeight 64\r\n"sv, ".TXT"},
        {"map MAP01 \"Caf\xc3\xa9\"\n"sv, ".TXT"},  // UTF-8
        {"Caf\xe9\n"sv, ".LMP"},                    // Latin-1, not UTF-8
        {"\xed\xa0\x80"sv, ".LMP"},                 // a surrogate
        {"\xc0\xafx"sv, ".LMP"},                    // an overlong '/'
        {"text\0with a NUL"sv, ".LMP"},
        {"\3\0\x11\x2b"sv, ".LMP"},
        {""sv, ".LMP"},
        {"MUS"sv, ".TXT"},  // too short for the music header: three letters
    };
    for (const kind& c : cases)
        EXPECT_EQ(content_extension(bytes_of(c.lump)), c.extension) << c.lump;
}

}  // namespace
}  // namespace tav
