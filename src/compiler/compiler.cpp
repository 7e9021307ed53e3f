#include "compiler/compiler.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/fail.h"
#include "common/progress.h"
#include "common/text.h"
#include "compiler/build.h"
#include "compiler/control_file.h"
#include "compiler/control_line.h"
#include "run/run_state.h"

namespace tav {

namespace {

// INCLUDE may nest this deep below the main file.
constexpr std::size_t max_include_depth = 15;
// And this many files may be included in one compile: nesting alone would
// let a small file that includes each level many times read files for ever.
constexpr int max_includes = 10000;

// One open control file of the include stack.
struct open_file {
    control_text text;
    int line_number = 0;
    std::string section;  // the current section's name, without its brackets
};

// The section name of a parsed header: "[NAME]" gives NAME; a header without
// its ']' keeps its first word behind the '['.
std::string section_of(const std::string& header) {
    std::string s = header.substr(header.empty() || header[0] != '[' ? 0 : 1);
    if (!s.empty() && s.back() == ']') s.pop_back();
    return s;
}

[[noreturn]] void fatal_line(const char* format, int line_number) {
    print_message(format, line_number);
    end_run(exit_error);
}

// Reads the main file and its includes into the tables; the highest line
// status of them all.
int read_control_files(compile_state& c, const std::string& name) {
    std::vector<open_file> stack;
    std::optional<control_text> main = open_control_file(name);
    if (!main) {
        print_message("Fatal: Cannot open input file: %s\n",
                      control_file_forms(name).back().c_str());
        end_run(exit_error);
    }
    stack.push_back({std::move(*main), 0, {}});
    int highest = line_ok;
    int includes = 0;
    std::string text;
    while (!stack.empty()) {
        open_file& f = stack.back();
        if (!read_control_line(f.text, text)) {
            stack.pop_back();
            continue;
        }
        ++f.line_number;
        control_line line = parse_control_line(text, f.line_number, c.opts.verbose);
        highest = std::max(highest, line.status);
        if (line.empty) continue;
        if (!line.name.empty() && line.name[0] == '[') {
            f.section = section_of(line.name);
            continue;
        }
        if (starts_with_ignoring_case(line.name, "INCLUDE") && !line.path.empty()) {
            if (stack.size() > max_include_depth)
                fatal_line("Fatal: Include levels too deep in line #%d\n", f.line_number);
            if (++includes > max_includes)
                fatal_line("Fatal: More than 10000 included files in line #%d\n", f.line_number);
            std::optional<control_text> included = open_control_file(line.path);
            if (!included) fatal_line("Fatal: Include file not found in line #%d\n", f.line_number);
            std::string section = f.section;
            stack.push_back({std::move(*included), 0, std::move(section)});
            continue;
        }
        res_table* table = table_for_section(c.tables, f.section);
        if (!table) continue;
        bool numbers = section_records_numbers(f.section);
        add_res_entry(*table, line.asterisk, line.name, line.path, line.sign,
                      numbers ? line.num1 : 0, numbers ? line.num2 : 0);
    }
    return highest;
}

}  // namespace

void compile_control_file(run_state& run, const std::string& control_name,
                          const std::string& wad_name) {
    compile_state c{run.opts, run.fonts, {}};
    if (read_control_files(c, control_name) > line_extra_data) {
        print_message("Errors in input file, aborting RUD\n");
        end_run(exit_error);
    }
    print_message("Info: Control lines read sucessfully: %d\n", res_entry_count(c.tables));
    build_wad(c, wad_name);
    print_message("Info: Control file converted to wad: %s\n", wad_name.c_str());
    if (run.opts.verbose) dump_res_tables(stdout, c.tables);
}

}  // namespace tav
