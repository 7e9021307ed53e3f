/*
 * Reads a whole file through a stream: its size is asked first, then one fread fills a buffer of
 * that size.
 */
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/file_queries.h"
#include "platform/read_file.h"

namespace tav::host {

std::optional<std::vector<unsigned char>> read_file(std::string_view name) {
    file_ptr f = open_read(name);
    if (!f) return std::nullopt;
    int64_t size = stream_size(f.get());
    if (size < 0) {
        errno = EINVAL;
        return std::nullopt;
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    // A short read counts as a failure; an empty file reads 0 of 0 bytes and passes.
    if (std::fread(data.data(), 1, data.size(), f.get()) != data.size()) {
        errno = EIO;
        return std::nullopt;
    }
    return data;
}

}  // namespace tav::host
