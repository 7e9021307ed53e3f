/*
 * Checks the resource importers from source file to finished WAD: a test puts files into a work
 * folder, fills a resource table, runs an import inside a compile and compares the lumps that come
 * out with the expected ones. Warnings are compared as whole strings, so a change to their wording
 * has to be made here too. The tests built on a table of cases make a new work folder on each
 * turn, so that files of one case can't serve the next. The damaged level WADs at the end go
 * another way: there the run itself ends, so that test drives the writer directly and then looks
 * at what is left on disk.
 */
#include "compiler/importers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/fail.h"
#include "support/import_run.h"
#include "support/program_inputs.h"
#include "support/resource_files.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

using wadtest::wave_file;

namespace fs = std::filesystem;
using wadtest::get32;
using wadtest::put32;
using wadtest::read_file;

using wadtest::compile;
using wadtest::compiled;
using wadtest::table_of;
using wadtest::work_dir;

using lump_list = std::vector<std::pair<std::string, std::string>>;  // name, data

// Keeps the directory's order, so one comparison covers the names, the data, the order and the
// absence of extra lumps. Offsets are dropped; tests that care about them read the entries
// themselves.
lump_list lumps_of(const wadtest::parsed_wad& w) {
    lump_list out;
    for (const wadtest::entry& e : w.entries) out.emplace_back(e.name, e.data);
    return out;
}

// The length is given because the first byte is zero and would end a plain C string at once. The
// literal is split after \x01 since a, b and c are hex digits too and would be read as part of
// that escape. Seven bytes is no multiple of 4, so a lump of them needs padding, which must not
// show up in its data.
const std::string bytes7(
    "\x00\xff\x01"
    "abc\x80",
    7);

// The file is stored as SND/BANG.WAV and asked for as snd\bang.wav, so the read succeeds only if
// both the case and the separator are resolved by the host layer. A folder has to give nothing,
// just as a missing file does, rather than an empty result.
TEST(read_file, gives_the_bytes_or_nothing_for_a_missing_file_or_a_directory) {
    work_dir w;
    w.put("SND/BANG.WAV", bytes7);
    std::optional<std::vector<unsigned char>> data = host::read_file("snd\\bang.wav");
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), bytes7);
    EXPECT_FALSE(host::read_file("SND\\NONE.WAV"));
    EXPECT_FALSE(host::read_file("snd"));
}

TEST(import_raw_lump, copies_the_file_found_for_the_entry) {
    struct {
        const char* what;
        // Empty means the default folder and file name of the class. MUS names a folder, so
        // D_RUNNIN is read from MUS/D_RUNNIN.MUS, while SONG.MUS names the file itself and the
        // resource's name plays no part in finding it.
        const char* entry_path;
        const char* name;  // as the build passes it
        resource_class files;
        const char* file;  // where the test puts it
        // Serves both as the name in the table and as the expected lump name. In the lower-case
        // row the two differ from what the import is given: playpal has to find PLAYPAL and be
        // written as PLAYPAL.
        const char* lump;
    } cases[] = {
        {"default directory", "", "PLAYPAL", raw_lump_files, "LUMPS/PLAYPAL.LMP", "PLAYPAL"},
        {"lower-case name", "", "playpal", raw_lump_files, "LUMPS/PLAYPAL.LMP", "PLAYPAL"},
        {"path names a directory", "MUS", "D_RUNNIN", music_files, "MUS/D_RUNNIN.MUS", "D_RUNNIN"},
        {"path names a file", "SONG.MUS", "D_RUNNIN", music_files, "SONG.MUS", "D_RUNNIN"},
        {"DOS path in another case", "snd\\bang.wav", "DPBANG", pc_sound_files, "SND/BANG.WAV",
         "DPBANG"},
    };
    for (auto c : cases) {
        work_dir w;
        w.put(c.file, bytes7);
        res_table t = table_of(c.lump, c.entry_path);
        std::string name = c.name;
        compiled r = compile([&](wad_writer& out) { import_raw_lump(t, out, name, c.files); });
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(lumps_of(r.wad), (lump_list{{c.lump, bytes7}})) << c.what;
    }
}

