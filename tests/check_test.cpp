// End-to-end tests of the check (/R, /R:boom) without an engine: the Freedoom
// IWADs and their merges check with no error; each fault of
// tools/make_broken_wads adds exactly the findings it should to those of the
// untouched IWAD; and the runs of the check (its files, its options, its
// summary and exit codes, the written output of a merge).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/doom_lumps.h"
#include "support/run_process.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;

// Takes the bare name, such as "freedoom2", and returns the full path of the installed IWAD. It
// does not look whether the file exists, so a test that uses it has to skip itself first where the
// IWAD is not installed.
std::string freedoom(const std::string& name) {
    return "/usr/share/games/doom/" + name + ".wad";
}

// Splits at line feeds with getline, so the line feed that ends the text adds no empty last
// element, while an empty line in the middle is kept: "a\n\nb\n" gives "a", "" and "b". Empty text
// gives an empty vector. last_line depends on this to reach the last printed line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The findings of a check's output: the "Error:" and "Warning:" lines after
// its "Checking" line (those before it are the merge's or the compile's).
std::vector<std::string> findings(const std::string& out) {
    // Gathers in the order of printing. The tests compare the result as a whole vector, so both
    // the wording and the order of the findings matter.
    std::vector<std::string> found;
    for (const std::string& line : lines_of(out)) {
        // Dropping what was gathered so far leaves the findings after the last "Checking " line.
        // The prefix fits both "Checking tiny.WAD as ..." and "Checking the written out.WAD as
        // ...". Output without such a line keeps its "Error: " and "Warning: " lines from the
        // start.
        if (line.starts_with("Checking ")) found.clear();
        // The prefix must stand at the very start of the line, so a finding whose text quotes an
        // engine's error further on still counts once, under its own kind.
        if (line.starts_with("Error: ") || line.starts_with("Warning: ")) found.push_back(line);
    }
    return found;
}

// Adds the bool of starts_with as 0 or 1. The comparison is exact in case, and callers pass
// "Error: " with its colon and space to count a kind, or a longer start to look for one particular
// finding.
int count_starting(const std::vector<std::string>& lines, const std::string& start) {
    int n = 0;
    for (const std::string& l : lines) n += l.starts_with(start);
    return n;
}

// The summary the check ends with, for the findings of its output.
std::string summary_of(const std::string& out) {
    // Counts the findings anew instead of reading the numbers printed, so a summary that disagrees
    // with the lines above it is noticed. The words stay plural for a count of one: a single error
    // and no warning give "Check: 1 errors, 0 warnings".
    std::vector<std::string> f = findings(out);
    return "Check: " + std::to_string(count_starting(f, "Error: ")) + " errors, " +
           std::to_string(count_starting(f, "Warning: ")) + " warnings";
}

// An output with no lines gives empty text, because back() on an empty vector is undefined. Empty
// text never equals a summary, so a run that prints nothing fails expect_summary_last with a
// readable message.
std::string last_line(const std::string& out) {
    std::vector<std::string> lines = lines_of(out);
    return lines.empty() ? std::string() : lines.back();
}

// A run of the check, its summary last and in agreement with its findings.
void expect_summary_last(const tav_run& r) {
    // One comparison covers two rules: the counts agree with the findings, and nothing is printed
    // after the summary. As an EXPECT it records the failure and lets the calling test go on to
    // its other checks.
    EXPECT_EQ(last_line(r.out), summary_of(r.out)) << r.out;
}

// One run of the check on an untouched IWAD. The pair also forms the name of the test, so a pair
// may stand only once in the list of values.
struct iwad_case {
    // The name without directory or extension, as freedoom() takes it.
    const char* iwad;
    const char* option;
};

// GoogleTest finds this overload through the namespace of its argument and uses it to show the
// parameter of a failed test. It has to stay in the same namespace as the struct; without it the
// parameter would be shown as raw bytes.
void PrintTo(const iwad_case& c, std::ostream* os) {
    *os << c.option << " " << c.iwad;
}

class check_iwad : public testing::TestWithParam<iwad_case> {
  protected:
    // A skip in SetUp keeps the test body from running, so a machine without the Freedoom IWADs
    // reports these tests as skipped and not as failed.
    void SetUp() override {
        if (!std::filesystem::exists(freedoom(GetParam().iwad)))
            GTEST_SKIP() << freedoom(GetParam().iwad) << " is missing";
    }
};

// Warnings are allowed here: the exit code must be 0 and the count of errors 0, but nothing is
// asked about the number of warnings. The fault tests further down build on this result for
// freedoom2.
TEST_P(check_iwad, finds_no_error_in_a_freedoom_iwad) {
    temp_dir dir;
    // The IWAD is named by its full path and the run starts in an empty directory, so whatever the
    // check might write beside itself would show up in dir.files().
    tav_run r = run_tav(dir.path, {GetParam().option, freedoom(GetParam().iwad)});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(count_starting(findings(r.out), "Error: "), 0) << r.out;
    expect_summary_last(r);
    EXPECT_EQ(dir.files(), std::set<std::string>{}) << "a check writes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    freedoom, check_iwad,
    testing::Values(iwad_case{"freedoom1", "/R"}, iwad_case{"freedoom1", "/R:boom"},
                    iwad_case{"freedoom2", "/R"}, iwad_case{"freedoom2", "/R:boom"},
                    iwad_case{"freedm", "/R"}, iwad_case{"freedm", "/R:boom"}),
    [](const testing::TestParamInfo<iwad_case>& c) {
        // A test name may hold only letters, digits and underscores, so the option can't be used
        // as it stands, with its slash and colon. It becomes a suffix: freedoom1 with /R is
        // "freedoom1", and with /R:boom "freedoom1_boom".
        return std::string(c.param.iwad) + (std::string(c.param.option) == "/R" ? "" : "_boom");
    });

// Each Freedoom IWAD merged with the other as an IWAD, as the engine tests
// play them, with the check of the written output.  Either merge holds
// MAP01, which makes it DOOM II.
struct merge_case {
    // The first WAD on the command line; its name alone also names the test.
    const char* base;
    const char* other;
    // The name of the game as the check prints it between "as" and "for" in its "Checking" line.
    const char* title;
};

void PrintTo(const merge_case& c, std::ostream* os) {
    *os << c.base << " with " << c.other;
}

class check_merge : public testing::TestWithParam<merge_case> {
  protected:
    // Both IWADs are needed for a merge. GTEST_SKIP returns from SetUp, so the message names the
    // first one missing and the loop ends there.
    void SetUp() override {
        for (const char* w : {GetParam().base, GetParam().other})
            if (!std::filesystem::exists(freedoom(w))) GTEST_SKIP() << freedoom(w) << " is missing";
    }
};

// Runs the two engine options in one test. The messages of the exit code and of the error count
// begin with the option, since the test's name does not tell which of the two failed.
TEST_P(check_merge, finds_no_error_in_the_written_merge) {
    const merge_case& c = GetParam();
    for (const char* option : {"/R", "/R:boom"}) {
        // A new directory for each option: the out.WAD of the first run is not there when the
        // second starts, so the list of files below shows what this run wrote.
        temp_dir dir;
        tav_run r = run_tav(dir.path, {"/I", option, freedoom(c.base), freedoom(c.other), "out"});
        EXPECT_EQ(r.exit_code, 0) << option << "\n" << r.out << r.err;
        EXPECT_EQ(dir.files(), std::set<std::string>{"out.WAD"});
        // The line feed in front ties the text to the start of a line, and " for " after the title
        // makes sure that the title ends there: an expected "DOOM" would not be satisfied by "DOOM
        // II". The rest of the line depends on the option and is left open.
        EXPECT_TRUE(
            contains(r.out, std::string("\nChecking the written out.WAD as ") + c.title + " for "))
            << r.out;
        // findings() starts over at the "Checking" line, so errors or warnings the merge itself
        // printed before it do not count here.
        EXPECT_EQ(count_starting(findings(r.out), "Error: "), 0) << option << "\n" << r.out;
        expect_summary_last(r);
    }
}

