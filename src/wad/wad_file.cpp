#include "wad/wad_file.h"

#include <cstdio>
#include <cstring>

namespace tav {

bool read_wad_file(wad_file& in, wad_idents idents) {
    // Every read is of a whole header, directory or lump: each is one system
    // call of the size wanted, with nothing read ahead after a seek.
    std::setvbuf(in.file.get(), nullptr, _IONBF, 0);
    unsigned char bytes[wad_header_size] = {};
    in.file_size = host::stream_size(in.file.get());
    // A shorter file leaves the missing bytes 0, which no "IWAD" or "PWAD" has.
    std::size_t got = std::fread(bytes, 1, sizeof bytes, in.file.get());
    in.header = read_header_bytes(bytes);
    if (idents == wad_idents::any) {
        if (got != sizeof bytes) return false;
    } else if (std::memcmp(in.header.ident, "IWAD", 4) != 0 &&
               std::memcmp(in.header.ident, "PWAD", 4) != 0) {
        return true;
    }
    if (!read_dir(in.header, in.dir, in.file.get())) return false;
    if (in.dir.count() > 0) {
        auto map = std::make_shared<host::mapped_file>();
        if (map->map(in.file.get(), in.file_size)) in.map = std::move(map);
    }
    return true;
}

bool lump_in_file(const wad_file& in, const dir_entry& e) {
    return e.length >= 0 &&
           (e.length == 0 || (e.offset >= 0 && int64_t{e.offset} + e.length <= in.file_size));
}

}  // namespace tav
