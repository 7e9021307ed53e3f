// What a lump holds, told by its first bytes, for the extension of the file
// an extracted lump is written to as it is.
#pragma once

#include <span>
#include <string_view>

namespace tav {

// ".MUS", ".MID", ".OGG", ".PNG", ".WAV", ".TXT" or, for anything else (an
// empty lump included), ".LMP".  Text is a lump of
// printable ASCII, tabs and line ends, or of UTF-8 made of those and
// well-formed sequences, with no NUL.
std::string_view content_extension(std::span<const unsigned char> lump);

}  // namespace tav
