#include "compiler/compiler.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/fail.h"
#include "common/progress.h"
#include "common/text.h"
#include "compiler/build.h"
#include "compiler/control_file.h"
#include "compiler/control_line.h"
#include "platform/host.h"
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

// Prints `format`, whose conversions are the line number and the file of the
// line `f` is at, and ends the run.
[[noreturn]] void fatal_line(const char* format, const open_file& f) {
    print_message(format, f.line_number, f.text.name.c_str());
    end_run(exit_error);
}

// A header of a section that selects no table is kept (its lines go nowhere)
// but is most likely mistyped.
void warn_of_no_section(const std::string& header, const open_file& f) {
    if (const res_section* near = near_section(f.section))
        print_message(
            "Warning: %s in line #%d of %s is no section; its lines are not used (did you mean "
            "[%s]?)\n",
            header.c_str(), f.line_number, f.text.name.c_str(), near->name);
    else
        print_message("Warning: %s in line #%d of %s is no section; its lines are not used\n",
                      header.c_str(), f.line_number, f.text.name.c_str());
}

// Ends the run when `included` is a file of the stack, which would include
// itself for ever.  A file is known by what it is on disk, whatever its
// spelling or the links to it; only a file of the same bytes can be the same
// one, so the file system is asked about those alone.
void refuse_include_loop(const std::vector<open_file>& stack, const control_text& included) {
    for (std::size_t i = 0; i < stack.size(); ++i) {
        if (stack[i].text.text != included.text ||
            !host::same_file(stack[i].text.name, included.name))
            continue;
        std::string through;
        for (std::size_t j = i; j < stack.size(); ++j) {
            if (!through.empty()) through += ", ";
            through +=
                "line #" + std::to_string(stack[j].line_number) + " of " + stack[j].text.name;
        }
        print_message("Fatal: %s includes itself (through %s)\n", stack[i].text.name.c_str(),
                      through.c_str());
        end_run(exit_error);
    }
}

// The entry a resource line adds; one of [LEVELS] keeps no numbers.
res_entry entry_of(control_line line, bool numbers) {
    res_entry e;
    e.asterisk = line.asterisk;
    e.quoted = line.quoted;
    e.name = std::move(line.name);
    e.path = std::move(line.path);
    e.sign = std::move(line.sign);
    if (!numbers) return e;
    e.num1 = line.num1;
    e.num2 = line.num2;
    e.num3 = line.num3;
    e.num4 = line.num4;
    e.num1_text = std::move(line.num1_text);
    e.num2_text = std::move(line.num2_text);
    e.num3_text = std::move(line.num3_text);
    e.num4_text = std::move(line.num4_text);
    return e;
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
        const res_section* current = find_section(f.section);
        bool placement = current && (current->table == &res_tables::textures ||
                                     current->table == &res_tables::texture2);
        control_line line =
            parse_control_line(text, f.text.name, f.line_number, c.opts.verbose, placement);
        highest = std::max(highest, line.status);
        if (line.empty) continue;
        if (!line.quoted && !line.name.empty() && line.name[0] == '[') {
            f.section = section_of(line.name);
            // A namespace section takes its place in the WAD from its first header.
            bool selects = table_for_section(c.tables, f.section) != nullptr;
            if (!selects && line.status != line_unterminated_section)
                warn_of_no_section(line.name, f);
            continue;
        }
        // A quoted name is a lump's, whatever it begins with.
        if (!line.quoted && starts_with_ignoring_case(line.name, "INCLUDE") && !line.path.empty()) {
            if (++includes > max_includes)
                fatal_line("Fatal: More than 10000 included files in line #%d of %s\n", f);
            std::optional<control_text> included = open_control_file(line.path);
            if (!included) {
                print_message("Fatal: Include file not found in line #%d of %s: %s\n",
                              f.line_number, f.text.name.c_str(), line.path.c_str());
                end_run(exit_error);
            }
            refuse_include_loop(stack, *included);
            if (stack.size() > max_include_depth)
                fatal_line("Fatal: Include levels too deep in line #%d of %s\n", f);
            std::string section = f.section;
            stack.push_back({std::move(*included), 0, std::move(section)});
            continue;
        }
        res_table* table = table_for_section(c.tables, f.section);
        if (!table) continue;
        add_res_entry(*table, entry_of(std::move(line), section_records_numbers(f.section)));
    }
    return highest;
}

}  // namespace

void compile_control_file(run_state& run, const std::string& control_name,
                          const std::string& wad_name) {
    compile_state c{run.opts, run.fonts, {}, 0, {}};
    if (read_control_files(c, control_name) > line_extra_data) {
        print_message("Errors in input file, aborting RUD\n");
        end_run(exit_error);
    }
    print_message("Info: Control lines read sucessfully: %d\n", res_entry_count(c.tables));
    build_wad(c, wad_name);
    run.resources_not_made += c.not_made;
    run.patches_left_to_base.insert(run.patches_left_to_base.end(), c.left_to_base.begin(),
                                    c.left_to_base.end());
    print_message("Info: Control file converted to wad: %s\n", wad_name.c_str());
    if (run.opts.verbose) dump_res_tables(stdout, c.tables);
}

}  // namespace tav
