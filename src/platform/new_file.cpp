/*
 * Writes a file through a stream and turns its state into an errno, with EIO where the system left
 * none.
 */
#include "platform/new_file.h"

#include <cerrno>
#include <fstream>

namespace tav::host {

int write_new_file(const std::filesystem::path& path, std::span<const unsigned char> bytes) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows here.
    if (out) out.close();
    if (out) return 0;
    return errno != 0 ? errno : EIO;
}

}  // namespace tav::host
