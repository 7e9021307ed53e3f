#include "driver/wad_files.h"

#include <cstdio>
#include <cstring>

#include "compiler/compiler.h"
#include "driver/run_state.h"

namespace tav {

namespace {

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when the extension of the file-name part begins with RES or SGN.
bool is_control_file_name(const std::string& name) {
    std::size_t dot = host::extension_dot(name);
    if (dot == std::string::npos || name.size() < dot + 4) return false;
    std::string ext;
    for (std::size_t i = dot + 1; i < dot + 4; ++i) ext += upper(name[i]);
    return ext == "RES" || ext == "SGN";
}

std::string with_wad_extension(std::string name) {
    std::size_t dot = host::extension_dot(name);
    if (dot != std::string::npos) name.erase(dot);
    return name + ".WAD";
}

// Reads the header and, for "IWAD" and "PWAD", the directory.  Any other
// header leaves the directory empty: the file counts as a WAD with no lumps.
int read_input(wad_input& in) {
    // Every read is of a whole header, directory or lump: each is one system
    // call of the size wanted, with nothing read ahead after a seek.
    std::setvbuf(in.file.get(), nullptr, _IONBF, 0);
    unsigned char bytes[wad_header_size] = {};
    in.file_size = host::stream_size(in.file.get());
    std::size_t got = std::fread(bytes, 1, sizeof bytes, in.file.get());
    (void)got;  // a shorter file leaves the missing bytes 0
    in.header = read_header_bytes(bytes);
    if (std::memcmp(in.header.ident, "IWAD", 4) != 0 &&
        std::memcmp(in.header.ident, "PWAD", 4) != 0)
        return 0;
    int result = read_dir(in.header, in.dir, in.file.get());
    if (result == 0 && in.dir.count() > 0) in.map.map(in.file.get(), in.file_size);
    return result;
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
    if (read_input(base) != 0) {
        base.file.reset();
        return base_dir_unreadable;
    }
    scan_wad(base.dir, base.scan, run.opts.verbose);

    patch.file = host::open_read(patch.name);
    if (!patch.file) {
        base.file.reset();
        return open_patch_failed;
    }
    if (read_input(patch) != 0) {
        patch.file.reset();
        base.file.reset();
        return patch_dir_unreadable;
    }
    scan_wad(patch.dir, patch.scan, run.opts.verbose);

    // Writing over an input would destroy it while it is still being read.
    const std::string& out = run.out_wad.name;
    bool output_is_input = host::same_file(out, base.name) || host::same_file(out, patch.name);
    if (output_is_input || !run.out_wad.file.create(out)) {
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

int close_wads(run_state& run) {
    run.base_wad.file.reset();
    run.patch_wad.file.reset();
    if (int err = run.out_wad.file.commit()) write_error(err);
    return 0;
}

}  // namespace tav
