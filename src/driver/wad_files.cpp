#include "driver/wad_files.h"

#include <cstdio>
#include <cstring>

#include "common/fail.h"
#include "common/progress.h"
#include "common/text.h"
#include "compiler/compiler.h"
#include "platform/file_names.h"
#include "run/run_state.h"
#include "wad/lump_files.h"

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
    if (name.empty()) return std::string(wad_extension);
    set_extension(name, wad_extension);
    return name;
}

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
    bool read = read_wad_file(in);
    if (read && std::memcmp(in.header.ident, "IWAD", 4) != 0 &&
        std::memcmp(in.header.ident, "PWAD", 4) != 0)
        print_message("Warning: %s is not a WAD file; nothing is taken from it\n", in.name.c_str());
    return read;
}

// True when the two names are one file, or would be once created: the host
// layer matches names without regard to case.
bool same_target(const std::string& a, const std::string& b) {
    return host::same_file(a, b) ||
           equal_ignoring_case(host::resolve(a).lexically_normal().string(),
                               host::resolve(b).lexically_normal().string());
}

// A compile must not write its WAD over the other input, nor both compiles
// over one WAD: refused before anything is compiled.
void refuse_colliding_compiles(const run_state& run) {
    const std::string& base = run.base_wad.name;
    const std::string& patch = run.patch_wad.name;
    bool base_compiled = is_control_file_name(base);
    bool patch_compiled = is_control_file_name(patch);
    if (!base_compiled && !patch_compiled) return;
    std::string base_wad = base_compiled ? compiled_wad_name(base) : with_wad_extension(base);
    std::string patch_wad = patch_compiled ? compiled_wad_name(patch) : with_wad_extension(patch);
    std::string out_wad = with_wad_extension(run.out_name);
    for (const std::string* compiled : {&base_wad, &patch_wad}) {
        if ((compiled == &base_wad ? base_compiled : patch_compiled) &&
            same_target(*compiled, out_wad)) {
            print_message(
                "Output wad: %s is the same file as an input wad; name a different output\n",
                out_wad.c_str());
            end_run(exit_error);
        }
    }
    if (!same_target(base_wad, patch_wad)) return;
    if (base_compiled && patch_compiled)
        print_message("Fatal: %s and %s would both be compiled into %s; rename one of them\n",
                      base.c_str(), patch.c_str(), base_wad.c_str());
    else
        print_message("Fatal: compiling %s would write %s, which is the other input wad\n",
                      (base_compiled ? base : patch).c_str(),
                      (base_compiled ? base_wad : patch_wad).c_str());
    end_run(exit_error);
}

}  // namespace

int open_wads(run_state& run) {
    refuse_colliding_compiles(run);
    for (wad_input* in : {&run.base_wad, &run.patch_wad}) {
        if (is_control_file_name(in->name)) in->name = compile_control_file(run, in->name);
        in->name = with_wad_extension(in->name);
    }
    run.out_name = with_wad_extension(run.out_name);

    wad_input& base = run.base_wad;
    wad_input& patch = run.patch_wad;
    if (!open_input(base)) return open_base_failed;
    if (!read_input(base)) {
        base.file.reset();
        return base_dir_unreadable;
    }
    scan_wad(base.dir, base.scan, run.opts.verbose);

    if (!open_input(patch)) {
        base.file.reset();
        return open_patch_failed;
    }
    if (host::same_file(base.name, patch.name)) {
        patch.file.reset();
        base.file.reset();
        return patch_is_the_base;
    }
    if (!read_input(patch)) {
        patch.file.reset();
        base.file.reset();
        return patch_dir_unreadable;
    }
    scan_wad(patch.dir, patch.scan, run.opts.verbose);

    // Writing over an input would destroy it while it is still being read.
    const std::string& out = run.out_name;
    name_rules rules{run.opts.short_markers, run.opts.long_markers};
    bool output_is_input = host::same_file(out, base.name) || host::same_file(out, patch.name);
    // A directory of the output's name could not be replaced once the output is complete.
    if (output_is_input || host::is_directory(out) ||
        !run.out_wad.create(out, rules, /*pad_lumps=*/false)) {
        patch.file.reset();
        base.file.reset();
        return output_is_input ? output_is_an_input : open_output_failed;
    }
    return open_ok;
}

void report_open_failure(const run_state& run, int code) {
    const std::string& out = run.out_name;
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
        case patch_is_the_base:
            std::printf(
                "Patch wad: %s is the same file as the base wad %s; name two different files\n",
                run.patch_wad.name.c_str(), run.base_wad.name.c_str());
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
