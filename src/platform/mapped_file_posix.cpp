/*
 * Maps the file's first bytes read-only with mmap; munmap later needs the same address and length,
 * taken from the fields.
 */
#include <sys/mman.h>

#include "platform/mapped_file.h"

namespace tav::host {

const void* mapped_file::map_view(std::FILE* f, std::size_t size) {
    void* view = mmap(nullptr, size, PROT_READ, MAP_SHARED, fileno(f), 0);
    return view == MAP_FAILED ? nullptr : view;
}

void mapped_file::unmap_view() {
    munmap(const_cast<unsigned char*>(data_), static_cast<std::size_t>(size_));
}

}  // namespace tav::host
