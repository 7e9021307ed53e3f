// The level pass.  A level is known by its name: a patch level replaces the
// base's level of that name.  Levels are written MAP01 to MAP99, then E1M1 to
// E9M9, then the other names in input order (the base's, then the patch's);
// or in the order and under the names of a level-order file (/Z:file); or
// renamed one set after the other (/Z1, /Z2).  GL nodes follow their level
// and take its new name.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/fail.h"
#include "common/progress.h"
#include "common/text.h"
#include "merge/passes.h"
#include "run/run_state.h"
#include "wad/classify.h"

namespace tav {

namespace {

constexpr int highest_level = 99;
// MAP01 to MAP99 rank 1 to 99, E1M1 to E9M9 100 to 180, any other name after.
constexpr int other_rank = highest_level + 9 * 9 + 1;

std::string map_name(int number) {
    return "MAP" + std::string(number < 10 && number >= 0 ? "0" : "") + std::to_string(number);
}

int level_rank(std::string_view name) {
    return standard_level_rank(name).value_or(other_rank);
}

// The levels of one input by name; of several levels of one name, the last,
// as an engine finds it.
using levels_by_name = std::map<std::string, const level_range*, std::less<>>;

levels_by_name index_levels(const wad_input& in, bool warn_repeats) {
    levels_by_name index;
    for (const level_range& level : in.scan.levels) {
        const level_range*& entry = index[level.name];
        if (entry && warn_repeats)
            print_message("Warning: %s holds two levels named %s; the last one is taken\n",
                          in.name.c_str(), level.name.c_str());
        entry = &level;
    }
    return index;
}

const level_range* find_level(const levels_by_name& index, std::string_view name) {
    auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

struct level_pass {
    run_state& run;
    levels_by_name base;
    levels_by_name patch;
    int32_t written = 0;

    void progress(std::string_view name) const {
        if (written > 0) print_progress("Merged %-1d LEVELS: %s   \r", written, name);
    }
    const levels_by_name& of(const wad_input& in) const {
        return &in == &run.base_wad ? base : patch;
    }
};

// Copies a level and its GL nodes, under `name` when one is given.
void copy_level(level_pass& p, wad_input& in, const level_range& level,
                const std::string& name = {}) {
    for (int32_t i = level.start; i <= level.end; ++i)
        copy_lump(p.run, in, i, i == level.start ? std::string_view(name) : std::string_view());
    std::string gl_name = name.empty() ? std::string() : gl_marker_name(name);
    for (int32_t i = level.gl.start; !level.gl.empty() && i <= level.gl.end; ++i)
        copy_lump(p.run, in, i,
                  i == level.gl.start ? std::string_view(gl_name) : std::string_view());
    ++p.written;
}

// The levels of `in` in output order; levels of one rank in directory order.
std::vector<const level_range*> levels_in_order(const wad_input& in) {
    std::vector<const level_range*> levels;
    levels.reserve(in.scan.levels.size());
    for (const level_range& level : in.scan.levels) levels.push_back(&level);
    std::ranges::stable_sort(levels, {}, [](const level_range* l) { return level_rank(l->name); });
    return levels;
}

// The names of the output's levels in their order: each name once, the other
// names in the order the base and then the patch first hold them.
std::vector<std::string> output_names(const wad_input& base, const wad_input* patch) {
    std::vector<std::string> names;
    std::map<std::string, bool, std::less<>> seen;
    for (const wad_input* in : {&base, patch})
        for (const level_range& level : in ? in->scan.levels : std::vector<level_range>{})
            if (seen.emplace(level.name, true).second) names.push_back(level.name);
    std::ranges::stable_sort(names, {}, [](const std::string& n) { return level_rank(n); });
    return names;
}

// Each level name of both inputs: the primary input's level of that name, or
// else the other's.  With levels not selected, the base's levels alone.  The
// progress line follows every MAPxx number, then every other level written.
void merge_by_name(level_pass& p) {
    run_state& run = p.run;
    bool selected = run.opts.sel_wads;
    wad_input& primary = run.opts.new_only ? run.base_wad : run.patch_wad;
    wad_input& other = run.opts.new_only ? run.patch_wad : run.base_wad;
    std::vector<std::string> names =
        output_names(run.base_wad, selected ? &run.patch_wad : nullptr);
    auto write = [&](const std::string& name) {
        const level_range* first = selected ? find_level(p.of(primary), name) : nullptr;
        if (first)
            copy_level(p, primary, *first);
        else if (const level_range* level = find_level(p.of(selected ? other : run.base_wad), name))
            copy_level(p, selected ? other : run.base_wad, *level);
    };
    auto next = names.begin();
    for (int number = 1; number <= highest_level; ++number) {
        if (next != names.end() && level_rank(*next) == number) write(*next++);
        p.progress(map_name(number));
    }
    for (; next != names.end(); ++next) {
        write(*next);
        p.progress(*next);
    }
}

// /Z1 and /Z2: all levels of the first input, then all of the other, written
// as MAP01, MAP02, ...
void merge_one_after_other(level_pass& p, wad_input& first, wad_input& second) {
    int target = 0;
    for (wad_input* in : {&first, &second}) {
        for (const level_range* level : levels_in_order(*in)) {
            if (target == highest_level) {
                print_message("Warning: level %s of %s left out: no level name after MAP99\n",
                              level->name.c_str(), in->name.c_str());
                continue;
            }
            ++target;
            copy_level(p, *in, *level, map_name(target));
            p.progress(map_name(target));
        }
    }
}

// The number that stands in `text` from `at` on, after any white space.
int32_t number_at(std::string_view text, std::size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return leading_number(text.substr(std::min(at, text.size())));
}

bool starts_with_map(const std::string& line) {
    if (line.size() < 3) return false;
    std::string head = line.substr(0, 3);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head == "map";
}

// The level a level-order file names after its B or P: a number mm names
// the input's MAPmm when it has one, else its ExMy numbered mm (10x + y); any
// other text names the level of that name.
const level_range* named_source(const level_pass& p, const wad_input& in, std::string_view text) {
    std::size_t at = text.find_first_not_of(" \t");
    text = at == std::string_view::npos ? std::string_view() : text.substr(at);
    std::size_t end = text.find_first_of(" \t");
    std::string name = upper_case(text.substr(0, end));
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0])))
        return find_level(p.of(in), name);
    int32_t number = leading_number(name);
    if (const level_range* level = find_level(p.of(in), map_name(number))) return level;
    const level_range* found = nullptr;
    for (const level_range& level : in.scan.levels)
        if (level.name.size() == 4 && level.num == number) found = &level;
    return found;
}

