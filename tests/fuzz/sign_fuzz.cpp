// Signs: the input is a 16-bit little-endian smallest width, a flags byte
// (1 verbose) and the sign's text.
#include "fuzz/fuzz_support.h"
#include "picture/fonts.h"
#include "picture/picture.h"
#include "picture/sign.h"
#include "support/picture_fixtures.h"

namespace tav::fuzz {

namespace {

// The longest sign a control line holds.
constexpr std::size_t max_sign_length = 4095;

}  // namespace

int sign_target(bytes in) {
    if (in.size() < 3 || in.size() - 3 > max_sign_length) return fuzz_rejected;
    const int min_width = static_cast<int16_t>(in[0] | in[1] << 8);
    options opts;
    opts.verbose = (in[2] & 1) != 0;
    const std::string_view text = as_text(in.subspan(3));
    return run_catching([&] {
        sign_layout layout = parse_sign(wadtest::ready_fonts(), text);
        if (layout.segs.empty()) throw std::logic_error("a sign without a segment");
        pixel_block block = render_sign(wadtest::ready_fonts(), opts, "SIGN", min_width, text);
        if (block.pixels.size() !=
            static_cast<std::size_t>(block.stride) * static_cast<std::size_t>(block.height))
            throw std::logic_error("a sign block of the wrong size");
        // The compiler imports every sign it renders as a picture.
        picture p;
        encode_picture(block, 0, 0, false, p, "SIGN");
    });
}

}  // namespace tav::fuzz

TAV_FUZZ_TARGET(tav::fuzz::sign_target)
