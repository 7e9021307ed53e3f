// What both PNG readers share (libpng's, and the Windows Imaging Component's
// in tav.exe), so that the two builds make the same picture of the same file:
// the walk over the chunks, which finds the grAb offsets and the tRNS
// transparency, and what becomes of the decoded pixels.  A decoder's only
// job is to hand over the pixels in one of the layouts of png_pixels.
//
// A PNG file is an 8-byte signature and chunks: a big-endian 32-bit length,
// a 4-letter type, the data, and a CRC-32 of type and data.  A type whose
// first letter is upper case is critical: a reader that does not know it
// must not read the file.  IHDR comes first, IEND last.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/image_file.h"

namespace tav {

// The colour types of IHDR: bit 0 paletted, bit 1 colour, bit 2 alpha.
inline constexpr int png_grey = 0;
inline constexpr int png_rgb = 2;
inline constexpr int png_paletted = 3;
inline constexpr int png_grey_alpha = 4;
inline constexpr int png_rgba = 6;

struct png_header {
    uint32_t width = 0;
    uint32_t height = 0;
    int bit_depth = 0;  // of one sample: 1, 2, 4, 8 or 16 as the colour type allows
    int colour_type = png_grey;
};

// What the chunks say beside the pixels.  Chunks are read up to IEND, as
// libpng reads them: a grAb of 8 bytes anywhere gives the offsets (the last
// one wins); the first usable tRNS before the pixels gives the transparency;
// an ancillary chunk whose CRC is wrong is passed over.
struct png_chunks {
    png_header header;
    bool has_grab = false;
    int32_t grab_left = 0;
    int32_t grab_top = 0;
    // The entries of PLTE, to cut a decoder's palette that is padded to a
    // power of two.
    std::size_t palette_entries = 0;
    // tRNS of a paletted file: the alpha of its first palette entries.
    std::vector<unsigned char> palette_alpha;
    // tRNS of a grey (all three the grey) or RGB file: the colour that is
    // transparent, as the file stores it.
    std::optional<std::array<uint16_t, 3>> transparent_colour;
    // Why the file can't be read (a critical chunk damaged, cut short, or of
    // an unknown type; IHDR missing or invalid), or empty.
    std::string damage;
};

// Walks the chunks of a whole PNG file, whose signature the caller has seen.
png_chunks walk_png_chunks(std::span<const unsigned char> file);

// The CRC-32 of a chunk's type and data, as the chunk's last 4 bytes hold it.
uint32_t png_crc(std::span<const unsigned char> bytes);

struct png_colour {
    unsigned char red, green, blue;
};

// True when the file is paletted and its palette is the game's
// (is_game_palette): the picture then keeps its indices.
bool png_keeps_indices(const png_header& header, std::span<const png_colour> palette);

// Why a picture of that size is not read, or empty; asked before decoding.
std::string png_size_problem(const png_header& header, bool keeps_indices);

// Decoded pixels, top row first, `row_bytes` from one row to the next:
// palette indices of a paletted file, one byte each; or red, green, blue and
// alpha, of 8 bits for a file of up to 8 bits a sample (grey of fewer bits
// scaled up, 0 to 255) and of 16 bits in the host's byte order for a file of
// 16.  The tRNS colour is not yet applied: png_image does that.
enum class png_samples { indices, rgba8, rgba16 };

struct png_pixels {
    png_samples samples = png_samples::indices;
    std::size_t row_bytes = 0;
    std::vector<unsigned char> rows;
};

// The picture of a file's decoded pixels.  Indices of the game's palette
// stay, but for the entries tRNS makes see-through; any other pixel becomes
// the nearest game colour, or the transparent index when its alpha is below
// 128 or it is the tRNS colour (compared at the file's own depth).  16-bit
// samples are rounded to 8 bits as v * 255 / 65535 to the nearest.
// `palette` is the file's PLTE; an index past it is black.
image_file png_image(const png_chunks& chunks, std::span<const png_colour> palette,
                     const png_pixels& pixels);

}  // namespace tav
