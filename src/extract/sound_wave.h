// DOOM sound lumps as WAVE files.  A DOOM sound is an 8-byte header (format
// 3, the sample rate and the sample count, little-endian) and the count of
// unsigned 8-bit mono samples; the WAVE file holds every one of them, the
// padding samples that many lumps carry included, so that the compiler's
// WAVE import gives the lump back byte for byte.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace tav {

// The WAVE file of a sound lump, at the lump's own rate, or none when the
// lump is no well-formed DOOM sound: shorter than its header, of another
// format, of rate 0, with no sample, or whose count is not the number of bytes
// behind the header (a WAVE file could not give such a lump back).  A rate
// vanilla engines don't expect (Freedoom's 16000, 17990 and 44100 Hz) is
// kept; the compiler warns of it as it reads the file back.
std::optional<std::vector<unsigned char>> sound_lump_to_wave(std::span<const unsigned char> lump);

}  // namespace tav
