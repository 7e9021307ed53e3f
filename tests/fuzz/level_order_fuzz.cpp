// The level-order file of /Z:file: the input is the file, applied to a base
// and a patch of a few levels each, as the level pass of a merge does.
#include "fuzz/fuzz_support.h"
#include "merge/passes.h"
#include "run/run_state.h"
#include "support/resource_files.h"
#include "support/wad_builder.h"

namespace tav::fuzz {

namespace {

// A level: its name lump and the data lumps, each holding the level's name.
void add_level(std::vector<wadtest::lump>& lumps, const std::string& name, int data_lumps = 10) {
    lumps.push_back({name, ""});
    for (int i = 0; i < data_lumps; ++i) {
        const std::string& lump = wadtest::level_lump_names[static_cast<std::size_t>(i)];
        lumps.push_back({lump, name + lump});
    }
}

// The two inputs, written once: ExMy and MAPxx names, a number both files
// hold, a number twice in one file, and a level without all its lumps.
const std::filesystem::path& inputs_written() {
    static const std::filesystem::path dir = [] {
        std::vector<wadtest::lump> base, patch;
        add_level(base, "MAP01");
        add_level(base, "E1M1");
        add_level(base, "MAP05", 4);
        base.push_back({"PLAYPAL", "palette"});
        add_level(patch, "MAP07");
        add_level(patch, "MAP01");
        add_level(patch, "E2M3");
        add_level(patch, "MAP07", 2);
        write_file(scratch_dir() / "base.wad", wadtest::wad_bytes(base));
        write_file(scratch_dir() / "patch.wad", wadtest::wad_bytes(patch));
        return scratch_dir();
    }();
    return dir;
}

void load(wad_input& in, const std::filesystem::path& path) {
    in.name = path.filename().string();
    in.file = host::open_read(path.string());
    if (!in.file) throw std::runtime_error("an input won't open");
    dir_init(in.dir);
    if (!read_wad_file(in)) throw std::runtime_error("a made WAD has no directory");
    scan_wad(in.dir, in.scan, false);
}

}  // namespace

int level_order_target(bytes in) {
    const std::filesystem::path& dir = inputs_written();
    write_file(dir / "order.txt", in);
    return run_catching([&] {
        run_state run;
        run.opts.level_order = level_order_mode::from_file;
        run.opts.level_order_file = (dir / "order.txt").string();
        load(run.base_wad, dir / "base.wad");
        load(run.patch_wad, dir / "patch.wad");
        if (!run.out_wad.create((dir / "out.wad").string(), {}, false))
            throw std::runtime_error("the output can't be made");
        merge_levels(run);
        run.out_wad.finish(false);
    });
}

}  // namespace tav::fuzz

TAV_FUZZ_TARGET(tav::fuzz::level_order_target)
