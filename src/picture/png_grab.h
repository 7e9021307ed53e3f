// The grAb chunk, in which DOOM's editors and ports read a picture's offsets:
// 8 bytes of data, the left and the top offset as big-endian 32-bit signed
// integers, standing before the pixels.
#pragma once

#include <optional>
#include <vector>

namespace tav {

// The left and top offsets a picture is drawn from.
struct grab_offsets {
    int x = 0;
    int y = 0;
};

// The PNG file with a grAb chunk of the offsets put right before its first
// IDAT chunk, every other byte as it was: for a writer that can't add chunks
// of its own.  None when the bytes hold no IDAT chunk that the walk from the
// signature over whole chunks reaches.
std::optional<std::vector<unsigned char>> with_grab_chunk(std::vector<unsigned char> png,
                                                          grab_offsets grab);

}  // namespace tav