INSTANTIATE_TEST_SUITE_P(freedoom, check_merge,
                         testing::Values(merge_case{"freedoom2", "freedoom1", "DOOM II"},
                                         merge_case{"freedoom1", "freedoom2", "DOOM II"}),
                         [](const testing::TestParamInfo<merge_case>& c) {
                             // The base alone is enough of a name because the two rows have
                             // different bases. A further row with one of these bases would need
                             // more in its name, as two tests of a suite can't share one.
                             return std::string(c.param.base);
                         });

// A fault of make_broken_wads, and the findings that the check of the broken
// IWAD has beyond those of the untouched one.
struct fault_case {
    // Handed as it stands to the make_broken_wads tool, which picks the fault by it, and used as
    // it stands in the test's name; it must therefore be a case the tool knows and hold nothing
    // but letters, digits and underscores.
    const char* broken;
    const char* option;
    // Whole lines in the order in which the check prints them. An empty list is an expectation
    // too: this engine option has nothing new to say about the fault, and the run exits with 0.
    std::vector<std::string> added;
};

void PrintTo(const fault_case& c, std::ostream* os) {
    *os << c.broken << " " << c.option;
}

// Many faults stand here once for each option, to hold the two engines apart. The numbers belong
// to the installed freedoom2 and the fault put into it. REJECT has one bit for each pair of
// sectors, so 198 sectors need 198 x 198 = 39204 bits, or 4900.5 bytes, rounded up to 4901. A
// VERTEXES of 4034 bytes holds 1008 records of 4 bytes, with 2 bytes left over.
const fault_case fault_cases[] = {
    {"flat_wrong_size",
     "/R",
     {"Warning: flat FLOOR0_1 is 4000 bytes, not 4096 (the engine draws garbage with it)"}},
    {"flat_wrong_size",
     "/R:boom",
     {"Warning: flat FLOOR0_1 is 4000 bytes, not 4096 (the engine draws garbage with it)"}},
    {"width_not_power_of_two",
     "/R",
     {"Warning: texture TAVODD is 96 wide, not a power of two (the engine draws its first 64 "
      "columns over and over)"}},
    {"width_not_power_of_two", "/R:boom", {}},
    {"see_through_one_sided",
     "/R",
     {"Warning: MAP01: texture TAVHOLE has see-through pixels, and is the middle of sidedef 0, a "
      "solid wall (the engine draws garbage through them)"}},
    {"see_through_one_sided",
     "/R:boom",
     {"Warning: MAP01: texture TAVHOLE has see-through pixels, and is the middle of sidedef 0, a "
      "solid wall (the engine draws garbage through them)"}},
    {"see_through_two_sided_middle", "/R", {}},
    {"see_through_upper",
     "/R",
     {"Warning: MAP01: texture TAVHOLE has see-through pixels, and is the upper of sidedef 5, a "
      "solid wall (the engine draws garbage through them)"}},
    {"column_without_patch",
     "/R:boom",
     {"Warning: texture TAVGAP: no patch covers column 64 (the engine draws garbage there)"}},
    {"texture_over_64k", "/R:boom", {}},
    {"texture_directory_damaged",
     "/R:boom",
     {"Error: TEXTURE1: the offset of texture 5, 46993, lies outside the lump's 46992 bytes (the "
      "engine stops: R_InitTextures: Bad texture directory)"}},
    {"no_flat_namespace",
     "/R:boom",
     {"Warning: no flat namespace: the WAD has no F_START ... F_END block (the engine draws its "
      "placeholder flat for every flat)"}},
    {"sprite_two_rotation_0",
     "/R",
     {"Error: sprite TROO frame I: two lumps of rotation 0, TROOI0 and TROOI0 (the engine stops: "
      "R_InitSprites: Sprite TROO frame I has multip rot=0 lump)"}},
    {"sprite_two_rotation_0", "/R:boom", {}},
    {"sprite_rotations_and_0",
     "/R",
     {"Error: sprite TROO frame A: lump TROOA0 of rotation 0 beside rotations 1 to 8 (the engine "
      "stops: R_InitSprites: Sprite TROO frame A has rotations and a rot=0 lump)"}},
    {"sprite_rotations_and_0", "/R:boom", {}},
    {"sprite_rotation_twice",
     "/R",
     {"Error: sprite TROO frame A: rotation 1 has two lumps, TROOA1 and TROOA1 (the engine stops: "
      "R_InitSprites: Sprite TROO : A : 1 has two lumps mapped to it)"}},
    {"sprite_rotation_twice", "/R:boom", {}},
    {"sprite_frame_gap",
     "/R",
     {"Error: sprite TROO: frame V has no lump, though frame Z has (the engine stops: "
      "R_InitSprites: No patches found for TROO frame V)"}},
    {"sprite_frame_gap", "/R:boom", {}},
    {"missing_status_bar",
     "/R",
     {"Error: lump STMBARL is missing: the engine reads it at start-up (the engine stops: "
      "W_GetNumForName: STMBARL not found!)",
      "Error: lump STMBARR is missing: the engine reads it at start-up (the engine stops: "
      "W_GetNumForName: STMBARR not found!)"}},
    {"missing_status_bar",
     "/R:boom",
     {"Error: lump STBAR is missing: the engine reads it at start-up (the engine stops: "
      "W_GetNumForName: STBAR not found)"}},
    {"missing_demo1",
     "/R",
     {"Error: lump DEMO1 is missing: the engine reads it in the title loop (the engine stops: "
      "W_GetNumForName: demo1 not found!)"}},
    {"missing_demo1",
     "/R:boom",
     {"Warning: lump DEMO1 is missing (the engine stays on its title page and plays no demo)"}},
    {"missing_demo2",
     "/R:boom",
     {"Warning: lump DEMO2 is missing (the engine leaves that demo out of its title loop)"}},
    {"missing_credit",
     "/R",
     {"Error: lump CREDIT is missing: the engine reads it in the title loop (the engine stops: "
      "W_GetNumForName: CREDIT not found!)"}},
    // The Boom-compatible engine shows a credits page of its own.
    {"missing_credit", "/R:boom", {}},
    {"missing_finale_flat",
     "/R",
     {"Error: lump AQF016 is missing: the engine reads it in the finale (the engine stops: "
      "W_GetNumForName: AQF016 not found!)"}},
    {"missing_finale_flat", "/R:boom", {}},
    {"renamed_finale_flat",
     "/R",
     {"Error: lump TAVFLAT is missing: the engine reads it in the finale (the engine stops: "
      "W_GetNumForName: TAVFLAT not found!)"}},
    {"missing_sound",
     "/R",
     {"Error: sound DSPISTOL is missing: the engine reads it when the game first plays it (the "
      "engine stops: W_GetNumForName: dspistol not found!)"}},
    {"missing_sound",
     "/R:boom",
     {"Warning: sound DSPISTOL is missing (the engine plays nothing for it)"}},
    {"sound_not_dmx",
     "/R",
     {"Warning: sound DSPISTOL is no DOOM sound: its format number is 18770, not 3 (the engine "
      "plays nothing)"}},
    {"sound_not_dmx", "/R:boom", {}},
    {"sound_count_too_large",
     "/R",
     {"Warning: sound DSPISTOL claims 11027 samples, and holds 11026 (the engine plays nothing)"}},
    {"sound_count_too_large",
     "/R:boom",
     {"Warning: sound DSPISTOL claims 11027 samples, and holds 11026 (the engine plays nothing)"}},
    {"sound_too_short",
     "/R",
     {"Warning: sound DSPISTOL holds 40 samples, of which 32 are padding: too few, and the engine "
      "plays nothing"}},
    {"sound_too_short", "/R:boom", {}},
    {"sound_rate_0",
     "/R",
     {"Error: sound DSPISTOL has a sample rate of 0 (the engine crashes at start-up with a "
      "division by zero)"}},
    {"sound_rate_0", "/R:boom", {}},
    {"reject_short",
     "/R",
     {"Warning: MAP01: REJECT is 4891 bytes, less than the 4901 that 198 sectors need (the engine "
      "reads past it, and monsters see the player wrongly)"}},
    {"stray_bytes",
     "/R",
     {"Warning: MAP01: VERTEXES is 4034 bytes, not a whole number of 4-byte records (the engine "
      "leaves out the last 2)"}},
    {"level_lumps_out_of_place",
     "/R",
     {"Error: MAP01: lump 7 after its marker is SECTORS, not NODES (the engine takes a level's "
      "lumps by their places)"}},
    {"too_many_vertices",
     "/R",
     {"Error: MAP01: 41008 vertices, more than the 32768 that the level format's 16-bit numbers "
      "reach in the engine (it reads the wrong ones, or crashes)"}},
    {"too_many_vertices", "/R:boom", {}},
    {"blockmap_past_64k",
     "/R",
     {"Error: MAP01: BLOCKMAP is 70004 bytes, past the 64 KiB that its 16-bit offsets reach (the "
      "engine crashes)"}},
    {"blockmap_past_64k", "/R:boom", {}},
    {"animated_flat_end_missing", "/R", {}},
    {"animated_flat_end_missing",
     "/R:boom",
     {"Warning: animation NUKAGE1 to TAVNOFLT: its last frame, flat TAVNOFLT, is missing (the "
      "engine animates every flat from NUKAGE1 to a placeholder flat)"}},
    {"animated_speed_0", "/R", {}},
    {"animated_speed_0",
     "/R:boom",
     {"Error: animation BLODGR1 to BLODGR4 has a speed of 0 (the engine crashes with a division "
      "by zero when it animates it)"}},
    {"animated_unterminated",
     "/R:boom",
     {"Warning: ANIMATED ends without its end mark, a type byte of 255 (the engine reads past its "
      "end)"}},
    {"switches_half_missing", "/R", {}},
    {"switches_half_missing",
     "/R:boom",
     {"Warning: switch SW1BRCOM: its other half TAVSW2 is no texture, and the switch does not "
      "change (the engine says \"P_InitSwitchList: unknown texture TAVSW2\")"}},
    {"switch_both_halves_missing",
     "/R",
     {"Error: switch SW1BRCOM and SW2BRCOM: neither is a texture (the engine stops: "
      "R_TextureNumForName: SW1BRCOM not found)",
      "Error: MAP07: texture SW1BRCOM, on sidedef 580, is no texture (the engine stops: "
      "R_TextureNumForName: SW1BRCOM- not found)",
      "Error: MAP24: texture SW1BRCOM, on sidedef 1849, is no texture (the engine stops: "
      "R_TextureNumForName: SW1BRCOM not found)"}},
    {"switch_both_halves_missing",
     "/R:boom",
     {"Warning: MAP07: texture SW1BRCOM, on sidedef 580, is no texture (the engine draws nothing "
      "there)",
      "Warning: MAP24: texture SW1BRCOM, on sidedef 1849, is no texture (the engine draws nothing "
      "there)"}},
    {"no_sprite_namespace",
     "/R",
     {"Error: no sprite namespace: lump S_START is missing (the engine stops: W_GetNumForName: "
      "S_START not found!)"}},
    {"no_sprite_namespace",
     "/R:boom",
     {"Error: no sprite namespace: the WAD has no S_START ... S_END block (the engine stops "
      "when it draws the first sprite)"}},
    {"flat_too_long",
     "/R",
     {"Warning: flat FLOOR0_1 is 8192 bytes, not 4096 (the engine draws only its first 4096 "
      "bytes with it)"}},
    {"reject_long",
     "/R",
     {"Warning: MAP01: REJECT is 4911 bytes, more than the 4901 that 198 sectors need (it was "
      "made for another level)"}},
    {"empty_things",
     "/R",
     {"Error: MAP01: THINGS holds no thing, and no player start (the engine stops: "
      "P_LoadThings: Player 1 start missing (vanilla crashes here))"}},
    {"empty_things",
     "/R:boom",
     {"Error: MAP01: THINGS holds no thing, and no player start (the engine stops: "
      "P_LoadThings: no things in level)"}},
    {"missing_sidedef",
     "/R",
     {"Error: MAP01: linedef 0 names sidedef 30000, and the level has 1666 (the engine reads "
      "garbage)",
      "Error: MAP01: seg 635 lies on the front of linedef 0, whose front is sidedef 30000, and the "
      "level has 1666 (the engine stops: P_LoadSegs: linedef 0 for seg 635 references a "
      "non-existent sidedef 30000)"}},
    {"missing_sidedef",
     "/R:boom",
     {"Warning: MAP01: linedef 0 names sidedef 30000, and the level has 1666 (the engine says "
      "\"P_LoadLineDefs: linedef 0 has out-of-range sidedef number\", and takes sidedef 0 in its "
      "place)"}},
    {"seg_side_past_sidedefs",
     "/R",
     {"Error: MAP01: linedef 5 names sidedef 1666, and the level has 1666 (the engine reads "
      "garbage)",
      "Error: MAP01: seg 1244 lies on the back of linedef 5, whose back is sidedef 1666, and the "
      "level has 1666 (the engine stops: P_LoadSegs: linedef 5 for seg 1244 references a "
      "non-existent sidedef 1666)"}},
    {"seg_side_past_sidedefs",
     "/R:boom",
     {"Warning: MAP01: linedef 5 names sidedef 1666, and the level has 1666 (the engine says "
      "\"P_LoadLineDefs: linedef 5 has out-of-range sidedef number\", and leaves the line no "
      "back)",
      "Error: MAP01: seg 1244 lies on the back of linedef 5, whose back is sidedef 1666, and the "
      "level has 1666 (the engine stops: P_LoadSegs: linedef 5 for seg 1244 references a "
      "non-existent sidedef 65535)"}},
    {"seg_missing_side",
     "/R",
     {"Error: MAP01: seg 8 lies on the back of linedef 269, which has no back sidedef (the engine "
      "stops: P_LoadSegs: linedef 269 for seg 8 references a non-existent sidedef -1)"}},
    {"seg_missing_side",
     "/R:boom",
     {"Error: MAP01: seg 8 lies on the back of linedef 269, which has no back sidedef (the engine "
      "stops: P_LoadSegs: linedef 269 for seg 8 references a non-existent sidedef 65535)"}},
    {"seg_past_linedefs",
     "/R",
     {"Error: MAP01: seg 0 names linedef 1069, and the level has 1069 (the engine reads garbage "
      "for it, and may crash)"}},
    {"seg_past_linedefs",
     "/R:boom",
     {"Error: MAP01: seg 0 names linedef 1069, and the level has 1069 (the engine stops: "
      "P_LoadSegs: seg 0 references a non-existent linedef 1069)"}},
    {"no_player_start",
     "/R",
     {"Error: MAP01: THINGS holds 161 things, and no player 1 start (the engine stops: "
      "P_LoadThings: Player 1 start missing (vanilla crashes here))"}},
    {"no_player_start",
     "/R:boom",
     {"Error: MAP01: THINGS holds 161 things, and no player 1 start (the engine stops: "
      "P_SetupLevel: missing player 1 start)"}},
    {"unknown_sector_special",
     "/R",
     {"Error: MAP01: sector 0 has special 99 (the engine stops when a player stands in that "
      "sector: P_PlayerInSpecialSector: unknown special 99)"}},
    {"unknown_sector_special", "/R:boom", {}},
    {"pnames_short",
     "/R",
     {"Error: PNAMES claims 1005 names, and holds 995 (the engine reads past its end)"}},
    {"patch_number_outside",
     "/R",
     {"Error: texture TAVBAD: patch 0 is number 9999, outside the 995 names of PNAMES (the engine "
      "reads garbage)"}},
    {"lump_past_end",
     "/R:boom",
     {"Error: lump DEMO1 (entry 360) runs past the end of the file (the engine stops when it "
      "reads it)"}},
    {"other_game_sprite",
     "/R",
     {"Error: lump IMPXA1 is a sprite of Heretic: the engine takes the IWAD for one of that game "
      "(the engine stops: You are trying to use a Heretic IWAD file with the chocolate-doom "
      "binary.)"}},
    {"other_game_sprite", "/R:boom", {}},
};

