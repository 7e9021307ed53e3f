/*
 * Loads a picture file and picks its decoder by the leading bytes: the full PNG signature goes to
 * decode_png, where built in, and the rest to decode_bmp unless it plainly isn't a BMP.
 */
#include "picture/image_file.h"

#include <cstring>

#include "common/progress.h"
#include "picture/bmp.h"
#include "platform/host.h"

namespace tav {

image_file read_image(std::string_view path) {
    std::optional<std::vector<unsigned char>> file = host::read_file(path);
    if (!file) {
        image_file none;
        // Asked only once reading has failed, to tell a missing file from one that exists but
        // can't be read.
        none.file = host::file_exists(path) ? file_state::unreadable : file_state::not_found;
        return none;
    }
    return decode_image(*file, path);
}

image_file decode_image(std::span<const unsigned char> bytes, std::string_view path) {
    static constexpr unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= sizeof png_signature &&
        std::memcmp(bytes.data(), png_signature, sizeof png_signature) == 0) {
#if TAV_PNG
        return decode_png(bytes, path);
#else
        print_message("Warning: %.*s is a PNG file, and this TAV was built without PNG support\n",
                      static_cast<int>(path.size()), path.data());
        return {};
#endif
    }
    // A file of 0 or 1 bytes is not refused here but goes on to decode_bmp.
    if (bytes.size() >= 2 && !(bytes[0] == 'B' && bytes[1] == 'M')) {
        print_message("Warning: %.*s is not a usable picture: it is neither a BMP nor a PNG file\n",
                      static_cast<int>(path.size()), path.data());
        return {};
    }
    image_file image;
    image.block = decode_bmp(bytes, path);
    return image;
}

}  // namespace tav
