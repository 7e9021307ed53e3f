/*
 * Writes small WADs into a temporary directory with wad_writer and parses the result back to check
 * names, data, offsets and leftover files. A writer is used in a fixed order: create, then the
 * lumps, markers and copies in the order the directory shall list them, then finish. Input WADs
 * are opened either mapped or through their stream only, so that both ways of copying are
 * exercised. The failure tests look at the message or exit status and at what is left on disk,
 * where an older out.wad must survive unchanged. Two of them fork, because they change limits,
 * signal handlers or stdout for the whole process.
 */
#include "wad/wad_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "common/fail.h"
#include "support/program_inputs.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

using bytes = std::vector<unsigned char>;

bytes as_bytes(const std::string& s) {
    return bytes(s.begin(), s.end());
}

// Opens a WAD for reading without mapping it, so that copies go through the stream.
void open_unmapped(wad_file& in, const std::filesystem::path& path) {
    // Only the file name is kept, and a read error reports it: a later test expects "can't read
    // in.wad at offset 12", with no directory before the name.
    in.name = path.filename().string();
    in.file = host::open_read(path.string());
    // An ASSERT_ macro returns from this helper alone, which therefore has to return void. The
    // calling test runs on after a failure here.
    ASSERT_TRUE(in.file);
    in.file_size = host::stream_size(in.file.get());
    unsigned char head[wad_header_size] = {};
    ASSERT_EQ(std::fread(head, 1, sizeof head, in.file.get()), sizeof head);
    in.header = read_header_bytes(head);
    // read_dir applies the directory's name rules and fills an empty directory, so dir_init has to
    // come first. The stream stands at offset 12 by now, but read_dir seeks for itself.
    dir_init(in.dir);
    ASSERT_TRUE(read_dir(in.header, in.dir, in.file.get()));
}

TEST(wad_writer, writes_lumps_markers_copies_and_the_directory) {
    // pad is also passed to finish as the iwad flag, so two rounds cover both layouts and both
    // idents.
    for (bool pad : {false, true}) {
        wadtest::temp_dir t;
        wadtest::write_file(t / "in.wad", wadtest::wad_bytes({{"ONE", "abc"}, {"TWO", "defgh"}}));
        wad_file in;
        open_unmapped(in, t / "in.wad");
        std::string out = (t / "out.wad").string();
        {
            wad_writer w;
            ASSERT_TRUE(w.create(out, {}, pad));
            w.write_lump("made", as_bytes("12345"));
            w.add_marker("S_START");
            w.copy_lump(in, 0);
            w.copy_lump(in, 1, "RENAMED");
            w.write_lump("EMPTY", {});
            w.finish(/*iwad=*/pad);
        }
        std::string written = wadtest::read_file(t / "out.wad");
        wadtest::parsed_wad wad = wadtest::parse_wad(written);
        EXPECT_EQ(wad.ident, pad ? "IWAD" : "PWAD");
        EXPECT_EQ(wadtest::names_of(wad),
                  (std::vector<std::string>{"MADE", "S_START", "ONE", "RENAMED", "EMPTY"}));
        std::vector<std::string> data;
        std::vector<int32_t> offsets;
        for (const auto& e : wad.entries) {
            data.push_back(e.data);
            offsets.push_back(e.offset);
        }
        EXPECT_EQ(data, (std::vector<std::string>{"12345", "", "abc", "defgh", ""}));
        // Padded, each lump starts on a multiple of 4 and the gaps are zeros.
        std::vector<int32_t> expected = pad ? std::vector<int32_t>{12, 20, 20, 24, 32}
                                            : std::vector<int32_t>{12, 17, 17, 20, 25};
        // Unpadded, "12345" takes 12 to 17, the marker and ONE share 17, and the next lumps start
        // at 17 + 3 = 20 and 20 + 5 = 25. Padded, the ends 17, 23 and 29 go up to 20, 24 and 32. A
        // marker has no data, so it shares its offset with the lump after it.
        EXPECT_EQ(offsets, expected) << pad;
        int32_t dir_offset = wadtest::get32(written, 8);
        // EMPTY is the last lump and has no bytes, so the directory begins at that lump's own
        // offset. Five entries of 16 bytes then end the file exactly.
        EXPECT_EQ(dir_offset, expected.back());
        EXPECT_EQ(written.size(), static_cast<std::size_t>(dir_offset) + 16 * 5);
        if (pad) {
            EXPECT_EQ(written.substr(17, 3), std::string(3, '\0'));
            EXPECT_EQ(written.substr(23, 1), std::string(1, '\0'));
            EXPECT_EQ(written.substr(29, 3), std::string(3, '\0'));
        }
        // The exact set of files also shows that the writer leaves no temporary file behind.
        EXPECT_EQ(t.files(), (std::set<std::string>{"in.wad", "out.wad"}));
    }
}