// The broken WADs of this suite are all made from freedoom2, so one look for that file decides
// whether a row can run.
class check_fault : public testing::TestWithParam<fault_case> {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(freedoom("freedoom2")))
            GTEST_SKIP() << freedoom("freedoom2") << " is missing";
    }
};

// Works by difference: the same option checks the untouched IWAD and the broken one, and what the
// second run finds beyond the first is compared with the row. The warnings freedoom2 has by itself
// therefore need not be listed in the rows.
TEST_P(check_fault, adds_the_findings_of_the_fault) {
    const fault_case& c = GetParam();
    temp_dir dir;
    std::filesystem::path broken = dir / "broken.wad";
    // The tool reads the installed IWAD and writes the changed copy to the path given last, inside
    // the temporary directory, so the installed file is left alone.
    process_run made = run_process(
        {}, {TAV_MAKE_BROKEN_WADS, freedoom("freedoom2"), c.broken, broken.string()}, [] {});
    // An ASSERT, because without a broken WAD the two checks below would compare nothing of use.
    // The tool's own error text is shown with the failure.
    ASSERT_EQ(made.exit_code, 0) << made.err;
    // Must have the same option as the run after it. The two options word and grade many findings
    // differently, and with different ones the lines of the untouched IWAD would not cancel out.
    tav_run before = run_tav(dir.path, {c.option, freedoom("freedoom2")});
    tav_run after = run_tav(dir.path, {c.option, broken.string()});
    std::vector<std::string> base = findings(before.out);
    std::vector<std::string> added;
    // Keeps a line of the broken WAD when the untouched one has no line with exactly the same
    // text. A finding that changes in a single number thus counts as added, and one that the fault
    // makes disappear is not looked at.
    for (const std::string& f : findings(after.out))
        if (std::find(base.begin(), base.end(), f) == base.end()) added.push_back(f);
    EXPECT_EQ(added, c.added) << after.out;
    // The exit code follows from the added lines alone because the untouched freedoom2 has no
    // error of its own, as check_iwad demands. For example, missing_sidedef adds two errors under
    // /R and gives 4, but one warning under /R:boom and gives 0.
    EXPECT_EQ(after.exit_code, count_starting(added, "Error: ") > 0 ? 4 : 0) << after.out;
    expect_summary_last(after);
}

