// RIFF WAVE files turned into sound lumps: the input is the file.
#include <optional>

#include "compiler/wave.h"
#include "fuzz/fuzz_support.h"

namespace tav::fuzz {

int wave_target(bytes in) {
    return run_catching([&] {
        std::optional<std::vector<unsigned char>> lump = wave_to_sound_lump(in, "IN.WAV", "DSFUZZ");
        // The lump's header: format 3, the rate, the sample count.
        if (lump && lump->size() < 8) throw std::logic_error("a sound lump without its header");
    });
}

}  // namespace tav::fuzz

TAV_FUZZ_TARGET(tav::fuzz::wave_target)
