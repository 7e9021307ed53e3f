/*
 * Writes a buffer with one fwrite and turns a short count into a message and the end of the run.
 */
#include "platform/file_write.h"

#include <cerrno>
#include <string>

#include "common/fail.h"
#include "platform/file_errors.h"

namespace tav {

void write_or_die(const void* data, std::size_t size, std::size_t n, std::FILE* f,
                  std::string_view file_name) {
    // With size 0 fwrite returns 0, which would look short against a nonzero n.
    if (size == 0 || n == 0) return;
    std::clearerr(f);
    // Lets write_error tell a reported cause from none.
    errno = 0;
    if (std::fwrite(data, size, n, f) != n) write_error(errno, file_name);
}

void write_error(int err, std::string_view file_name) {
    std::string reason =
        err ? host::failure_reason(err, host::file_use::write) : "the write came back short";
    std::fflush(stdout);
    std::fprintf(stderr, "I/O error during merge write: %.*s: %s\n",
                 static_cast<int>(file_name.size()), file_name.data(), reason.c_str());
    end_run(exit_write_error);
}

}  // namespace tav