INSTANTIATE_TEST_SUITE_P(broken_wads, check_fault, testing::ValuesIn(fault_cases),
                         [](const testing::TestParamInfo<fault_case>& c) {
                             // Fault and option together make the name, so a second row with the
                             // same pair would clash. A fault tested further under one option
                             // needs a case name of its own.
                             return std::string(c.param.broken) +
                                    (std::string(c.param.option) == "/R" ? "" : "_boom");
                         });

// The runs of the check on small files of the test's own.
TEST(check_run, a_wad_with_no_game_fails_with_its_findings_counted) {
    temp_dir dir;
    // A WAD whose one lump is PLAYPAL: a valid file that the check can read, but one that lacks
    // nearly everything an engine asks for.
    write_file(dir / "tiny.wad", wad_bytes({{"PLAYPAL", std::string(768, '\0')}}));
    // The name is given without an extension. The file on disk is tiny.wad, yet the "Checking"
    // line shows tiny.WAD, so the extension is filled in by the program and the file is found in
    // spite of the different case.
    tav_run r = run_tav(dir.path, {"/R", "tiny"});
    EXPECT_EQ(r.exit_code, 4) << r.out;
    EXPECT_TRUE(contains(r.out, "\nChecking tiny.WAD as DOOM II for the vanilla engine\n"))
        << r.out;
    // Each error below must equal a whole finding, but the list is a selection: further findings
    // are allowed, and the summary check at the end covers their number.
    std::vector<std::string> f = findings(r.out);
    for (const char* error :
         {"Error: lump PNAMES is missing: the engine reads its textures from it at start-up (the "
          "engine stops: W_GetNumForName: PNAMES not found!)",
          "Error: no flat namespace: lump F_START is missing (the engine stops: W_GetNumForName: "
          "F_START not found!)",
          "Error: lump DEMO1 is missing: the engine reads it in the title loop (the engine stops: "
          "W_GetNumForName: demo1 not found!)",
          "Error: the WAD holds no level the engine can tell the game by (MAP01, or ExMy) (the "
          "engine stops: Unknown or invalid IWAD file.)"})
        EXPECT_NE(std::find(f.begin(), f.end(), error), f.end()) << error << "\n" << r.out;
    // The counterpart to the errors above: the one lump that is there must not be reported, which
    // shows that the check looked into the WAD.
    EXPECT_EQ(count_starting(f, "Error: lump PLAYPAL"), 0) << r.out;
    expect_summary_last(r);
    EXPECT_EQ(dir.files(), std::set<std::string>{"tiny.wad"});
}

// These inputs can't be read as a WAD, so the run ends with a fatal message and exit code 1. Code
// 4 is kept for a WAD that was read and found to have errors.
TEST(check_run, files_that_cannot_be_checked_end_the_run) {
    temp_dir dir;
    // Its 30 bytes are more than the 12 of a WAD header, so the file has to be refused for what
    // its first bytes say and not for being too short.
    write_file(dir / "text.wad", "no WAD at all, but long enough");
    // The first four bytes are the signature of a ZIP entry, by which the file is told from one
    // that is merely no WAD and gets a message of its own.
    write_file(dir / "mod.pk3", std::string("PK\3\4") + std::string(40, '\0'));
    // The name ends like that of a WAD but belongs to a directory, so the extension can't be what
    // decides.
    std::filesystem::create_directory(dir / "folder.wad");
    // The header takes 12 bytes and the one directory entry 16, which makes 28 before any lump
    // data. Cut to 20 bytes, the file keeps its whole header, but the directory it points to can't
    // lie inside it.
    write_file(dir / "short.wad", wad_bytes({{"PLAYPAL", "x"}}).substr(0, 20));
    const struct {
        const char* name;
        std::string message;
    } refusals[] = {
        {"missing.wad", "Fatal: missing.wad won't open: no such file"},
        {"text.wad", "Fatal: text.wad is not a WAD file"},
        {"mod.pk3", "Fatal: mod.pk3 is a ZIP archive, not a WAD"},
        {"folder.wad", "Fatal: folder.wad won't open: a directory"},
        {"short.wad", "Fatal: the directory of short.wad does not lie in the file"},
    };
    for (const auto& refusal : refusals) {
        tav_run r = run_tav(dir.path, {"/R:boom", refusal.name});
        EXPECT_EQ(r.exit_code, 1) << refusal.name << "\n" << r.out;
        // The added line feed makes the message end its line, so extra words after it would fail
        // the test.
        EXPECT_TRUE(contains(r.out, refusal.message + "\n")) << r.out;
        // "Check:" with its colon begins the summary. A refused file must not be followed by
        // counts, which could be taken for the result of a check.
        EXPECT_FALSE(contains(r.out, "Check:")) << r.out;
    }
}