TEST(import_raw_lump, adds_nothing_for_an_empty_missing_or_unlisted_resource) {
    struct {
        const char* what;
        const char* table_name;
        const char* entry_path;
        // No value means that no file is made, which is different from an empty string: that makes
        // a file of length 0, which gives the result none without a warning.
        std::optional<std::string> file;  // LUMPS/PLAYPAL.LMP
        const char* printed;
        import_result result;
        bool directory = false;  // LUMPS/PLAYPAL.LMP is a directory
    } cases[] = {
        {"empty file", "PLAYPAL", "", "", "", import_result::none},
        {"missing file", "PLAYPAL", "", std::nullopt,
         "Warning: lump PLAYPAL: found no LUMPS\\PLAYPAL.LMP; not made\n", import_result::not_made},
        {"missing file of a path", "PLAYPAL", "ART\\PAL.LMP", bytes7,
         "Warning: lump PLAYPAL: found no ART\\PAL.LMP; not made\n", import_result::not_made},
        {"name not in the table", "COLORMAP", "", bytes7, "", import_result::none},
        {"a directory", "PLAYPAL", "", std::nullopt,
         "Warning: lump PLAYPAL: can't read LUMPS\\PLAYPAL.LMP; not made\n",
         import_result::not_made, true},
    };
    for (auto& c : cases) {
        work_dir w;
        // The file goes to the default place even when the entry's path names ART\PAL.LMP. That
        // row shows that an explicit path which finds nothing does not fall back to the default
        // file.
        if (c.file) w.put("LUMPS/PLAYPAL.LMP", *c.file);
        // A folder with the file's name exists but can't be read as a file, so the warning must
        // say "can't read" instead of "found no".
        if (c.directory) fs::create_directories(w.dir / "LUMPS" / "PLAYPAL.LMP");
        res_table t = table_of(c.table_name, c.entry_path);
        std::string name = "PLAYPAL";
        // Starts at a value that no row expects, so the check below also fails if the import is
        // never run.
        import_result result = import_result::made;
        compiled r = compile(
            [&](wad_writer& out) { result = import_raw_lump(t, out, name, raw_lump_files); });
        EXPECT_EQ(r.out, c.printed) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_TRUE(r.wad.entries.empty()) << c.what;
    }
}

// Each class names itself and the file it looked for.
TEST(import_raw_lump, a_missing_file_names_the_class_and_the_file) {
    struct {
        const resource_class& files;
        const char* name;
        const char* printed;
    } cases[] = {
        {raw_lump_files, "genmidi",
         "Warning: lump GENMIDI: found no LUMPS\\GENMIDI.LMP; not made\n"},
        {pc_sound_files, "DPPISTOL",
         "Warning: sound DPPISTOL: found no SOUNDS\\DPPISTOL.TXT; not made\n"},
        {music_files, "D_RUNNIN",
         "Warning: music D_RUNNIN: found no MUSICS\\D_RUNNIN.MUS; not made\n"},
        {raw_lump_files, "VILE[1", "Warning: lump VILE[1: found no LUMPS\\VILE@1.LMP; not made\n"},
    };
    for (auto& c : cases) {
        work_dir w;
        res_table t = table_of(c.name);
        import_result result = import_result::made;
        compiled r =
            compile([&](wad_writer& out) { result = import_raw_lump(t, out, c.name, c.files); });
        EXPECT_EQ(r.out, c.printed) << c.name;
        EXPECT_EQ(result, import_result::not_made) << c.name;
        EXPECT_TRUE(r.wad.entries.empty()) << c.name;
    }
}

TEST(import_raw_lump, pads_each_lump_to_a_multiple_of_4_and_writes_the_same_bytes_again) {
    work_dir w;
    w.put("LUMPS/FIVE.LMP", "ABCDE");
    w.put("LUMPS/NEXT.LMP", "xyz");
    res_table t;
    add_res_entry(t, 0, "FIVE", "", "", 0, 0);
    add_res_entry(t, 0, "NEXT", "", "", 0, 0);
    // Kept as one callable so that the two compiles below run exactly the same imports in the same
    // order.
    auto both = [&](wad_writer& out) {
        for (std::string name : {"FIVE", "NEXT"}) import_raw_lump(t, out, name, raw_lump_files);
    };
    compiled first = compile(both);
    ASSERT_EQ(first.wad.entries.size(), 2u);
    // The WAD header takes 12 bytes, so the first lump starts there. Its 5 bytes are padded to 8,
    // which puts the second at 12 + 8 = 20.
    EXPECT_EQ(first.wad.entries[0].offset, 12);
    EXPECT_EQ(first.wad.entries[1].offset, 20);
    // The padding must be zeros, and the parsed data can't show that, as it ends at the lump's
    // stated length of 5. Hence the look at the raw bytes.
    EXPECT_EQ(first.bytes.substr(12, 8), std::string("ABCDE\0\0\0", 8));
    EXPECT_EQ(lumps_of(first.wad), (lump_list{{"FIVE", "ABCDE"}, {"NEXT", "xyz"}}));
    compiled again = compile(both, "AGAIN.WAD");
    // Compares the whole file, header and directory included, so nothing that varies from run to
    // run, nor the output's own name, may get into it.
    EXPECT_EQ(again.bytes, first.bytes);
}

