#include "merge/merge.h"

#include <cstring>

#include "driver/run_state.h"

namespace tav {

void merge_wads(run_state& run) {
    wad_output& out = run.out_wad;
    std::FILE* f = out.file.file();
    std::memcpy(out.header.ident, run.opts.write_iwad ? "IWAD" : "PWAD", 4);
    out.header.lump_count = static_cast<uint32_t>(out.dir.count());
    out.header.dir_offset = static_cast<int32_t>(wad_header_size);
    unsigned char bytes[wad_header_size];
    write_header_bytes(out.header, bytes);
    write_or_die(bytes, 1, sizeof bytes, f);
    write_dir(out.dir, f);
}

}  // namespace tav