TEST(check_run, options_choose_the_engine) {
    temp_dir dir;
    write_file(dir / "tiny.wad", wad_bytes({{"PLAYPAL", std::string(768, '\0')}}));
    // Written with a dash and in capitals, where the other tests use a slash and small letters:
    // both spellings must choose the same engine.
    tav_run boom = run_tav(dir.path, {"-R:BOOM", "tiny.wad"});
    EXPECT_TRUE(contains(boom.out, "Checking tiny.wad as DOOM II for a Boom-compatible engine\n"))
        << boom.out;
    // The option is not among the arguments here but is handed to run_tav separately, and the
    // check must start all the same.
    tav_run from_env = run_tav(dir.path, {"tiny.wad"}, "/R");
    EXPECT_TRUE(contains(from_env.out, "Checking tiny.wad as DOOM II for the vanilla engine\n"))
        << from_env.out;
    // An engine it does not know is no check; a name alone is then no run.
    tav_run unknown = run_tav(dir.path, {"/R:zdoom", "tiny.wad"});
    // The rejected option is quoted without its slash, and the run goes on as if it had not been
    // given. What remains is a single WAD name, hence no "Checking" line and exit code 1.
    EXPECT_TRUE(contains(unknown.out, "Warning: command line option: R:zdoom not understood\n"))
        << unknown.out;
    EXPECT_FALSE(contains(unknown.out, "Checking")) << unknown.out;
    EXPECT_EQ(unknown.exit_code, 1);
    // The check takes one name, or a merge with its output named. Two names are neither, so the
    // run fails before it checks anything; other.wad does not even exist here.
    tav_run two_names = run_tav(dir.path, {"/R", "tiny.wad", "other.wad"});
    EXPECT_EQ(two_names.exit_code, 1);
    EXPECT_FALSE(contains(two_names.out, "Checking")) << two_names.out;
}

// Merges the same two inputs with and without the check and compares the files byte for byte. The
// check may change the exit code and add to the text, but neither the merged WAD nor the one
// compiled on the way to it.
TEST(check_run, a_merge_that_fails_its_check_writes_its_output_all_the_same) {
    // The patch as a WAD, and as a control file compiled before the merge.
    const struct {
        // The argument as typed on the command line: "patch" leaves the extension to the program,
        // while "mod.res" names the control file in full.
        const char* patch;
        // Serves twice: it decides which input files are written below, and it is the start of the
        // list of files expected at the end.
        std::set<std::string> inputs;
        const char* compiled;  // the compile's WAD; empty where there is none
    } forms[] = {{"patch", {"base.wad", "patch.wad"}, ""},
                 {"mod.res", {"base.wad", "mod.res", "CMAP.LMP"}, "mod.WAD"}};
    for (const auto& form : forms) {
        temp_dir dir;
        // With PLAYPAL as its one lump, the base can't pass the check. The merge must fail for the
        // test to show anything.
        write_file(dir / "base.wad", wad_bytes({{"PLAYPAL", std::string(768, '\0')}}));
        if (form.inputs.count("patch.wad"))
            write_file(dir / "patch.wad", wad_bytes({{"COLORMAP", std::string(8704, '\0')}}));
        if (form.inputs.count("mod.res")) {
            // The control file names the lump and, in brackets, the file its data comes from, so
            // CMAP.LMP has to be written beside it.
            write_file(dir / "mod.res", "[LUMPS]\nCOLORMAP (CMAP.LMP)\n");
            write_file(dir / "CMAP.LMP", std::string(8704, '\0'));
        }
        // The run without the check sets the standard for the bytes, and has to succeed so that
        // exit code 4 further down can come from the check alone.
        tav_run plain = run_tav(dir.path, {"base", form.patch, "plain"});
        EXPECT_EQ(plain.exit_code, 0) << plain.out;
        // "Check" without a colon covers both the "Checking" line and the "Check:" summary.
        EXPECT_FALSE(contains(plain.out, "Check")) << plain.out;
        // Read now, because the next run compiles mod.res again to the same mod.WAD and would
        // overwrite what is to be compared. For the plain WAD form there is no such file, and the
        // text stays empty.
        std::string compiled = *form.compiled ? read_file(dir / form.compiled) : std::string();
        tav_run checked = run_tav(dir.path, {"/R", "base", form.patch, "checked"});
        EXPECT_EQ(checked.exit_code, 4) << checked.out;
        EXPECT_TRUE(contains(checked.out,
                             "\nChecking the written checked.WAD as DOOM II for the "
                             "vanilla engine\n"))
            << checked.out;
        expect_summary_last(checked);
        EXPECT_EQ(read_file(dir / "checked.WAD"), read_file(dir / "plain.WAD")) << form.patch;
        // For mod.res the list grows to base.wad, mod.res, CMAP.LMP, plain.WAD, checked.WAD and
        // mod.WAD. Comparing the whole directory also shows a temporary file left behind by either
        // run.
        std::set<std::string> files = form.inputs;
        files.insert({"plain.WAD", "checked.WAD"});
        if (*form.compiled) {
            EXPECT_EQ(read_file(dir / form.compiled), compiled) << form.patch;
            files.insert(form.compiled);
        }
        EXPECT_EQ(dir.files(), files) << form.patch;
    }
}

}  // namespace

