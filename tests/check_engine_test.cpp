// End-to-end tests of the check (/R) against the engines, which are the
// oracle: each row is a Freedoom IWAD with one fault (tools/make_broken_wads),
// checked by tav, then started in the engine on the level concerned.  Where
// the check says the engine stops, Chocolate Doom (for /R) or dsda-doom (for
// /R:boom) stops, with the very line the check quoted; where it says the
// engine goes on, the engine plays its demo to the end (dsda-doom's title
// loop, which has no end, still runs when its time is up).  One engine start
// a row.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/demo_file.h"
#include "support/run_dsda.h"
#include "support/run_engine.h"
#include "support/run_process.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;

struct engine_case {
    const char* broken;  // the case of make_broken_wads
    const char* iwad;    // freedoom1 or freedoom2
    bool boom;           // /R:boom and dsda-doom, else /R and Chocolate Doom
    // The level the demo starts (episode 0: MAPxx); map 0: the title loop,
    // where Chocolate Doom plays DEMO1 and dsda-doom runs for a while.
    int episode, map;
    const char* finding;  // the start of the check's line about the fault
    // What the engine prints about the fault, to its end or to the end of a
    // number that depends on the IWAD's layout; empty when it says nothing.
    const char* engine_says;
    bool stops;  // whether the engine stops
    // The case is a PWAD, merged into the IWAD by a run with the check; the
    // engine plays the IWAD with the merged output.
    bool merged = false;
    // Whether the check quotes what the engine says where it stops: not
    // where that depends on what the engine draws first.
    bool quoted = true;
};

void PrintTo(const engine_case& c, std::ostream* os) {
    *os << c.broken << (c.boom ? " /R:boom" : " /R");
}