TEST(import_wav_sound, makes_the_sound_lump_of_a_wave_file) {
    work_dir w;
    const std::string samples("\x00\x80\xff\x10\x7f", 5);
    w.put("SOUNDS/DSPISTOL.WAV", wave_file(samples));
    // A second lump is needed only for its offset, which shows how much room the padded sound lump
    // takes.
    w.put("LUMPS/NEXT.LMP", "n");
    res_table sounds = table_of("DSPISTOL");
    res_table lumps = table_of("NEXT");
    std::string name = "dspistol";
    compiled r = compile([&](wad_writer& out) {
        import_wav_sound(sounds, out, name, sound_files);
        std::string next = "NEXT";
        import_raw_lump(lumps, out, next, raw_lump_files);
    });
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lumps_of(r.wad),
              (lump_list{{"DSPISTOL", wadtest::sound_lump(samples)}, {"NEXT", "n"}}));
    ASSERT_EQ(r.wad.entries.size(), 2u);
    // A sound lump has an 8-byte header before its samples: 8 + 5 = 13 bytes, padded to 16, after
    // the 12 bytes of the WAD header.
    EXPECT_EQ(r.wad.entries[1].offset, 12 + 16);
}

TEST(import_wav_sound, adds_nothing_for_a_missing_file_or_one_without_samples) {
    // A wave without samples counts as not made and prints a message, unlike an empty raw file,
    // which is passed over silently with the result none.
    struct {
        const char* what;
        std::optional<std::string> file;
        const char* printed;
    } cases[] = {
        {"missing file", std::nullopt,
         "Warning: sound DSPISTOL: found no SOUNDS\\DSPISTOL.WAV; not made\n"},
        // The lump's name, not the file's.
        {"no samples", wave_file(""),
         "Error: wave DSPISTOL has negative number of samples, skipping\n"},
    };
    for (auto& c : cases) {
        work_dir w;
        if (c.file) w.put("SOUNDS/DSPISTOL.WAV", *c.file);
        res_table t = table_of("DSPISTOL");
        std::string name = "DSPISTOL";
        import_result result = import_result::made;
        compiled r =
            compile([&](wad_writer& out) { result = import_wav_sound(t, out, name, sound_files); });
        EXPECT_EQ(r.out, c.printed) << c.what;
        EXPECT_EQ(result, import_result::not_made) << c.what;
        EXPECT_TRUE(r.wad.entries.empty()) << c.what;
    }
}

