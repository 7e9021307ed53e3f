/*
 * Hands resolved names to std::filesystem and open streams to detail::stat_stream, turning
 * failures into false or -1.
 */
#include "platform/file_queries.h"

#include <filesystem>
#include <system_error>

#include "platform/host_backend.h"
#include "platform/host_names.h"

namespace tav::host {

namespace fs = std::filesystem;

bool make_directory(std::string_view name) {
    std::error_code ec;
    fs::path dir = resolve(name);
    bool made = fs::create_directory(dir, ec);
    // A listing of the parent cached earlier would lack the new name.
    if (made) detail::forget_listing(dir.parent_path());
    // create_directory also returns false for a directory that already exists, so the name is
    // asked again.
    return made || is_directory(name);
}

bool same_file(std::string_view a, std::string_view b) {
    std::error_code ec;
    bool same = fs::equivalent(resolve(a), resolve(b), ec);
    return !ec && same;
}

int64_t stream_size(std::FILE* f) {
    detail::stream_stat st = detail::stat_stream(f);
    if (st.kind == detail::file_kind::regular) return st.size;
    if (st.kind == detail::file_kind::directory) return -1;
    // A pipe has no position, so ftell fails; /dev/null seeks and gives 0.
    long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0) return -1;
    return size;
}

}  // namespace tav::host