namespace {

using namespace wadtest;

TEST(check_run, strict_fails_on_a_warning) {
    if (!std::filesystem::exists(freedoom("freedoom2"))) GTEST_SKIP() << "no freedoom2.wad";
    temp_dir dir;
    tav_run plain = run_tav(dir.path, {"/R", freedoom("freedoom2")});
    // The test needs a WAD with warnings but no errors. If freedoom2 gave no warning, the strict
    // run would have nothing to fail on, so the test stops here instead of reporting a misleading
    // exit code below.
    ASSERT_GT(count_starting(findings(plain.out), "Warning: "), 0) << plain.out;
    EXPECT_EQ(plain.exit_code, 0);
    tav_run strict = run_tav(dir.path, {"--strict", "/R", freedoom("freedoom2")});
    EXPECT_EQ(strict.exit_code, 4) << strict.out;
    // --strict changes the verdict and not the report: the text, with its summary, must be the
    // same to the last byte.
    EXPECT_EQ(strict.out, plain.out);
}

TEST(check_run, a_control_file_named_alone_is_compiled_then_checked) {
    temp_dir dir;
    std::filesystem::create_directory(dir / "mod");
    write_file(dir / "mod" / "MOD.RES", "[LUMPS]\nPLAYPAL (PAL.LMP)\n");
    write_file(dir / "mod" / "PAL.LMP", std::string(768, '\0'));
    // The control file is named by a path relative to the directory of the run, and there is no
    // output name, so the WAD goes beside the control file under its name.
    tav_run r = run_tav(dir.path, {"/R", "mod/MOD.RES"});
    EXPECT_EQ(r.exit_code, 4) << r.out;
    // The full path, although the argument was relative: the "Checking" line below is expected to
    // name the WAD this way.
    std::filesystem::path wad = dir / "mod" / "MOD.WAD";
    EXPECT_TRUE(contains(
        r.out, "\nChecking the written " + wad.string() + " as DOOM II for the vanilla engine\n"))
        << r.out;
    expect_summary_last(r);
    // The compiled WAD must hold the one lump of the control file and nothing else, even though
    // the check went on to fail it.
    EXPECT_EQ(names_of(parse_wad(read_file(wad))), std::vector<std::string>{"PLAYPAL"});
    // The WAD is the one a compile without the check writes.
    std::string checked = read_file(wad);
    // Writes over the same MOD.WAD, which is why the bytes of the checked run were read before it.
    tav_run plain = run_tav(dir.path, {"mod/MOD.RES"});
    EXPECT_EQ(plain.exit_code, 0) << plain.out;
    EXPECT_EQ(read_file(wad), checked);
}

TEST(check_run, resources_left_out_are_told_before_the_check) {
    if (!std::filesystem::exists(freedoom("freedoom2"))) GTEST_SKIP() << "no freedoom2.wad";
    temp_dir dir;
    // Names a file that does not exist, so the one resource of the patch can't be made. The merge
    // goes on without it and gives a warning.
    write_file(dir / "c.res", "[LUMPS]\nDEHACKED (MISSING.DEH)\n");
    tav_run r = run_tav(dir.path, {"/R", freedoom("freedoom2"), "c.res", "out"});
    // Without --strict, neither the resource left out nor the warnings of freedoom2 make the run
    // fail.
    EXPECT_EQ(r.exit_code, 0) << r.out;
    std::size_t not_made = r.out.find("Warning: 1 resources were not made; see above\n");
    std::size_t checking = r.out.find("\nChecking the written out.WAD as DOOM II");
    // The position means something only when the line was found, so the test ends here if it was
    // not.
    ASSERT_NE(not_made, std::string::npos) << r.out;
    EXPECT_LT(not_made, checking) << r.out;
    expect_summary_last(r);
    // The check's warnings fail a strict run before the resources left out do.
    tav_run strict = run_tav(dir.path, {"--strict", "/R", freedoom("freedoom2"), "c.res", "out"});
    EXPECT_EQ(strict.exit_code, 4) << strict.out;
    // The same run without the check shows the code for resources left out, 5. Together with the 4
    // above this fixes which of the two wins when both apply.
    tav_run unchecked = run_tav(dir.path, {"--strict", freedoom("freedoom2"), "c.res", "out"});
    EXPECT_EQ(unchecked.exit_code, 5) << unchecked.out;
}

// With /D: the check reads the WAD extracted, after its files are written,
// which stay written whatever it finds.
TEST(check_run, an_extraction_checks_the_wad_it_extracts) {
    temp_dir dir;
    write_file(dir / "tiny.wad", wad_bytes({{"PLAYPAL", std::string(768, '\0')}}));
    tav_run r = run_tav(dir.path, {"/R", "/D:out", "tiny"});
    EXPECT_EQ(r.exit_code, 4) << r.out;
    // The hint with the way back is the text used to tell that the extraction is done; its
    // position is compared with that of the "Checking" line. The control file takes the name of
    // the WAD in capitals.
    std::size_t extracted = r.out.find("Info: Compile it back with: tav out/TINY.RES\n");
    std::size_t checking = r.out.find("\nChecking tiny.WAD as DOOM II for the vanilla engine\n");
    ASSERT_NE(extracted, std::string::npos) << r.out;
    EXPECT_LT(extracted, checking) << r.out;
    expect_summary_last(r);
    std::set<std::string> written;
    // The walk yields directories as well as files, so "out/LUMPS" is part of the expected set.
    // Paths are taken relative to the temporary directory, whose own name differs from run to run,
    // and are written with forward slashes.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir / "out"))
        written.insert(std::filesystem::relative(e.path(), dir.path).generic_string());
    // The parentheses round the set are needed: the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(written,
              (std::set<std::string>{"out/LUMPS", "out/LUMPS/PLAYPAL.LMP", "out/TINY.RES"}));
}

// Extracting must not influence the check, so the findings and the summary of both runs have to
// agree. The full outputs can't be compared, since the extraction prints lines of its own.
TEST(check_run, an_extraction_finds_what_the_check_of_the_wad_alone_finds) {
    if (!std::filesystem::exists(freedoom("freedoom2"))) GTEST_SKIP() << "no freedoom2.wad";
    for (const char* option : {"/R", "/R:boom"}) {
        temp_dir dir;
        tav_run alone = run_tav(dir.path, {option, freedoom("freedoom2")});
        tav_run extracting = run_tav(dir.path, {option, "/D:out", freedoom("freedoom2")});
        EXPECT_EQ(extracting.exit_code, 0) << option << "\n" << extracting.out;
        // For this IWAD the hint includes /I, which the hint for the small WAD of the previous
        // test does not have.
        EXPECT_TRUE(
            contains(extracting.out, "Info: Compile it back with: tav /I out/FREEDOOM2.RES\n"))
            << extracting.out;
        EXPECT_EQ(findings(extracting.out), findings(alone.out)) << option;
        EXPECT_EQ(last_line(extracting.out), last_line(alone.out)) << option;
    }
}

// The two options are looked for as one piece of text that begins with a line feed, so they must
// stand next to each other, in this order and with this spacing. A change to the usage text has to
// be made here as well.
TEST(check_run, the_usage_names_the_check) {
    temp_dir dir;
    tav_run r = run_tav(dir.path, {"--help"});
    EXPECT_TRUE(contains(r.out,
                         "\n /R Check the one wad named, or the output, for the vanilla "
                         "engine\n /R:boom Check it for a Boom-compatible engine; an error "
                         "gives exit code 4\n"))
        << r.out;
}

}  // namespace