TEST(wad_writer, copies_a_lump_larger_than_its_buffer_through_the_stream) {
    wadtest::temp_dir t;
    std::string big;
    // The bytes repeat every 251 positions. No power of two is a multiple of 251, so a block that
    // is repeated, dropped or moved by such a size changes the data and can't go unnoticed.
    for (int i = 0; i < 3 * (1 << 20) + 777; ++i) big += static_cast<char>(i * 7 % 251);
    wadtest::write_file(t / "in.wad", wadtest::wad_bytes({{"SMALL", "xy"}, {"BIG", big}}));
    wad_file in;
    open_unmapped(in, t / "in.wad");
    ASSERT_EQ(in.map, nullptr);
    {
        wad_writer w;
        ASSERT_TRUE(w.create((t / "out.wad").string(), {}, false));
        // BIG lies after SMALL in the input but is copied first, so the second copy has to go back
        // in the stream.
        w.copy_lump(in, 1);
        w.copy_lump(in, 0);
        w.finish(false);
    }
    wadtest::parsed_wad wad = wadtest::parse_wad(wadtest::read_file(t / "out.wad"));
    ASSERT_EQ(wad.entries.size(), 2u);
    // A plain comparison in EXPECT_TRUE keeps a failure from printing two strings of 3 MB each.
    EXPECT_TRUE(wad.entries[0].data == big);
    EXPECT_EQ(wad.entries[1].data, "xy");
}

// Opens `path` as the driver does (mapped), or through its stream only.
void open_input(wad_file& in, const std::filesystem::path& path, bool mapped) {
    if (mapped) {
        ASSERT_TRUE(wadtest::load_input(in, path));
        // Without this check a failed mapping would let the mapped rounds test the stream a second
        // time.
        ASSERT_NE(in.map, nullptr);
    } else {
        open_unmapped(in, path);
    }
}

TEST(wad_writer, lumps_copied_from_an_input_closed_before_the_end_arrive_intact) {
    for (bool mapped : {false, true}) {
        wadtest::temp_dir t;
        wadtest::write_file(t / "in.wad", wadtest::wad_bytes({{"ONE", "abc"}, {"TWO", "defgh"}}));
        {
            wad_writer w;
            ASSERT_TRUE(w.create((t / "out.wad").string(), {}, false));
            {
                // The input lives on the heap in its own block, so it is destroyed after the
                // copies are requested and before finish. A writer that kept only a reference to
                // it would then read a dead object.
                auto in = std::make_unique<wad_file>();
                open_input(*in, t / "in.wad", mapped);
                w.copy_lump(*in, 0);
                w.copy_lump(*in, 1);
            }
            // Nothing is left of the input but what the writer holds.
            std::filesystem::remove(t / "in.wad");
            w.finish(false);
        }
        wadtest::parsed_wad wad = wadtest::parse_wad(wadtest::read_file(t / "out.wad"));
        ASSERT_EQ(wadtest::names_of(wad), (std::vector<std::string>{"ONE", "TWO"})) << mapped;
        EXPECT_EQ(wad.entries[0].data, "abc") << mapped;
        EXPECT_EQ(wad.entries[1].data, "defgh") << mapped;
    }
}

