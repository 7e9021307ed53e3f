#include "driver/wad_files.h"

#include <cstdio>
#include <cstring>

#include "common/text.h"
#include "compiler/compiler.h"
#include "platform/file_names.h"
#include "run/run_state.h"

namespace tav {

namespace {

// True when the extension of the file-name part begins with RES or SGN.
bool is_control_file_name(const std::string& name) {
    std::size_t dot = host::extension_dot(name);
    return dot != std::string::npos && (starts_with_ignoring_case(name.substr(dot + 1), "RES") ||
                                        starts_with_ignoring_case(name.substr(dot + 1), "SGN"));
}

// The name with its extension replaced by ".WAD" (a bare ".WAD" for an empty name).
std::string with_wad_extension(std::string name) {
    if (name.empty()) return ".WAD";
    set_extension(name, ".WAD");
    return name;
}

}  // namespace

int open_wads(run_state& run) {
    for (wad_input* in : {&run.base_wad, &run.patch_wad}) {
        if (is_control_file_name(in->name)) in->name = compile_control_file(run, in->name);
        in->name = with_wad_extension(in->name);
    }
    run.out_wad.name = with_wad_extension(run.out_wad.name);

    wad_input& base = run.base_wad;
    wad_input& patch = run.patch_wad;
    base.file = host::open_read(base.name);
    if (!base.file) return open_base_failed;
    if (read_wad_file(base) != 0) {
        base.file.reset();
        return base_dir_unreadable;
    }
    scan_wad(base.dir, base.scan, run.opts.verbose);

    patch.file = host::open_read(patch.name);
    if (!patch.file) {
        base.file.reset();
        return open_patch_failed;
    }
    if (read_wad_file(patch) != 0) {
        patch.file.reset();
        base.file.reset();
        return patch_dir_unreadable;
    }
    scan_wad(patch.dir, patch.scan, run.opts.verbose);

    // Writing over an input would destroy it while it is still being read.
    const std::string& out = run.out_wad.name;
    name_rules rules{run.opts.short_markers, run.opts.long_markers};
    bool output_is_input = host::same_file(out, base.name) || host::same_file(out, patch.name);
    if (output_is_input || !wad_create(run.out_wad, out, rules, /*pad_lumps=*/false)) {
        patch.file.reset();
        base.file.reset();
        return output_is_input ? output_is_an_input : open_output_failed;
    }
    return open_ok;
}

void report_open_failure(const run_state& run, int code) {
    const std::string& out = run.out_wad.name;
    switch (code) {
        case open_base_failed:
            std::printf("Base wad: %s won't open\n", run.base_wad.name.c_str());
            break;
        case open_patch_failed:
            std::printf("Patch wad: %s won't open\n", run.patch_wad.name.c_str());
            break;
        case open_output_failed:
            std::printf("Output wad: %s won't open\n", out.c_str());
            break;
        case base_dir_unreadable:
            std::printf("Error reading base wad:%s directory\n", run.base_wad.name.c_str());
            break;
        case patch_dir_unreadable:
            std::printf("Error reading patch wad:%s directory\n", run.patch_wad.name.c_str());
            break;
        case output_is_an_input:
            std::printf(
                "Output wad: %s is the same file as an input wad; name a different output\n",
                out.c_str());
            break;
    }
}

void close_wads(run_state& run) {
    run.base_wad.file.reset();
    run.patch_wad.file.reset();
}

}  // namespace tav
