// BMP files: the pictures the resource compiler reads, and the files it
// leaves for rendered signs.  The pixel values of a paletted file whose colour
// table is the game's (every file this program writes) are the game's palette
// indices; those of any other colour table, and 24- and 32-bit pixels, are
// matched to the nearest colours of the game's palette.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "picture/picture.h"

namespace tav {

// Writes the block as an uncompressed 8-bit BMP with the game palette, bottom
// row first, each row padded with zeros to a multiple of 4 bytes.  When the
// file can't be created it prints "Cannot open %s for write" and returns; a
// write error ends the run and leaves no partial file.
void write_bmp(const pixel_block& block, std::string_view path);

// The bytes of the file write_bmp writes.
std::vector<unsigned char> bmp_file_bytes(const pixel_block& block);

// Reads a BMP of 1, 4, 8, 24 or 32 bits, uncompressed (bottom-up, or top-down
// with a negative height) or, at 8 and 4 bits, run-length compressed
// (bottom-up), into a block of top row first, `stride` = `width` rounded up to
// a multiple of 4.  Pixels that compressed rows skip are transparent.  A file
// that won't open, or that is anything else or damaged, is reported with a
// warning and gives an empty block (stride, width and height 0); the caller
// then treats the picture as not supplied.
pixel_block read_bmp(std::string_view path);

// read_bmp of a file's bytes already read; `path` names it in the warnings.
pixel_block decode_bmp(std::span<const unsigned char> file, std::string_view path);

}  // namespace tav