std::vector<wadtest::lump> joined(std::vector<wadtest::lump> a,
                                  const std::vector<wadtest::lump>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What the import of `source` under `name` must give: the source's lumps
// from `first` to `last`, with `marker_at` renamed to `name`.
lump_list expected_level(const std::vector<wadtest::lump>& source, std::size_t first,
                         std::size_t last, std::size_t marker_at, const std::string& name) {
    lump_list out;
    // The range includes `last`: 0 to 10 gives eleven lumps, the marker and the ten after it. Only
    // the marker's name changes; the data is taken over as it is.
    for (std::size_t i = first; i <= last; ++i)
        out.emplace_back(i == marker_at ? name : source[i].name, source[i].data);
    return out;
}

TEST(import_level, copies_the_first_level_under_the_level_name) {
    work_dir w;
    std::vector<wadtest::lump> e1 = wadtest::level_lumps("E1M1", 'a');
    // The second level has different data and must not appear in the result, since only the first
    // level of a WAD is imported.
    std::vector<wadtest::lump> source = joined(e1, wadtest::level_lumps("E1M2", 'b'));
    w.put("LEVELS/MAP05.WAD", wadtest::wad_bytes(source));
    std::vector<wadtest::lump> other = wadtest::level_lumps("MAP01", 'c');
    w.put("MAPS/SIX.WAD", wadtest::wad_bytes(other));
    w.put("LUMPS/AFTER.LMP", bytes7);
    res_table levels;
    add_res_entry(levels, 0, "MAP05", "", "", 0, 0);
    // One level uses the default place and the other a lower-case DOS path to MAPS/SIX.WAD. The
    // level inside that file is MAP01, so the name in the output comes from the table entry and
    // not from the source.
    add_res_entry(levels, 0, "MAP06", "maps\\six.wad", "", 0, 0);
    res_table lumps = table_of("AFTER");
    compiled r = compile([&](wad_writer& out) {
        // Another import follows each level: the level's copies must be done
        // before its WAD is closed.
        for (std::string name : {"MAP05", "MAP06"}) import_level(levels, out, name, level_files);
        std::string after = "AFTER";
        import_raw_lump(lumps, out, after, raw_lump_files);
    });
    EXPECT_EQ(r.out, "");
    lump_list want = expected_level(source, 0, 10, 0, "MAP05");
    lump_list six = expected_level(other, 0, 10, 0, "MAP06");
    want.insert(want.end(), six.begin(), six.end());
    want.emplace_back("AFTER", bytes7);
    EXPECT_EQ(lumps_of(r.wad), want);
    // Stops the test here if nothing was written, as the next line would otherwise index an empty
    // list.
    ASSERT_FALSE(r.wad.entries.empty());
    EXPECT_EQ(r.wad.entries[0].length, 0);
}

// The data in the first row grows from 1 byte to 7, so lumps with each remainder modulo 4 follow
// one another and a padding error would shift those after it. The rows also fix two less obvious
// rules: a marker's own data is dropped in the UDMF row (TAVROOM holds "m", MAP05 is empty),
// whereas a GL marker keeps its data, so GL_MAP05 still says LEVEL=TAVROOM.
TEST(import_level, ends_the_level_at_the_next_marker_or_other_lump) {
    using L = std::vector<wadtest::lump>;
    struct {
        const char* what;
        L source;
        // The complete list expected in the output, in order. In the last row the GL nodes stand
        // before their level in the source but after it here.
        lump_list imported;
    } cases[] = {
        {"seven data lumps",
         {{"E1M1", ""},
          {"THINGS", "t"},
          {"LINEDEFS", "li"},
          {"SIDEDEFS", "sid"},
          {"VERTEXES", "vert"},
          {"SECTORS", "secto"},
          {"REJECT", "reject"},
          {"BLOCKMAP", "blockma"},
          {"E1M2", ""},
          {"THINGS", "2"}},
         {{"MAP05", ""},
          {"THINGS", "t"},
          {"LINEDEFS", "li"},
          {"SIDEDEFS", "sid"},
          {"VERTEXES", "vert"},
          {"SECTORS", "secto"},
          {"REJECT", "reject"},
          {"BLOCKMAP", "blockma"}}},
        {"a data lump of length 0",
         {{"E1M1", ""}, {"THINGS", "abc"}, {"REJECT", ""}, {"BLOCKMAP", "xy"}},
         {{"MAP05", ""}, {"THINGS", "abc"}, {"REJECT", ""}, {"BLOCKMAP", "xy"}}},
        {"stops at a lump that is no level data",
         {{"E1M1", ""}, {"THINGS", "abc"}, {"PLAYPAL", "pal"}, {"LINEDEFS", "de"}},
         {{"MAP05", ""}, {"THINGS", "abc"}}},
        {"data lumps before the first marker come first",
         {{"THINGS", "early"}, {"E1M1", ""}, {"LINEDEFS", "de"}},
         {{"THINGS", "early"}, {"MAP05", ""}, {"LINEDEFS", "de"}}},
        {"other lumps before the first marker are skipped",
         {{"PLAYPAL", "pal"}, {"MAP07", ""}, {"THINGS", "abc"}, {"MAP08", ""}, {"THINGS", "z"}},
         {{"MAP05", ""}, {"THINGS", "abc"}}},
        {"a marker alone", {{"E2M3", ""}, {"E2M4", ""}}, {{"MAP05", ""}}},
        {"a Hexen-format level with its scripts",
         {{"MAP01", ""}, {"THINGS", "t"}, {"BEHAVIOR", "acs"}, {"SCRIPTS", "src"}, {"X", "x"}},
         {{"MAP05", ""}, {"THINGS", "t"}, {"BEHAVIOR", "acs"}, {"SCRIPTS", "src"}}},
        {"a UDMF level of any name, every lump to ENDMAP",
         {{"TAVROOM", "m"}, {"TEXTMAP", "tm"}, {"ZNODES", "zn"}, {"ENDMAP", ""}, {"X", "x"}},
         {{"MAP05", ""}, {"TEXTMAP", "tm"}, {"ZNODES", "zn"}, {"ENDMAP", ""}}},
        {"GL nodes renamed with the level, GL_LEVEL too",
         {{"TAVROOM", ""},
          {"TEXTMAP", "tm"},
          {"ENDMAP", ""},
          {"GL_LEVEL", "LEVEL=TAVROOM"},
          {"GL_VERT", "gv"},
          {"GL_PVS", "pvs"}},
         {{"MAP05", ""},
          {"TEXTMAP", "tm"},
          {"ENDMAP", ""},
          {"GL_MAP05", "LEVEL=TAVROOM"},
          {"GL_VERT", "gv"},
          {"GL_PVS", "pvs"}}},
        {"GL nodes apart from their level follow it",
         {{"GL_E1M1", ""}, {"GL_VERT", "gv"}, {"GL_SEGS", "gs"}, {"E1M1", ""}, {"THINGS", "t"}},
         {{"MAP05", ""}, {"THINGS", "t"}, {"GL_MAP05", ""}, {"GL_VERT", "gv"}, {"GL_SEGS", "gs"}}},
    };
    for (auto& c : cases) {
        work_dir w;
        w.put("LEVELS/MAP05.WAD", wadtest::wad_bytes(c.source));
        res_table t = table_of("MAP05");
        // Lower case on purpose: the level marker and the GL marker must both come out with MAP05
        // in upper case.
        std::string name = "map05";
        compiled r = compile([&](wad_writer& out) { import_level(t, out, name, level_files); });
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(lumps_of(r.wad), c.imported) << c.what;
    }
}

TEST(import_level, takes_the_level_whatever_the_header_of_its_wad_says) {
    std::vector<wadtest::lump> source = wadtest::level_lumps("E1M1", 'a');
    // The four letters at the start of the WAD don't decide whether it is accepted; even four
    // blanks must give the same eleven lumps without a warning.
    for (const char* ident : {"PWAD", "IWAD", "ZWAD", "    "}) {
        work_dir w;
        w.put("LEVELS/MAP05.WAD", wadtest::wad_bytes(source, ident));
        res_table t = table_of("MAP05");
        std::string name = "MAP05";
        compiled r = compile([&](wad_writer& out) { import_level(t, out, name, level_files); });
        EXPECT_EQ(r.out, "") << ident;
        EXPECT_EQ(lumps_of(r.wad), expected_level(source, 0, 10, 0, "MAP05")) << ident;
    }
}

TEST(import_level, adds_nothing_for_a_name_not_in_the_table) {
    work_dir w;
    // The level's file is present and good, so only the lack of a table entry can keep it out. An
    // unlisted name is passed over without a message.
    w.put("LEVELS/MAP05.WAD", wadtest::wad_bytes(wadtest::level_lumps("E1M1", 'a')));
    res_table t = table_of("MAP06");
    std::string name = "MAP05";
    compiled r = compile([&](wad_writer& out) { import_level(t, out, name, level_files); });
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.wad.entries.empty());
}

