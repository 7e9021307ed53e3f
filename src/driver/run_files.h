// The files a run reads and writes, decided from the three names on the
// command line before anything is compiled or written.
#pragma once

#include <string>

namespace tav {

// One input: the WAD the merge reads and, when the name named a control file,
// that control file, which is compiled into `wad` first.
struct input_file {
    std::string wad;
    std::string control;  // the name under which the control file is found; empty for a WAD
    std::string given;    // the name as on the command line

    bool compiled() const { return !control.empty(); }
};

struct run_files {
    input_file base;
    input_file patch;
    std::string output;
};

// True when the extension of the file-name part begins with RES or SGN (any
// case): the name of a control file.
bool is_control_file_name(const std::string& name);

// Turns the base, patch and output names into the run's files.  A WAD name
// gets the extension ".WAD"; a control file is looked for as spelled, then
// with ".SGN" and ".RES", and compiles into the name it is found under with
// ".WAD".  Every refusal is made here, its message printed and the run
// ended (exit code 1): a control file that is missing, a compiled WAD that
// is a directory, a compile into the output, into the other input or into
// the other compile's WAD, a patch that is the base, an output that is an
// input or a directory.  Whether the inputs open is left to opening them.
run_files resolve_run_files(const std::string& base, const std::string& patch,
                            const std::string& output);

// The control file named alone on the command line, and the WAD it compiles
// into; refused as a compile of the three-name form is.
input_file resolve_compile_only(const std::string& control);

// Ends a run refused at its files with the blank line that closes every run
// (exit code 1).
[[noreturn]] void end_refused_run();

}  // namespace tav
