#include "driver/wad_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/progress.h"
#include "driver/run_files.h"
#include "platform/host.h"
#include "run/run_state.h"
#include "wad/lump_files.h"

namespace tav {

namespace {

// True when `first4`, the first four bytes of a file, begin a ZIP archive,
// such as the PK3 files of the ZDoom family of ports.
bool is_zip_signature(const char* first4) {
    // A local file header, the end of an empty archive, or a split archive's mark.
    for (const char* signature : {"PK\3\4", "PK\5\6", "PK\7\10"})
        if (std::memcmp(first4, signature, 4) == 0) return true;
    return false;
}

// True when the file `name` opens and begins as a ZIP archive.
bool is_zip_file(const std::string& name) {
    host::file_ptr f = host::open_read(name);
    char first4[4];
    return f && std::fread(first4, 1, sizeof first4, f.get()) == sizeof first4 &&
           is_zip_signature(first4);
}

// The messages of an input.
struct input_messages {
    const char* wont_open;
    const char* zip;
    const char* unreadable;
};

// Opens an input, or ends the run saying why it won't open.  A name given
// with an extension of its own (mod.pk3) is opened as NAME.WAD; when there is
// none and the file as given is a ZIP archive, that is what the run says.
void open_input(wad_input& in, const input_file& named, const input_messages& m) {
    host::file_ptr f = host::open_read(in.name);
    if (f) {
        in.file = std::move(f);
        return;
    }
    int err = errno;
    if (err == ENOENT && named.given != in.name && is_zip_file(named.given)) {
        print_message(m.zip, named.given.c_str());
    } else {
        print_message(m.wont_open, in.name.c_str(),
                      host::failure_reason(err, host::file_use::read).c_str());
    }
    end_refused_run();
}

// Reads an input's header and directory.  A file that is no WAD counts as an
// empty one, which a merge may legitimately use, with a word about it; a ZIP
// archive ends the run, since all of its lumps would be lost.  A directory
// that can't be read ends it too.
void read_input(wad_input& in, const input_messages& m) {
    if (!read_wad_file(in)) {
        print_message(m.unreadable, in.name.c_str());
        end_refused_run();
    }
    if (is_zip_signature(in.header.ident)) {
        print_message(m.zip, in.name.c_str());
        end_refused_run();
    }
    if (std::memcmp(in.header.ident, "IWAD", 4) != 0 &&
        std::memcmp(in.header.ident, "PWAD", 4) != 0)
        print_message("Warning: %s is not a WAD file; nothing is taken from it\n", in.name.c_str());
}

}  // namespace

void open_wads(run_state& run, const run_files& files) {
    wad_input& base = run.base_wad;
    wad_input& patch = run.patch_wad;
    base.name = files.base.wad;
    patch.name = files.patch.wad;
    run.out_name = files.output;

    const struct {
        wad_input& in;
        const input_file& named;
        input_messages messages;
    } inputs[] = {
        {base,
         files.base,
         {"Base wad: %s won't open: %s\n", "Base wad: %s is a ZIP archive, not a WAD\n",
          "Error reading base wad:%s directory\n"}},
        {patch,
         files.patch,
         {"Patch wad: %s won't open: %s\n", "Patch wad: %s is a ZIP archive, not a WAD\n",
          "Error reading patch wad:%s directory\n"}},
    };
    for (const auto& [in, named, messages] : inputs) {
        open_input(in, named, messages);
        read_input(in, messages);
        scan_wad(in.dir, in.scan, run.opts.verbose);
    }

    name_rules rules{run.opts.short_markers, run.opts.long_markers};
    if (!run.out_wad.create(files.output, rules, /*pad_lumps=*/false)) {
        print_message("Output wad: %s won't open: %s\n", files.output.c_str(),
                      host::failure_reason(errno, host::file_use::write).c_str());
        end_refused_run();
    }
}

void open_single_wad(wad_input& in, const std::string& name) {
    in.name = name;
    if (host::extension_dot(in.name) == std::string::npos) in.name += wad_extension;
    // A directory opens for reading on some hosts; it is no file to read.
    bool directory = host::is_directory(in.name);
    host::file_ptr f = directory ? nullptr : host::open_read(in.name);
    if (!f) {
        int err = directory ? EISDIR : errno;
        print_message("Fatal: %s won't open: %s\n", in.name.c_str(),
                      host::failure_reason(err, host::file_use::read).c_str());
        end_refused_run();
    }
    in.file = std::move(f);
    dir_init(in.dir);
    if (!read_wad_file(in)) {
        print_message("Fatal: the directory of %s does not lie in the file\n", in.name.c_str());
        end_refused_run();
    }
    if (is_zip_signature(in.header.ident)) {
        print_message("Fatal: %s is a ZIP archive, not a WAD\n", in.name.c_str());
        end_refused_run();
    }
    if (std::memcmp(in.header.ident, "IWAD", 4) != 0 &&
        std::memcmp(in.header.ident, "PWAD", 4) != 0) {
        print_message("Fatal: %s is not a WAD file\n", in.name.c_str());
        end_refused_run();
    }
}

void close_wads(run_state& run) {
    run.base_wad.file.reset();
    run.patch_wad.file.reset();
}

}  // namespace tav
