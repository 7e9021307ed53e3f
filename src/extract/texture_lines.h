// The texture lumps as control lines: PNAMES as [PNAMES] lines, TEXTURE1 and
// TEXTURE2 as texture lines with a line for each patch placed.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace tav {

// The lumps read from a WAD; an empty span where the WAD has none.
struct texture_lumps {
    std::span<const unsigned char> pnames, texture1, texture2;
};

// The lines of the three sections ([PNAMES], [TEXTURES], [TEXTURE2]), each
// section's text with its header, or none when the lines would not give the
// lumps back byte for byte (a damaged lump, a field the lines don't carry, a
// name they can't hold, padding after a name): the lumps are then kept raw.
std::optional<std::string> texture_lines(const texture_lumps& lumps);

}  // namespace tav
