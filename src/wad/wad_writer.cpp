#include "wad/wad_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/fail.h"
#include "common/progress.h"
#include "platform/file_write.h"

namespace tav {

namespace {

constexpr int64_t copy_piece = 1 << 20;
// Bytes copied out of a mapped input before its pages are handed back.
constexpr int64_t resident_limit = int64_t{16} << 20;
constexpr unsigned char zero_pad[4] = {};

void write_out(wad_writer& w, const void* data, std::size_t size) {
    if (int err = w.stream.write(data, size)) write_error(err);
}

int64_t pad_after(const wad_writer& w, int64_t length) {
    return w.pad_lumps ? (4 - length % 4) % 4 : 0;
}

void check_room(const wad_writer& w, int64_t length) {
    if (w.data_offset + length <= w.size_limit) return;
    print_message("Fatal: %s would grow past 2 GiB, more than a WAD can address\n", w.name.c_str());
    end_run(exit_error);
}

void write_header(wad_writer& w, const char* ident, uint32_t lump_count, int32_t dir_offset) {
    wad_header h{};
    std::memcpy(h.ident, ident, 4);
    h.lump_count = lump_count;
    h.dir_offset = dir_offset;
    unsigned char bytes[wad_header_size];
    write_header_bytes(h, bytes);
    if (w.stream.started())
        write_out(w, bytes, sizeof bytes);
    else if (int err = w.stream.write_at(0, bytes, sizeof bytes))
        write_error(err);
}

// Writes the pending lump data, reading it in pieces so that memory stays
// bounded however large it is.
void flush_copy(wad_writer& w) {
    wad_writer::pending_copy& p = w.pending;
    if (p.length == 0) return;
    if (const unsigned char* mapped = p.from->map.data()) {
        // Lumps lie inside their file (checked as they were queued).  A long
        // run goes in pieces, so that its pages can be handed back on the way.
        for (int64_t at = 0; at < p.length;) {
            int64_t piece = std::min(p.length - at, resident_limit);
            write_out(w, mapped + p.offset + at, static_cast<std::size_t>(piece));
            at += piece;
            w.mapped_since_drop += piece;
            if (w.mapped_since_drop >= resident_limit) {
                p.from->map.drop_resident();
                w.mapped_since_drop = 0;
            }
        }
        p = {};
        return;
    }
    w.copy_buffer.resize(static_cast<std::size_t>(std::min<int64_t>(copy_piece, p.length)));
    std::FILE* f = p.from->file.get();
    bool readable = std::fseek(f, static_cast<long>(p.offset), SEEK_SET) == 0;
    for (int64_t left = p.length; readable && left > 0;) {
        std::size_t piece = static_cast<std::size_t>(std::min<int64_t>(left, copy_piece));
        readable = std::fread(w.copy_buffer.data(), 1, piece, f) == piece;
        if (readable) write_out(w, w.copy_buffer.data(), piece);
        left -= static_cast<int64_t>(piece);
    }
    if (!readable) {
        print_message("Fatal: can't read %s at offset %lld\n", p.from->name.c_str(),
                      static_cast<long long>(p.offset));
        end_run(exit_error);
    }
    p = {};
}

void write_padding(wad_writer& w, int64_t pad) {
    if (pad == 0) return;
    flush_copy(w);
    write_out(w, zero_pad, static_cast<std::size_t>(pad));
    w.data_offset += pad;
}

}  // namespace

bool wad_create(wad_writer& w, std::string_view name, name_rules rules, bool pad_lumps) {
    w.name = std::string(name);
    w.pad_lumps = pad_lumps;
    dir_init(w.dir, rules, /*indexed=*/false);
    w.pending = {};
    if (!w.file.create(w.name)) return false;  // `name` may be w.name itself
    w.stream.start(w.file.file());
    write_header(w, "PWAD", 0, 0);
    w.data_offset = wad_header_size;
    return true;
}

void wad_write_lump(wad_writer& w, std::string_view name, std::span<const unsigned char> data) {
    int64_t length = static_cast<int64_t>(data.size());
    check_room(w, length + pad_after(w, length));
    flush_copy(w);
    write_out(w, data.data(), data.size());
    dir_add(w.dir, static_cast<int32_t>(w.data_offset), static_cast<int32_t>(length), name);
    w.data_offset += length;
    write_padding(w, pad_after(w, length));
}

void wad_copy_lump(wad_writer& w, const wad_file& from, int32_t index, std::string_view out_name) {
    const dir_entry& e = from.dir.entries.at(static_cast<std::size_t>(index));
    if (!lump_in_file(from, e)) {
        print_message("Fatal: lump %s of %s lies outside the file (offset %d, length %d)\n",
                      std::string(entry_name(e)).c_str(), from.name.c_str(), e.offset, e.length);
        end_run(exit_error);
    }
    check_room(w, e.length + pad_after(w, e.length));
    if (e.length > 0) {
        wad_writer::pending_copy& p = w.pending;
        if (p.from == &from && p.offset + p.length == e.offset) {
            p.length += e.length;
        } else {
            flush_copy(w);
            p = {&from, e.offset, e.length};
        }
    }
    dir_add(w.dir, static_cast<int32_t>(w.data_offset), e.length,
            out_name.empty() ? entry_name(e) : out_name);
    w.data_offset += e.length;
    write_padding(w, pad_after(w, e.length));
}

void wad_flush_copies(wad_writer& w) {
    flush_copy(w);
}

void wad_add_marker(wad_writer& w, std::string_view name) {
    dir_add(w.dir, static_cast<int32_t>(w.data_offset), 0, name);
}

void wad_finish(wad_writer& w, bool iwad) {
    check_room(w, int64_t{16} * w.dir.count());
    flush_copy(w);
    std::vector<unsigned char> directory = dir_bytes(w.dir);
    write_out(w, directory.data(), directory.size());
    if (int err = w.stream.finish()) write_error(err);
    write_header(w, iwad ? "IWAD" : "PWAD", static_cast<uint32_t>(w.dir.count()),
                 static_cast<int32_t>(w.data_offset));
    if (int err = w.file.commit()) write_error(err);
}

}  // namespace tav
