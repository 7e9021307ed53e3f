#include "merge/merge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "common/fail.h"
#include "common/prefetch.h"
#include "driver/run_state.h"
#include "texture/texture.h"

namespace tav {

namespace {

constexpr int64_t copy_piece = 1 << 20;

// A lump's data as the directory gives it must lie inside its file.
void check_lump_in_file(const wad_input& in, const dir_entry& e) {
    bool outside = e.length < 0 ||
                   (e.length > 0 && (e.offset < 0 || int64_t{e.offset} + e.length > in.file_size));
    if (!outside) return;
    print_message("Fatal: lump %s of %s lies outside the file (offset %d, length %d)\n",
                  std::string(entry_name(e)).c_str(), in.name.c_str(), e.offset, e.length);
    end_run(exit_error);
}

// A WAD addresses its lumps with 32-bit offsets.
void check_output_room(const run_state& run, int64_t length) {
    if (run.out_wad.data_offset + length <= std::numeric_limits<int32_t>::max()) return;
    print_message("Fatal: %s would grow past 2 GiB, more than a WAD can address\n",
                  run.out_wad.name.c_str());
    end_run(exit_error);
}

// Every byte after the header goes through the output's writer.
void write_out(run_state& run, const void* data, std::size_t size) {
    if (int err = run.out_wad.writer.write(data, size)) write_error(err);
}

// Writes the pending lump data, reading it in pieces so that memory stays
// bounded however large it is.
void flush_copy(run_state& run) {
    pending_copy& p = run.out_wad.pending;
    if (p.length == 0) return;
    if (const unsigned char* mapped = p.from->map.data()) {
        // Lumps lie inside their file (checked as they were queued).
        write_out(run, mapped + p.offset, static_cast<std::size_t>(p.length));
        p = pending_copy{};
        return;
    }
    std::vector<unsigned char>& buffer = run.out_wad.copy_buffer;
    grow_or_fail("tavsubs", __LINE__, "buffer", [&] {
        buffer.resize(static_cast<std::size_t>(std::min<int64_t>(copy_piece, p.length)));
    });
    bool readable = std::fseek(p.from->file.get(), static_cast<long>(p.offset), SEEK_SET) == 0;
    for (int64_t left = p.length; readable && left > 0;) {
        std::size_t piece = static_cast<std::size_t>(std::min<int64_t>(left, copy_piece));
        readable = std::fread(buffer.data(), 1, piece, p.from->file.get()) == piece;
        if (readable) write_out(run, buffer.data(), piece);
        left -= static_cast<int64_t>(piece);
    }
    if (!readable) {
        print_message("Fatal: can't read %s at offset %lld\n", p.from->name.c_str(),
                      static_cast<long long>(p.offset));
        end_run(exit_error);
    }
    p = pending_copy{};
}

// Queues a lump's data behind the pending data when it follows it in the same
// file, else writes the pending data first.
void queue_copy(run_state& run, wad_input& in, const dir_entry& e) {
    pending_copy& p = run.out_wad.pending;
    if (p.from == &in && p.offset + p.length == e.offset) {
        p.length += e.length;
        return;
    }
    flush_copy(run);
    p = {&in, e.offset, e.length};
}

// Writes a lump made in memory and adds its entry.
void write_lump(run_state& run, std::string_view name, const std::vector<unsigned char>& data) {
    check_output_room(run, static_cast<int64_t>(data.size()));
    flush_copy(run);
    write_out(run, data.data(), data.size());
    dir_add(run.out_wad.dir, static_cast<int32_t>(run.out_wad.data_offset),
            static_cast<int32_t>(data.size()), name);
    run.out_wad.data_offset += static_cast<int64_t>(data.size());
}

void write_header(run_state& run) {
    unsigned char bytes[wad_header_size];
    write_header_bytes(run.out_wad.header, bytes);
    write_or_die(bytes, 1, sizeof bytes, run.out_wad.file.file());
}

void merge_texture_lumps(run_state& run) {
    std::vector<unsigned char> texture1 = texture1_lump(run.owt);
    if (!texture1.empty()) {
        write_lump(run, "TEXTURE1", texture1);
        if (run.opts.sel_textures)
            print_message("Merged %ld + %ld ->%ld TEXTURE1s                     \n",
                          definition_count(run.base_wad.tex), definition_count(run.patch_wad.tex),
                          definition_count(run.owt));
    }
    std::vector<unsigned char> pnames = pnames_lump(run.owt);
    if (!pnames.empty()) {
        write_lump(run, "PNAMES", pnames);
        if (run.opts.sel_textures)
            print_message("Merged %ld + %ld -> %ld PNAMES                      \n",
                          pname_count(run.base_wad.tex), pname_count(run.patch_wad.tex),
                          pname_count(run.owt));
    }
}

}  // namespace

void copy_lump(run_state& run, wad_input& in, int32_t index, std::string_view out_name) {
    const dir_entry& e = in.dir.entries.at(static_cast<std::size_t>(index));
    std::string_view name = entry_name(e);
    if (is_marker(name)) return;  // markers reach the output only through the namespace pass
    check_lump_in_file(in, e);
    check_output_room(run, e.length);
    if (e.length > 0) queue_copy(run, in, e);
    dir_add(run.out_wad.dir, static_cast<int32_t>(run.out_wad.data_offset), e.length,
            out_name.empty() ? name : out_name);
    run.out_wad.data_offset += e.length;
}

void prefetch_lump(const wad_input& in, int32_t index) {
    // Past these bytes the processor's own prefetching follows the copy.
    constexpr int32_t ahead = 1024;
    const unsigned char* mapped = in.map.data();
    if (!mapped || index < 0 || index >= in.dir.count()) return;
    const dir_entry& e = in.dir.entries[static_cast<std::size_t>(index)];
    if (e.offset < 0 || e.length <= 0 || int64_t{e.offset} + e.length > in.file_size) return;
    const unsigned char* data = mapped + e.offset;
    for (int32_t at = 0; at < std::min(e.length, ahead); at += cache_line) prefetch(data + at);
}

void merge_lump(run_state& run, std::string_view name, bool class_selected) {
    wad_input* first = &run.base_wad;
    wad_input* second = nullptr;
    if (class_selected) {
        first = run.opts.new_only ? &run.base_wad : &run.patch_wad;
        second = run.opts.new_only ? &run.patch_wad : &run.base_wad;
    }
    for (wad_input* in : {first, second}) {
        if (!in) continue;
        int32_t found = dir_find(name, in->dir);
        if (found >= 0) {
            copy_lump(run, *in, found);
            return;
        }
    }
}

void merge_catalogue_group(run_state& run, catalogue_group group) {
    struct pass_texts {
        bool options::*selected;
        const char* progress;
        const char* summary;
        const char* blank;
    };
    auto texts = [](catalogue_group g) -> pass_texts {
        switch (g) {
            case catalogue_group::lumps:
                return {&options::sel_lumps, "Merged %-1d LUMPS: %8s        \r",
                        "Merged %d LUMPS  %8s         \n", "        "};
            case catalogue_group::midi:
                return {&options::sel_lumps, "Merged %-1d MIDI LUMPS: %8s     \r",
                        "Merged %d MIDI LUMPS  %8s     \n", "         "};
            case catalogue_group::sounds1:
            case catalogue_group::sounds2:
                return {&options::sel_effects, "Merged %-3d SOUNDS: %8s          \r",
                        "Merged %d SOUNDS  %8s         \n", "         "};
            case catalogue_group::musics:
                return {&options::sel_musics, "Merged %-2d MUSICS: %8s          \r",
                        "Merged %d MUSICS  %8s        \n", "         "};
            case catalogue_group::graphics:
                break;
        }
        return {&options::sel_graphics, "Merged %-3d GRAPHICS: %8s         \r",
                "Merged %d GRAPHICS  %8s        \n", "         "};
    };
    pass_texts t = texts(group);
    int32_t origin = run.out_wad.dir.count();
    for (const char* name : lump_catalogue(group)) {
        merge_lump(run, name, run.opts.*t.selected);
        if (int32_t grown = run.out_wad.dir.count() - origin)
            print_progress(t.progress, grown, name);
    }
    if (int32_t grown = run.out_wad.dir.count() - origin) print_message(t.summary, grown, t.blank);
}

void merge_wads(run_state& run) {
    wad_output& out = run.out_wad;
    std::memcpy(out.header.ident, "PWAD", 4);
    out.header.lump_count = 0;
    out.header.dir_offset = 0;
    if (std::fseek(out.file.file(), 0, SEEK_SET) != 0) write_error(errno);
    write_header(run);
    out.data_offset = wad_header_size;
    out.writer.start(out.file.file());

    merge_catalogue_group(run, catalogue_group::lumps);
    merge_levels(run);
    merge_texture_lumps(run);
    merge_catalogue_group(run, catalogue_group::midi);
    merge_catalogue_group(run, catalogue_group::sounds1);
    merge_catalogue_group(run, catalogue_group::musics);
    merge_catalogue_group(run, catalogue_group::sounds2);
    merge_catalogue_group(run, catalogue_group::graphics);
    merge_namespace(run, namespace_kind::sprites);
    merge_namespace(run, namespace_kind::patches);
    merge_namespace(run, namespace_kind::flats);

    check_output_room(run, int64_t{16} * out.dir.count());
    flush_copy(run);
    std::vector<unsigned char> directory = dir_bytes(out.dir);
    write_out(run, directory.data(), directory.size());
    if (int err = out.writer.finish()) write_error(err);
    if (std::fseek(out.file.file(), 0, SEEK_SET) != 0) write_error(errno);
    std::memcpy(out.header.ident, run.opts.write_iwad ? "IWAD" : "PWAD", 4);
    out.header.lump_count = static_cast<uint32_t>(out.dir.count());
    out.header.dir_offset = static_cast<int32_t>(out.data_offset);
    write_header(run);
}

}  // namespace tav