TEST(wad_writer, lumps_of_two_inputs_that_would_adjoin_are_copied_from_each) {
    // The second input's lump starts where the first's ends, at the same offsets.
    struct case_t {
        bool first_mapped, second_mapped;
    } cases[] = {{false, false}, {true, true}, {false, true}, {true, false}};
    // In both files the first lump lies at 12 to 15 and the second at 15 to 19. After A1 ends at
    // 15, B2 starts at 15 in the other file, so joining copies by offset alone would give "AAAA"
    // where "BBBB" belongs. The four rounds cover each pairing of mapped and stream inputs.
    for (const case_t& c : cases) {
        wadtest::temp_dir t;
        wadtest::write_file(t / "a.wad", wadtest::wad_bytes({{"A1", "aaa"}, {"A2", "AAAA"}}));
        wadtest::write_file(t / "b.wad", wadtest::wad_bytes({{"B1", "bbb"}, {"B2", "BBBB"}}));
        wad_file a, b;
        open_input(a, t / "a.wad", c.first_mapped);
        open_input(b, t / "b.wad", c.second_mapped);
        {
            wad_writer w;
            ASSERT_TRUE(w.create((t / "out.wad").string(), {}, false));
            w.copy_lump(a, 0);
            w.copy_lump(b, 1);
            w.copy_lump(a, 1);
            w.finish(false);
        }
        wadtest::parsed_wad wad = wadtest::parse_wad(wadtest::read_file(t / "out.wad"));
        std::vector<std::string> data;
        for (const auto& e : wad.entries) data.push_back(e.data);
        EXPECT_EQ(data, (std::vector<std::string>{"aaa", "BBBB", "AAAA"}))
            << c.first_mapped << c.second_mapped;
    }
}

TEST(wad_writer, refuses_to_grow_past_its_limit_and_leaves_no_file) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "out.wad", "older");
    std::string out = (t / "out.wad").string();
    std::string printed = wadtest::fatal_output([&] {
        // The small limit stands in for the real one, so no huge file is needed; the message says
        // 2 GiB all the same. Header and first lump take 12 + 40 = 52 bytes, and the second lump
        // would make it 92.
        wad_writer w(64);
        ASSERT_TRUE(w.create(out, {}, false));
        w.write_lump("FITS", bytes(40, 1));
        w.write_lump("TOOBIG", bytes(40, 2));
    });
    EXPECT_EQ(printed, "Fatal: " + out + " would grow past 2 GiB, more than a WAD can address\n");
    EXPECT_EQ(t.files(), (std::set<std::string>{"out.wad"}));
    EXPECT_EQ(wadtest::read_file(t / "out.wad"), "older");
}

TEST(wad_writer, the_directory_counts_against_the_limit) {
    wadtest::temp_dir t;
    std::string printed = wadtest::fatal_output([&] {
        // The limit has room for the header, the 8 bytes of A and one directory entry, 36 bytes in
        // all. B adds no data, but its entry brings the total to 12 + 8 + 2 * 16 = 52.
        wad_writer w(12 + 8 + 16);
        ASSERT_TRUE(w.create((t / "out.wad").string(), {}, false));
        w.write_lump("A", bytes(8, 1));
        w.write_lump("B", {});
        w.finish(false);
    });
    EXPECT_NE(printed.find("would grow past 2 GiB"), std::string::npos) << printed;
    EXPECT_TRUE(t.files().empty());
}

TEST(wad_writer, an_early_end_leaves_no_file_and_keeps_an_older_one) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "out.wad", "older");
    {
        wad_writer w;
        ASSERT_TRUE(w.create((t / "out.wad").string(), {}, true));
        // The block ends without finish, so the writer is destroyed with 3 MiB written to it and
        // must discard them.
        w.write_lump("LUMP", bytes(3 << 20, 9));
    }
    EXPECT_EQ(t.files(), (std::set<std::string>{"out.wad"}));
    EXPECT_EQ(wadtest::read_file(t / "out.wad"), "older");
    wad_writer missing_dir;
    // A directory that doesn't exist makes create return false; it doesn't end the run.
    EXPECT_FALSE(missing_dir.create((t / "nodir" / "x.wad").string(), {}, false));
}