// Handles one line of a level-order file; returns the target number of a
// mapping line, or -1 for a line that names no level.
int32_t apply_mapping_line(level_pass& p, const std::string& line) {
    run_state& run = p.run;
    std::size_t equals = line.find('=');
    if (!starts_with_map(line) || equals == std::string::npos) return -1;
    std::string target_text = line.substr(0, equals);
    int32_t target =
        number_at(target_text, target_text.size() > 3 && target_text[3] == '0' ? 4 : 3);
    std::size_t at = line.find_first_not_of(' ', equals + 1);
    char letter = at == std::string::npos ? '\0' : line[at];
    wad_input* in = nullptr;
    if (letter == 'p' || letter == 'P') in = &run.patch_wad;
    if (letter == 'b' || letter == 'B') in = &run.base_wad;
    // The merge writes MAP01 to MAP99 only.
    if (!in || target < 1 || target > 99) {
        print_message("Level mapping file syntax error, use MAPnn=Bmm or MAPnn=Pmm\n");
        return -1;
    }
    if (const level_range* level = named_source(p, *in, std::string_view(line).substr(at + 1)))
        copy_level(p, *in, *level, map_name(target));
    return target;
}

void read_level_order(level_pass& p, std::FILE* f) {
    std::string line;
    for (int c = 0; c != EOF;) {
        line.clear();
        while ((c = std::fgetc(f)) != EOF && c != '\n') line += static_cast<char>(c);
        if (c == EOF && line.empty()) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        int32_t target = apply_mapping_line(p, line);
        if (target >= 0) p.progress(map_name(target));
    }
}

}  // namespace

void merge_levels(run_state& run) {
    level_order_mode mode = run.opts.sel_wads ? run.opts.level_order : level_order_mode::replace;
    // Renumbering writes every level of each input; the other orders take a
    // level by its name, and so only one of a repeated name.
    bool by_name = mode == level_order_mode::replace || mode == level_order_mode::from_file;
    level_pass p{run, index_levels(run.base_wad, by_name), index_levels(run.patch_wad, by_name)};
    switch (mode) {
        case level_order_mode::replace:
            merge_by_name(p);
            break;
        case level_order_mode::base_first:
            merge_one_after_other(p, run.base_wad, run.patch_wad);
            break;
        case level_order_mode::patch_first:
            merge_one_after_other(p, run.patch_wad, run.base_wad);
            break;
        case level_order_mode::from_file: {
            host::file_ptr f = host::open_read(run.opts.level_order_file, host::mode::text);
            if (!f) {
                print_message("Fatal: level order file %s won't open: %s\n",
                              run.opts.level_order_file.c_str(),
                              host::failure_reason(errno, host::file_use::read).c_str());
                end_run(exit_error);
            }
            read_level_order(p, f.get());
            break;
        }
    }
    if (p.written > 0) print_message("Merged %d LEVELS             \n", p.written);
}

}  // namespace tav
