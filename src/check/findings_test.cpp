/*
 * Pins down the two text helpers of the check: where a name quoted from raw bytes ends, and that
 * text_of matches printf for short, long and empty results.
 */
#include "check/findings.h"

#include <gtest/gtest.h>

#include <string>

namespace tav {
namespace {

TEST(engine_name_text, runs_on_past_an_eight_character_name_as_the_engine_prints_it) {
    struct {
        // Rows with NULs inside give the string's length, since a bare literal would be cut at its
        // first NUL.
        std::string bytes;
        // `at` is where the field starts: 4 skips the x's before SKY1, and 5 lies past the end of
        // ABC, which must give an empty text and not a read out of bounds.
        std::size_t at, limit;
        const char* shown;
    } cases[] = {
        {std::string("STARTAN3\0\0-\0\0\0\0\0\0\0", 18), 0, 32, "STARTAN3"},
        {std::string("TAVNOTEX-\0\0\0\0\0\0\0", 16), 0, 32, "TAVNOTEX-"},
        {std::string("ASHWALL2@\0\x80\0", 12), 0, 32, "ASHWALL2@"},
        // A byte that is no printable character ends what the message shows.
        {std::string("NOTEXTURE\x05\0", 11), 0, 32, "NOTEXTURE"},
        {std::string("xxxxSKY1\0\0\0\0", 12), 4, 32, "SKY1"},
        {"ABCDEFGHIJKLMNOP", 0, 8, "ABCDEFGH"},
        {"ABCDEFGH", 6, 32, "GH"},  // the lump ends it
        {"ABC", 5, 32, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine_name_text(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                   c.bytes.size(), c.at, c.limit),
                  c.shown)
            << c.bytes;
}

TEST(text_of, formats_as_printf_does) {
    EXPECT_EQ(text_of("R_GenerateLookup: texture %i is >64k", 903),
              "R_GenerateLookup: texture 903 is >64k");
    // Long enough to show that the result is measured and not cut to a small fixed buffer.
    EXPECT_EQ(text_of("%s", std::string(300, 'x').c_str()), std::string(300, 'x'));
    // A measured size of 0 takes the early return in vtext_of.
    EXPECT_EQ(text_of("%s", ""), "");
}

}  // namespace
}  // namespace tav
