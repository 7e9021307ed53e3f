// The check of a WAD as a complete game: the input is a WAD file, checked
// for the vanilla engine or, when its last byte is odd, a Boom-compatible one.
#include "check/check.h"
#include "fuzz/fuzz_support.h"
#include "platform/host.h"
#include "wad/wad_file.h"

namespace tav::fuzz {

int wad_check_target(bytes in) {
    const std::filesystem::path path = scratch_dir() / "in.wad";
    write_file(path, in);
    const bool boom = !in.empty() && (in.back() & 1) != 0;
    return run_catching([&] {
        wad_file wad;
        wad.name = "in.wad";
        wad.file = host::open_read(path.string());
        if (!wad.file) throw std::runtime_error("the input won't open");
        dir_init(wad.dir);
        if (!read_wad_file(wad)) return;
        check_wad(wad, boom ? check_target::boom : check_target::vanilla, false);
    });
}

}  // namespace tav::fuzz

TAV_FUZZ_TARGET(tav::fuzz::wad_check_target)
