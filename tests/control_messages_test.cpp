// End-to-end tests of what the control-file reader and the sign renderer tell
// a modder: mistyped section headers, characters the fonts lack, problems in
// included files and include loops, and files that are not text.  Each case
// runs `tav base.wad c.res out` in a fresh directory and checks every warning,
// error and fatal message, the exit code and the files left afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/control_dir.h"
#include "support/run_tav.h"
#include "support/wad_builder.h"

namespace {

using wadtest::control_dir;
using wadtest::names_of;
using names = std::vector<std::string>;
using files = std::set<std::string>;

// A file a case writes beside c.res; with `link_to`, a symbolic link to that file.
struct extra_file {
    std::string name;
    std::string bytes;
    // Null makes an ordinary file out of `bytes`. When it is set, `bytes` is not used, so such
    // rows leave it empty.
    const char* link_to = nullptr;
};

// One run and all that it must tell and leave behind. `lumps` is compared only when `exit_code` is
// 0, so failing rows leave it empty; in a row that succeeds, an empty list means that the WAD must
// hold no lumps.
struct message_case {
    const char* what;
    std::string control;  // c.res
    std::vector<extra_file> extra;
    names messages;  // every "Warning:", "Error:" and "Fatal:" line, and the abort line, in order
    int exit_code;
    // The complete set, not a minimum: inputs, outputs and any folder the run creates must be
    // listed.
    files left;   // the directory's files afterwards
    names lumps;  // the compiled WAD's lumps, when it is written
};

// The lines of `out` that report a problem.
names problem_lines(const std::string& out) {
    names lines;
    // `at` steps from line start to line start. Text after the last newline is taken as a line
    // too, because `end` falls back to the size of the output.
    for (std::size_t at = 0; at < out.size();) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        // No line can begin with two of these, since "Error:" and "Errors in input file" part at
        // their sixth character, so a line is collected at most once.
        for (const char* start : {"Warning:", "Error:", "Fatal:", "Errors in input file"})
            if (line.starts_with(start)) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// What a successful run leaves when it has no other files: the two inputs, the compiled c.WAD and
// the merged out.WAD. Rows that fail write their own list without the last two.
const files compiled = {"base.wad", "c.res", "c.WAD", "out.WAD"};

// `f` is a copy, so the shared `compiled` set stays as it is. Order does not matter, and a name
// already present is not added twice.
files with(files f, const std::vector<std::string>& more) {
    f.insert(more.begin(), more.end());
    return f;
}

void expect_case(const message_case& c) {
    SCOPED_TRACE(c.what);
    control_dir d(c.control);
    for (const extra_file& f : c.extra) {
        // The target is a bare name, which a symbolic link resolves from its own directory, so
        // "c.res" leads back to the case's control file.
        if (f.link_to)
            std::filesystem::create_symlink(f.link_to, d.t / f.name);
        else
            d.put(f.name, f.bytes);
    }
    // The output, the exit code and the directory are all checked with EXPECT, so one run shows
    // each kind of mismatch together.
    auto r = d.run();
    EXPECT_EQ(problem_lines(r.out), c.messages) << r.out;
    EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
    // Comparing the exact set also catches a partly written WAD that a failed run leaves behind.
    EXPECT_EQ(d.t.files(), c.left);
    // Rows that expect a failure have no compiled WAD to open, so the lumps are compared for the
    // others alone.
    if (c.exit_code == 0) {
        EXPECT_EQ(names_of(d.wad()), c.lumps);
    }
}

// Ends in a newline so that it can be joined with further lines. Most rows use it as the good line
// that must still compile beside a faulty one; they then need `e_txt` among their files.
const std::string endoom = "ENDOOM (E.TXT)\n";
const extra_file e_txt{"E.TXT", "e"};

// A header that fits no section costs its own lines but not the compile: the exit code stays 0,
// and no SPRITES folder appears for the sign under [SPIRTES]. A good header after it works again,
// as ENDOOM under [LUMPS] shows. In the included-file row, ENDOOM follows an include that ended
// under the bad [MUSIC] header and is still made, so the section of an included file does not
// carry over to its includer.
TEST(control_messages, a_header_that_selects_no_section_is_warned_about) {
    const message_case cases[] = {
        {"two letters swapped",
         "[SPIRTES]\nTROOA1 = HI\n",
         {},
         {"Warning: [SPIRTES] in line #1 of c.res is no section; its lines are not used (did you "
          "mean [SPRITES]?)"},
         0,
         compiled,
         {}},
        {"the plural's letter dropped",
         "; sprites\n[SPRITE]\nTROOA1 = HI\n",
         {},
         {"Warning: [SPRITE] in line #2 of c.res is no section; its lines are not used (did you "
          "mean [SPRITES]?)"},
         0,
         compiled,
         {}},
        {"trimmed and in lower case",
         "[ flat ]\nFLOOR0_1 = X\n",
         {},
         {"Warning: [flat] in line #1 of c.res is no section; its lines are not used (did you "
          "mean [FLATS]?)"},
         0,
         compiled,
         {}},
        {"a plural ending left off",
         "[Patch]\nWALL = X\n",
         {},
         {"Warning: [Patch] in line #1 of c.res is no section; its lines are not used (did you "
          "mean [PATCHES]?)"},
         0,
         compiled,
         {}},
        {"a letter doubled",
         "[LUMPS]\n" + endoom + "[SOUUNDS]\nDSPISTOL\n",
         {e_txt},
         {"Warning: [SOUUNDS] in line #3 of c.res is no section; its lines are not used (did you "
          "mean [SOUNDS]?)"},
         0,
         with(compiled, {"E.TXT"}),
         {"ENDOOM"}},
        {"nothing near",
         "[FOO]\nDEMO1 (E.TXT)\n[LUMPS]\n" + endoom,
         {e_txt},
         {"Warning: [FOO] in line #1 of c.res is no section; its lines are not used"},
         0,
         with(compiled, {"E.TXT"}),
         {"ENDOOM"}},
        {"an empty header",
         "[]\n[LUMPS]\n" + endoom,
         {e_txt},
         {"Warning: [] in line #1 of c.res is no section; its lines are not used"},
         0,
         with(compiled, {"E.TXT"}),
         {"ENDOOM"}},
        {"a keyword with more behind it is a section",
         "[lumps of mine]\n" + endoom,
         {e_txt},
         {},
         0,
         with(compiled, {"E.TXT"}),
         {"ENDOOM"}},
        {"in an included file",
         "[LUMPS]\nINCLUDE (music)\n" + endoom,
         {e_txt, {"music.SGN", "[MUSIC]\nD_RUNNIN (E.TXT)\n"}},
         {"Warning: [MUSIC] in line #1 of music.SGN is no section; its lines are not used (did "
          "you mean [MUSICS]?)"},
         0,
         with(compiled, {"E.TXT", "music.SGN"}),
         {"ENDOOM"}},
        {"a header without its bracket is an error only",
         "[LUMPS\n" + endoom,
         {e_txt},
         {"Error: Unterminated section name in line #1 of c.res",
          "Error: Missing resource name in line #1 of c.res", "Errors in input file, aborting RUD"},
         1,
         {"base.wad", "c.res", "E.TXT"},
         {}},
    };
    for (const message_case& c : cases) expect_case(c);
}

// The expected widths fit 8 pixels for each character kept, blanks included, widened to a power of
// two. For the accented letters row C, A, F and two blanks remain, 5 * 8 = 40, so 64; for "A \tB"
// it is 4 * 8 = 32. A missing character that took room would change most of these sizes.
TEST(control_messages, characters_the_fonts_lack_take_no_room_and_are_named_once) {
    struct {
        const char* what;
        // Must begin with the six-character sprite name, because the test cuts the name from the
        // front of this line.
        std::string line;  // a [SPRITES] line of the sprite SIGNA0
        // Null for a line whose characters can all be shown; the run must then report no problem.
        const char* message;
        int width, height;
    } cases[] = {
        {"accented letters and a currency sign", "SIGNA0 = CAF\xC3\x89 \xC3\xB1 \xE2\x82\xAC",
         "Warning: sign of SIGNA0: the fonts have no \xC3\x89, \xC3\xB1, \xE2\x82\xAC; left out",
         64, 16},
        {"each character once, in the order met", "SIGNA0 = {A|B}~{A|B}~",
         "Warning: sign of SIGNA0: the fonts have no {, |, }, ~; left out", 32, 16},
        {"the ASCII the fonts lack", "SIGNA0 = ^_`AB",
         "Warning: sign of SIGNA0: the fonts have no ^, _, `; left out", 16, 16},
        {"bytes of another code page", "SIGNA0 = CAF\xC9 \xE8T\xE9",
         "Warning: sign of SIGNA0: the fonts have no byte 0xC9, byte 0xE8, byte 0xE9; left out", 64,
         16},
        {"a space that shows nothing",
         "SIGNA0 = A\xC2\xA0"
         "B",
         "Warning: sign of SIGNA0: the fonts have no U+00A0; left out", 16, 16},
        {"a name as written", "signa0 = \\b\xC3\x89T\xC3\x89",
         "Warning: sign of signa0: the fonts have no \xC3\x89; left out", 8, 16},
        {"spaces and tabs are blanks", "SIGNA0 = A \tB", nullptr, 32, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        control_dir d("[SPRITES]\n" + c.line + "\n");
        auto r = d.run();
        EXPECT_EQ(problem_lines(r.out), c.message ? names{c.message} : names{}) << r.out;
        EXPECT_EQ(r.exit_code, 0) << r.out;
        // SPRITES is no input of this test: the folder appears because the sign is drawn and saved
        // there as a picture.
        EXPECT_EQ(d.t.files(), with(compiled, {"SPRITES"}));
        // Keeps the case of the control line, so "signa0" must give signa0.BMP and be named that
        // way in the message. The lump in the WAD is looked up as SIGNA0 for each row, whichever
        // case the line used.
        const std::string name = c.line.substr(0, 6);
        EXPECT_EQ(d.files_in("SPRITES"), files{name + ".BMP"});
        const std::string created = "Info: Created " + name + " as " + std::to_string(c.width) +
                                    " X " + std::to_string(c.height) + " patch resource\n";
        EXPECT_TRUE(wadtest::contains(r.out, created)) << r.out;
        // The size is checked again on the lump itself, since the message alone would not prove
        // what was written to the WAD.
        wadtest::decoded_picture p = wadtest::picture_of(d.wad(), "SIGNA0");
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
    }
}

// The files inc1 .. incN, each including the next; the last is empty.
std::vector<extra_file> include_chain(int depth) {
    std::vector<extra_file> out;
    for (int i = 1; i <= depth; ++i)
        out.push_back(
            {"inc" + std::to_string(i) + ".SGN",
             i < depth ? "; " + std::to_string(i) + "\nINCLUDE (inc" + std::to_string(i + 1) + ")\n"
                       : ""});
    return out;
}

files chain_files(int depth) {
    // The files of a run that fails. The row whose chain succeeds adds c.WAD and out.WAD itself.
    files out = {"base.wad", "c.res"};
    for (int i = 1; i <= depth; ++i) out.insert("inc" + std::to_string(i) + ".SGN");
    return out;
}

// A line error lets the reader go on, so the problem in the next line is told before the abort
// line, while a fatal one is the single message. Loops are found by the file reached, not by its
// spelling: (C) and a link both lead to c.res. The loop message starts at the repeated file, so
// c.res is not listed for a and b. A file included twice in a row is no loop. Fifteen levels below
// c.res are accepted, and inc15.SGN asking for a sixteenth is refused.
TEST(control_messages, included_files_are_named_and_include_loops_are_fatal) {
    const message_case cases[] = {
        {"a line error in an included file",
         "[LUMPS]\nINCLUDE (levels.res)\n" + endoom,
         {e_txt, {"levels.res", "; maps\n[LEVELS]\nMAP01 (a\nMAP02 1 2 3\n"}},
         {"Error: Unbalanced parentheses in line #3 of levels.res",
          "Warning: extra data following resource info in line #4 of levels.res",
          "Errors in input file, aborting RUD"},
         1,
         {"base.wad", "c.res", "E.TXT", "levels.res"},
         {}},
        {"the includer's lines after it name the includer",
         "[LUMPS]\nINCLUDE (inc)\nDEMO1 1 2 3 (E.TXT)\n",
         {e_txt, {"inc.SGN", "ENDOOM 1 2 3 (E.TXT)\n"}},
         {"Warning: extra data following resource info in line #1 of inc.SGN",
          "Warning: extra data following resource info in line #3 of c.res"},
         0,
         with(compiled, {"E.TXT", "inc.SGN"}),
         {"ENDOOM", "DEMO1"}},
        {"a missing include",
         "; maps\n[LEVELS]\nINCLUDE (levels.res)\n",
         {},
         {"Fatal: Include file not found in line #3 of c.res: levels.res"},
         1,
         {"base.wad", "c.res"},
         {}},
        {"a file that includes itself",
         "[LUMPS]\nINCLUDE (c.res)\n",
         {},
         {"Fatal: c.res includes itself (through line #2 of c.res)"},
         1,
         {"base.wad", "c.res"},
         {}},
        {"itself under another spelling",
         "[LUMPS]\n" + endoom + "INCLUDE (C)\n",
         {e_txt},
         {"Fatal: c.res includes itself (through line #3 of c.res)"},
         1,
         {"base.wad", "c.res", "E.TXT"},
         {}},
        {"itself through a link",
         "[LUMPS]\nINCLUDE (link.res)\n",
         {{"link.res", "", "c.res"}},
         {"Fatal: c.res includes itself (through line #2 of c.res)"},
         1,
         {"base.wad", "c.res", "link.res"},
         {}},
        {"a loop of two files below the main one",
         "[LUMPS]\nINCLUDE (a)\n",
         {{"a.SGN", "INCLUDE (b.res)\n"}, {"b.res", "; b\nINCLUDE (a)\n"}},
         {"Fatal: a.SGN includes itself (through line #1 of a.SGN, line #2 of b.res)"},
         1,
         {"base.wad", "c.res", "a.SGN", "b.res"},
         {}},
        {"one file included twice, one after the other",
         "[LUMPS]\nINCLUDE (e)\nINCLUDE (e)\n",
         {e_txt, {"e.SGN", endoom}},
         {},
         0,
         with(compiled, {"E.TXT", "e.SGN"}),
         {"ENDOOM"}},
        {"fifteen nested includes",
         "INCLUDE (inc1)\n",
         include_chain(15),
         {},
         0,
         with(chain_files(15), {"c.WAD", "out.WAD"}),
         {}},
        {"a sixteenth nested include, no loop",
         "INCLUDE (inc1)\n",
         include_chain(16),
         {"Fatal: Include levels too deep in line #2 of inc15.SGN"},
         1,
         chain_files(16),
         {}},
    };
    for (const message_case& c : cases) expect_case(c);
}

// `text` in UTF-16, little-endian unless `big`.
std::string utf16(const std::string& text, bool big = false) {
    // Each byte becomes one 16-bit unit with a zero byte beside it: "[" gives 5B 00, or 00 5B when
    // `big`. That holds for ASCII text; a UTF-8 sequence of several bytes would turn into several
    // characters. No byte-order mark is added, so callers put it in front where a case needs one.
    std::string out;
    for (char c : text) {
        out += big ? '\0' : c;
        out += big ? c : '\0';
    }
    return out;
}

// Two messages are kept apart: UTF-16 text is recognized with or without its mark and the modder
// is told how to save it, while other binary data is called no text file. Both stop the run before
// any WAD is written, whether the file is the main one or an included one. A UTF-8 mark is
// harmless in either place.
TEST(control_messages, a_file_that_is_not_utf8_text_is_fatal) {
    // The carriage return before the first newline makes the sample look like a file saved on
    // Windows.
    const std::string lumps = "[LUMPS]\r\n" + endoom;
    const std::string bom = "\xEF\xBB\xBF";
    // A WAD opens with four plain letters, so the reader cannot judge by the first bytes alone.
    // The same bytes serve as the control file in one row and as an included file in another.
    const std::string wad = wadtest::wad_bytes({{"ENDOOM", "e"}});
    const message_case cases[] = {
        {"UTF-16 with its byte-order mark",
         "\xFF\xFE" + utf16(lumps),
         {e_txt},
         {"Fatal: c.res is UTF-16 text; save it as UTF-8 or ASCII"},
         1,
         {"base.wad", "c.res", "E.TXT"},
         {}},
        {"big-endian UTF-16 with its byte-order mark",
         "\xFE\xFF" + utf16(lumps, true),
         {e_txt},
         {"Fatal: c.res is UTF-16 text; save it as UTF-8 or ASCII"},
         1,
         {"base.wad", "c.res", "E.TXT"},
         {}},
        {"UTF-16 without a byte-order mark",
         utf16(lumps),
         {e_txt},
         {"Fatal: c.res is UTF-16 text; save it as UTF-8 or ASCII"},
         1,
         {"base.wad", "c.res", "E.TXT"},
         {}},
        {"a WAD named as a control file",
         wad,
         {},
         {"Fatal: c.res is not a text file"},
         1,
         {"base.wad", "c.res"},
         {}},
        {"an included UTF-16 file",
         "[LUMPS]\n" + endoom + "INCLUDE (inc)\n",
         {e_txt, {"inc.SGN", "\xFF\xFE" + utf16(endoom)}},
         {"Fatal: inc.SGN is UTF-16 text; save it as UTF-8 or ASCII"},
         1,
         {"base.wad", "c.res", "E.TXT", "inc.SGN"},
         {}},
        {"an included WAD",
         "[LUMPS]\nINCLUDE (maps.wad)\n",
         {{"maps.wad", wad}},
         {"Fatal: maps.wad is not a text file"},
         1,
         {"base.wad", "c.res", "maps.wad"},
         {}},
        {"UTF-8 byte-order marks are skipped",
         bom + "[LUMPS]\r\nINCLUDE (inc)\r\n",
         {e_txt, {"inc.SGN", bom + endoom}},
         {},
         0,
         with(compiled, {"E.TXT", "inc.SGN"}),
         {"ENDOOM"}},
    };
    for (const message_case& c : cases) expect_case(c);
}

}  // namespace
