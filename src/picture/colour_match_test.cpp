/*
 * Holds the table lookup nearest_palette_index to the results of nearest_palette_index_by_search,
 * on random colours and on those where a cell begins or ends. The palette's own colours and the
 * neighbourhood of cyan are then checked against fixed answers as well. The last two tests feed
 * colour tables, mostly built by game_colours, to is_game_palette and game_indices_of. Since the
 * palette repeats colours, expected indices go through first_index_of_colour.
 */
#include "picture/colour_match.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "picture/palette.h"
#include "picture/picture.h"

namespace tav {
namespace {

// The first index that holds the colour of index i.
int first_index_of_colour(int i) {
    // The loop needs no bound, because j stops at i at the latest, where the entry equals itself.
    // For i = 168 it stops earlier, at the white of index 4.
    for (int j = 0;; ++j)
        if (game_palette[j][0] == game_palette[i][0] && game_palette[j][1] == game_palette[i][1] &&
            game_palette[j][2] == game_palette[i][2])
            return j;
}

TEST(colour_match, the_cell_table_agrees_with_the_search_on_random_colours) {
    // The fixed seed repeats the same colours from run to run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> channel(0, 255);
    for (int n = 0; n < 5000; ++n) {
        auto r = static_cast<uint8_t>(channel(random));
        auto g = static_cast<uint8_t>(channel(random));
        auto b = static_cast<uint8_t>(channel(random));
        ASSERT_EQ(nearest_palette_index(r, g, b), nearest_palette_index_by_search(r, g, b))
            << int(r) << "," << int(g) << "," << int(b);
    }
}

TEST(colour_match, the_cell_table_agrees_with_the_search_at_cell_edges) {
    // Each cell spans 8 values a channel: its first and last values and the
    // extremes of the range are where a candidate list is most likely short.
    const int edges[] = {0, 7, 8, 15, 127, 128, 135, 247, 248, 255};
    // Ten values a channel make 1000 colours. Pairs such as 7 and 8 lie on both sides of a border:
    // 7 / 8 is cell 0 and 8 / 8 is cell 1.
    for (int r : edges)
        for (int g : edges)
            for (int b : edges)
                ASSERT_EQ(nearest_palette_index(uint8_t(r), uint8_t(g), uint8_t(b)),
                          nearest_palette_index_by_search(uint8_t(r), uint8_t(g), uint8_t(b)))
                    << r << "," << g << "," << b;
}

TEST(colour_match, each_palette_colour_gives_its_own_or_the_first_equal_index) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t r = game_palette[i][0], g = game_palette[i][1], b = game_palette[i][2];
        // A tie goes to the lowest index, so i itself would be the wrong expectation for a
        // repeated colour.
        const int want = first_index_of_colour(i);
        EXPECT_EQ(nearest_palette_index(r, g, b), want) << "index " << i;
        EXPECT_EQ(nearest_palette_index_by_search(r, g, b), want) << "index " << i;
    }
    // The palette repeats colours: white stands at 4 and again at 168.
    EXPECT_EQ(
        nearest_palette_index(game_palette[168][0], game_palette[168][1], game_palette[168][2]), 4);
}

TEST(colour_match, only_pure_cyan_gives_the_transparent_index) {
    EXPECT_EQ(nearest_palette_index(0, 255, 255), 247);
    EXPECT_EQ(nearest_palette_index_by_search(0, 255, 255), 247);
    // All of these but {8, 255, 255} share cyan's cell (red 0 to 7, green and blue 248 to 255), so
    // the lookup must still tell colours apart within that cell.
    const uint8_t near_cyan[][3] = {{0, 255, 254}, {1, 255, 255}, {0, 254, 255}, {1, 254, 254},
                                    {0, 250, 250}, {8, 255, 255}, {0, 255, 248}, {0, 248, 255}};
    for (const auto& c : near_cyan) {
        const unsigned char got = nearest_palette_index(c[0], c[1], c[2]);
        EXPECT_NE(got, 247) << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
        EXPECT_EQ(got, nearest_palette_index_by_search(c[0], c[1], c[2]))
            << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
    }
}

// The first `count` colours of the game palette as a file's colour table.
std::vector<rgb_colour> game_colours(std::size_t count) {
    std::vector<rgb_colour> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back({game_palette[i][0], game_palette[i][1], game_palette[i][2]});
    return out;
}

TEST(is_game_palette, holds_for_the_game_palette_or_its_first_colours_whatever_247_holds) {
    std::vector<rgb_colour> playpal = game_colours(256);
    playpal[transparent_index] = {0, 0, 0};
    std::vector<rgb_colour> one_off = game_colours(256);
    // Flips the lowest bit of one blue value: a difference of 1 in one channel is enough to make
    // it another palette.
    one_off[100][2] ^= 1;
    std::vector<rgb_colour> swapped = game_colours(16);
    std::swap(swapped[3], swapped[4]);
    std::vector<rgb_colour> too_long = game_colours(256);
    too_long.push_back({0, 0, 0});
    struct {
        const char* what;
        std::vector<rgb_colour> colours;
        bool game;
    } cases[] = {
        {"all 256", game_colours(256), true},
        {"the first 16", game_colours(16), true},
        {"the first one", game_colours(1), true},
        {"black at 247, as in PLAYPAL", playpal, true},
        {"one entry off by one", one_off, false},
        {"two entries swapped", swapped, false},
        {"none", {}, false},
        {"more than 256", too_long, false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_game_palette(c.colours), c.game) << c.what;
}

TEST(game_indices_of, keeps_the_values_of_the_game_palette_and_matches_any_other) {
    // The table has 16 colours, yet the values 16 to 255 must map to themselves too.
    const std::array<unsigned char, 256> kept = game_indices_of(game_colours(16));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(kept[static_cast<std::size_t>(i)], i) << i;
    // is_game_palette says false for an empty table, but here the values are still kept, not
    // matched as black.
    const std::array<unsigned char, 256> no_table = game_indices_of({});
    for (int i = 0; i < 256; ++i) EXPECT_EQ(no_table[static_cast<std::size_t>(i)], i) << i;

    // Another order: the game's colours backwards, then cyan; black past them.
    std::vector<rgb_colour> theirs;
    // Entry k of this table holds game colour 199 - k: entry 0 is colour 199 and entry 199 is
    // colour 0.
    for (int i = 199; i >= 0; --i)
        theirs.push_back({game_palette[i][0], game_palette[i][1], game_palette[i][2]});
    theirs.push_back({0, 255, 255});
    const std::array<unsigned char, 256> matched = game_indices_of(theirs);
    for (std::size_t i = 0; i < 200; ++i)
        EXPECT_EQ(matched[i], first_index_of_colour(199 - static_cast<int>(i))) << i;
    EXPECT_EQ(matched[200], transparent_index);
    for (std::size_t i = 201; i < 256; ++i) EXPECT_EQ(matched[i], 0) << i;
}

}  // namespace
}  // namespace tav