TEST(import_level, warns_about_a_missing_wad_or_one_without_a_level) {
    // These faults cost just the one level: the import warns, returns not_made and lets the
    // compile go on. The WADs in the damaged-file test below end the run instead. In the last row
    // a usable default file exists, but the path in the entry rules it out.
    struct {
        const char* what;
        const char* entry_path;
        std::optional<std::string> file;  // LEVELS/MAP05.WAD
        const char* printed;
    } cases[] = {
        {"no level in it", "", wadtest::wad_bytes({{"THINGS", "abc"}, {"PLAYPAL", "pal"}}),
         "Warning: LEVELS\\MAP05.WAD holds no level; MAP05 not made\n"},
        {"missing", "", std::nullopt,
         "Warning: level MAP05: found no LEVELS\\MAP05.WAD; not made\n"},
        {"missing file of a path", "MAPS\\FIVE.WAD",
         wadtest::wad_bytes(wadtest::level_lumps("E1M1", 'a')),
         "Warning: level MAP05: found no MAPS\\FIVE.WAD; not made\n"},
    };
    for (auto& c : cases) {
        work_dir w;
        if (c.file) w.put("LEVELS/MAP05.WAD", *c.file);
        res_table t = table_of("MAP05", c.entry_path);
        std::string name = "map05";
        import_result result = import_result::made;
        compiled r =
            compile([&](wad_writer& out) { result = import_level(t, out, name, level_files); });
        EXPECT_EQ(r.out, c.printed) << c.what;
        EXPECT_EQ(result, import_result::not_made) << c.what;
        EXPECT_TRUE(r.wad.entries.empty()) << c.what;
    }
}

