#include "platform/file_write.h"

#include <cerrno>
#include <cstring>

#include "common/fail.h"

namespace tav {

void write_or_die(const void* data, std::size_t size, std::size_t n, std::FILE* f) {
    if (size == 0 || n == 0) return;
    std::clearerr(f);
    errno = 0;
    if (std::fwrite(data, size, n, f) != n) write_error(errno);
}

void write_error(int err) {
    std::fflush(stdout);
    std::fprintf(stderr, "I/O error during merge write: %s\n",
                 err ? std::strerror(err) : "the write came back short");
    end_run(exit_write_error);
}

}  // namespace tav