const engine_case cases[] = {
    {"patch_removed", "freedoom2", false, 0, 1,
     "Error: texture ASHWALL2: its patch RW22_1 is in no lump",
     "R_InitTextures: Missing patch in texture ASHWALL2@", true},
    {"missing_patch", "freedoom2", false, 0, 1,
     "Error: texture TAVBAD: its patch TAVNOPAT is in no lump",
     "R_InitTextures: Missing patch in texture TAVBAD", true},
    {"texture_directory_damaged", "freedoom2", false, 0, 1,
     "Error: TEXTURE1: the offset of texture 5", "R_InitTextures: bad texture directory", true},
    {"unknown_wall_texture", "freedoom2", false, 0, 1,
     "Error: MAP01: texture TAVNOTEX, on sidedef 0, is no texture",
     "R_TextureNumForName: TAVNOTEX- not found", true},
    {"unknown_flat", "freedoom2", false, 0, 1,
     "Error: MAP01: flat TAVNOFLT, of sector 0, is no lump", "R_FlatNumForName: TAVNOFLT not found",
     true},
    {"no_flat_namespace", "freedoom2", false, 0, 1,
     "Error: no flat namespace: lump F_START is missing", "W_GetNumForName: F_START not found!",
     true},
    {"bad_sprite_name", "freedoom2", false, 0, 1,
     "Error: sprite TROO: lump TROO^0 has bad frame characters",
     "R_InstallSpriteLump: Bad frame characters in lump ", true},
    {"bad_sprite_name_both", "freedoom2", false, 0, 1,
     "Error: sprite TROO: lump TROO_0 has bad frame characters",
     "R_InstallSpriteLump: Bad frame characters in lump ", true},
    {"missing_rotation", "freedoom2", false, 0, 1,
     "Error: sprite POSS frame A: no lump for rotation 5",
     "R_InitSprites: Sprite POSS frame A is missing rotations", true},
    {"animation_out_of_order", "freedoom2", false, 0, 1,
     "Error: animation BLODGR1 to BLODGR4: its last frame stands before its first",
     "P_InitPicAnims: bad cycle from BLODGR1 to BLODGR4", true},
    {"switch_half_missing", "freedoom2", false, 0, 1,
     "Error: switch SW1BRCOM: its other half SW2BRCOM is no texture",
     "R_TextureNumForName: SW2BRCOM not found", true},
    {"missing_demo1", "freedoom2", false, 0, 0, "Error: lump DEMO1 is missing",
     "W_GetNumForName: demo1 not found!", true},
    {"lump_past_end", "freedoom2", false, 0, 0,
     "Error: lump DEMO1 (entry 360) runs past the end of the file", "W_ReadLump: only read ", true},
    {"missing_sky", "freedoom2", false, 0, 1, "Error: sky texture SKY1 is missing",
     "R_TextureNumForName: SKY1 not found", true},
    {"missing_sky_flat", "freedoom2", false, 0, 1, "Error: flat F_SKY1 is missing",
     "R_FlatNumForName: F_SKY1 not found", true},
    {"texture_over_64k", "freedoom2", false, 0, 1, "Error: texture TAVHUGE is 1024x128",
     "R_GenerateLookup: texture ", true},
    {"column_without_patch", "freedoom2", false, 0, 1,
     "Warning: texture TAVGAP: no patch covers column 64",
     "R_GenerateLookup: column without a patch (TAVGAP)", false},
    {"missing_level", "freedoom1", false, 1, 2, "Error: level E1M2 is missing",
     "W_GetNumForName: E1M2 not found!", true},
    {"doom_switch_half_missing", "freedoom1", false, 1, 1,
     "Error: switch SW1BLUE: its other half SW2BLUE is no texture",
     "R_TextureNumForName: SW2BLUE not found", true},
    {"doom_missing_sky", "freedoom1", false, 2, 1, "Error: sky texture SKY2 is missing",
     "R_TextureNumForName: SKY2 not found", true},
    {"empty_things", "freedoom2", false, 0, 1, "Error: MAP01: THINGS holds no thing",
     "P_LoadThings: Player 1 start missing", true},
    {"missing_status_bar", "freedoom2", false, 0, 1, "Error: lump STMBARL is missing",
     "W_GetNumForName: STMBARL not found!", true},
    {"other_game_sprite", "freedoom2", false, 0, 1, "Error: lump IMPXA1 is a sprite of Heretic",
     "You are trying to use a Heretic IWAD file", true},
    {"no_player_start", "freedoom2", false, 0, 1,
     "Error: MAP01: THINGS holds 161 things, and no player 1 start",
     "P_LoadThings: Player 1 start missing", true},
    {"seg_missing_side", "freedoom2", false, 0, 1,
     "Error: MAP01: seg 8 lies on the back of linedef 269",
     "P_LoadSegs: linedef 269 for seg 8 references a non-existent sidedef -1", true},
    {"seg_side_past_sidedefs", "freedoom2", false, 0, 1,
     "Error: MAP01: seg 1244 lies on the back of linedef 5",
     "P_LoadSegs: linedef 5 for seg 1244 references a non-existent sidedef 1666", true},
    {"missing_sidedef", "freedoom2", false, 0, 1,
     "Error: MAP01: seg 635 lies on the front of linedef 0",
     "P_LoadSegs: linedef 0 for seg 635 references a non-existent sidedef 30000", true},
    // The player starts in that sector.
    {"unknown_sector_special", "freedoom2", false, 0, 1, "Error: MAP01: sector 0 has special 99",
     "P_PlayerInSpecialSector: unknown special 99", true},
    // The engine spawns no thing from the chaingunner on, its start neither.
    {"doom2_monster_first", "freedoom1", false, 1, 1, "Error: E1M1: thing 0 is of type 65",
     "P_LoadThings: Player 1 start missing", true},
    {"doom2_monster_after_start", "freedoom1", false, 1, 1,
     "Warning: E1M1: thing 158 is of type 65", "", false},

    {"patch_removed", "freedoom2", true, 0, 1,
     "Error: texture ASHWALL2: its patch RW22_1 is in no lump", "R_InitTextures: 1 errors", true},
    {"missing_patch", "freedoom2", true, 0, 1,
     "Error: texture TAVBAD: its patch TAVNOPAT is in no lump", "R_InitTextures: 1 errors", true},
    {"texture_directory_damaged", "freedoom2", true, 0, 1,
     "Error: TEXTURE1: the offset of texture 5", "R_InitTextures: Bad texture directory", true},
    {"unknown_wall_texture", "freedoom2", true, 0, 1,
     "Warning: MAP01: texture TAVNOTEX, on sidedef 0, is no texture", "", false},
    {"unknown_flat", "freedoom2", true, 0, 1,
     "Warning: MAP01: flat TAVNOFLT, of sector 0, is no flat", "", false},
    {"missing_sky_flat", "freedoom2", true, 0, 1, "Warning: flat F_SKY1 is missing", "", false},
    {"bad_sprite_name", "freedoom2", true, 0, 1, nullptr, "", false},
    // The lump's number counts the entries of the engine's own WAD too.
    {"bad_sprite_name_both", "freedoom2", true, 0, 1,
     "Error: sprite TROO: lump TROO_0 has bad frame characters",
     "R_InstallSpriteLump: Bad frame characters in lump ", true, false, false},
    {"missing_rotation", "freedoom2", true, 0, 1,
     "Error: sprite POSS frame A: no lump for rotation 5",
     "R_InitSprites: Sprite POSS frame A is missing rotations", true},
    {"animation_out_of_order", "freedoom2", true, 0, 1,
     "Error: animation BLODGR1 to BLODGR4: its last frame stands before its first",
     "P_InitPicAnims: bad cycle from BLODGR1 to BLODGR4", true},
    {"animated_out_of_order", "freedoom2", true, 0, 1,
     "Error: animation TAVW8 to TAVW11: its last frame stands before its first",
     "P_InitPicAnims: bad cycle from TAVW8 to TAVW11", true, true},
    {"switch_half_missing", "freedoom2", true, 0, 1,
     "Warning: switch SW1BRCOM: its other half SW2BRCOM is no texture",
     "P_InitSwitchList: unknown texture SW2BRCOM", false},
    {"missing_sky", "freedoom2", true, 0, 1, "Error: sky texture SKY1 is missing",
     "R_TextureNumForName: SKY1 not found", true},
    {"missing_demo1", "freedoom2", true, 0, 0,
     "Warning: lump DEMO1 is missing (the engine stays on its title page and plays no demo)", "",
     false},
    {"lump_past_end", "freedoom2", true, 0, 0,
     "Error: lump DEMO1 (entry 360) runs past the end of the file",
     "G_ReadDemoHeader: Unknown demo format ", true, false, false},
    {"column_without_patch", "freedoom2", true, 0, 1,
     "Warning: texture TAVGAP: no patch covers column 64", "", false},
    {"missing_level", "freedoom1", true, 1, 2, "Error: level E1M2 is missing",
     "W_GetNumForName: E1M2 not found", true},
    {"doom_switch_half_missing", "freedoom1", true, 1, 1,
     "Warning: switch SW1BLUE: its other half SW2BLUE is no texture",
     "P_InitSwitchList: unknown texture SW2BLUE", false},
    {"doom_missing_sky", "freedoom1", true, 2, 1, "Error: sky texture SKY2 is missing",
     "R_TextureNumForName: SKY2 not found", true},
    {"empty_things", "freedoom2", true, 0, 1, "Error: MAP01: THINGS holds no thing",
     "P_LoadThings: no things in level", true},
    {"missing_status_bar", "freedoom2", true, 0, 1, "Error: lump STBAR is missing",
     "W_GetNumForName: STBAR not found", true},
    {"no_flat_namespace", "freedoom2", true, 0, 1, "Warning: no flat namespace", "", false},
    {"no_sprite_namespace", "freedoom2", true, 0, 1, "Error: no sprite namespace",
     "R_ProjectSprite: Missing spriteframes ", true, false, false},
    {"texture_over_64k", "freedoom2", true, 0, 1, nullptr, "", false},
    {"no_player_start", "freedoom2", true, 0, 1,
     "Error: MAP01: THINGS holds 161 things, and no player 1 start",
     "P_SetupLevel: missing player 1 start", true},
    {"seg_missing_side", "freedoom2", true, 0, 1,
     "Error: MAP01: seg 8 lies on the back of linedef 269",
     "P_LoadSegs: linedef 269 for seg 8 references a non-existent sidedef 65535", true},
    {"seg_past_linedefs", "freedoom2", true, 0, 1, "Error: MAP01: seg 0 names linedef 1069",
     "P_LoadSegs: seg 0 references a non-existent linedef 1069", true},
    {"seg_side_past_sidedefs", "freedoom2", true, 0, 1,
     "Error: MAP01: seg 1244 lies on the back of linedef 5",
     "P_LoadSegs: linedef 5 for seg 1244 references a non-existent sidedef 65535", true},
    // The engine gives the linedef sidedef 0 for its front, and plays on.
    {"missing_sidedef", "freedoom2", true, 0, 1, "Warning: MAP01: linedef 0 names sidedef 30000",
     "P_LoadLineDefs: linedef 0 has out-of-range sidedef number", false},
    {"unknown_sector_special", "freedoom2", true, 0, 1, nullptr, "", false},
    {"doom2_monster_first", "freedoom1", true, 1, 1,
     "Warning: E1M1: thing 0 is of type 65, which only DOOM II has (the engine leaves it out)", "",
     false},
};

