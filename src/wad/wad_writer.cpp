/*
 * Builds a WAD by appending lump data while collecting the entries in memory, then writes the
 * directory behind the data and the header again with the directory's place. Data copied from an
 * input is held back in pending_ so that adjacent lumps go out together. data_offset_ already
 * counts that data, so whatever is written after a copy must call flush_copy first. Call create or
 * create_at first, then add lumps and markers in the wanted order, then finish once.
 */
#include "wad/wad_writer.h"

#include <algorithm>
#include <cstring>

#include "common/fail.h"
#include "common/progress.h"
#include "platform/file_write.h"

namespace tav {

namespace {

constexpr int64_t copy_piece = 1 << 20;
constexpr unsigned char zero_pad[4] = {};

}  // namespace

void wad_writer::write_out(const void* data, std::size_t size) {
    if (int err = stream_.write(data, size)) write_error(err, name_);
}

int64_t wad_writer::pad_after(int64_t length) const {
    // The outer remainder turns a pad of 4 into 0: length 5 gives 3, length 8 gives (4 - 0) % 4 =
    // 0.
    return pad_lumps_ ? (4 - length % 4) % 4 : 0;
}

void wad_writer::check_room(int64_t length) const {
    // The sum is made in 64 bits, so it can't wrap before the comparison. Callers ask before they
    // queue or write the lump, with its padding included.
    if (data_offset_ + length <= size_limit_) return;
    print_message("Fatal: %s would grow past 2 GiB, more than a WAD can address\n", name_.c_str());
    end_run(exit_error);
}

void wad_writer::write_header(const char* ident, uint32_t lump_count, int32_t dir_offset) {
    wad_header h{};
    std::memcpy(h.ident, ident, 4);
    h.lump_count = lump_count;
    h.dir_offset = dir_offset;
    unsigned char bytes[wad_header_size];
    write_header_bytes(h, bytes);
    // While the stream runs, the header is appended like other data; once it has finished, the
    // header goes straight to offset 0, over the provisional one.
    if (stream_.started())
        write_out(bytes, sizeof bytes);
    else if (int err = stream_.write_at(0, bytes, sizeof bytes))
        write_error(err, name_);
}

// Writes the pending lump data, reading it in pieces so that memory stays
// bounded however large it is.
void wad_writer::flush_copy() {
    pending_copy& p = pending_;
    if (p.length == 0) return;
    if (p.map) {
        // Lumps lie inside their file (checked as they were queued).  The
        // pages read stay mapped: they are the page cache's, shared and clean.
        write_out(p.map->data() + p.offset, static_cast<std::size_t>(p.length));
        p.map.reset();
        p.length = 0;
        return;
    }
    copy_buffer_.resize(static_cast<std::size_t>(std::min<int64_t>(copy_piece, p.length)));
    std::FILE* f = p.file.get();
    bool readable = std::fseek(f, static_cast<long>(p.offset), SEEK_SET) == 0;
    for (int64_t left = p.length; readable && left > 0;) {
        std::size_t piece = static_cast<std::size_t>(std::min<int64_t>(left, copy_piece));
        // A short read counts as a failure, since the entry already promises the full length. A
        // run of 2.5 MiB is read as 1, 1 and 0.5 MiB.
        readable = std::fread(copy_buffer_.data(), 1, piece, f) == piece;
        if (readable) write_out(copy_buffer_.data(), piece);
        left -= static_cast<int64_t>(piece);
    }
    if (!readable) {
        // The offset named is where the whole run begins, which can be an earlier lump than the
        // one that failed.
        print_message("Fatal: can't read %s at offset %lld\n", p.file_name.c_str(),
                      static_cast<long long>(p.offset));
        end_run(exit_error);
    }
    // Lets go of the input's stream, which the writer needed only until its data was read.
    p.file.reset();
    p.length = 0;
}

void wad_writer::write_padding(int64_t pad) {
    if (pad == 0) return;
    // The lump before the padding may still be pending, and its bytes must come first. This also
    // ends the run, so the next lump starts a new one.
    flush_copy();
    write_out(zero_pad, static_cast<std::size_t>(pad));
    data_offset_ += pad;
}

bool wad_writer::create(std::string_view name, name_rules rules, bool pad_lumps) {
    return create_at(host::resolve(name), name, rules, pad_lumps);
}

bool wad_writer::create_at(const std::filesystem::path& path, std::string_view name,
                           name_rules rules, bool pad_lumps) {
    name_ = std::string(name);
    pad_lumps_ = pad_lumps;
    dir_init(dir_, rules, /*indexed=*/false);
    pending_ = {};
    if (!file_.create_at(path)) return false;
    stream_.start(file_.file());
    // Holds the header's place with a count and offset of 0, since neither is known before finish.
    write_header("PWAD", 0, 0);
    data_offset_ = wad_header_size;
    return true;
}

void wad_writer::write_lump(std::string_view name, std::span<const unsigned char> data) {
    int64_t length = static_cast<int64_t>(data.size());
    check_room(length + pad_after(length));
    // Pending data has lower offsets than this lump, so it must reach the file first.
    flush_copy();
    write_out(data.data(), data.size());
    dir_add(dir_, static_cast<int32_t>(data_offset_), static_cast<int32_t>(length), name);
    data_offset_ += length;
    write_padding(pad_after(length));
}

void wad_writer::copy_lump(const wad_file& from, int32_t index, std::string_view out_name) {
    // at() throws for an index outside the directory; a negative one becomes a huge unsigned value
    // and throws too.
    const dir_entry& e = from.dir.entries.at(static_cast<std::size_t>(index));
    if (!lump_in_file(from, e)) {
        print_message("Fatal: lump %s of %s lies outside the file (offset %d, length %d)\n",
                      std::string(entry_name(e)).c_str(), from.name.c_str(), e.offset, e.length);
        end_run(exit_error);
    }
    check_room(e.length + pad_after(e.length));
    // An empty lump gets an entry but leaves the pending run alone, so lumps on either side of it
    // can still be joined.
    if (e.length > 0) {
        pending_copy& p = pending_;
        bool same_source = from.map ? p.map == from.map : !p.map && p.file == from.file;
        // A pending run at offset 12 of length 100 takes in an entry at offset 112 of the same
        // input, and one later write covers both.
        if (p.length > 0 && same_source && p.offset + p.length == e.offset) {
            p.length += e.length;
        } else {
            flush_copy();
            if (from.map)
                p.map = from.map;
            else {
                p.file = from.file;
                p.file_name = from.name;
            }
            p.offset = e.offset;
            p.length = e.length;
        }
    }
    // The entry records where the data will land, although it may not be written yet.
    dir_add(dir_, static_cast<int32_t>(data_offset_), e.length,
            out_name.empty() ? entry_name(e) : out_name);
    data_offset_ += e.length;
    write_padding(pad_after(e.length));
}

void wad_writer::add_marker(std::string_view name) {
    // No flush is needed: a marker has no data, so a pending run continues across it.
    dir_add(dir_, static_cast<int32_t>(data_offset_), 0, name);
}

void wad_writer::finish(bool iwad) {
    // Each directory entry takes 16 bytes, and the directory counts towards the size limit too.
    check_room(int64_t{16} * dir_.count());
    flush_copy();
    std::vector<unsigned char> directory = dir_bytes(dir_);
    write_out(directory.data(), directory.size());
    // The stream must finish before the header is rewritten, or the header would be appended
    // behind the directory.
    if (int err = stream_.finish()) write_error(err, name_);
    write_header(iwad ? "IWAD" : "PWAD", static_cast<uint32_t>(dir_.count()),
                 static_cast<int32_t>(data_offset_));
    // Comes last, so that the file gets its real name only with its final header in place.
    if (int err = file_.commit()) write_error(err, name_);
}

}  // namespace tav