// Overwrites four bytes in place, so the file keeps its size and the other offsets in it still
// hold. That lets a test damage one field and leave the rest intact.
void set32(std::string& bytes, std::size_t at, int32_t v) {
    std::string le;
    put32(le, v);
    bytes.replace(at, 4, le);
}

// A level WAD whose entry `index` claims `offset` and `length`.
std::string with_entry(const std::vector<wadtest::lump>& lumps, std::size_t index, int32_t offset,
                       int32_t length) {
    std::string bytes = wadtest::wad_bytes(lumps);
    // Bytes 8 to 11 of the header hold the directory's offset, and each entry takes 16 bytes:
    // offset, length, then the name. Entry 2 therefore starts 32 bytes into the directory, with
    // its length 4 bytes further on. The index is not checked against the number of lumps.
    std::size_t at = static_cast<std::size_t>(get32(bytes, 8)) + 16 * index;
    set32(bytes, at, offset);
    set32(bytes, at + 4, length);
    return bytes;
}

TEST(import_level, ends_the_run_on_a_damaged_level_wad) {
    std::string far_directory = wadtest::wad_bytes(wadtest::level_lumps("E1M1", 'a'));
    set32(far_directory, 8, 100000);
    std::string too_many = wadtest::wad_bytes({{"E1M1", ""}, {"THINGS", "abc"}});
    // Bytes 4 to 7 hold the number of entries. At 16 bytes each, 0x7fffffff entries come to
    // 34359738352 bytes, which does not fit in 32 bits, so a size check has to calculate in a
    // wider type to notice it.
    set32(too_many, 4, 0x7fffffff);
    // In the rows below, entry 1 is THINGS and entry 2 is LINEDEFS, both part of the level and so
    // due to be copied. An offset of 12 lies inside the file, so the rows that use it fail on the
    // length alone.
    const std::vector<wadtest::lump> small = {{"E1M1", ""}, {"THINGS", "abc"}, {"LINEDEFS", "d"}};
    struct {
        const char* what;
        std::optional<std::string> file;
        bool directory = false;  // LEVELS/MAP05.WAD is a directory
    } cases[] = {
        {"directory outside the file", far_directory},
        {"more entries than the file holds", too_many},
        {"lump outside the file", with_entry(small, 1, 100000, 3)},
        {"lump running past the end", with_entry(small, 2, 12, 1000)},
        {"negative length", with_entry(small, 1, 12, -5)},
        {"shorter than a header", std::string("PWAD\1\0", 6)},
        {"empty", std::string()},
        {"a directory", std::nullopt, true},
    };
    for (auto& c : cases) {
        work_dir w;
        if (c.file) w.put("LEVELS/MAP05.WAD", *c.file);
        if (c.directory) fs::create_directories(w.dir / "LEVELS" / "MAP05.WAD");
        // An output from an earlier run, which a failed compile must leave as it was.
        w.put("OUT.WAD", "older");
        res_table t = table_of("MAP05");
        std::string out = wadtest::fatal_output([&] {
            wad_writer wad;
            // Inside the lambda a failed ASSERT leaves only the lambda, not the test; the checks
            // on the output after it still run.
            ASSERT_TRUE(wad.create("OUT.WAD", {}, /*pad_lumps=*/true));
            std::string name = "MAP05";
            import_level(t, wad, name, level_files);
            // Reached only if the import returns, which none of these files should let it do.
            wad.finish(false);
        });
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the output begins with "Fatal: ".
        EXPECT_EQ(out.rfind("Fatal: ", 0), 0u) << c.what << ": " << out;
        EXPECT_NE(out.find("LEVELS\\MAP05.WAD"), std::string::npos) << c.what << ": " << out;
        // The first newline must also be the last character, so the message is a single line.
        // Empty output would pass here, as npos equals 0 - 1 in an unsigned size, but it has
        // already failed the check for "Fatal: ".
        EXPECT_EQ(out.find('\n'), out.size() - 1) << c.what << ": " << out;
        EXPECT_EQ(read_file(w.dir / "OUT.WAD"), "older") << c.what;
        // The old output and the source folder are all that may remain: a partly written WAD left
        // under any other name would show up as an extra entry.
        std::set<std::string> left = {"OUT.WAD", "LEVELS"};
        EXPECT_EQ(w.dir.files(), left) << c.what;
    }
}

}  // namespace
}  // namespace tav
