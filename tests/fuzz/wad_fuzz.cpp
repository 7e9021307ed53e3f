// The WAD header and directory, the scan, and a copy of every lump: the input
// is a WAD file.
#include "fuzz/fuzz_support.h"
#include "platform/host.h"
#include "wad/classify.h"
#include "wad/wad_file.h"
#include "wad/wad_writer.h"

namespace tav::fuzz {

int wad_target(bytes in) {
    const std::filesystem::path path = scratch_dir() / "in.wad";
    write_file(path, in);
    // The last byte picks the marker spelling, the padding and the listing, so
    // every setting is reached without a format of the harness's own.
    const uint8_t knobs = in.empty() ? 0 : in.back();
    const name_rules rules{(knobs & 3) == 1, (knobs & 3) == 2};
    return run_catching([&] {
        wad_file wad;
        wad.name = "in.wad";
        wad.file = host::open_read(path.string());
        if (!wad.file) throw std::runtime_error("the input won't open");
        dir_init(wad.dir, rules);
        if (!read_wad_file(wad)) return;
        wad_scan scan;
        scan_wad(wad.dir, scan, (knobs & 4) != 0);
        for (int32_t i = 0; i < wad.dir.count(); ++i)
            dir_find_entry(wad.dir.entries[static_cast<std::size_t>(i)], wad.dir);

        wad_writer out;
        if (!out.create((scratch_dir() / "out.wad").string(), rules, (knobs & 8) != 0))
            throw std::runtime_error("the output can't be made");
        // Lumps inside the file first, so the output gets finished; a lump
        // outside it then takes the path that ends the run.
        int32_t outside = -1;
        for (int32_t i = 0; i < wad.dir.count(); ++i) {
            if (lump_in_file(wad, wad.dir.entries[static_cast<std::size_t>(i)]))
                out.copy_lump(wad, i);
            else if (outside < 0)
                outside = i;
        }
        if (outside >= 0) out.copy_lump(wad, outside);
        out.finish((knobs & 16) != 0);
    });
}

}  // namespace tav::fuzz

TAV_FUZZ_TARGET(tav::fuzz::wad_target)
