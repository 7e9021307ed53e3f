// Test-only helpers: WAD files built from (name, bytes) pairs, and an
// independent reader for checking what tav wrote.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace wadtest {

// Turns a list of named byte strings into a WAD image in memory, and takes such an image apart
// again into its directory entries. Both directions rest on the same little-endian helpers: the
// put functions append to a string, and the get functions read at a position and throw when the
// bytes run out. A test usually goes from wad_bytes to write_file, or from read_file to parse_wad.
struct lump {
    std::string name;
    std::string data;  // empty for a marker
};

// Lowest byte first, whatever the host's byte order: 300 is appended as 2C 01 00 00.
inline void put32(std::string& out, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

inline int32_t get32(const std::string& s, std::size_t at) {
    if (at + 4 > s.size()) throw std::out_of_range("get32 past the end");
    uint32_t u = 0;
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended and
    // setting the higher bits.
    for (std::size_t i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return static_cast<int32_t>(u);
}

inline void put16(std::string& out, int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
}

inline int16_t get16(const std::string& s, std::size_t at) {
    if (at + 2 > s.size()) throw std::out_of_range("get16 past the end");
    return static_cast<int16_t>(static_cast<unsigned char>(s[at]) |
                                static_cast<unsigned char>(s[at + 1]) << 8);
}

// True when `part` stands anywhere in `text`.
inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The count of lines of `text` that hold `part`.
inline std::size_t lines_with(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // A line counts once however often it holds the part, and a newline at the end of the text
    // does not open another, empty line.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text.substr(at, end - at).find(part) != std::string::npos) ++n;
        at = end + 1;
    }
    return n;
}

// Header, lump data back to back, directory last: the layout tav writes.
inline std::string wad_bytes(const std::vector<lump>& lumps, const char* ident = "PWAD") {
    std::string data;
    std::string dir;
    // The offset is taken before the lump's bytes are appended, and 12 is the header's size. Lumps
    // of 5 and 3 bytes stand at 12 and 17, and the directory at 20.
    for (const lump& l : lumps) {
        put32(dir, static_cast<int32_t>(12 + data.size()));
        put32(dir, static_cast<int32_t>(l.data.size()));
        // A shorter name is padded with zeros; one of eight characters or more fills the field
        // with no terminator.
        char name[8] = {};
        std::memcpy(name, l.name.data(), std::min<std::size_t>(8, l.name.size()));
        dir.append(name, 8);
        data += l.data;
    }
    std::string out(ident, 4);
    put32(out, static_cast<int32_t>(lumps.size()));
    put32(out, static_cast<int32_t>(12 + data.size()));
    return out + data + dir;
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + p.string());
}

// The whole file, read at once by its size (an IWAD is tens of MiB).
inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::error_code ec;
    // With the error code, a missing file ends in the exception below, which names the path, not
    // in the library's own.
    const std::uintmax_t size = std::filesystem::file_size(p, ec);
    if (!f || ec) throw std::runtime_error("cannot read " + p.string());
    std::string bytes(static_cast<std::size_t>(size), '\0');
    f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot read " + p.string());
    return bytes;
}

// Offset and length are kept as the directory states them, so that tests can check the layout as
// well as the data.
struct entry {
    std::string name;
    int32_t offset;
    int32_t length;
    std::string data;
};

struct parsed_wad {
    std::string ident;
    std::vector<entry> entries;
};

// Reads a WAD independently of the program's own code.
inline parsed_wad parse_wad(const std::string& bytes) {
    parsed_wad w;
    w.ident = bytes.substr(0, 4);
    int32_t count = get32(bytes, 4);
    int32_t dir = get32(bytes, 8);
    for (int32_t i = 0; i < count; ++i) {
        std::size_t at = static_cast<std::size_t>(dir) + 16 * static_cast<std::size_t>(i);
        entry e;
        e.offset = get32(bytes, at);
        e.length = get32(bytes, at + 4);
        std::string raw = bytes.substr(at + 8, 8);
        // For a name that fills all eight bytes find gives npos, and substr then keeps the whole
        // field.
        e.name = raw.substr(0, raw.find('\0'));
        e.data =
            bytes.substr(static_cast<std::size_t>(e.offset), static_cast<std::size_t>(e.length));
        w.entries.push_back(e);
    }
    return w;
}

// Names stay in directory order with duplicates kept, so a test can compare the full sequence.
inline std::vector<std::string> names_of(const parsed_wad& w) {
    std::vector<std::string> names;
    for (const entry& e : w.entries) names.push_back(e.name);
    return names;
}

}  // namespace wadtest
