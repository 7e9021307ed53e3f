// Test-only: what dsda-doom draws.  Its video capture (-viddump) pipes every
// frame, as raw 24-bit RGB rows, into a shell command of its configuration;
// here that command keeps the last frame of a demo in a file, so a test can
// look at the screen the demo ends on.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_dsda.h"
#include "support/wad_builder.h"

namespace wadtest {

// The software renderer at 640 x 480, the engine's default size.
inline constexpr int frame_width = 640;
inline constexpr int frame_height = 480;

// The red-green-blue triple at byte `i` of `bytes` (a frame, a palette) as
// 0xRRGGBB.
inline unsigned rgb_at(const std::string& bytes, std::size_t i) {
    auto byte = [&](std::size_t k) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[k]));
    };
    return byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
}

struct dsda_frame {
    dsda_run run;
    std::string rgb;  // frame_height rows of frame_width red-green-blue triples; empty if none

    // The colour at (x, y) as 0xRRGGBB.
    unsigned at(int x, int y) const {
        return rgb_at(
            rgb, 3 * (static_cast<std::size_t>(y) * frame_width + static_cast<std::size_t>(x)));
    }
};

// Plays `demo` as play_dsda does, in `home`, and reads the last frame drawn.
inline dsda_frame last_dsda_frame(const std::filesystem::path& iwad,
                                  const std::vector<std::filesystem::path>& files,
                                  const std::filesystem::path& demo,
                                  const std::filesystem::path& home) {
    std::filesystem::create_directories(home / ".dsda-doom");
    // No screen wipe, so the frames show only the level; the sound is
    // captured too, and dropped.  The commands run in `home`.
    write_file(home / ".dsda-doom" / "dsda-doom.cfg",
               "videomode \"Software\"\n"
               "screen_resolution \"" +
                   std::to_string(frame_width) + "x" + std::to_string(frame_height) +
                   "\"\n"
                   "render_wipescreen 0\n"
                   "cap_wipescreen 0\n"
                   "cap_soundcommand \"cat > /dev/null\"\n"
                   "cap_videocommand \"tail -c $((%w*%h*3)) > frame.rgb\"\n"
                   "cap_muxcommand \"true\"\n");
    dsda_frame f{play_dsda(iwad, files, demo, home, {"-viddump", "capture.mkv"}), ""};
    const std::filesystem::path frame = home / "frame.rgb";
    if (std::filesystem::exists(frame) &&
        std::filesystem::file_size(frame) == 3u * frame_width * frame_height)
        f.rgb = read_file(frame);
    return f;
}

}  // namespace wadtest
