// A whole compile of a control file and the files it names, from a small
// archive.
//
// The input is a flags byte (1 verbose, 2 keep lumps of no class, 4 write an
// IWAD, 8 single and 16 doubled marker spellings), then files separated by
// the line "@@": the first is the control file FUZZ.RES, each other one a
// name, a NUL and its bytes.  A name is a relative path of letters, digits,
// '_', '-' and '.', with '/' between at most three parts.
//
// The compile runs in a directory of its own.  So that it never reads or
// writes outside it, an input is turned away when any of its files holds
// "..", or a '/' or '\' that does not follow a letter, digit, '_', '-' or
// '.': a path the program is given can then neither be absolute nor climb.
#include <optional>

#include "compiler/compiler.h"
#include "fuzz/fuzz_support.h"
#include "platform/host.h"
#include "run/run_state.h"
#include "support/picture_fixtures.h"
#include "wad/wad_file.h"

namespace tav::fuzz {

namespace {

constexpr std::string_view separator = "\n@@\n";
constexpr std::size_t max_files = 16;
constexpr std::size_t max_name_length = 64;
constexpr std::size_t max_input = 1 << 18;

struct archive_file {
    std::string name;
    std::string_view data;
};

bool usable_name(std::string_view name) {
    if (name.empty() || name.size() > max_name_length) return false;
    int parts = 1;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '/') {
            if (i == 0 || i + 1 == name.size() || name[i - 1] == '/' || name[i + 1] == '.')
                return false;
            ++parts;
        } else if (!name_char(name[i])) {
            return false;
        }
    }
    return name[0] != '.' && parts <= 3;
}

// The files of the archive, or nothing for an input that is turned away.
std::optional<std::vector<archive_file>> unpack(std::string_view text) {
    std::vector<archive_file> files;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = std::min(text.find(separator, at), text.size());
        std::string_view part = text.substr(at, end - at);
        at = end + separator.size();
        if (!stays_inside(part)) return std::nullopt;
        if (files.empty()) {
            files.push_back({"FUZZ.RES", part});
            continue;
        }
        std::size_t nul = part.find('\0');
        if (nul == std::string_view::npos || !usable_name(part.substr(0, nul))) return std::nullopt;
        if (files.size() == max_files) return std::nullopt;
        files.push_back({std::string(part.substr(0, nul)), part.substr(nul + 1)});
    }
    return files;
}

// Makes the directory, enters it, and on the way out leaves and removes it.
struct compile_dir {
    std::filesystem::path path = scratch_dir() / "compile";
    std::filesystem::path back = std::filesystem::current_path();

    compile_dir() {
        std::filesystem::remove_all(path);
        std::filesystem::create_directory(path);
    }
    ~compile_dir() {
        std::error_code ignored;
        std::filesystem::current_path(back, ignored);
        std::filesystem::remove_all(path, ignored);
    }
};

// The compiled WAD must open with a directory whose lumps lie in the file.
void check_wad(const std::string& name) {
    wad_file wad;
    wad.file = host::open_read(name);
    if (!wad.file) throw std::logic_error("the compiled WAD won't open");
    dir_init(wad.dir);
    if (!read_wad_file(wad)) throw std::logic_error("the compiled WAD has no directory");
    for (const dir_entry& e : wad.dir.entries)
        if (!lump_in_file(wad, e)) throw std::logic_error("a compiled lump outside its file");
}

}  // namespace

int compile_target(bytes in) {
    if (in.empty() || in.size() > max_input) return fuzz_rejected;
    std::optional<std::vector<archive_file>> files = unpack(as_text(in.subspan(1)));
    if (!files) return fuzz_rejected;
    compile_dir dir;
    for (const archive_file& f : *files) {
        std::filesystem::path p = dir.path / f.name;
        std::error_code failed;
        std::filesystem::create_directories(p.parent_path(), failed);
        if (failed || std::filesystem::is_directory(p)) return fuzz_rejected;
        write_file(p, f.data);
    }
    std::filesystem::current_path(dir.path);

    run_state run;
    run.fonts = wadtest::ready_fonts();
    const uint8_t flags = in[0];
    run.opts.verbose = (flags & 1) != 0;
    run.opts.classes_only = (flags & 2) != 0;
    run.opts.write_iwad = (flags & 4) != 0;
    run.opts.short_markers = (flags & 8) != 0;
    run.opts.long_markers = (flags & 16) != 0;
    return run_catching([&] {
        compile_control_file(run, "FUZZ.RES", "FUZZ.WAD");
        check_wad("FUZZ.WAD");
    });
}

}  // namespace tav::fuzz

TAV_FUZZ_TARGET(tav::fuzz::compile_target)
