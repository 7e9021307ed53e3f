// End-to-end tests of the control-file sections and lines an extraction
// writes: raw lines (*NAME), [PATCHES] numbers, [PNAMES], [TEXTURE2],
// namespace sections ([HI_START]), a placement's stepdir and colormap, and a
// lump of its own for each line of a namespace or of a [LUMPS] name of no
// class.  Each case compiles a control file in a fresh directory and checks
// every lump of the WAD, in order, by what it holds, and the problems told.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/control_dir.h"
#include "support/picture_decoder.h"
#include "support/resource_files.h"
#include "support/run_tav.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

using wadtest::control_dir;
using names = std::vector<std::string>;

// The pixel at x, y of the pictures of seed `seed`: never 247, the transparent index.
unsigned char pixel_at(int x, int y, int seed) {
    // The remainder keeps values in 0 to 199. At one point, two seeds differ by 31 times their
    // distance: for seeds 1 to 9 that is 31, 62, 93, 124, 155, 186, 17 or 48 modulo 200, never 0.
    // Two of these seeds therefore disagree at each pixel, and a picture with at least one pixel
    // can match at most one of them. At 0,0 seed 1 gives 31 and seed 7 gives 217 - 200 = 17.
    return static_cast<unsigned char>((seed * 31 + x + 7 * y) % 200);
}

// The pixels carry the seed through the compile, so described() can tell which input file a lump
// came from. Files within one case need different seeds wherever a mix-up between them should
// show.
std::string bmp_file(int width, int height, int seed) {
    return wadtest::bmp_bytes(
        wadtest::make_image(width, height, [seed](int x, int y) { return pixel_at(x, y, seed); }),
        "");
}

// The seed of the picture's pixels, or 0 when they are no seed's.
int seed_of(const wadtest::decoded_picture& p) {
    // Cases must keep their seeds within 1 to 9: the search here and the flat search in
    // described() stop there, and a picture of a higher seed would be printed as raw bytes.
    for (int seed = 1; seed < 10; ++seed) {
        bool all = true;
        // Both loops test `all`, so the first pixel that differs ends the comparison for this
        // seed. A picture without pixels meets no difference and counts as seed 1.
        for (int y = 0; y < p.height && all; ++y)
            for (int x = 0; x < p.width && all; ++x) all = p.at(x, y) == pixel_at(x, y, seed);
        if (all) return seed;
    }
    // 0 is never a candidate seed, which lets described() use the result directly as a condition.
    return 0;
}

// The 64 x 64 block of a flat of seed `seed`.
std::string flat_of(int seed) {
    // The lump is bare pixels, row after row with no header: 64 * 64 = 4096 bytes. The flat check
    // in described() compares the whole string, so a flat of another length never matches.
    std::string flat;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) flat += static_cast<char>(pixel_at(x, y, seed));
    return flat;
}

// Both sides of a comparison use this text: described() builds it from the decoded lump and the
// tables build it from the numbers they expect. An example is "TITLEPIC: picture 4x4 of seed 1 at
// 5,6". A change of format here reaches both sides at once.
std::string picture(const std::string& name, int width, int height, int seed, int left, int top) {
    // snprintf cuts the text at 95 characters, far more than a lump name of eight characters and
    // five numbers of a few digits need.
    char text[96];
    std::snprintf(text, sizeof text, "%s: picture %dx%d of seed %d at %d,%d", name.c_str(), width,
                  height, seed, left, top);
    return text;
}

// Writes one line for the whole lump, such as "TEXTURE1: ONE 16x16 [0 P1 0,0 1 0]": patch number,
// patch name, offsets, stepdir, colormap. The bracketed part must stay letter for letter what
// placed() writes, because the tables build their expected lines with that function.
std::string textures(const std::string& lump, const std::vector<wadtest::texture>& defs,
                     const names& pnames) {
    std::string out = lump + ":";
    for (const wadtest::texture& t : defs) {
        out += " " + t.name + " " + std::to_string(t.width) + "x" + std::to_string(t.height);
        for (const wadtest::placement& p : t.patches) {
            // The number is looked up in the names of the same WAD. A negative number, or one past
            // the end of PNAMES, prints as "?" and so shows up as a failed comparison, not as a
            // read outside the vector. Without a PNAMES lump each patch prints that way.
            std::string patch = p.patch >= 0 && static_cast<std::size_t>(p.patch) < pnames.size()
                                    ? pnames[static_cast<std::size_t>(p.patch)]
                                    : "?";
            out += " [" + std::to_string(p.patch) + " " + patch + " " + std::to_string(p.x) + "," +
                   std::to_string(p.y) + " " + std::to_string(p.stepdir) + " " +
                   std::to_string(p.colormap) + "]";
        }
    }
    return out;
}

