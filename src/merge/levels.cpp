// The level pass.  Levels are numbered (ExMy as 10x + y, MAPxx as xx; both
// share one number space) and written in ascending number order, or in the
// order and under the names of a level-order file (/Z:file), or renumbered
// one set after the other (/Z1, /Z2).
#include <algorithm>
#include <cctype>
#include <cstdio>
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

std::string map_name(int number) {
    return "MAP" + std::string(number < 10 && number >= 0 ? "0" : "") + std::to_string(number);
}

struct level_pass {
    run_state& run;
    int32_t origin;

    int32_t levels_written() const { return (run.out_wad.count() - origin) / level_lump_count; }
    void progress(int number) const {
        if (run.out_wad.count() > origin)
            print_progress("Merged %-1d LEVELS: %s   \r", levels_written(), map_name(number));
    }
};

void copy_level(run_state& run, wad_input& in, const lump_range& level,
                const std::string& name = {}) {
    for (int32_t i = level.start; i <= level.end; ++i)
        copy_lump(run, in, i, i == level.start ? std::string_view(name) : std::string_view());
}

void copy_levels_numbered(run_state& run, wad_input& in, int number) {
    for (const lump_range& level : in.scan.levels)
        if (level.num == number) copy_level(run, in, level);
}

const lump_range* first_level_numbered(const wad_input& in, int number) {
    for (const lump_range& level : in.scan.levels)
        if (level.num == number) return &level;
    return nullptr;
}

// Every number from 0 to 99: the primary input's first level of that number,
// or else every level of that number of the other input.  With levels not
// selected, the base's levels alone.
void merge_numbered(level_pass& p) {
    run_state& run = p.run;
    bool selected = run.opts.sel_wads;
    wad_input& primary = run.opts.new_only ? run.base_wad : run.patch_wad;
    wad_input& other = run.opts.new_only ? run.patch_wad : run.base_wad;
    for (int number = 0; number <= highest_level; ++number) {
        const lump_range* first = selected ? first_level_numbered(primary, number) : nullptr;
        if (first)
            copy_level(run, primary, *first);
        else
            copy_levels_numbered(run, selected ? other : run.base_wad, number);
        p.progress(number);
    }
}

// The levels of one input in level-number order (the directory order among
// levels of the same number).
std::vector<const lump_range*> levels_by_number(const wad_input& in) {
    std::vector<const lump_range*> levels;
    for (const lump_range& level : in.scan.levels) levels.push_back(&level);
    std::stable_sort(levels.begin(), levels.end(),
                     [](const lump_range* a, const lump_range* b) { return a->num < b->num; });
    return levels;
}

// /Z1 and /Z2: all levels of the first input, then all of the other, written
// as MAP01, MAP02, ...
void merge_one_after_other(level_pass& p, wad_input& first, wad_input& second) {
    int target = 0;
    for (wad_input* in : {&first, &second}) {
        for (const lump_range* level : levels_by_number(*in)) {
            std::string name(entry_name(in->dir.entries[static_cast<std::size_t>(level->start)]));
            if (target == highest_level) {
                print_message("Warning: level %s of %s left out: no level name after MAP99\n",
                              name.c_str(), in->name.c_str());
                continue;
            }
            ++target;
            copy_level(p.run, *in, *level, map_name(target));
            p.progress(target);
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

// Handles one line of a level-order file; returns the target number of a
// mapping line, or -1 for a line that names no level.
int32_t apply_mapping_line(run_state& run, const std::string& line) {
    std::size_t equals = line.find('=');
    if (!starts_with_map(line) || equals == std::string::npos) return -1;
    std::string target_text = line.substr(0, equals);
    int32_t target =
        number_at(target_text, target_text.size() > 3 && target_text[3] == '0' ? 4 : 3);
    std::size_t at = line.find_first_not_of(' ', equals + 1);
    char letter = at == std::string::npos ? '\0' : line[at];
    int32_t source = at == std::string::npos ? 0 : number_at(line, at + 1);
    std::string name = map_name(target);
    wad_input* in = nullptr;
    if (letter == 'p' || letter == 'P') in = &run.patch_wad;
    if (letter == 'b' || letter == 'B') in = &run.base_wad;
    // The merge writes MAP01 to MAP99 only.
    if (!in || target < 1 || target > 99) {
        print_message("Level mapping file syntax error, use MAPnn=Bmm or MAPnn=Pmm\n");
        return -1;
    }
    for (const lump_range& level : in->scan.levels)
        if (level.num == source) copy_level(run, *in, level, name);
    return target;
}

void read_level_order(level_pass& p, std::FILE* f) {
    std::string line;
    for (int c = 0; c != EOF;) {
        line.clear();
        while ((c = std::fgetc(f)) != EOF && c != '\n') line += static_cast<char>(c);
        if (c == EOF && line.empty()) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        int32_t target = apply_mapping_line(p.run, line);
        if (target >= 0) p.progress(target);
    }
}

}  // namespace

void merge_levels(run_state& run) {
    level_pass p{run, run.out_wad.count()};
    level_order_mode mode = run.opts.sel_wads ? run.opts.level_order : level_order_mode::replace;
    switch (mode) {
        case level_order_mode::replace:
            merge_numbered(p);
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
                print_message("Fatal: level order file %s won't open\n",
                              run.opts.level_order_file.c_str());
                end_run(exit_error);
            }
            read_level_order(p, f.get());
            break;
        }
    }
    if (run.out_wad.count() > p.origin)
        print_message("Merged %d LEVELS             \n", p.levels_written());
}

}  // namespace tav
