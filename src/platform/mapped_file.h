// An input file seen as memory.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tav::host {

// A read-only view of a whole open file, mapped into memory where the host
// allows it, so that its lumps are copied without a system call each.  Empty
// when the file can't be mapped; callers then read through the stream.
class mapped_file {
  public:
    mapped_file() = default;
    mapped_file(const mapped_file&) = delete;
    mapped_file& operator=(const mapped_file&) = delete;
    ~mapped_file();

    // Maps the first `size` bytes of `f`; false (and empty) when it can't.
    bool map(std::FILE* f, int64_t size);
    const unsigned char* data() const { return data_; }
    int64_t size() const { return size_; }

  private:
    // The host's part: the view of `size` bytes of `f`, or null.
    const void* map_view(std::FILE* f, std::size_t size);
    void unmap_view();
    void unmap();
    const unsigned char* data_ = nullptr;
    int64_t size_ = 0;
#ifdef _WIN32
    void* mapping_ = nullptr;
#endif
};

}  // namespace tav::host
