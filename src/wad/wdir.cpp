/*
 * Keeps a WAD's directory in memory: fills it entry by entry or from a file, looks names up, and
 * turns it back into bytes. Names are put in normal form on the way in, so the 8 bytes of a stored
 * name serve directly as a 64-bit lookup key. An indexed directory also records each name's first
 * position, and that index has to be filled after the name is normalized. dir_init must come
 * before the other calls, since it sets the rules and the choice of index that they follow.
 */
#include "wad/wdir.h"

#include <algorithm>
#include <cstring>

#include "common/bytes.h"
#include "platform/host.h"

namespace tav {

namespace {

constexpr std::size_t growth_step = 256;

// A stored name is in normal form, so its field is its lookup key.
uint64_t stored_key(const dir_entry& e) {
    uint64_t key;
    // The field is copied because it needn't be aligned for a 64-bit load. The key's value depends
    // on the host's byte order, so it means something only within a run.
    std::memcpy(&key, e.name, sizeof key);
    return key;
}

// Grows in steps that are multiples of 256 entries, by half the capacity at
// least, so a large directory costs few reallocations.
void make_room(wad_dir& d) {
    std::size_t cap = d.entries.capacity();
    if (d.entries.size() < cap) return;
    // From an empty array the capacities asked for are 256, 512, 768 and then 768 + 384 = 1152,
    // rounded up to 1280.
    std::size_t wanted = cap + std::max(growth_step, cap / 2);
    wanted = (wanted + growth_step - 1) / growth_step * growth_step;
    d.entries.reserve(wanted);
}

}  // namespace

void dir_init(wad_dir& d, name_rules rules, bool indexed) {
    d.entries = {};
    d.first_of_name = {};
    d.rules = rules;
    d.indexed = indexed;
}

void dir_add(wad_dir& d, int32_t offset, int32_t length, std::string_view name) {
    make_room(d);
    dir_entry e{offset, length, {}};
    store_lump_name(e.name, name, d.rules);
    d.entries.push_back(e);
    // The entry must already be in the array, as its index is count() - 1. A name that comes again
    // keeps its first index: with SKY1 at 2 and 4, a lookup gives 2.
    if (d.indexed) index_add_first(d.first_of_name, stored_key(e), d.count() - 1);
}

namespace {

int32_t find_key(uint64_t key, const wad_dir& d) {
    if (d.indexed) return index_find(d.first_of_name, key);
    // The scan runs from the front and stops at the first match, so it gives the same answer as
    // the index.
    for (int32_t i = 0; i < d.count(); ++i)
        if (stored_key(d.entries[static_cast<std::size_t>(i)]) == key) return i;
    return -1;
}

}  // namespace

int32_t dir_find(std::string_view name, const wad_dir& d) {
    return find_key(lump_name_key(name), d);
}

void dir_prefetch_entry(const dir_entry& e, const wad_dir& d) {
    if (d.indexed) index_prefetch(d.first_of_name, stored_key(e));
}

int32_t dir_find_entry(const dir_entry& e, const wad_dir& d) {
    return find_key(stored_key(e), d);
}

wad_header read_header_bytes(const unsigned char bytes[wad_header_size]) {
    wad_header h;
    std::memcpy(h.ident, bytes, 4);
    // The count is taken as unsigned: four bytes of 0xFF mean 4294967295 entries, not -1, and
    // read_dir then refuses them as too many for the file.
    h.lump_count = static_cast<uint32_t>(get_le32(bytes + 4));
    h.dir_offset = get_le32(bytes + 8);
    return h;
}

void write_header_bytes(const wad_header& h, unsigned char bytes[wad_header_size]) {
    std::memcpy(bytes, h.ident, 4);
    put_le32(bytes + 4, static_cast<int32_t>(h.lump_count));
    put_le32(bytes + 8, h.dir_offset);
}

bool read_dir(const wad_header& header, wad_dir& d, std::FILE* f) {
    // The claimed directory must lie inside the file before anything is reserved.
    int64_t file_size = host::stream_size(f);
    // The product is formed in 64 bits. In 32 bits a count of 0x7fffffff times 16 would wrap to
    // -16 and pass the check below.
    int64_t dir_bytes = static_cast<int64_t>(header.lump_count) * 16;
    if (file_size < 0 || header.dir_offset < 0 || header.dir_offset + dir_bytes > file_size)
        return false;
    if (std::fseek(f, header.dir_offset, SEEK_SET) != 0) return false;
    // The entries are read straight into the array, which has their layout,
    // then put in host order and normal form where they lie.
    std::size_t count = header.lump_count;
    // Keeps the capacity a multiple of 256, as make_room does: 300 entries reserve 512, and none
    // reserve nothing.
    std::size_t wanted = (count + growth_step - 1) / growth_step * growth_step;
    d.entries.reserve(std::max(d.entries.capacity(), wanted));
    d.entries.resize(count);
    // After a short read, d holds entries that are neither normalized nor indexed, so a caller
    // must not use it when the result is false.
    if (count > 0 && std::fread(d.entries.data(), 16, count, f) != count) return false;
    for (dir_entry& e : d.entries) {
        e.offset = get_le32(reinterpret_cast<const unsigned char*>(&e.offset));
        e.length = get_le32(reinterpret_cast<const unsigned char*>(&e.length));
        // The name is copied out first, because store_lump_name writes to the very field it would
        // be reading from.
        char stored[8];
        std::memcpy(stored, e.name, sizeof stored);
        store_lump_name(e.name, std::string_view(stored, sizeof stored), d.rules);
    }
    if (d.indexed) {
        // Each slot's load is started a few entries ahead of its use.
        constexpr int32_t ahead = 8;
        index_reserve(d.first_of_name, static_cast<std::size_t>(d.count()));
        for (int32_t i = 0; i < d.count(); ++i) {
            if (i + ahead < d.count())
                index_prefetch(d.first_of_name,
                               stored_key(d.entries[static_cast<std::size_t>(i + ahead)]));
            index_add_first(d.first_of_name, stored_key(d.entries[static_cast<std::size_t>(i)]), i);
        }
    }
    return true;
}

std::vector<unsigned char> dir_bytes(const wad_dir& d) {
    std::vector<unsigned char> raw(d.entries.size() * 16);
    unsigned char* p = raw.data();
    for (const dir_entry& e : d.entries) {
        put_le32(p, e.offset);
        put_le32(p + 4, e.length);
        std::memcpy(p + 8, e.name, 8);
        p += 16;
    }
    return raw;
}

void dump_dir(const wad_dir& d) {
    std::printf("Wad directory:\n");
    std::printf("RESOURCE  OFFSET   LENGTH\n");
    std::printf("-------------------------\n");
    for (const dir_entry& e : d.entries)
        std::printf("%9s Off:%8x Len:%8x\n", lump_name8(e.name).c_str(),
                    static_cast<unsigned>(e.offset), static_cast<unsigned>(e.length));
    std::printf("\n\n");
}

std::string_view entry_name(const dir_entry& e) {
    return lump_name_part(std::string_view(e.name, 8));
}

}  // namespace tav
