// The program's entry point and its run sequence.
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>

#include "common/fail.h"
#include "common/progress.h"
#include "compiler/compiler.h"
#include "driver/args.h"
#include "driver/check_runs.h"
#include "driver/help.h"
#include "driver/one_name_runs.h"
#include "driver/run_files.h"
#include "driver/wad_files.h"
#include "merge/merge.h"
#include "platform/host.h"
#include "run/run_state.h"
#include "wad/wdir.h"

namespace tav {

namespace {

// The patches the compiles left to the base WAD count as not made only when
// no input of the run holds a lump of their name: a merge has its two WADs,
// opened; a compile alone has none.
void count_patches_left_out(run_state& run, bool merged) {
    for (const std::string& name : run.patches_left_to_base)
        if (!merged ||
            (dir_find(name, run.base_wad.dir) < 0 && dir_find(name, run.patch_wad.dir) < 0))
            ++run.resources_not_made;
}

// The end of a run that wrote `wad`: the count of what its compiles left
// out last, where a script or a Makefile sees it (the check's summary after
// it); the output stays written.
void end_written_run(run_state& run, const std::string& wad, bool checking) {
    if (run.resources_not_made > 0)
        std::printf("Warning: %d resources were not made; see above\n", run.resources_not_made);
    if (checking && !check_passes(run, wad, /*written=*/true)) end_run(exit_check_failed);
    if (run.resources_not_made > 0 && run.opts.strict) end_run(exit_not_made);
}

void run_program(run_state& run, int argc, const char* const* argv) {
    // The words that ask for help or the version are found before the
    // arguments are split, so they never count as options or names.
    info_request info = find_info_request(argc, argv);
    if (info == info_request::version) {
        std::fputs(banner(), stdout);
        return;
    }
    std::printf("\n");
    if (info == info_request::usage) {
        print_usage();
        return;
    }
    init_fonts(run.fonts);

    arg_lists lists = split_args(collect_args("TAV", argc, argv), -1, 3);
    apply_options(lists, run.opts);
    show_progress(run.opts.progress || host::is_terminal(stderr));
    bool extracting = !run.opts.extract_folder.empty();
    bool checking = run.opts.check != check_target::none;
    if (lists.params.size() == 1 &&
        (extracting || checking || is_control_file_name(lists.params[0]))) {
        const std::string& name = lists.params[0];
        if (extracting) {
            extract_run(run, name);
            std::printf("\n");
            // The WAD just extracted, still open; its files stay written either way.
            if (checking && !check_passes(run, run.base_wad, /*written=*/false))
                end_run(exit_check_failed);
            return;
        }
        if (is_control_file_name(name)) {
            // The compile moves into the control file's folder.
            std::string wad = host::spelling_of(
                std::filesystem::absolute(host::resolve(resolve_compile_only(name).wad)));
            compile_only_run(run, name);
            std::printf("\n");
            count_patches_left_out(run, /*merged=*/false);
            end_written_run(run, wad, checking);
            return;
        }
        if (checking && !check_passes(run, name, /*written=*/false)) end_run(exit_check_failed);
        return;
    }
    if (lists.params.size() != 3 || extracting) {
        print_usage();
        end_run(exit_error);
    }
    run_files files = resolve_run_files(lists.params[0], lists.params[1], lists.params[2]);

    // Every stored name follows the marker spelling of /1 and /2.
    name_rules rules{run.opts.short_markers, run.opts.long_markers};
    dir_init(run.base_wad.dir, rules);
    dir_init(run.patch_wad.dir, rules);

    for (const input_file* in : {&files.base, &files.patch})
        if (in->compiled()) compile_control_file(run, in->control, in->wad);
    open_wads(run, files);
    count_patches_left_out(run, /*merged=*/true);
    std::printf("Patching %s with %s to %s\n", run.base_wad.name.c_str(),
                run.patch_wad.name.c_str(), run.out_name.c_str());
    prepare_output_textures(run);
    merge_wads(run);
    close_wads(run);
    std::printf("\n");
    end_written_run(run, run.out_wad.name(), checking);
}

}  // namespace

}  // namespace tav

int main(int argc, char** argv) {
    tav::host::install_signal_handlers();  // before any temporary file exists
    // Progress lines go to standard error by the thousand; a buffer keeps that
    // cheap, and every summary line on standard output flushes it first.
    static char progress_buffer[1 << 14];
    std::setvbuf(stderr, progress_buffer, _IOFBF, sizeof progress_buffer);
    int code = tav::exit_ok;
    try {
        tav::run_state run;
        tav::run_program(run, argc, argv);
    } catch (const tav::run_end& end) {
        code = end.code;
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fprintf(stderr, "Assertion failed at tav line %d: %s\n", __LINE__, "memory");
        code = tav::exit_abnormal;
    }
    std::fflush(stdout);
    return code;
}
