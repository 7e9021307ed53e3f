/*
 * Implements a hash table with linear probing, where a search ends at its key or at the first
 * empty slot. Nothing removes entries, and index_add_first keeps the table at most half full, so
 * there is an empty slot to stop each search. Growing re-adds the old entries, because their home
 * slots depend on the table's size.
 */
#include "wad/name_index.h"

#include "common/prefetch.h"

namespace tav {

namespace {

std::size_t home_slot(uint64_t key, std::size_t mask) {
    // Names often differ only in their last characters, the key's top bytes:
    // mix every byte into the low bits that pick the slot.
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    key *= 0xC4CEB9FE1A85EC53ull;
    key ^= key >> 33;
    return static_cast<std::size_t>(key) & mask;
}

// The new size is larger than the old one, which was at most half full, so re-adding can't start
// another rehash.
void rehash(name_index& ix, std::size_t size) {
    std::vector<name_index::slot> old = std::move(ix.slots);
    ix.slots.assign(size, {0, -1});
    ix.used = 0;
    for (const name_index::slot& s : old)
        if (s.position >= 0) index_add_first(ix, s.key, s.position);
}

}  // namespace

void index_reserve(name_index& ix, std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    if (size > ix.slots.size()) rehash(ix, size);
}

int32_t index_add_first(name_index& ix, uint64_t key, int32_t position) {
    // The ninth name in 16 slots gives 18 > 16 and reserves for 16 names, which makes 32 slots.
    if (2 * (ix.used + 1) > ix.slots.size()) index_reserve(ix, ix.used + 1 > 8 ? 2 * ix.used : 8);
    std::size_t mask = ix.slots.size() - 1;
    for (std::size_t i = home_slot(key, mask);; i = (i + 1) & mask) {
        name_index::slot& s = ix.slots[i];
        // Emptiness is judged by the position, not the key: the empty name has key 0. Stored
        // positions must therefore not be negative.
        if (s.position < 0) {
            s = {key, position};
            ++ix.used;
            return position;
        }
        if (s.key == key) return s.position;
    }
}

void index_prefetch(const name_index& ix, uint64_t key) {
    if (!ix.slots.empty()) prefetch(&ix.slots[home_slot(key, ix.slots.size() - 1)]);
}

int32_t index_find(const name_index& ix, uint64_t key) {
    if (ix.slots.empty()) return -1;
    std::size_t mask = ix.slots.size() - 1;
    for (std::size_t i = home_slot(key, mask);; i = (i + 1) & mask) {
        const name_index::slot& s = ix.slots[i];
        if (s.position < 0) return -1;
        if (s.key == key) return s.position;
    }
}

}  // namespace tav
