#include "driver/run_files.h"

#include <cerrno>
#include <cstdio>

#include "common/fail.h"
#include "common/progress.h"
#include "common/text.h"
#include "compiler/control_file.h"
#include "platform/file_names.h"
#include "platform/host.h"
#include "wad/lump_files.h"

namespace tav {

namespace {

// The name with its extension replaced by ".WAD" (a bare ".WAD" for an empty name).
std::string with_wad_extension(std::string name) {
    if (name.empty()) return std::string(wad_extension);
    set_extension(name, wad_extension);
    return name;
}

// The input a command-line name stands for; a control file that is found
// under none of its forms ends the run.
input_file resolve_input(const std::string& name) {
    if (!is_control_file_name(name)) return {with_wad_extension(name), {}, name};
    std::optional<std::string> found = find_control_file(name);
    if (!found) {
        print_message("Fatal: Cannot open input file: %s\n",
                      control_file_forms(name).back().c_str());
        end_run(exit_error);
    }
    return {with_wad_extension(*found), *found, name};
}

// True when the two names are one file, or would be once created: the host
// layer matches names without regard to case.
bool same_target(const std::string& a, const std::string& b) {
    return host::same_file(a, b) ||
           equal_ignoring_case(host::spelling_of(host::resolve(a).lexically_normal()),
                               host::spelling_of(host::resolve(b).lexically_normal()));
}

// A compile must not write its WAD over the output, over the other input or
// over the other compile's WAD, nor into a directory.
void refuse_colliding_compiles(const run_files& f, const std::string& base,
                               const std::string& patch) {
    for (const input_file* in : {&f.base, &f.patch}) {
        if (in->compiled() && same_target(in->wad, f.output)) {
            print_message(
                "Output wad: %s is the same file as an input wad; name a different output\n",
                f.output.c_str());
            end_run(exit_error);
        }
    }
    if ((f.base.compiled() || f.patch.compiled()) && same_target(f.base.wad, f.patch.wad)) {
        if (f.base.compiled() && f.patch.compiled())
            print_message("Fatal: %s and %s would both be compiled into %s; rename one of them\n",
                          base.c_str(), patch.c_str(), f.base.wad.c_str());
        else
            print_message("Fatal: compiling %s would write %s, which is the other input wad\n",
                          (f.base.compiled() ? base : patch).c_str(),
                          (f.base.compiled() ? f.base : f.patch).wad.c_str());
        end_run(exit_error);
    }
    // A directory of the WAD's name could not be replaced once the WAD is complete.
    for (const input_file* in : {&f.base, &f.patch}) {
        if (in->compiled() && host::is_directory(in->wad)) {
            print_message("Fatal: Cannot create output file: %s\n", in->wad.c_str());
            end_run(exit_error);
        }
    }
}

}  // namespace

bool is_control_file_name(const std::string& name) {
    std::size_t dot = host::extension_dot(name);
    return dot != std::string::npos && (starts_with_ignoring_case(name.substr(dot + 1), "RES") ||
                                        starts_with_ignoring_case(name.substr(dot + 1), "SGN"));
}

input_file resolve_compile_only(const std::string& control) {
    input_file in = resolve_input(control);
    if (host::is_directory(in.wad)) {
        print_message("Fatal: Cannot create output file: %s\n", in.wad.c_str());
        end_run(exit_error);
    }
    return in;
}

void end_refused_run() {
    std::printf("\n");
    end_run(exit_error);
}

run_files resolve_run_files(const std::string& base, const std::string& patch,
                            const std::string& output) {
    run_files f;
    f.base = resolve_input(base);
    f.patch = resolve_input(patch);
    f.output = with_wad_extension(output);
    refuse_colliding_compiles(f, base, patch);

    if (host::same_file(f.base.wad, f.patch.wad)) {
        print_message(
            "Patch wad: %s is the same file as the base wad %s; name two different files\n",
            f.patch.wad.c_str(), f.base.wad.c_str());
        end_refused_run();
    }
    // Writing over an input would destroy it while it is still being read.
    if (host::same_file(f.output, f.base.wad) || host::same_file(f.output, f.patch.wad)) {
        print_message("Output wad: %s is the same file as an input wad; name a different output\n",
                      f.output.c_str());
        end_refused_run();
    }
    // A directory of the output's name could not be replaced once the output is complete.
    if (host::is_directory(f.output)) {
        print_message("Output wad: %s won't open: %s\n", f.output.c_str(),
                      host::failure_reason(EISDIR, host::file_use::write).c_str());
        end_refused_run();
    }
    return f;
}

}  // namespace tav
