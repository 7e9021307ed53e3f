// The sound lumps of the game's sounds: DOOM's sound format is a 16-bit
// format number 3, a 16-bit sample rate, a 32-bit sample count, and the
// samples, the first and last 16 of them padding.
#include <string>

#include "check/engine_messages.h"
#include "check/engine_tables.h"
#include "check/steps.h"
#include "common/bytes.h"
#include "common/text.h"

namespace tav {

namespace {

constexpr std::size_t sound_header_bytes = 8;

// The fewest samples, padding included, that each engine plays.
constexpr uint32_t vanilla_fewest_samples = 49;
constexpr uint32_t boom_fewest_samples = 33;

bool is_wave_file(std::span<const unsigned char> data) {
    return data.size() >= 12 &&
           std::string_view(reinterpret_cast<const char*>(data.data()), 4) == "RIFF" &&
           std::string_view(reinterpret_cast<const char*>(data.data()) + 8, 4) == "WAVE";
}

void check_sound_lump(check_context& c, const std::string& lump, int32_t i) {
    std::span<const unsigned char> data = lump_data(c.wad, i);
    const char* name = lump.c_str();
    if (data.size() < sound_header_bytes + (c.vanilla() ? 0 : 1)) {
        report_warning(c.report,
                       "sound %s is %lu bytes, too short for a DOOM sound (the engine plays "
                       "nothing)",
                       name, static_cast<unsigned long>(data.size()));
        return;
    }
    int format = static_cast<uint16_t>(get_le16(data.data()));
    if (format != 3) {
        // A Boom-compatible engine plays a WAVE file too.
        if (c.vanilla() || !is_wave_file(data))
            report_warning(c.report,
                           "sound %s is no DOOM sound: its format number is %d, not 3 (the engine "
                           "plays nothing)",
                           name, format);
        return;
    }
    int rate = static_cast<uint16_t>(get_le16(data.data() + 2));
    auto samples = static_cast<uint32_t>(get_le32(data.data() + 4));
    std::size_t held = data.size() - sound_header_bytes;
    if (samples > held) {
        report_warning(c.report,
                       "sound %s claims %u samples, and holds %lu (the engine plays nothing)", name,
                       samples, static_cast<unsigned long>(held));
        return;
    }
    uint32_t fewest = c.vanilla() ? vanilla_fewest_samples : boom_fewest_samples;
    if (samples < fewest) {
        report_warning(c.report,
                       "sound %s holds %u samples, of which 32 are padding: too few, and the "
                       "engine plays nothing",
                       name, samples);
        return;
    }
    // The vanilla engine makes every sound ready at start-up, and divides by its rate.
    if (rate == 0 && c.vanilla())
        report_error(c.report, "",
                     "sound %s has a sample rate of 0 (the engine crashes at start-up with a "
                     "division by zero)",
                     name);
}

}  // namespace

void check_sounds(check_context& c) {
    for (const game_sound& s : game_sound_list()) {
        if (s.doom2_only && c.game != game_mode::doom2) continue;
        std::string lump = "DS" + std::string(s.name);
        int32_t i = find_last(c.wad.last_of_name, lump);
        if (i >= 0) {
            check_sound_lump(c, lump, i);
            continue;
        }
        // The engine asks for a sound the first time it plays it.
        std::string asked = "ds" + std::string(s.name);
        for (char& ch : asked) ch = lower_char(ch);
        if (c.vanilla())
            report_error(c.report, text_of(engine_lump_missing(c.target), asked.c_str()),
                         "sound %s is missing: the engine reads it when the game first plays it",
                         lump.c_str());
        else
            report_warning(c.report, "sound %s is missing (the engine plays nothing for it)",
                           lump.c_str());
    }
}

}  // namespace tav