// Each lump as the cases write what they expect: a marker or an empty lump
// by its name; PNAMES and TEXTUREn by their contents; a picture of the test
// files by its size, seed and offsets; anything else by its bytes.
names described(const wadtest::parsed_wad& w) {
    // PNAMES is read in a pass of its own because the WADs hold it behind TEXTURE1 and TEXTURE2,
    // whose patch numbers need the names. With more than one PNAMES lump the last one would count.
    names pnames;
    for (const wadtest::entry& e : w.entries)
        if (e.name == "PNAMES") pnames = wadtest::parse_pnames(e.data);
    names out;
    for (const wadtest::entry& e : w.entries) {
        // The test for no data comes first, so an empty lump of any name, even PNAMES or TEXTURE1,
        // is never handed to a parser.
        if (e.data.empty()) {
            out.push_back(e.name);
        } else if (e.name == "PNAMES") {
            std::string line = "PNAMES:";
            for (const std::string& n : pnames) line += " " + n;
            out.push_back(line);
        } else if (e.name == "TEXTURE1" || e.name == "TEXTURE2") {
            out.push_back(textures(e.name, wadtest::parse_textures(e.data), pnames));
        } else {
            // The raw bytes are the fallback, and the two checks below replace them when the data
            // proves to be a known flat or picture. A wrong pixel in a compiled picture thus shows
            // as a dump of bytes in place of the expected line.
            std::string line = e.name + " = " + e.data;
            for (int seed = 1; seed < 10; ++seed)
                if (e.data == flat_of(seed))
                    line = e.name + ": flat of seed " + std::to_string(seed);
            // Most raw test data, such as "shotgun", is no picture, and the decoder may throw on
            // it. That is an ordinary outcome here: the exception is dropped and `line` keeps what
            // it held.
            try {
                wadtest::decoded_picture p = wadtest::decode_picture(
                    std::vector<unsigned char>(e.data.begin(), e.data.end()));
                // seed_of() gives 0 for a picture whose pixels fit no seed, which is false here,
                // so such a lump stays described by its bytes.
                if (int seed = seed_of(p))
                    line = picture(e.name, p.width, p.height, seed, p.leftoffset, p.topoffset);
            } catch (const std::exception&) {
            }
            out.push_back(line);
        }
    }
    return out;
}

// One compile and its expected result. The last two fields have defaults, so a row may stop after
// `lumps`; a row that gives `problems` but no options must still write {} in between. A row that
// leaves `problems` out demands a compile that reports no warning or error.
struct compile_case {
    const char* what;
    std::string control;
    // The keys are paths below the test directory, such as "SPRITES/TROOB1.LMP", so a case can
    // place files where a line without a path looks for them. Their contents may be empty.
    std::map<std::string, std::string> files;  // beside the control file
    names lumps;                               // described()
    std::vector<std::string> options = {};
    names problems = {};  // every warning and error told
};