TEST(wad_writer, a_write_error_ends_the_run_with_code_2_and_leaves_no_file) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "out.wad", "older");
    pid_t child = fork();
    if (child == 0) {
        // A file-size limit makes the writes fail once the file reaches it.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        int code = 0;
        try {
            wad_writer w;
            if (!w.create((t / "out.wad").string(), {}, false)) _exit(9);
            // One lump and the 12-byte header already pass the 1 MiB limit; the other lumps make
            // sure that buffered data reaches the file too.
            for (int i = 0; i < 8; ++i) w.write_lump("LUMP", bytes(1 << 20, 1));
            w.finish(false);
        } catch (const run_end& end) {
            // The writer was declared inside the try block, so it has been destroyed, and its
            // cleanup done, before this line runs.
            code = end.code;
        }
        // _exit runs no destructors, so the child's copy of the temporary directory object can't
        // touch the files that the parent checks next.
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), exit_write_error);
    EXPECT_EQ(t.files(), (std::set<std::string>{"out.wad"}));
    EXPECT_EQ(wadtest::read_file(t / "out.wad"), "older");
}

TEST(wad_writer, an_unmapped_input_cut_short_mid_run_is_a_read_error) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "in.wad", wadtest::wad_bytes({{"BIG", std::string(1 << 20, 'x')}}));
    wad_file in;
    open_unmapped(in, t / "in.wad");
    std::string printed = wadtest::fatal_output([&] {
        wad_writer w;
        ASSERT_TRUE(w.create((t / "out.wad").string(), {}, false));
        w.copy_lump(in, 0);
        // The cut comes after copy_lump and leaves 4 of the lump's bytes, 12 to 16. The expected
        // error therefore depends on the data being read no earlier than finish.
        ASSERT_EQ(truncate((t / "in.wad").c_str(), 16), 0);
        w.finish(false);
    });
    // The offset reported is where the lump starts, 12, not where the file now ends, 16.
    EXPECT_EQ(printed, "Fatal: can't read in.wad at offset 12\n");
    EXPECT_EQ(t.files(), (std::set<std::string>{"in.wad"}));
}

TEST(wad_writer, a_mapped_input_cut_short_mid_run_ends_the_run_and_leaves_no_file) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "in.wad", wadtest::wad_bytes({{"BIG", std::string(1 << 20, 'x')}}));
    wadtest::write_file(t / "out.wad", "older");
    std::string printed = (t / "printed").string();
    pid_t child = fork();
    if (child == 0) {
        host::install_signal_handlers();
        // The message has to reach the parent from a process that ends abruptly, so the child's
        // stdout goes to a file. That file is part of the set checked below.
        std::FILE* out = std::freopen(printed.c_str(), "w", stdout);
        (void)out;
        wad_file in;
        in.name = "in.wad";
        in.file = host::open_read((t / "in.wad").string());
        dir_init(in.dir);
        // The distinct exit codes 8, 9 and 10 tell a failed setup from the result under test. An
        // input that isn't mapped counts as a failed setup.
        if (!read_wad_file(in) || !in.map) _exit(8);
        wad_writer w;
        if (!w.create((t / "out.wad").string(), {}, false)) _exit(9);
        w.copy_lump(in, 0);
        // Another program cuts the file short after its directory was read.
        if (truncate((t / "in.wad").c_str(), 16) != 0) _exit(10);
        try {
            // Reading a mapped page that lies wholly past the file's new end raises SIGBUS. The
            // lump is 1 MiB, so it covers many such pages; the first page stays readable even
            // after the cut to 16 bytes.
            w.finish(false);
        } catch (const run_end&) {
        }
        // A run_end caught above, or a finish that returns, ends in status 0 and fails the
        // parent's check. The expected status must come from the process being ended inside
        // finish.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), exit_error);
    EXPECT_EQ(wadtest::read_file(printed),
              "Fatal: an input file was cut short while it was being read\n");
    EXPECT_EQ(t.files(), (std::set<std::string>{"in.wad", "out.wad", "printed"}));
    EXPECT_EQ(wadtest::read_file(t / "out.wad"), "older");
}

}  // namespace
}  // namespace tav
