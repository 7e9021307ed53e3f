// Picture files: the input is a BMP or PNG file, read as the compiler reads a
// picture and encoded as a picture lump, which must decode back to the
// picture's pixels (in the tall form where it is taller than 254 rows).
//
// libpng refuses a chunk whose CRC is wrong, which a mutation almost always
// makes it; so the CRC of every whole chunk of a PNG is set right before the
// file is written, and the fuzzer reaches what lies behind the check.
#include "fuzz/fuzz_support.h"
#include "picture/image_file.h"
#include "picture/picture.h"
#include "picture/png_format.h"
#include "support/picture_decoder.h"
#include "support/picture_fixtures.h"

namespace tav::fuzz {

namespace {

// The input with the CRC of each chunk (length, type, data, CRC) that lies
// whole in it recomputed; anything but a PNG stays as it is.
std::vector<uint8_t> with_png_crcs(bytes in) {
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> out(in.begin(), in.end());
    if (out.size() < 8 || std::memcmp(out.data(), signature, 8) != 0) return out;
    for (std::size_t at = 8; at + 12 <= out.size();) {
        uint64_t length = uint64_t{out[at]} << 24 | uint64_t{out[at + 1]} << 16 |
                          uint64_t{out[at + 2]} << 8 | out[at + 3];
        if (length > out.size() - at - 12) break;
        std::size_t crc_at = at + 8 + static_cast<std::size_t>(length);
        uint32_t crc = png_crc({out.data() + at + 4, 4 + static_cast<std::size_t>(length)});
        for (int i = 0; i < 4; ++i)
            out[crc_at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at = crc_at + 4;
    }
    return out;
}

}  // namespace

int bmp_target(bytes in) {
    const std::filesystem::path path = scratch_dir() / "in.bmp";
    write_file(path, with_png_crcs(in));
    return run_catching([&] {
        image_file image = read_image(path.string());
        if (image.block.stride <= 0) return;
        // Both ways the compiler gives offsets: its own, and the file's or a line's.
        picture p;
        if (encode_picture(image.block, 0, 0, true, p, "FUZZ")) picture_lump(p);
        if (encode_picture(image.block, image.left, image.top, false, p, "FUZZ")) {
            std::vector<unsigned char> lump = picture_lump(p);
            if (static_cast<int32_t>(lump.size()) != picture_size(p))
                throw std::logic_error("a picture lump of the wrong size");
            if (wadtest::decode_picture(lump).pixels != wadtest::image_of(image.block))
                throw std::logic_error("a picture lump that decodes to other pixels");
        }
    });
}

}  // namespace tav::fuzz

TAV_FUZZ_TARGET(tav::fuzz::bmp_target)
