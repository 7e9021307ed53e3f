/*
 * Tests the index with keys made from names, first in a few cases by hand and then against a
 * std::unordered_map while the table grows.
 */
#include "wad/name_index.h"

#include <gtest/gtest.h>

#include <unordered_map>

#include "wad/lump_name.h"

namespace tav {
namespace {

TEST(name_index, keeps_the_first_position_of_each_name) {
    name_index ix;
    // A lookup before anything is added must cope with a table of no slots.
    EXPECT_EQ(index_find(ix, lump_name_key("A")), -1);
    EXPECT_EQ(index_add_first(ix, lump_name_key("SKY1"), 3), 3);
    EXPECT_EQ(index_add_first(ix, lump_name_key("sky1"), 9), 3);
    EXPECT_EQ(index_add_first(ix, lump_name_key(""), 4), 4);
    EXPECT_EQ(index_find(ix, lump_name_key("SKY1")), 3);
    EXPECT_EQ(index_find(ix, lump_name_key("")), 4);
    EXPECT_EQ(index_find(ix, lump_name_key("SKY2")), -1);
}

TEST(name_index, agrees_with_a_map_while_it_grows) {
    name_index ix;
    std::unordered_map<uint64_t, int32_t> expected;
    for (int32_t i = 0; i < 50000; ++i) {
        // The product modulo 20011 repeats only after 20011 rounds, so 50000 rounds give the names
        // N0 to N20010, each added two or three times.
        uint64_t key = lump_name_key("N" + std::to_string(i * 7919 % 20011));
        int32_t first = expected.try_emplace(key, i).first->second;
        EXPECT_EQ(index_add_first(ix, key, i), first);
    }
    EXPECT_EQ(ix.used, expected.size());
    EXPECT_LE(2 * ix.used, ix.slots.size());
    for (const auto& [key, position] : expected) EXPECT_EQ(index_find(ix, key), position);
    // One past the largest remainder, so it was never added.
    EXPECT_EQ(index_find(ix, lump_name_key("N20011")), -1);
}

}  // namespace
}  // namespace tav
