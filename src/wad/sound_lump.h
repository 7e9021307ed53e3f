// The game's sound lump: a 16-bit format (3), a 16-bit sample rate, a 32-bit
// sample count, then the unsigned 8-bit mono samples.
#pragma once

#include <cstdint>

namespace tav {

// The rates vanilla engines expect of a sound; a sound of any other draws the
// compiler's warning, though source ports play it.
constexpr bool is_vanilla_sample_rate(uint32_t rate) {
    return rate == 11025 || rate == 22050;
}

}  // namespace tav
