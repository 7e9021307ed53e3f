/*
 * Carries out the two runs that take a single name: one writes a WAD's lumps and a control file
 * into a folder, the other compiles a control file into its WAD. An extraction refuses what it
 * can't do first, then opens and scans the WAD, and writes between prepare and commit of the
 * target folder. Its last message gives the command that starts the opposite run.
 */
#include "driver/one_name_runs.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/fail.h"
#include "common/progress.h"
#include "common/text.h"
#include "compiler/compiler.h"
#include "driver/run_files.h"
#include "driver/wad_files.h"
#include "extract/extract.h"
#include "extract/extract_folder.h"
#include "picture/png_writer.h"
#include "platform/file_names.h"
#include "platform/host.h"

namespace tav {

namespace {

// The control file of an extraction: the WAD's file name with ".RES", in
// upper case (mod.wad gives MOD.RES).
std::string control_name_of(const std::string& wad) {
    // The WAD's own folder is dropped, since the control file goes into the extraction folder.
    std::string name = upper_case(wad.substr(host::file_name_start(wad)));
    set_extension(name, ".RES");
    return name;
}

}  // namespace

void extract_run(run_state& run, const std::string& name) {
    if (is_control_file_name(name)) {
        print_message("Fatal: %s is a control file; extract a WAD\n", name.c_str());
        end_refused_run();
    }
    // Must not be empty: its last character is read below to decide whether the path needs a '/'.
    const std::string& folder = run.opts.extract_folder;
    if (run.opts.extract_png) {
        const std::string problem = png_writer_problem();
        if (!problem.empty()) {
            print_message("Fatal: this TAV writes no PNG files (%s); extract without /A\n",
                          problem.c_str());
            end_run(exit_error);
        }
    }
    // The WAD is opened into the run's base_wad, not a local, so it is still there for the caller
    // after the extraction.
    wad_input& in = run.base_wad;
    open_single_wad(in, name);
    scan_wad(in.dir, in.scan, /*verbose=*/false);
    const std::string& wad = in.name;
    std::string control = control_name_of(wad);

    extract_folder target;
    if (!target.prepare(folder, control)) end_run(exit_error);
    std::printf("Extracting %s into %s\n", wad.c_str(), folder.c_str());
    extract_summary s = extract_wad(in, target.path(), control, run.opts.extract_png);
    // The counts are printed only after the commit succeeds; a failure here has its own exit code,
    // exit_write_error.
    if (!target.commit()) end_run(exit_write_error);

    print_message("Info: Extracted %d lumps, %d of them levels, and %s\n", s.lumps, s.levels,
                  control.c_str());
    if (!s.raw.empty())
        print_message(
            "Info: %d lumps extracted as raw data, since their files would not give them back: "
            "see %s\n",
            static_cast<int>(s.raw.size()), control.c_str());
    if (!s.pixel_identical.empty())
        print_message(
            "Info: %d pictures come back with the same pixels, their posts laid out otherwise: "
            "see %s\n",
            static_cast<int>(s.pixel_identical.size()), control.c_str());
    // The four bytes of the tag are compared without relying on a terminating zero. An IWAD needs
    // /I in the printed command to be written as an IWAD again.
    bool iwad = std::memcmp(in.header.ident, "IWAD", 4) == 0;
    // '/' separates in the shells of every host, where '\' would escape.
    std::string path = folder + (host::is_separator(folder.back()) ? "" : "/") + control;
    print_message("Info: Compile it back with: tav %s%s\n", iwad ? "/I " : "", path.c_str());
}

void compile_only_run(run_state& run, const std::string& name) {
    input_file in = resolve_compile_only(name);
    // The WAD's name differs from the control file's only in its extension, so one offset cuts
    // both: in.d/x.res has start 5, which leaves x.res and x.WAD.
    std::size_t start = host::file_name_start(in.control);
    if (start > 0) {
        std::error_code failed;
        // This moves the whole process, so the control file has to be resolved before it, while
        // its name still counts from the old directory.
        std::filesystem::current_path(host::resolve(in.control.substr(0, start)), failed);
        if (failed) {
            print_message("Fatal: Cannot open input file: %s\n", in.control.c_str());
            end_run(exit_error);
        }
    }
    compile_control_file(run, in.control.substr(start), in.wad.substr(start));
}

}  // namespace tav
