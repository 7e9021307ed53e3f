// Writing a WAD: a provisional header, each lump's data in the order the
// lumps are added, the directory, and the header once more with the
// directory's place.  The merge and the resource compiler each write theirs
// through one of these; both can be open at once.
//
// The writer owns its file, and every byte goes through its background
// stream.  The file is written under a temporary name and takes its real name
// only in finish(); a writer destroyed before that (a run that ended early)
// removes its file, so no partial WAD is left and an older file of that name
// stays as it was.  A write error ends the run with exit code 2.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/background_writer.h"
#include "platform/host.h"
#include "wad/wad_file.h"
#include "wad/wdir.h"

namespace tav {

class wad_writer {
  public:
    // A WAD addresses its lumps with 32-bit offsets.
    static constexpr int64_t wad_size_limit = std::numeric_limits<int32_t>::max();

    wad_writer() = default;
    // The file may not grow past `size_limit` bytes.
    explicit wad_writer(int64_t size_limit) : size_limit_(size_limit) {}
    wad_writer(const wad_writer&) = delete;
    wad_writer& operator=(const wad_writer&) = delete;

    // Creates the file `name` (under its temporary name) and writes the
    // provisional header.  The directory takes names by `rules` and keeps no
    // index.  False when the file can't be created.
    bool create(std::string_view name, name_rules rules, bool pad_lumps);
    // The same for `path`, a path for the system as it stands (a file the
    // program names itself in a folder it made), which messages call `name`.
    bool create_at(const std::filesystem::path& path, std::string_view name, name_rules rules,
                   bool pad_lumps);

    // Appends a lump made in memory and its entry.  A lump that would take the
    // file past its size limit ends the run.
    void write_lump(std::string_view name, std::span<const unsigned char> data);

    // Appends the data of entry `index` of `from` and an entry named
    // `out_name` (the entry's own name when empty).  Data that lies outside
    // its file ends the run, as does a read that fails.  The data may be
    // copied later, together with the lumps that follow it in `from`; the
    // writer holds on to `from`'s mapping or stream until then, so `from`
    // may be closed or destroyed at once.
    void copy_lump(const wad_file& from, int32_t index, std::string_view out_name = {});

    // Appends an entry of length 0 at the current offset.
    void add_marker(std::string_view name);

    // Writes the directory and the final header ("IWAD" with `iwad`, else
    // "PWAD"), closes the file and gives it its real name.
    void finish(bool iwad);

    const std::string& name() const { return name_; }
    // The entries written so far.
    const wad_dir& dir() const { return dir_; }
    int32_t count() const { return dir_.count(); }
    // Where the next lump's data begins; after finish(), the directory's place.
    int64_t data_offset() const { return data_offset_; }

  private:
    // Lump data not yet copied: adjacent lumps of one input go in one piece.
    // It shares the input's mapping, or its stream where it is not mapped.
    struct pending_copy {
        std::shared_ptr<const host::mapped_file> map;
        std::shared_ptr<std::FILE> file;
        std::string file_name;  // for a read error
        int64_t offset = 0;
        int64_t length = 0;
    };

    void write_out(const void* data, std::size_t size);
    int64_t pad_after(int64_t length) const;
    void check_room(int64_t length) const;
    void write_header(const char* ident, uint32_t lump_count, int32_t dir_offset);
    void flush_copy();
    void write_padding(int64_t pad);

    std::string name_;
    bool pad_lumps_ = false;  // each lump padded with zeros to a multiple of 4
    int64_t size_limit_ = wad_size_limit;
    host::temp_output file_;
    host::background_writer stream_;  // destroyed before `file_`
    wad_dir dir_;
    int64_t data_offset_ = 0;
    pending_copy pending_;  // counted in data_offset_, not yet written
    std::vector<unsigned char> copy_buffer_;
};

}  // namespace tav
