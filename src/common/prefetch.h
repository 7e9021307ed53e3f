// Starting a memory load early: walks over large tables and mapped files ask
// for what they will read a few steps ahead, so the wait overlaps other work.
#pragma once

#include <cstddef>

namespace tav {

inline constexpr int cache_line = 64;

// A hint only: it never faults, and does nothing on compilers without it.
inline void prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

}  // namespace tav
