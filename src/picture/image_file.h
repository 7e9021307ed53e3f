// Picture files as the resource compiler reads them: BMP (paletted at 1, 4 or
// 8 bits, run-length compressed at 4 and 8, or 24- and 32-bit true colour) and
// PNG of any colour type, told apart by their first bytes, not by their names.
//
// Paletted pictures whose palette is the game's (is_game_palette) keep their
// indices.  Every other picture is matched colour by colour to the nearest
// colour of the game's palette, so that pure cyan is transparent as index 247
// is; a pixel with alpha below 128, or of a PNG's transparent colour or
// see-through palette entry, becomes the transparent index 247.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "picture/picture.h"

namespace tav {

// The most bytes of pixels a picture file is decoded into.  No picture of the
// game is that large, and a small compressed file can claim any size.
inline constexpr std::size_t max_decoded_bytes = std::size_t{256} << 20;

// Whether a picture file was there to be read.
enum class file_state {
    read,        // its bytes were read, whether or not they make a picture
    not_found,   // no such file
    unreadable,  // it exists but won't open or read (a directory, no permission)
};

struct image_file {
    pixel_block block;  // stride 0 when the file gave no picture
    file_state file = file_state::read;
    bool has_offsets = false;  // a PNG grAb chunk: the picture's left and top offsets
    int32_t left = 0;
    int32_t top = 0;
};

// Reads a BMP or PNG file.  A file that can't be read prints nothing: the
// caller knows what the picture was for, and tells it by `file`.  A file
// read that is unusable prints one warning line that names the file and the
// reason.
image_file read_image(std::string_view path);

// read_image of a file's bytes already read.  It touches nothing but its
// arguments and the thread's own colour tables, so pictures can be decoded
// on several threads at once (with their messages captured).
image_file decode_image(std::span<const unsigned char> bytes, std::string_view path);

// Reads the bytes of a PNG file, whose signature the caller has seen.  Only
// in a build with TAV_PNG.
image_file decode_png(std::span<const unsigned char> file, std::string_view path);

}  // namespace tav