// The problems the compile told of.
names problem_lines(const std::string& out) {
    names lines;
    // `at` is the start of the current line. The last line counts even without a newline: `end`
    // then becomes the size of the text, and `at = end + 1` ends the loop.
    for (std::size_t at = 0; at < out.size();) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        // The word must open the line, so the same word further inside a message does not make it
        // a problem. Messages of other kinds are dropped and can change without touching the
        // tables.
        if (line.starts_with("Warning:") || line.starts_with("Error:")) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Compiles the case's control file alone, with no merge: a [PNAMES] name may
// be a patch of the base WAD that a merge would look for.
void expect_compiled(const compile_case& c) {
    // Many rows run inside one TEST, so the trace is what names the failing row.
    SCOPED_TRACE(c.what);
    control_dir d(c.control);
    for (const auto& [name, bytes] : c.files) d.put(name, bytes);
    std::vector<std::string> args = c.options;
    // The options go before the control file, as in "/C c.res".
    args.push_back("c.res");
    wadtest::tav_run r = wadtest::run_tav(d.t.path, args);
    // An ASSERT, since the WAD read below can only be expected after a compile that succeeded. It
    // returns from this function alone, so the calling loop still runs the rows that follow.
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // The lists are compared whole and in order, so an additional warning fails the row just as a
    // missing one does. The program's full output is attached to help find the cause.
    EXPECT_EQ(problem_lines(r.out), c.problems) << r.out;
    EXPECT_EQ(described(d.wad()), c.lumps) << r.out;
}

// 100 bytes is not the 4096 of a 64 x 64 flat, so the raw flat line must copy the file without a
// check of its size. It has to stay above `cases`: the objects of one source file are initialized
// in the order they are defined, and that table reads this string.
const std::string big_flat(100, 'x');  // a flat of another size

// The expected form of one placement, with the leading blank that textures() puts before each:
// placed(3, "C", 8, 8) gives " [3 C 8,8 1 0]". The defaults are the stepdir and colormap expected
// of a line that gives neither.
std::string placed(int patch, const std::string& name, int x, int y, int stepdir = 1,
                   int colormap = 0) {
    return " [" + std::to_string(patch) + " " + name + " " + std::to_string(x) + "," +
           std::to_string(y) + " " + std::to_string(stepdir) + " " + std::to_string(colormap) + "]";
}

// Lumps are listed in WAD order, which is not the order of the control file: sounds written after
// graphics still come first. Wall patches without numbers are expected at width / 2 - 1 and height
// - 5, so the 6x10 P3 has 2,5 and each 2x2 patch has 0,-3. In the [PNAMES] case the list B A B
// gains only C, and a texture's name takes its first match: B is 0, A is 1, C is 3.
const compile_case cases[] = {
    {"raw lines copy their files as they are, with no path from NAME.LMP in the section's folder",
     "[GRAPHICS]\n*TITLEPIC (ART/TITLE.PNG)\n"
     "[SOUNDS]\n*DSPISTOL (SND/BANG.OGG)\n*dsshotgn\n"
     "[SPRITES]\n*TROOA1 (ART/TROOA1.PNG)\n*TROOB1\nTROOC1 1 2 (ART/C.BMP)\n"
     "[FLATS]\n*BIGFLAT (ART/BIG.LMP)\n*EMPTY (ART/EMPTY.LMP)\nFLOOR\n",
     {{"ART/TITLE.PNG", "PNG title"},
      {"SND/BANG.OGG", "OggS sound"},
      {"SOUNDS/DSSHOTGN.LMP", "shotgun"},
      {"ART/TROOA1.PNG", "PNG sprite"},
      {"SPRITES/TROOB1.LMP", "sprite b"},
      {"ART/C.BMP", bmp_file(3, 2, 1)},
      {"ART/BIG.LMP", big_flat},
      {"ART/EMPTY.LMP", ""},
      {"FLATS/FLOOR.LMP", "not read: FLOOR is no raw line"},
      {"FLATS/FLOOR.BMP", bmp_file(64, 64, 2)}},
     {"DSPISTOL = OggS sound", "DSSHOTGN = shotgun", "TITLEPIC = PNG title", "SS_START",
      "TROOA1 = PNG sprite", "TROOB1 = sprite b", picture("TROOC1", 3, 2, 1, 1, 2), "SS_END",
      "FF_START", "BIGFLAT = " + big_flat, "EMPTY", "FLOOR: flat of seed 2", "FF_END"}},

    {"[PATCHES] numbers give a patch's offsets, 0 0 too; none keep a wall patch's",
     "[TEXTURES]\nWALL 64 64\n*P1 0 0 (ART/A.BMP)\n*P2 8 0 (ART/B.BMP)\n*P3 16 0 (ART/C.BMP)\n"
     "*P4 24 0\n"
     "[PATCHES]\nP1 3 4\nP2 0 0\nP3\n*P4 (ART/D.LMP)\nP1 9 9\n",
     {{"ART/A.BMP", bmp_file(4, 8, 1)},
      {"ART/B.BMP", bmp_file(4, 8, 2)},
      {"ART/C.BMP", bmp_file(6, 10, 3)},
      {"ART/D.LMP", "raw patch"}},
     {"TEXTURE1: WALL 64x64" + placed(0, "P1", 0, 0) + placed(1, "P2", 8, 0) +
          placed(2, "P3", 16, 0) + placed(3, "P4", 24, 0),
      "PNAMES: P1 P2 P3 P4", "PP_START", picture("P1", 4, 8, 1, 3, 4), picture("P2", 4, 8, 2, 0, 0),
      picture("P3", 6, 10, 3, 2, 5), "P4 = raw patch", "PP_END"}},

    {"[PNAMES] lines are PNAMES as written, then the names only textures use; the patches are "
     "the [PATCHES] lines, each its own lump",
     "[PNAMES]\nB\nA\nB\n"
     "[TEXTURES]\nWALL 64 64\n*B 0 0\n*C 8 8\n*A 1 1 = SIGN\n"
     "[PATCHES]\nA 1 2 (ART/A.BMP)\nA 3 4 (ART/A2.BMP)\n*Z (ART/Z.LMP)\nY\n",
     {{"ART/A.BMP", bmp_file(2, 3, 1)},
      {"ART/A2.BMP", bmp_file(3, 2, 2)},
      {"ART/Z.LMP", "raw Z"},
      {"PATCHES/B.BMP", bmp_file(2, 2, 3)},
      {"PATCHES/Y.BMP", bmp_file(2, 2, 4)}},
     {"TEXTURE1: WALL 64x64" + placed(0, "B", 0, 0) + placed(3, "C", 8, 8) + placed(1, "A", 1, 1),
      "PNAMES: B A B C", "PP_START", picture("A", 2, 3, 1, 1, 2), picture("A", 3, 2, 2, 3, 4),
      "Z = raw Z", picture("Y", 2, 2, 4, 0, -3), "PP_END"}},

    {"[TEXTURE2] makes TEXTURE2, after TEXTURE1, its patches in the one PNAMES",
     "[TEXTURE2]\nTWO 32 32\n*P2 0 0\n*P1 4 4\nLAST 8 8\n*P3 0 0\n"
     "[TEXTURES]\nONE 16 16\n*P1 0 0\n",
     {{"PATCHES/P1.BMP", bmp_file(2, 2, 1)},
      {"PATCHES/P2.BMP", bmp_file(2, 2, 2)},
      {"PATCHES/P3.BMP", bmp_file(2, 2, 3)}},
     {"TEXTURE1: ONE 16x16" + placed(0, "P1", 0, 0),
      "TEXTURE2: TWO 32x32" + placed(1, "P2", 0, 0) + placed(0, "P1", 4, 4) + " LAST 8x8" +
          placed(2, "P3", 0, 0),
      "PNAMES: P1 P2 P3", "PP_START", picture("P1", 2, 2, 1, 0, -3), picture("P2", 2, 2, 2, 0, -3),
      picture("P3", 2, 2, 3, 0, -3), "PP_END"}},

    {"a placement's stepdir and colormap stand behind its offsets, else 1 and 0",
     "[TEXTURES]\nWALL 64 64\n*P1 0 0 0 0\n*P1 1 2 5\n*P1 3 4\n*P1 5 6 -1 7\n",
     {{"PATCHES/P1.BMP", bmp_file(2, 2, 1)}},
     {"TEXTURE1: WALL 64x64" + placed(0, "P1", 0, 0, 0, 0) + placed(0, "P1", 1, 2, 5, 0) +
          placed(0, "P1", 3, 4, 1, 0) + placed(0, "P1", 5, 6, -1, 7),
      "PNAMES: P1", "PP_START", picture("P1", 2, 2, 1, 0, -3), "PP_END"}},

    {"a namespace section's lines stand between its markers, the sections in the order their "
     "headers first appear, after the flats",
     "[HI_START]\nTITLEPIC 5 6 (ART/T.BMP)\n*RAW (ART/R.LMP)\n"
     "[C_START]\n*COLORS\n"
     "[hi_start]\nSTBAR\nTITLEPIC 0 0 (ART/T2.BMP)\n"
     "[TX_START]\n"
     "[FLATS]\nFLOOR\n",
     {{"ART/T.BMP", bmp_file(4, 4, 1)},
      {"ART/T2.BMP", bmp_file(2, 2, 3)},
      {"ART/R.LMP", "raw lump"},
      {"C/COLORS.LMP", "colour map"},
      {"HI/STBAR.BMP", bmp_file(3, 3, 2)},
      {"FLATS/FLOOR.BMP", bmp_file(64, 64, 4)}},
     {"FF_START", "FLOOR: flat of seed 4", "FF_END", "HI_START", picture("TITLEPIC", 4, 4, 1, 5, 6),
      "RAW = raw lump", picture("STBAR", 3, 3, 2, 0, 0), picture("TITLEPIC", 2, 2, 3, 0, 0),
      "HI_END", "C_START", "COLORS = colour map", "C_END"}},

    {"/C keeps the namespace sections, as the merge keeps every namespace",
     "[LUMPS]\nDEHACKED (D.DEH)\n[CC_START]\n*COLORS\n",
     {{"D.DEH", "patch"}, {"C/COLORS.LMP", "colour map"}},
     {"CC_START", "COLORS = colour map", "CC_END"},
     {"/C"},
     {"Warning: DEHACKED is not a LUMPS name; no lump made",
      "Warning: 1 resources were not made; see above"}},

    {"each [LUMPS] line of a name of no class and each flat line makes its own lump; a "
     "catalogue name, its first line's",
     "[LUMPS]\nDEHACKED (A.DEH)\nENDOOM (E1.LMP)\nDEHACKED (B.DEH)\nENDOOM (E2.LMP)\n"
     "[FLATS]\nFLOOR (F1.BMP)\nFLOOR (F2.BMP)\n",
     {{"A.DEH", "first patch"},
      {"B.DEH", "second patch"},
      {"E1.LMP", "end screen 1"},
      {"E2.LMP", "end screen 2"},
      {"F1.BMP", bmp_file(64, 64, 1)},
      {"F2.BMP", bmp_file(64, 64, 2)}},
     {"ENDOOM = end screen 1", "DEHACKED = first patch", "DEHACKED = second patch", "FF_START",
      "FLOOR: flat of seed 1", "FLOOR: flat of seed 2", "FF_END"}},
};

// A level of `marker` as its lumps are described: the marker, then each data lump.
names level_described(const std::string& marker, char tag) {
    // Follows the same rule as described(), an empty lump by its name and others as "name =
    // bytes", so the two sides compare equal. The source WADs call their level E1M1 while the rows
    // pass the name of the control line: the compile must rename the marker. `tag` sets the
    // contents of two such levels apart.
    names out;
    for (const wadtest::lump& l : wadtest::level_lumps(marker, tag))
        out.push_back(l.data.empty() ? l.name : l.name + " = " + l.data);
    return out;
}

// The number of lumps in a level comes from a helper at run time, so level lists cannot be written
// inside a braced list beside single lumps. This strings the parts together in the order given.
names joined(std::initializer_list<names> parts) {
    names out;
    for (const names& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Quoted names and the lines of a lump of their own.
const compile_case quoted_cases[] = {
    {"a quoted line makes a lump of its own, before or after its name's first plain line, an "
     "empty file an empty lump, where a later plain line of a catalogue name makes none",
     "[LUMPS]\n\"ENDOOM\" (E0.LMP)\nENDOOM (E1.LMP)\nENDOOM (E2.LMP)\n\"endoom\" (E2.LMP)\n"
     "PLAYPAL (E0.LMP)\nMARKER1 (E0.LMP)\n\"MARKER2\" (E0.LMP)\n"
     "[MUSICS]\nD_RUNNIN (M.MUS)\n\"D_RUNNIN\" (E0.LMP)\n"
     "[SOUNDS]\n\"DPPISTOL\" (E0.LMP)\nDSPISTOL (S1.WAV)\n\"DSPISTOL\" (S2.WAV)\n"
     "*\"DSPISTOL\" (S.LMP)\n"
     "[GRAPHICS]\nTITLEPIC 1 2 (T1.BMP)\n\"TITLEPIC\" 3 4 (T2.BMP)\n",
     {{"E0.LMP", ""},
      {"E1.LMP", "end screen 1"},
      {"E2.LMP", "end screen 2"},
      {"M.MUS", "MUS tune"},
      {"S1.WAV", wadtest::wave_file("\x80\x81")},
      {"S2.WAV", wadtest::wave_file("\x90")},
      {"S.LMP", "raw sound"},
      {"T1.BMP", bmp_file(2, 2, 1)},
      {"T2.BMP", bmp_file(3, 3, 2)}},
     {"ENDOOM", "ENDOOM = end screen 1", "ENDOOM = end screen 2", "MARKER2", "DPPISTOL",
      "DSPISTOL = " + wadtest::sound_lump("\x80\x81"), "DSPISTOL = " + wadtest::sound_lump("\x90"),
      "DSPISTOL = raw sound", "D_RUNNIN = MUS tune", "D_RUNNIN", picture("TITLEPIC", 2, 2, 1, 1, 2),
      picture("TITLEPIC", 3, 3, 2, 3, 4)}},

    {"a quoted name may hold any character, and is never an INCLUDE nor a header",
     "[LUMPS]\n\"_DEUTEX_\" (D.TXT)\n\"A B;(=)\" 1 2 (D.TXT) ; a comment\n"
     "\"INCLUDE1\" (D.TXT)\n\"[X]\\\"\\x01\" (D.TXT)\n"
     "[SPRITES]\n\"_TROA1\" 1 2 (T.BMP)\n"
     "[LEVELS]\nMAP01 (L1.WAD)\n\"MAP01\" (L2.WAD)\nMAP01 (L2.WAD)\n\"A B\" (L2.WAD)\n",
     {{"D.TXT", "text"},
      {"T.BMP", bmp_file(2, 2, 1)},
      {"L1.WAD", wadtest::wad_bytes(wadtest::level_lumps("E1M1", 'a'))},
      {"L2.WAD", wadtest::wad_bytes(wadtest::level_lumps("E1M1", 'b'))}},
     joined({level_described("MAP01", 'a'),
             level_described("MAP01", 'b'),
             level_described("A B", 'b'),
             {"_DEUTEX_ = text", "A B;(=) = text", "INCLUDE1 = text", "[X]\"\x01 = text",
              "SS_START", picture("_TROA1", 2, 2, 1, 1, 2), "SS_END"}})},

    {"a raw [LUMPS] line gives a texture lump as it is, in place of the one the texture lines "
     "build; a quoted [PATCHES] line is a patch that PNAMES does not list",
     "[LUMPS]\n*TEXTURE1 (T1.LMP)\n*\"TEXTURE3\" (T3.LMP)\n"
     "[TEXTURES]\nWALL 64 64\n*P1 0 0\n"
     "[PATCHES]\n\"P9\" 1 2 (A.BMP)\nP1\n\"P9\" 3 4 (B.BMP)\n",
     {{"T1.LMP", wadtest::texture_bytes({{"RAW", 8, 8, {{0, 0, 0, 1, 0}}, 1, 0}})},
      {"T3.LMP", "texture three"},
      {"A.BMP", bmp_file(2, 2, 1)},
      {"B.BMP", bmp_file(2, 2, 2)},
      {"PATCHES/P1.BMP", bmp_file(2, 2, 3)}},
     {"TEXTURE1: RAW 8x8" + placed(0, "P1", 0, 0), "TEXTURE3 = texture three", "PNAMES: P1",
      "PP_START", picture("P1", 2, 2, 3, 0, -3), picture("P9", 2, 2, 1, 1, 2),
      picture("P9", 2, 2, 2, 3, 4), "PP_END"}},

    {"a plain [LUMPS] line of a texture lump keeps its meaning: no lump made",
     "[LUMPS]\nTEXTURE1 (T1.LMP)\n*PNAMES (P.LMP)\n",
     {{"T1.LMP", "raw"}, {"P.LMP", wadtest::pnames_bytes({"A", "B"})}},
     {"PNAMES: A B"},
     {},
     {"Warning: TEXTURE1 is not a LUMPS name; no lump made",
      "Warning: 1 resources were not made; see above"}},
};

// Expected lumps of one name stand in line order here, which shows which line made which. Of the
// three ENDOOM files, E0.LMP is empty and appears as a bare name, and the second plain ENDOOM line
// adds nothing.
TEST(control_extensions, a_quoted_or_raw_line_gives_the_lump_it_names_as_it_stands) {
    for (const compile_case& c : quoted_cases) expect_compiled(c);
}

// This case stands outside the tables because expect_compiled() requires exit code 0 and then
// reads the WAD, while here the compile must fail and leave none.
TEST(control_extensions, a_quoted_name_without_its_closing_quote_stops_the_compile) {
    control_dir d("[LUMPS]\n\"_DEUTEX_ (D.TXT)\n");
    // The named file exists, so a missing file cannot be the reason for the failure.
    d.put("D.TXT", "text");
    wadtest::tav_run r = wadtest::run_tav(d.t.path, {"c.res"});
    EXPECT_EQ(r.exit_code, 1);
    // The text spans two lines, so the abort message must follow the error directly with nothing
    // between them. The open quote is on the second line, after the header, hence #2.
    EXPECT_TRUE(wadtest::contains(r.out,
                                  "Error: Unterminated quoted name in line #2 of c.res\n"
                                  "Errors in input file, aborting RUD\n"))
        << r.out;
    // A compile that stops must not leave a WAD that could be taken for a finished one.
    EXPECT_FALSE(d.exists("c.WAD"));
}

// The rows do not depend on each other: each builds its own directory in expect_compiled(), so one
// can be added, moved or removed alone.
TEST(control_extensions, each_line_makes_the_lumps_it_asks_for) {
    for (const compile_case& c : cases) expect_compiled(c);
}

// What the reader and the texture step tell of the new lines.
const compile_case told[] = {
    {"four numbers stand on a patch line, not on a texture line nor in another section",
     "[TEXTURES]\nWALL 64 64 1\n*P1 0 0 0 0\n*P1 0 0 0 0 9\n[SPRITES]\n*TROOA1 1 2 3\n",
     {{"PATCHES/P1.BMP", bmp_file(2, 2, 1)}, {"SPRITES/TROOA1.LMP", "sprite"}},
     {"TEXTURE1: WALL 64x64" + placed(0, "P1", 0, 0, 0, 0) + placed(0, "P1", 0, 0, 0, 0),
      "PNAMES: P1", "SS_START", "TROOA1 = sprite", "SS_END", "PP_START",
      picture("P1", 2, 2, 1, 0, -3), "PP_END"},
     {},
     {"Warning: extra data following resource info in line #2 of c.res",
      "Warning: extra data following resource info in line #4 of c.res",
      "Warning: extra data following resource info in line #6 of c.res"}},

    {"a stepdir or colormap that is no number or outside 16 bits leaves its placement out",
     "[TEXTURE2]\nWALL 64 64\n*P1 0 0 x\n*P1 0 0 1 40000\n*P1 0 0 -32768 32767\n",
     {{"PATCHES/P1.BMP", bmp_file(2, 2, 1)}},
     {"TEXTURE2: WALL 64x64" + placed(0, "P1", 0, 0, -32768, 32767), "PNAMES: P1", "PP_START",
      picture("P1", 2, 2, 1, 0, -3), "PP_END"},
     {},
     {"Warning: patch P1 of texture WALL: x is not a number; not placed",
      "Warning: patch P1 of texture WALL has stepdir 1 and colormap 40000; each must be -32768 "
      "to 32767; not placed"}},

    {"a sprite, patch or flat marker is no namespace section: the section is suggested",
     "[S_START]\nTROOA1\n[FF_START]\nFLOOR\n[P1_START]\n[HI_END]\nSTBAR\n[TEXTURE2]\n",
     {},
     {},
     {},
     {"Warning: [S_START] in line #1 of c.res is no section; its lines are not used (did you "
      "mean [SPRITES]?)",
      "Warning: [FF_START] in line #3 of c.res is no section; its lines are not used (did you "
      "mean [FLATS]?)",
      "Warning: [P1_START] in line #5 of c.res is no section; its lines are not used (did you "
      "mean [PATCHES]?)",
      "Warning: [HI_END] in line #6 of c.res is no section; its lines are not used"}},

    {"a raw sprite's name is checked as a sprite picture's is",
     "[SPRITES]\n*TROO (T.LMP)\n*TROOA1 (T.LMP)\n",
     {{"T.LMP", "raw"}},
     {"SS_START", "TROO = raw", "TROOA1 = raw", "SS_END"},
     {},
     {"Warning: TROO is not a sprite name (four characters, a frame letter A to ], a rotation 0 "
      "to 8); engines refuse it"}},
};

// These rows still expect exit code 0, and their lumps show what became of each line told of.
// Surplus numbers are dropped and the placement stays, while a bad stepdir or colormap loses the
// whole placement: of three P1 lines only the one with -32768 and 32767, the two ends of the
// range, remains. The [TEXTURE2] header without lines makes no lump at all.
TEST(control_extensions, tells_of_the_lines_it_cannot_use_as_they_stand) {
    for (const compile_case& c : told) expect_compiled(c);
}

}  // namespace
