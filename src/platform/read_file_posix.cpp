// A compile reads thousands of small files: one open, one fstat and one read
// straight into the buffer each, without a stream's own buffer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/host_backend.h"
#include "platform/host_names.h"
#include "platform/read_file.h"

namespace tav::host {

namespace {

// A descriptor closed when it goes out of scope.
struct descriptor {
    int fd = -1;
    ~descriptor() {
        int err = errno;  // the caller's reason for a failure
        if (fd >= 0) close(fd);
        errno = err;
    }
};

}  // namespace

std::optional<std::vector<unsigned char>> read_file(std::string_view name) {
    // O_NONBLOCK keeps a FIFO from holding the open until a writer comes; it
    // does not change how a regular file reads.
    constexpr int how = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    descriptor d{open(detail::posix_spelling(name).c_str(), how)};
    if (d.fd < 0) d.fd = open(resolve(name).string().c_str(), how);
    struct stat st;
    if (d.fd < 0 || fstat(d.fd, &st) != 0) return std::nullopt;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    int64_t size = st.st_size;
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    for (std::size_t done = 0; done < data.size();) {
        ssize_t got = read(d.fd, data.data() + done, data.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) errno = EIO;  // the file was cut short meanwhile
        if (got <= 0) return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return data;
}

}  // namespace tav::host
