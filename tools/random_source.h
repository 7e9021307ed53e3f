// The benchmark makers' pseudo-random numbers: splitmix64, portable, so the
// files they write do not depend on the library's distributions.
#pragma once

#include <cstdint>

struct random_source {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform enough for sizes and shuffles: [lo, hi].
    uint32_t between(uint32_t lo, uint32_t hi) {
        return lo + static_cast<uint32_t>(next() % (uint64_t{hi} - lo + 1));
    }
};
