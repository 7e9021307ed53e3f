#include "driver/wad_files.h"

#include <cstring>

#include "common/progress.h"
#include "driver/run_files.h"
#include "platform/host.h"
#include "run/run_state.h"

namespace tav {

namespace {

// Opens an input; a directory is refused as a file that won't open.
bool open_input(wad_input& in) {
    if (host::is_directory(in.name)) return false;
    in.file = host::open_read(in.name);
    return in.file != nullptr;
}

// Reads an input's header and directory.  A file that is no WAD counts as an
// empty one, which a merge may legitimately use, with a word about it.  False
// when the directory can't be read.
bool read_input(wad_input& in) {
    if (!read_wad_file(in)) return false;
    if (std::memcmp(in.header.ident, "IWAD", 4) != 0 &&
        std::memcmp(in.header.ident, "PWAD", 4) != 0)
        print_message("Warning: %s is not a WAD file; nothing is taken from it\n", in.name.c_str());
    return true;
}

}  // namespace

void open_wads(run_state& run, const run_files& files) {
    wad_input& base = run.base_wad;
    wad_input& patch = run.patch_wad;
    base.name = files.base.wad;
    patch.name = files.patch.wad;
    run.out_name = files.output;

    const struct {
        wad_input& in;
        const char* wont_open;
        const char* unreadable;
    } inputs[] = {
        {base, "Base wad: %s won't open\n", "Error reading base wad:%s directory\n"},
        {patch, "Patch wad: %s won't open\n", "Error reading patch wad:%s directory\n"},
    };
    for (const auto& [in, wont_open, unreadable] : inputs) {
        if (!open_input(in)) {
            print_message(wont_open, in.name.c_str());
            end_refused_run();
        }
        if (!read_input(in)) {
            print_message(unreadable, in.name.c_str());
            end_refused_run();
        }
        scan_wad(in.dir, in.scan, run.opts.verbose);
    }

    name_rules rules{run.opts.short_markers, run.opts.long_markers};
    if (!run.out_wad.create(files.output, rules, /*pad_lumps=*/false)) {
        print_message("Output wad: %s won't open\n", files.output.c_str());
        end_refused_run();
    }
}

void close_wads(run_state& run) {
    run.base_wad.file.reset();
    run.patch_wad.file.reset();
}

}  // namespace tav
