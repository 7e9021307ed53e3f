#include "picture/image_file.h"

#include <cstring>

#include "common/progress.h"
#include "picture/bmp.h"
#include "platform/file_names.h"
#include "platform/host.h"

namespace tav {

image_file read_image(std::string_view path) {
    static constexpr unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    host::file_ptr f = host::open_read(path);
    unsigned char first[8] = {};
    std::size_t got = f ? std::fread(first, 1, sizeof first, f.get()) : 0;
    if (got == sizeof first && std::memcmp(first, png_signature, sizeof first) == 0)
        return read_png(f.get(), path);
    if (got >= 2 && !(first[0] == 'B' && first[1] == 'M')) {
        print_message("Warning: %.*s is not a usable picture: it is neither a BMP nor a PNG file\n",
                      static_cast<int>(path.size()), path.data());
        return {};
    }
    f.reset();
    image_file image;
    image.block = read_bmp(path);
    return image;
}

std::string picture_file(const std::string& bmp_path) {
    if (host::file_exists(bmp_path)) return bmp_path;
    std::string png = bmp_path;
    set_extension(png, ".PNG");
    return host::file_exists(png) ? png : bmp_path;
}

}  // namespace tav
