/*
 * Checks the directory in memory and its reading from a file. Entries are added by hand or read
 * from a WAD built in a temporary directory, then compared field by field and looked up by name.
 * The checks of refused directories also make sure that no memory was reserved for them.
 */
#include "wad/wdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/host.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

std::string stored(const wad_dir& d, int i) {
    return std::string(entry_name(d.entries[static_cast<std::size_t>(i)]));
}

TEST(dir_add, stores_names_in_normal_form) {
    wad_dir d;
    dir_init(d);
    dir_add(d, 0, 0, "e1m1");
    dir_add(d, 0, 0, "s_start");
    // The view is 5 characters long, but the name ends at the NUL inside it, so "cd" must not be
    // stored.
    dir_add(d, 0, 0, std::string_view("ab\0cd", 5));
    dir_add(d, 0, 0, "TOOLONGNAME");
    EXPECT_EQ(stored(d, 0), "E1M1");
    EXPECT_EQ(stored(d, 1), "S_START");
    // All 8 bytes are compared here, since stored() drops the padding and would hide leftovers
    // after the name.
    EXPECT_EQ(std::string(d.entries[2].name, 8), std::string("AB\0\0\0\0\0\0", 8));
    EXPECT_EQ(std::string(d.entries[3].name, 8), "TOOLONGN");
}

// A directory keeps every entry and finds every name while it grows, and it
// grows by ever larger steps: adding a lump costs the same however many stand
// before it, so the array moves only a few dozen times for 100,000 entries
// (a fixed step would move it hundreds of times).
TEST(dir_add, keeps_every_entry_while_it_grows_and_moves_the_array_seldom) {
    constexpr int count = 100000;
    wad_dir d;
    dir_init(d);
    int moves = 0;
    const dir_entry* array = nullptr;
    for (int i = 0; i < count; ++i) {
        dir_add(d, i, 2 * i, "L" + std::to_string(i));
        // A changed address means the array was moved; the first allocation counts as well. With
        // make_room's steps of 256, 512, 768, 1280, 2048 and so on up to 121088, some 15 moves are
        // enough, well below the 40 allowed.
        if (d.entries.data() != array) {
            ++moves;
            array = d.entries.data();
        }
    }
    EXPECT_LE(moves, 40);
    ASSERT_EQ(d.count(), count);
    for (int i = 0; i < count; ++i) {
        const dir_entry& e = d.entries[static_cast<std::size_t>(i)];
        ASSERT_EQ(e.offset, i);
        ASSERT_EQ(e.length, 2 * i);
        ASSERT_EQ(stored(d, i), "L" + std::to_string(i));
        // Looking up in lower case tests the folding together with the index. The longest name,
        // L99999, has 6 characters, so no two names become equal by being cut to 8.
        ASSERT_EQ(dir_find("l" + std::to_string(i), d), i);
    }
}

TEST(dir_find, first_match_ignoring_case_over_8_characters) {
    wad_dir d;
    dir_init(d);
    for (const char* n : {"PLAYPAL", "PNAMES", "SKY1", "TEXTURE1", "SKY1"}) dir_add(d, 0, 0, n);
    struct {
        const char* name;
        int index;
    } cases[] = {{"pnames", 1}, {"TEXTURE1X", 3}, {"PNAME", -1}, {"SKY1", 2},
                 {"sky1", 2},   {"PLAYPAL", 0},   {"", -1},      {"TEXTURE2", -1}};
    // TEXTURE1X is cut to 8 characters and so finds TEXTURE1, while PNAME must not match the
    // longer PNAMES. SKY1 stands at 2 and 4, and the first one wins.
    for (auto c : cases) EXPECT_EQ(dir_find(c.name, d), c.index) << c.name;
}

TEST(dir_find, agrees_with_a_linear_scan_on_many_names) {
    wad_dir d;
    dir_init(d);
    for (int i = 0; i < 3000; ++i) dir_add(d, 0, 0, "N" + std::to_string(i % 1000));
    // Each name occurs three times, at i, i + 1000 and i + 2000, so an index that let later
    // entries replace earlier ones would fail.
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(dir_find("n" + std::to_string(i), d), i);
}

TEST(dump_dir, lists_every_entry) {
    wad_dir d;
    dir_init(d);
    dir_add(d, 12, 768, "PLAYPAL");
    dir_add(d, 0x1234, 0, "S_START");
    testing::internal::CaptureStdout();
    dump_dir(d);
    // The numbers are hexadecimal: offset 12 shows as c and length 768 as 300.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Wad directory:\nRESOURCE  OFFSET   LENGTH\n-------------------------\n"
              "  PLAYPAL Off:       c Len:     300\n  S_START Off:    1234 Len:       0\n\n\n");
}

// Writes the given bytes to a file, opens it and reads its header, ready for read_dir. Members are
// destroyed in reverse order, so the stream is closed before the directory object goes.
struct dir_file {
    wadtest::temp_dir dir;
    host::file_ptr f;
    wad_header header{};
    explicit dir_file(const std::string& bytes) {
        wadtest::write_file(dir / "w.wad", bytes);
        f = host::open_read((dir / "w.wad").string());
        unsigned char h[12] = {};
        // A file shorter than the header is allowed; the header bytes it lacks stay zero.
        EXPECT_EQ(std::fread(h, 1, 12, f.get()), bytes.size() < 12 ? bytes.size() : 12u);
        header = read_header_bytes(h);
    }
};

TEST(read_dir, reads_every_entry_in_file_order) {
    dir_file w(wadtest::wad_bytes({{"a", "xyz"}, {"FF_START", ""}, {"b", "12"}}));
    wad_dir d;
    // Under these rules FF_START is stored as F_START.
    dir_init(d, {true, false});
    ASSERT_TRUE(read_dir(w.header, d, w.f.get()));
    ASSERT_EQ(d.count(), 3);
    EXPECT_EQ(stored(d, 0), "A");
    EXPECT_EQ(stored(d, 1), "F_START");
    // The data starts at 12, "xyz" takes 3 bytes and the marker none, which puts the third lump at
    // 15.
    EXPECT_EQ(d.entries[2].offset, 15);
    EXPECT_EQ(d.entries[2].length, 2);
}

TEST(read_dir, refuses_a_directory_that_cannot_lie_in_the_file) {
    std::string good = wadtest::wad_bytes({{"A", "1"}});
    struct {
        const char* what;
        int32_t count, offset;
        bool read;
    } cases[] = {
        {"empty directory", 0, 12, true},          {"offset past the end", 1, 1000, false},
        {"count beyond the file", 2, 13, false},   {"huge count", 0x7fffffff, 13, false},
        {"count read as unsigned", -1, 13, false}, {"negative offset", 1, -16, false},
    };
    // The good file has 12 + 1 + 16 = 29 bytes with its directory at 13. Two entries would end at
    // 13 + 32 = 45, past the end. An offset of -16 with one entry would end at 0, inside the file,
    // so the sign needs a check of its own.
    for (auto c : cases) {
        std::string bytes = good;
        std::string fields;
        wadtest::put32(fields, c.count);
        wadtest::put32(fields, c.offset);
        // Bytes 4 to 11 hold the count and the offset. Replacing 8 bytes by 8 leaves the file's
        // length as it was.
        bytes.replace(4, 8, fields);
        dir_file w(bytes);
        wad_dir d;
        dir_init(d);
        EXPECT_EQ(read_dir(w.header, d, w.f.get()), c.read) << c.what;
        if (!c.read) {
            EXPECT_EQ(d.entries.capacity(), 0u) << c.what;
        }
    }
}

}  // namespace
}  // namespace tav
