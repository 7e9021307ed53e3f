/*
 * Maps a file in two steps, a mapping object and a view of it, and releases both together.
 */
#include <io.h>

#include "platform/mapped_file.h"
#include "platform/windows_api.h"

namespace tav::host {

const void* mapped_file::map_view(std::FILE* f, std::size_t size) {
    HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    mapping_ = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping_) return nullptr;
    void* view = MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
    if (!view) {
        // Closed here because map() leaves data_ null after a failure, and unmap() then never
        // reaches unmap_view.
        CloseHandle(mapping_);
        mapping_ = nullptr;
    }
    return view;
}

void mapped_file::unmap_view() {
    UnmapViewOfFile(data_);
    CloseHandle(mapping_);
    mapping_ = nullptr;
}

}  // namespace tav::host
