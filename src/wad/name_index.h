// An index from lump names to the first position stored under each name:
// open addressing over a power-of-two table, keys being the 8-byte name
// fields (see lump_name_key).  Lookups cost one hash and usually one probe,
// so no lookup by name scans a list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tav {

struct name_index {
    struct slot {
        uint64_t key;
        int32_t position;  // -1 for an empty slot
    };
    std::vector<slot> slots;
    std::size_t used = 0;
};

// Makes room for `count` names without growing again.
void index_reserve(name_index& ix, std::size_t count);
// Stores `position` under `key` unless the key has a position already;
// returns the position the key has now.
int32_t index_add_first(name_index& ix, uint64_t key, int32_t position);
// Starts loading the slot of `key`, for a lookup soon after.
void index_prefetch(const name_index& ix, uint64_t key);
// The position stored under `key`, or -1.
int32_t index_find(const name_index& ix, uint64_t key);

}  // namespace tav
