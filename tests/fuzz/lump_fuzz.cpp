// The extraction's readers of lumps, checked against the compiler's: the
// first byte picks a picture lump (even) or a sound lump (odd), the rest is
// the lump.  A picture that decodes is encoded again as the compiler encodes
// it and must decode to the same pixels and offsets; a sound made a WAVE file
// must come back from it byte for byte.
#include <algorithm>
#include <stdexcept>

#include "compiler/wave.h"
#include "extract/sound_wave.h"
#include "fuzz/fuzz_support.h"
#include "picture/picture.h"
#include "picture/picture_decode.h"

namespace tav::fuzz {

int lump_target(bytes in) {
    if (in.empty()) return fuzz_rejected;
    const bytes lump = in.subspan(1);
    return run_catching([&] {
        if ((in[0] & 1) != 0) {
            std::optional<std::vector<unsigned char>> wave = sound_lump_to_wave(lump);
            if (!wave) return;
            std::optional<std::vector<unsigned char>> back =
                wave_to_sound_lump(*wave, "IN.WAV", "DSIN");
            if (!back || !std::ranges::equal(*back, lump))
                throw std::logic_error("a sound that does not come back from its WAVE file");
            return;
        }
        std::optional<decoded_picture> d = decode_picture(lump);
        if (!d || d->uses_transparent_index) return;
        picture p;
        if (!encode_picture(d->block, d->leftoffset, d->topoffset, false, p, "IN")) return;
        std::optional<decoded_picture> again = decode_picture(picture_lump(p));
        if (!again || again->block.width != d->block.width ||
            again->block.height != d->block.height || again->block.pixels != d->block.pixels ||
            again->leftoffset != d->leftoffset || again->topoffset != d->topoffset)
            throw std::logic_error("a picture that does not come back with its pixels");
    });
}

}  // namespace tav::fuzz

TAV_FUZZ_TARGET(tav::fuzz::lump_target)
