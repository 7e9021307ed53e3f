/*
 * Holds print_progress to the text snprintf makes of the same format and arguments, and to silence
 * while the lines are switched off.
 */
#include "common/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string printf_text(const char* format, int count, const char* name) {
    char text[256];
    // The cases must come out shorter than 256 characters: snprintf returns the full length even
    // where it cuts the text.
    int n = std::snprintf(text, sizeof text, format, count, name);
    return std::string(text, static_cast<std::size_t>(n));
}

TEST(progress, prints_what_printf_prints) {
    struct {
        const char* format;
        int count;
        const char* name;
    } cases[] = {
        {"Merged %-1d LUMPS: %8s        \r", 7, "PLAYPAL"},
        {"Merged %-3d SOUNDS: %8s          \r", 5, "DSPISTOL"},
        {"Merged %-3d SPRITES: %8s          \r", 124922, "A"},
        {"Merged %-2d MUSICS: %8s          \r", 3, ""},
        {"Merged %3d FLATS: %-8s|\r", 42, "FLOOR0_1"},
        {"Merged %d PATCHES %8s        \n", 0, "         "},
        {"%d%s", 2147483647, "xyz"},
        {"100%% %-12d|%12s|", -5, "WALL00"},
        {"no conversions\r", 1, "X"},
    };
    // The switch belongs to the whole process, so it is turned off again after the loop; the next
    // test relies on finding it off.
    tav::show_progress(true);
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        tav::print_progress(c.format, c.count, c.name);
        std::fflush(stderr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), printf_text(c.format, c.count, c.name))
            << c.format;
    }
    tav::show_progress(false);
}

TEST(progress, nothing_while_the_lines_are_not_shown) {
    testing::internal::CaptureStderr();
    tav::print_progress("Merged %-1d LUMPS: %8s        \r", 7, "PLAYPAL");
    std::fflush(stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
