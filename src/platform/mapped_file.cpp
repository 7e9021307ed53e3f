/*
 * Keeps the state of the view while the host's map_view and unmap_view do the system calls; a null
 * data_ means empty.
 */
#include "platform/mapped_file.h"

#include <limits>

namespace tav::host {

mapped_file::~mapped_file() {
    unmap();
}

bool mapped_file::map(std::FILE* f, int64_t size) {
    unmap();
    if (!f || size <= 0 || static_cast<uint64_t>(size) > std::numeric_limits<std::size_t>::max())
        return false;
    const void* view = map_view(f, static_cast<std::size_t>(size));
    if (!view) return false;
    data_ = static_cast<const unsigned char*>(view);
    size_ = size;
    return true;
}

void mapped_file::unmap() {
    if (!data_) return;
    // Comes before the fields are cleared, since unmap_view still reads them.
    unmap_view();
    data_ = nullptr;
    size_ = 0;
}

}  // namespace tav::host