// The line of `text` that begins with `start`, or empty text.
std::string line_starting(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(start)) return line;
    return {};
}

// The lines of the check that name an error.
int error_lines(const std::string& out) {
    int n = 0;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) n += line.starts_with("Error: ");
    return n;
}

// How long dsda-doom runs its title loop for a row of map 0.
constexpr int title_loop_seconds = 30;

class check_engine : public testing::TestWithParam<engine_case> {
  protected:
    void SetUp() override {
        std::string missing = GetParam().boom ? dsda_missing() : engine_missing();
        if (!missing.empty()) GTEST_SKIP() << "engine test skipped: " << missing << " is missing";
        if (!std::filesystem::exists(iwad_path()))
            GTEST_SKIP() << "Freedoom test skipped: " << iwad_path() << " is missing";
    }
    std::string iwad_path() const {
        return std::string("/usr/share/games/doom/") + GetParam().iwad + ".wad";
    }
};

TEST_P(check_engine, the_engine_does_what_the_check_says) {
    const engine_case& c = GetParam();
    temp_dir dir;
    std::filesystem::create_directory(dir / "game");
    std::filesystem::create_directory(dir / "home");
    // The file name tells the engine which game the IWAD is.
    std::string link = std::string(c.iwad) == "freedoom1" ? "doom.wad" : "doom2.wad";
    std::filesystem::path iwad = dir / "game" / link;
    std::filesystem::path made_wad = c.merged ? dir / "patch.wad" : iwad;
    process_run made =
        run_process({}, {TAV_MAKE_BROKEN_WADS, iwad_path(), c.broken, made_wad.string()}, [] {});
    ASSERT_EQ(made.exit_code, 0) << made.err;

    const char* option = c.boom ? "/R:boom" : "/R";
    std::vector<std::filesystem::path> files;  // the PWADs the engine plays the IWAD with
    tav_run check;
    if (c.merged) {
        std::filesystem::copy_file(iwad_path(), iwad);
        check = run_tav(dir.path, {option, iwad.string(), "patch.wad", "out"});
        EXPECT_TRUE(std::filesystem::exists(dir / "out.WAD"))
            << "the output is written all the same";
        files.push_back(dir / "out.WAD");
    } else {
        check = run_tav(dir.path, {option, iwad.string()});
    }
    std::string check_text = "the check:\n" + check.out + check.err;
    EXPECT_EQ(check.exit_code, c.stops ? 4 : 0) << check_text;
    if (c.finding)
        EXPECT_FALSE(line_starting(check.out, c.finding).empty()) << c.finding << "\n"
                                                                  << check_text;
    else
        EXPECT_EQ(error_lines(check.out), 0) << check_text;

    // The demo file is loaded as a lump named after it, so its name is none
    // of the IWAD's.
    std::filesystem::path demo = dir / "tavplay.lmp";
    write_file(demo, demo_bytes(c.episode, c.map, 35));
    std::string demo_arg = c.map == 0 ? "demo1" : demo.string();
    process_run engine;
    bool played = false;
    if (c.boom && c.map == 0) {
        // The title loop has no end: the engine goes on when it still runs
        // well past the title page (11 s in DOOM II), where it reads DEMO1.
        dsda_run r = run_dsda(iwad, files, dir / "home", {}, title_loop_seconds);
        played = r.exit_code == 124;
        engine = r;
    } else if (c.boom) {
        dsda_run r = play_dsda(iwad, files, demo, dir / "home");
        played = r.timed_demo();
        engine = r;
    } else {
        engine_run r = play_demo(iwad, dir / "home", demo_arg, 60);
        played = r.timed_demo();
        engine = r;
    }
    std::string engine_text = "the engine:\n" + engine.err + "\n" + engine.out;
    if (!(c.boom && c.map == 0)) {
        ASSERT_NE(engine.exit_code, 124) << "the engine did not end within its time\n"
                                         << engine_text;
    }
    EXPECT_EQ(played, !c.stops) << engine_text << check_text;
    if (*c.engine_says == '\0') return;
    std::string said = line_starting(engine.err, c.engine_says);
    if (said.empty()) said = line_starting(engine.out, c.engine_says);
    // The engine writes other words before its own on the line of its start-up.
    if (said.empty())
        for (const std::string& text : {engine.out, engine.err})
            if (std::size_t at = text.find(c.engine_says); at != std::string::npos && said.empty())
                said = text.substr(at, text.find('\n', at) - at);
    ASSERT_FALSE(said.empty()) << c.engine_says << "\n" << engine_text;
    if (c.stops && c.quoted) {
        // A sector's special stops the engine only where a player stands.
        EXPECT_TRUE(contains(check.out, "(the engine stops: " + said + ")\n") ||
                    contains(check.out, "(the engine stops when a player stands in that sector: " +
                                            said + ")\n"))
            << said << "\n"
            << check_text;
    } else if (!c.stops) {
        EXPECT_TRUE(contains(check.out, said)) << said << "\n" << check_text;
    }
}

INSTANTIATE_TEST_SUITE_P(broken_wads, check_engine, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<engine_case>& c) {
                             return std::string(c.param.broken) + (c.param.boom ? "_boom" : "");
                         });

}  // namespace
