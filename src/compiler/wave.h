// RIFF WAVE files turned into the game's sound lump: a u16 format (3), a u16
// sample rate, a 32-bit sample count, then unsigned 8-bit mono samples.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tav {

// The sound lump made from the bytes of a WAVE file, or nothing when no lump
// can be made; every message is printed here, on standard output.
// `file_name` names the file in messages, `lump_name` the lump.
//
// The chunks after "RIFF", size, "WAVE" are walked (4-byte id, 4-byte size,
// data padded to an even length) up to the end of the file, whatever the RIFF
// size says; the first "fmt " of at least 16 bytes and the first "data" are
// used, in either order.  The four ids are compared ignoring case.  A file
// that isn't RIFF WAVE or lacks either chunk gives
// "Warning: not a valid .WAV file: %s\n".
//
// Accepted is PCM (format tag 1, or tag 0xFFFE with the PCM sub-format GUID)
// of 8 bits (unsigned) or 16 bits (signed), with one channel or more; a frame
// is channels * bits / 8 bytes, whatever the block alignment says.  Each frame
// becomes one sample, with c channels of values v_i:
//   8-bit mono:   the byte as it is;
//   8-bit:        floor(sum(v_i) / c + 1/2);
//   16-bit:       min(255, floor((sum(v_i) / c + 32768) / 256 + 1/2)),
//                 which is the average scaled to 8 bits, rounded with halves
//                 going up, plus 128.
// Anything else gives "Warning: %s is a WAVE file of an unsupported format
// (%s); no lump made\n" with the format's tag, bits and channels.
//
// The sample rate goes into the lump as it is.  One above 65535, which the
// lump's 16-bit field cannot hold, gives "Warning: %s has a sample rate of
// %lu Hz, more than a sound lump can hold; no lump made\n".  One that is
// neither 11025 nor 22050 gives "Warning: bad sample rate %s: %ld Hz: vanilla
// engines expect 11025 or 22050 Hz; source ports play any rate\n" and the
// lump is made all the same.
//
// A data chunk of 0 bytes, of a size that is negative as a signed 32-bit
// number, or holding no whole frame gives "Error: wave %s has negative number
// of samples, skipping\n" with the lump name.  One that claims more bytes than
// the file holds gives "Warning: %s: the data chunk claims %lu bytes but the
// file holds %lu; the sound is cut short\n" and the whole frames there are
// used.  A partial frame at the end of the data is dropped.
std::optional<std::vector<unsigned char>> wave_to_sound_lump(std::span<const unsigned char> file,
                                                             std::string_view file_name,
                                                             std::string_view lump_name);

}  // namespace tav