namespace {

using namespace wadtest;

// The lumps of a level, by their places after the marker.
constexpr std::size_t things = 1, linedefs = 2, sidedefs = 3, vertexes = 4, segs = 5, ssectors = 6,
                      sectors = 8;

// Overwrites the 16-bit number at byte `at` in place. The two bytes are replaced by two, so the
// lump keeps its size and the later records their places. `at` counts bytes and not records: field
// f of record r stands at r times the record size plus f.
void set16(std::string& data, std::size_t at, int16_t v) {
    std::string b;
    put16(b, v);
    data.replace(at, 2, b);
}

// Position, angle and type. A room of side 256 has its corner at 0, so 128, 128 is its middle, and
// the start lies in sector 0 also in the level of two rooms.
constexpr map_thing player_1_start{128, 128, 0, 1};

// A level of two rooms of room_level 512 units apart, sectors 0 and 1, with
// `first_things` in the first.
std::vector<lump> two_room_level(const std::string& name,
                                 const std::vector<map_thing>& first_things) {
    // Both rooms come from the same builder, so the second starts as an exact copy in its geometry
    // and numbering. Its numbers have to be moved past those of the first before the lumps are
    // joined, or its walls would refer to the first room.
    std::vector<lump> level = room_level(name, 256, "STARTAN3", "FLOOR0_1", first_things);
    std::vector<lump> second = room_level(name, 256, "STARTAN3", "FLOOR0_1", {});
    // Each room has 4 vertices, linedefs, sidedefs and segs.
    auto move_on = [](std::string& data, std::size_t record, std::size_t at, int16_t by) {
        // Goes through the lump one whole record at a time and adds `by` to the number at offset
        // `at` in each. The sum is computed as an int, hence the cast back to 16 bits.
        for (std::size_t r = 0; r + record <= data.size(); r += record)
            set16(data, r + at, static_cast<int16_t>(get16(data, r + at) + by));
    };
    // A vertex is 4 bytes, x first. The first room spans x from 0 to 256 and the second 512 to
    // 768, which leaves a gap of 256 between them.
    move_on(second[vertexes].data, 4, 0, 512);  // x
    // A linedef is 14 bytes: its two vertices at 0 and 2 and its front sidedef at 10. The back
    // sidedef at 12 is left out on purpose: these walls have one side, and adding 4 to the -1 that
    // says so would turn it into sidedef 3.
    for (std::size_t at : {0u, 2u, 10u}) move_on(second[linedefs].data, 14, at, 4);
    // A sidedef is 30 bytes and ends with its sector, which becomes 1.
    move_on(second[sidedefs].data, 30, 28, 1);
    // A seg is 12 bytes: its two vertices at 0 and 2, and its linedef at 6. Seg 0 of the second
    // room thus becomes seg 4 of the level, on linedef 4.
    for (std::size_t at : {0u, 2u, 6u}) move_on(second[segs].data, 12, at, 4);
    move_on(second[ssectors].data, 4, 2, 4);  // the first seg
    // Appending puts the second room's records right behind the first's, at the numbers given
    // above. Sectors refer to nothing by number and needed no change. THINGS is not in the list,
    // so the level holds the first room's things and no others.
    for (std::size_t place : {vertexes, linedefs, sidedefs, segs, ssectors, sectors})
        level[place].data += second[place].data;
    return level;
}

// A level of small WADs of the test's own, alone in its WAD, changed by
// `change`, and the findings of the check about it.
struct level_case {
    // Describes the row and becomes part of the test's name, with its spaces and hyphens replaced.
    // Rows may share it if their level or option differs.
    const char* what;
    const char* option;
    const char* level;  // MAP01 for DOOM II, E1M1 for DOOM
    std::vector<map_thing> level_things;
    // Called on the finished level just before it is written, and free to change a lump or replace
    // the whole level. It is a plain function pointer, so a lambda in the table can't capture
    // anything.
    void (*change)(std::vector<lump>&);
    // Whole lines, in order, of the findings that begin with the level's name. An empty list means
    // that the check has nothing to say about the level itself.
    std::vector<std::string> found;
};

void PrintTo(const level_case& c, std::ostream* os) {
    *os << c.what << " " << c.option;
}

// Stands in rows whose things alone make the case, so that the test can call `change` without
// asking whether there is one.
void no_change(std::vector<lump>&) {}

void seg_0_on_the_back(std::vector<lump>& l) {
    // Offset 8 of a seg tells its side, 0 for the front and 1 for the back. The linedefs of the
    // room have no back sidedef, so the seg now lies on a side that does not exist.
    set16(l[segs].data, 8, 1);
}

void seg_0_on_linedef_4(std::vector<lump>& l) {
    // Offset 6 of a seg is its linedef. The room has linedefs 0 to 3, so 4 is the first number
    // past them and tests the limit exactly.
    set16(l[segs].data, 6, 4);
}

void sector_0_special(std::vector<lump>& l, int16_t special) {
    // A sector is 26 bytes, with its special at offset 22.
    set16(l[sectors].data, 22, special);
}

const map_thing imp{64, 64, 0, 3001};
// Type 65 is a thing of DOOM II alone. It is harmless in a MAP01 row and a finding in an E1M1 row,
// and its place before or after the player's start decides how serious that is under /R.
const map_thing chaingunner{64, 192, 0, 65};
const map_thing spider_demon{192, 192, 0, 7};

// The expected numbers follow from the room, which has 4 linedefs, 4 sidedefs and 4 segs. One
// change can give two findings, as with a bad front sidedef under /R: one for the linedef and one
// for the seg on it. Repeats of the same fault are gathered into one line, which names the first
// and counts the others.
const level_case level_cases[] = {
    {"a room with its start", "/R", "MAP01", {player_1_start}, no_change, {}},
    {"a room with its start", "/R:boom", "MAP01", {player_1_start}, no_change, {}},
    {"a room with its start", "/R", "E1M1", {player_1_start, imp}, no_change, {}},
    {"no player 1 start",
     "/R",
     "MAP01",
     {{128, 128, 0, 2}, imp},
     no_change,
     {"Error: MAP01: THINGS holds 2 things, and no player 1 start (the engine stops: "
      "P_LoadThings: Player 1 start missing (vanilla crashes here))"}},
    {"no player 1 start",
     "/R:boom",
     "MAP01",
     {{128, 128, 0, 2}, imp},
     no_change,
     {"Error: MAP01: THINGS holds 2 things, and no player 1 start (the engine stops: "
      "P_SetupLevel: missing player 1 start)"}},
    // The engine spawns the player at his start whatever its flags.
    {"a start of no skill, for multiplayer only",
     "/R",
     "MAP01",
     {player_1_start},
     [](std::vector<lump>& l) { set16(l[things].data, 8, 16); },
     {}},
    {"no thing",
     "/R",
     "MAP01",
     {},
     no_change,
     {"Error: MAP01: THINGS holds no thing, and no player start (the engine stops: "
      "P_LoadThings: Player 1 start missing (vanilla crashes here))"}},
    {"a seg on the back of a one-sided linedef",
     "/R",
     "MAP01",
     {player_1_start},
     seg_0_on_the_back,
     {"Error: MAP01: seg 0 lies on the back of linedef 0, which has no back sidedef (the engine "
      "stops: P_LoadSegs: linedef 0 for seg 0 references a non-existent sidedef -1)"}},
    {"a seg on the back of a one-sided linedef",
     "/R:boom",
     "MAP01",
     {player_1_start},
     seg_0_on_the_back,
     {"Error: MAP01: seg 0 lies on the back of linedef 0, which has no back sidedef (the engine "
      "stops: P_LoadSegs: linedef 0 for seg 0 references a non-existent sidedef 65535)"}},
    {"three segs on the backs of one-sided linedefs",
     "/R",
     "MAP01",
     {player_1_start},
     [](std::vector<lump>& l) {
         // Sets the side at bytes 20, 32 and 44, for segs 1, 2 and 3. Seg 0 stays sound, so the
         // finding must name seg 1 and count 2 more, and can't simply report the first record.
         for (std::size_t seg : {1u, 2u, 3u}) set16(l[segs].data, 12 * seg + 8, 1);
     },
     {"Error: MAP01: seg 1 lies on the back of linedef 1, which has no back sidedef; 2 more segs "
      "lie on sides without a sidedef (the engine stops: P_LoadSegs: linedef 1 for seg 1 "
      "references a non-existent sidedef -1)"}},
    {"a seg past the linedefs",
     "/R",
     "MAP01",
     {player_1_start},
     seg_0_on_linedef_4,
     {"Error: MAP01: seg 0 names linedef 4, and the level has 4 (the engine reads garbage for it, "
      "and may crash)"}},
    {"a seg past the linedefs",
     "/R:boom",
     "MAP01",
     {player_1_start},
     seg_0_on_linedef_4,
     {"Error: MAP01: seg 0 names linedef 4, and the level has 4 (the engine stops: P_LoadSegs: "
      "seg 0 references a non-existent linedef 4)"}},
    {"two segs past the linedefs",
     "/R",
     "MAP01",
     {player_1_start},
     [](std::vector<lump>& l) {
         // Seg 0 gets the first number past the 4 linedefs.
         set16(l[segs].data, 6, 4);
         // Byte 18 is the linedef of seg 1. The -1 is 65535 when read as unsigned, so it lies past
         // the linedefs as well and is counted as "1 more seg"; it must not pass as a number below
         // 4.
         set16(l[segs].data, 12 + 6, -1);
     },
     {"Error: MAP01: seg 0 names linedef 4, and the level has 4; 1 more seg names a linedef past "
      "them (the engine reads garbage for it, and may crash)"}},
    // The vanilla engine reads the number as signed.
    {"a linedef whose front is past the sidedefs",
     "/R",
     "MAP01",
     {player_1_start},
     [](std::vector<lump>& l) { set16(l[linedefs].data, 14 * 2 + 10, -25536); },
     {"Error: MAP01: linedef 2 names sidedef 40000, and the level has 4 (the engine reads "
      "garbage)",
      "Error: MAP01: seg 2 lies on the front of linedef 2, whose front is sidedef 40000, and the "
      "level has 4 (the engine stops: P_LoadSegs: linedef 2 for seg 2 references a non-existent "
      "sidedef -25536)"}},
    // The Boom-compatible engine gives the line sidedef 0.
    {"a linedef whose front is past the sidedefs",
     "/R:boom",
     "MAP01",
     {player_1_start},
     [](std::vector<lump>& l) { set16(l[linedefs].data, 14 * 2 + 10, 4); },
     {"Warning: MAP01: linedef 2 names sidedef 4, and the level has 4 (the engine says "
      "\"P_LoadLineDefs: linedef 2 has out-of-range sidedef number\", and takes sidedef 0 in its "
      "place)"}},
    {"a sector of special 99",
     "/R",
     "MAP01",
     {player_1_start},
     [](std::vector<lump>& l) { sector_0_special(l, 99); },
     {"Error: MAP01: sector 0 has special 99 (the engine stops when a player stands in that "
      "sector: P_PlayerInSpecialSector: unknown special 99)"}},
    {"a sector of special 99",
     "/R:boom",
     "MAP01",
     {player_1_start},
     [](std::vector<lump>& l) { sector_0_special(l, 99); },
     {}},
    {"a sector of special 6",
     "/R",
     "E1M1",
     {player_1_start},
     [](std::vector<lump>& l) { sector_0_special(l, 6); },
     {"Error: E1M1: sector 0 has special 6 (the engine stops when a player stands in that "
      "sector: P_PlayerInSpecialSector: unknown special 6)"}},
    // A Boom generalized special: damage and a secret.
    {"a sector of special 192",
     "/R",
     "MAP01",
     {player_1_start},
     [](std::vector<lump>& l) { sector_0_special(l, 192); },
     {"Error: MAP01: sector 0 has special 192 (the engine stops when a player stands in that "
      "sector: P_PlayerInSpecialSector: unknown special 192)"}},
    // Known under the player, or cleared when the level is set up.
    {"sectors of special 17 and 9",
     "/R",
     "MAP01",
     {player_1_start},
     [](std::vector<lump>& l) {
         // Replaces the room the test built, since the case needs a second sector. The name and
         // the start are given again and must agree with those of the row, whose level name
         // selects the findings.
         l = two_room_level("MAP01", {player_1_start});
         set16(l[sectors].data, 22, 17);
         // Sector 1 begins at byte 26, so its special is at 48.
         set16(l[sectors].data, 26 + 22, 9);
     },
     {}},
    {"two sectors of special 99",
     "/R",
     "MAP01",
     {player_1_start},
     [](std::vector<lump>& l) {
         l = two_room_level("MAP01", {player_1_start});
         set16(l[sectors].data, 22, 99);
         // The same special as in sector 0, so the check is expected to join the two in one line:
         // "sector 0 and 1 more sector".
         set16(l[sectors].data, 26 + 22, 99);
     },
     {"Error: MAP01: sector 0 and 1 more sector have special 99 (the engine stops when a player "
      "stands in that sector: P_PlayerInSpecialSector: unknown special 99)"}},
    {"sectors of specials 99 and 15",
     "/R",
     "MAP01",
     {player_1_start},
     [](std::vector<lump>& l) {
         l = two_room_level("MAP01", {player_1_start});
         set16(l[sectors].data, 22, 99);
         // A special different from that of sector 0, so each gets a line of its own, in the order
         // of the sectors.
         set16(l[sectors].data, 26 + 22, 15);
     },
     {"Error: MAP01: sector 0 has special 99 (the engine stops when a player stands in that "
      "sector: P_PlayerInSpecialSector: unknown special 99)",
      "Error: MAP01: sector 1 has special 15 (the engine stops when a player stands in that "
      "sector: P_PlayerInSpecialSector: unknown special 15)"}},
    // A sector no wider than half the player, closed by walls: he can't
    // stand in it.
    {"a narrow sector of special 99",
     "/R",
     "MAP01",
     {player_1_start},
     [](std::vector<lump>& l) {
         l = two_room_level("MAP01", {player_1_start});
         std::string& v = l[vertexes].data;
         // Bytes 16 to 31 are vertices 4 to 7, those of the second room, and steps of 4 visit
         // their x. The two on the far side move from 768 to 528, which leaves a room 16 units
         // wide, from 512 to 528.
         for (std::size_t at = 16; at < 32; at += 4)
             if (get16(v, at) == 512 + 256) set16(v, at, 512 + 16);
         // Only the narrow room gets the special. The same 99 in a room of full width is an error
         // in the rows above, so the empty list here is due to the width.
         set16(l[sectors].data, 26 + 22, 99);
     },
     {}},
    {"a DOOM II monster after the start",
     "/R",
     "E1M1",
     {player_1_start, chaingunner, imp, spider_demon},
     no_change,
     {"Warning: E1M1: thing 1 is of type 65, which only DOOM II has (the engine stops spawning "
      "there: it leaves out that thing and the 2 after it)"}},
    {"DOOM II monsters after the start",
     "/R:boom",
     "E1M1",
     {player_1_start, chaingunner, imp, {64, 64, 0, 84}},
     no_change,
     {"Warning: E1M1: thing 1 is of type 65, which only DOOM II has; so is 1 more thing (the "
      "engine leaves them out)"}},
    {"a DOOM II monster before the start",
     "/R",
     "E1M1",
     {imp, chaingunner, player_1_start},
     no_change,
     {"Error: E1M1: thing 1 is of type 65, which only DOOM II has, and the engine spawns no "
      "thing from there on: not the player 1 start, thing 2 (the engine stops: P_LoadThings: "
      "Player 1 start missing (vanilla crashes here))"}},
    {"a DOOM II monster before the start",
     "/R:boom",
     "E1M1",
     {imp, chaingunner, player_1_start},
     no_change,
     {"Warning: E1M1: thing 1 is of type 65, which only DOOM II has (the engine leaves it out)"}},
    {"a DOOM II monster in DOOM II",
     "/R",
     "MAP01",
     {imp, chaingunner, player_1_start},
     no_change,
     {}},
};

// Needs no SetUp: the levels are built by the test itself, so these rows run without any Freedoom
// IWAD.
class check_level : public testing::TestWithParam<level_case> {};

TEST_P(check_level, finds_what_stops_the_engine_in_a_level) {
    const level_case& c = GetParam();
    temp_dir dir;
    // The geometry is the same in each row; the marker's name, MAP01 or E1M1, is what makes the
    // WAD one of DOOM II or of DOOM.
    std::vector<lump> level = room_level(c.level, 256, "STARTAN3", "FLOOR0_1", c.level_things);
    c.change(level);
    // Marked as an IWAD, since the check is to judge it as a game of its own. The level's lumps
    // are all it contains.
    write_file(dir / "level.wad", wad_bytes(level, "IWAD"));
    tav_run r = run_tav(dir.path, {c.option, "level.wad"});
    std::vector<std::string> found;
    // The WAD has no textures, flats or sprites, which gives many findings that are not the
    // subject here. The level's name after the kind of finding, as in "Error: MAP01: ", picks out
    // those about the level.
    for (const std::string& f : findings(r.out))
        if (f.starts_with("Error: " + std::string(c.level) + ": ") ||
            f.starts_with("Warning: " + std::string(c.level) + ": "))
            found.push_back(f);
    EXPECT_EQ(found, c.found) << r.out;
    // Without textures and flats the check fails whatever the level holds.
    EXPECT_EQ(r.exit_code, 4) << r.out;
    // Counts the findings of the whole output, with those the filter above left out.
    expect_summary_last(r);
    EXPECT_EQ(dir.files(), std::set<std::string>{"level.wad"});
}

INSTANTIATE_TEST_SUITE_P(small_wads, check_level, testing::ValuesIn(level_cases),
                         [](const testing::TestParamInfo<level_case>& c) {
                             // Description, level and option are all needed: "a room with its
                             // start" occurs with /R for MAP01, with /R:boom for MAP01 and with /R
                             // for E1M1. The second becomes "a_room_with_its_start_MAP01_boom".
                             std::string name =
                                 std::string(c.param.what) + "_" + c.param.level +
                                 (std::string(c.param.option) == "/R" ? "" : "_boom");
                             // Whatever is not a letter or digit becomes an underscore, as
                             // GoogleTest demands of a name. The cast is there because isalnum is
                             // undefined for a negative char.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
