#include "platform/file_errors.h"

#include <cerrno>
#include <cstring>

namespace tav::host {

std::string failure_reason(int err, file_use use) {
    switch (err) {
        case 0:
            return "the system gave no reason";
        case ENOENT:
        case ENOTDIR:  // a part of the path that is a file
            // A file to be written is missing its directory.
            return use == file_use::read ? "no such file" : "no such directory";
        case EISDIR:
            return "a directory";
        case EACCES:
        case EPERM:
            return "no permission";
        default:
            return std::strerror(err);
    }
}

}  // namespace tav::host
