// End-to-end tests of the resource compiler on real data: a control file and
// its resource files (a level copied out of a Freedoom IWAD, BMP pictures, a
// WAVE sound, a music lump) are compiled and merged into that IWAD in one run.
// Every compiled lump is checked against an independent decoding of its
// source, and the output plays the IWAD's first demo in Chocolate Doom, which
// needs the demo's level exactly as it was and refuses a texture, flat,
// patch or sprite it cannot load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/doom_lumps.h"
#include "support/picture_decoder.h"
#include "support/resource_files.h"
#include "support/run_engine.h"
#include "support/run_tav.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"
#include "support/wad_checks.h"

namespace {

using wadtest::layout_problem;
using wadtest::lower;

using namespace wadtest;
using names = std::vector<std::string>;

struct game {
    const char* label;
    const char* iwad;
    const char* link;         // the file name by which the engine knows the game
    bool doom2;               // levels MAPxx rather than ExMy
    const char* music;        // the music the control file replaces
    const char* music_bytes;  // the IWAD lump whose bytes replace it
    const char* title;        // what the engine says it plays
};

void PrintTo(const game& g, std::ostream* os) {
    *os << g.label;
}

const game games[] = {
    {"doom2", "/usr/share/games/doom/freedoom2.wad", "doom2.wad", true, "D_RUNNIN", "D_STALKS",
     "Freedoom: Phase 2"},
    {"doom1", "/usr/share/games/doom/freedoom1.wad", "doom.wad", false, "D_E1M1", "D_E1M2",
     "Freedoom: Phase 1"},
};

// Names the IWADs lack, for the new textures and the patch.
const char* const sign_texture = "TAVSIGN";
const char* const brick_texture = "TAVBRICK";
const char* const brick_patch = "TAVBRK1";
// Names the IWADs hold, replaced.
const char* const sprite = "BON1A0";
const char* const flat = "FLOOR0_1";
const char* const sound = "DSPISTOL";
constexpr int sprite_left = 6, sprite_top = 19;
constexpr uint32_t sound_rate = 22050;

int index_of(const parsed_wad& w, const std::string& name) {
    for (std::size_t i = 0; i < w.entries.size(); ++i)
        if (w.entries[i].name == name) return static_cast<int>(i);
    return -1;
}

int count_of(const parsed_wad& w, const std::string& name) {
    return static_cast<int>(std::count_if(w.entries.begin(), w.entries.end(),
                                          [&](const entry& e) { return e.name == name; }));
}

// The level's name lump and the ten data lumps behind it, in file order.
std::vector<lump> level_of(const parsed_wad& w, const std::string& level) {
    static const std::set<std::string> data = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                               "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                               "REJECT", "BLOCKMAP"};
    std::vector<lump> lumps;
    int at = index_of(w, level);
    if (at < 0) return lumps;
    lumps.push_back({level, w.entries[static_cast<std::size_t>(at)].data});
    for (std::size_t i = static_cast<std::size_t>(at) + 1;
         i < w.entries.size() && data.contains(w.entries[i].name); ++i)
        lumps.push_back({w.entries[i].name, w.entries[i].data});
    return lumps;
}

// A version 1.9 demo: its level, and the number of tics it holds.
struct demo_info {
    std::string level;
    int tics = -1;
};

demo_info read_demo(const std::string& demo, bool doom2) {
    demo_info d;
    constexpr std::size_t header = 13;  // version, skill, episode, map, 5 flags, 4 players
    if (demo.size() < header + 1 || static_cast<unsigned char>(demo[0]) != 109 ||
        static_cast<unsigned char>(demo.back()) != 0x80)
        return d;
    int players = 0;
    for (std::size_t i = 9; i < header; ++i) players += demo[i] != 0;
    std::size_t body = demo.size() - header - 1;
    if (players == 0 || body % (4 * static_cast<std::size_t>(players)) != 0) return d;
    char name[16];
    if (doom2)
        std::snprintf(name, sizeof name, "MAP%02d", static_cast<unsigned char>(demo[3]));
    else
        std::snprintf(name, sizeof name, "E%dM%d", static_cast<unsigned char>(demo[2]),
                      static_cast<unsigned char>(demo[3]));
    d.level = name;
    d.tics = static_cast<int>(body / (4 * static_cast<std::size_t>(players)));
    return d;
}

// The pictures the control file names, and the flat.
indexed_image brick_image() {  // a wall patch: opaque, bricks of two shades
    return make_image(64, 128, [](int x, int y) {
        if (y % 16 == 0 || (x + (y / 16) * 32) % 64 == 0) return 4;
        return 64 + (x * 3 + y) % 32;
    });
}

indexed_image sprite_image() {  // 13 wide, so rows carry a pad; gaps make several posts
    return make_image(13, 21, [](int x, int y) {
        if (x == 0 || (y >= 8 && y < 11) || (x + y) % 7 == 0) return 247;
        return 176 + (x + 2 * y) % 16;
    });
}

indexed_image flat_image() {  // raw: 247 and 255 are colours here
    return make_image(64, 64, [](int x, int y) { return (x * 5 + y * 3) % 256; });
}

// Frames that round every way, the extremes and halves among them, then a
// run of values spread over the whole range.
std::vector<int16_t> stereo_samples() {
    std::vector<int16_t> s = {0,     0,     1,     0,     127,    128,    128,    128,
                              -1,    0,     32767, 32767, -32768, -32768, -32768, 32767,
                              32767, 32766, -129,  -128,  255,    256,    -256,   -255};
    for (int i = 0; i < 4000; ++i) {
        s.push_back(static_cast<int16_t>((i * 97) % 65536 - 32768));
        s.push_back(static_cast<int16_t>((i * 31337 + 12345) % 65536 - 32768));
    }
    return s;
}

// The game's sound lump for stereo frames, computed in floating point:
// each frame's average scaled to unsigned 8 bits, halves rounded up.
std::string expected_sound(const std::vector<int16_t>& stereo, uint32_t rate) {
    std::string samples;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        double average = (static_cast<double>(stereo[i]) + static_cast<double>(stereo[i + 1])) / 2;
        double v = std::floor((average + 32768) / 256 + 0.5);
        samples += static_cast<char>(static_cast<unsigned char>(std::min(255.0, v)));
    }
    return wadtest::sound_lump(samples, static_cast<uint16_t>(rate));
}

std::vector<unsigned char> bytes_of(const std::string& s) {
    return {s.begin(), s.end()};
}

// Decodes a picture lump and compares it with the image and offsets it
// should hold.
void expect_picture(const std::string& lump, const indexed_image& want, int left, int top,
                    const std::string& what) {
    decoded_picture d;
    try {
        d = decode_picture(bytes_of(lump));
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << " is no valid picture: " << e.what();
        return;
    }
    EXPECT_EQ(d.width, want.width) << what;
    EXPECT_EQ(d.height, want.height) << what;
    EXPECT_EQ(d.leftoffset, left) << what;
    EXPECT_EQ(d.topoffset, top) << what;
    auto differ =
        std::mismatch(d.pixels.begin(), d.pixels.end(), want.pixels.begin(), want.pixels.end());
    if (differ.first != d.pixels.end() || differ.second != want.pixels.end()) {
        auto at = differ.first - d.pixels.begin();
        ADD_FAILURE() << what << ": the pixels differ from the BMP's, first at pixel " << at;
    }
}

// Every file below `dir`, as a relative path with '/'.
std::set<std::string> files_below(const std::filesystem::path& dir) {
    std::set<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (!e.is_directory()) files.insert(e.path().lexically_relative(dir).generic_string());
    return files;
}

std::string with_crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

// A control file, its resources and the run of tav that compiles and merges them.
struct compiled {
    temp_dir dir;
    demo_info demo;
    parsed_wad base, mod, out;
    std::string mod_bytes;
    std::map<std::string, std::string> inputs;  // relative path: bytes
    std::vector<int16_t> samples;
    tav_run run;
};

void compile_and_merge(const game& g, compiled& c) {
    c.base = parse_wad(read_file(g.iwad));
    c.demo = read_demo(required(c.base, "DEMO1"), g.doom2);
    ASSERT_FALSE(c.demo.level.empty()) << "DEMO1 of " << g.iwad << " is no version 1.9 demo";
    std::vector<lump> level = level_of(c.base, c.demo.level);
    ASSERT_EQ(level.size(), 11u) << c.demo.level << " of " << g.iwad;
    for (const char* name : {sprite, flat, sound, g.music, g.music_bytes})
        ASSERT_NE(find_entry(c.base, name), nullptr) << name << " is not in " << g.iwad;
    ASSERT_NE(required(c.base, g.music), required(c.base, g.music_bytes));
    for (const char* name : {sign_texture, brick_texture, brick_patch})
        ASSERT_EQ(find_entry(c.base, name), nullptr) << name << " is in " << g.iwad;

    // The resource files keep lower-case names on disk; the control file
    // spells them in DOS fashion and in other cases.
    const std::string& playpal = required(c.base, "PLAYPAL");
    c.samples = stereo_samples();
    std::string music_file = "musics/" + lower(g.music) + ".mus";
    c.inputs = {
        {"levels/demomap.wad", wad_bytes(level)},
        {"art/brick.bmp", bmp_bytes(brick_image(), playpal)},
        {"art/bon1a0.bmp", bmp_bytes(sprite_image(), playpal)},
        {"flats/floor0_1.bmp", bmp_bytes(flat_image(), playpal)},
        {"snd/bang.wav", wave16_bytes(sound_rate, 2, c.samples)},
        {music_file, required(c.base, g.music_bytes)},
        {"MOD.RES", with_crlf({
                        "; every class a level mod replaces",
                        "[Levels]",
                        c.demo.level + " (Levels\\DemoMap.WAD)   ; the level the first demo plays",
                        "[TEXTURES]",
                        std::string(sign_texture) + " 64 16 = TAV   ; the sign is its one patch",
                        std::string(brick_texture) + " 128 128",
                        "  *" + std::string(brick_patch) + " 0 0 (Art\\Brick.BMP)",
                        "  *" + lower(brick_patch) + " 64 0   ; its picture from the line above",
                        "[sprites]",
                        lower(sprite) + " " + std::to_string(sprite_left) + " " +
                            std::to_string(sprite_top) + " (ART)   ; a directory",
                        "[Flats]",
                        lower(flat),
                        "[SOUNDS]",
                        lower(sound) + " (Snd\\Bang.Wav)",
                        "[Musics]",
                        g.music,
                    })},
    };
    for (const auto& [path, bytes] : c.inputs) {
        std::filesystem::create_directories((c.dir / path).parent_path());
        write_file(c.dir / path, bytes);
    }

    c.run = run_tav(c.dir.path, {"/I", g.iwad, "MOD.RES", "OUT"});
    ASSERT_EQ(c.run.exit_code, 0) << c.run.out << c.run.err;
    ASSERT_TRUE(std::filesystem::exists(c.dir / "MOD.WAD")) << c.run.out;
    ASSERT_TRUE(std::filesystem::exists(c.dir / "OUT.WAD")) << c.run.out;
    c.mod_bytes = read_file(c.dir / "MOD.WAD");
    c.mod = parse_wad(c.mod_bytes);
    c.out = parse_wad(read_file(c.dir / "OUT.WAD"));
}

class freedoom_compile : public testing::TestWithParam<game> {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(GetParam().iwad))
            GTEST_SKIP() << "Freedoom test skipped: " << GetParam().iwad << " is missing";
    }
};

TEST_P(freedoom_compile, every_compiled_lump_matches_its_source_in_both_wads) {
    const game& g = GetParam();
    compiled c;
    ASSERT_NO_FATAL_FAILURE(compile_and_merge(g, c));
    std::vector<lump> level = level_of(c.base, c.demo.level);

    // The files afterwards: the inputs untouched, the sign's BMP, both WADs.
    std::set<std::string> want_files = {"MOD.WAD", "OUT.WAD", "PATCHES/TAVSIGN.BMP"};
    for (const auto& [path, bytes] : c.inputs) {
        want_files.insert(path);
        EXPECT_EQ(read_file(c.dir / path), bytes) << path << " was changed";
    }
    EXPECT_EQ(files_below(c.dir.path), want_files);
    indexed_image sign = read_bmp_image(read_file(c.dir / "PATCHES/TAVSIGN.BMP"));
    EXPECT_GE(sign.width, 64) << "the sign is narrower than its texture";
    EXPECT_TRUE(std::count(sign.pixels.begin(), sign.pixels.end(), 247) <
                static_cast<std::ptrdiff_t>(sign.pixels.size()))
        << "the sign has no pixel drawn";

    // The compiled WAD: the build's order, and lumps on 4-byte boundaries.
    EXPECT_EQ(c.mod.ident, "IWAD");  // /I holds for the compile too
    EXPECT_EQ(layout_problem(c.mod_bytes, c.mod, 4), "");
    names want_mod;
    for (const lump& l : level) want_mod.push_back(l.name);
    for (const char* n :
         {"TEXTURE1", "PNAMES",   sound,        g.music,     "S_START",  sprite,     "S_END",
          "P_START",  "P1_START", sign_texture, brick_patch, "P1_END",   "P2_START", "P2_END",
          "P3_START", "P3_END",   "P_END",      "F_START",   "F1_START", flat,       "F1_END",
          "F2_START", "F2_END",   "F3_START",   "F3_END",    "F_END"})
        want_mod.push_back(n);
    EXPECT_EQ(names_of(c.mod), want_mod);
    for (const entry& e : c.mod.entries) {
        bool marker = e.name.ends_with("_START") || e.name.ends_with("_END");
        EXPECT_TRUE(!marker || e.length == 0)
            << e.name << " is a marker of " << e.length << " bytes";
    }

    // Each lump as the compile made it, and as the merge passed it on.
    for (const parsed_wad* w : {&c.mod, &c.out}) {
        const std::string which = w == &c.mod ? "MOD.WAD " : "OUT.WAD ";
        int at = index_of(*w, c.demo.level);
        ASSERT_GE(at, 0) << which << "lacks " << c.demo.level;
        std::vector<lump> copied;
        for (std::size_t i = static_cast<std::size_t>(at);
             i < w->entries.size() && copied.size() < level.size(); ++i)
            copied.push_back({w->entries[i].name, w->entries[i].data});
        ASSERT_EQ(copied.size(), level.size()) << which << c.demo.level;
        for (std::size_t i = 0; i < level.size(); ++i) {
            EXPECT_EQ(copied[i].name, level[i].name) << which << c.demo.level;
            EXPECT_TRUE(copied[i].data == level[i].data)
                << which << c.demo.level << " " << level[i].name << " differs from the IWAD's";
        }
        for (const char* n : {sprite, flat, sound, g.music, sign_texture, brick_patch})
            EXPECT_EQ(count_of(*w, n), 1) << which << n;
        expect_picture(required(*w, sprite), sprite_image(), sprite_left, sprite_top,
                       which + sprite);
        indexed_image brick = brick_image();
        expect_picture(required(*w, brick_patch), brick, brick.width / 2 - 1, brick.height - 5,
                       which + brick_patch);
        expect_picture(required(*w, sign_texture), sign, sign.width / 2 - 1, sign.height - 5,
                       which + sign_texture);
        EXPECT_TRUE(bytes_of(required(*w, flat)) == flat_image().pixels) << which << flat;
        EXPECT_TRUE(required(*w, sound) == expected_sound(c.samples, sound_rate)) << which << sound;
        EXPECT_TRUE(required(*w, g.music) == required(c.base, g.music_bytes)) << which << g.music;
    }
    // The compiled textures exactly: the sign patch first, one slot for the
    // patch placed twice.
    EXPECT_EQ(required(c.mod, "PNAMES"), pnames_bytes({sign_texture, brick_patch}));
    EXPECT_EQ(required(c.mod, "TEXTURE1"),
              texture_bytes({{sign_texture, 64, 16, {{0, 0, 0, 1, 0}}},
                             {brick_texture, 128, 128, {{0, 0, 1, 1, 0}, {64, 0, 1, 1, 0}}}}));

    // The merged pieces stand in their namespaces.
    auto inside = [&](const std::string& n, const char* start, const char* end) {
        int at = index_of(c.out, n);
        return index_of(c.out, start) < at && at < index_of(c.out, end);
    };
    EXPECT_EQ(c.out.ident, "IWAD");
    EXPECT_TRUE(inside(sprite, "S_START", "S_END"));
    EXPECT_TRUE(inside(flat, "F1_START", "F1_END"));
    EXPECT_TRUE(inside(sign_texture, "P1_START", "P1_END"));
    EXPECT_TRUE(inside(brick_patch, "P1_START", "P1_END"));

    // PNAMES of the output: the IWAD's list, then the two new names.
    names pnames = parse_pnames(required(c.base, "PNAMES"));
    pnames.push_back(sign_texture);
    pnames.push_back(brick_patch);
    EXPECT_EQ(parse_pnames(required(c.out, "PNAMES")), pnames);
    const int16_t sign_slot = static_cast<int16_t>(pnames.size() - 2);
    const int16_t brick_slot = static_cast<int16_t>(pnames.size() - 1);

    // TEXTURE1 of the output: AASHITTY made up, every texture of the IWAD
    // unchanged in the IWAD's order, then the two new ones on the new slots in
    // the control file's order.
    std::map<std::string, texture> want_defs;
    names want_order = {"AASHITTY"};
    want_defs["AASHITTY"] = texture{"AASHITTY", 64, 64, {{0, 0, 0, 1, 0}}};
    std::size_t base_count = 0;
    for (const char* lump_name : {"TEXTURE1", "TEXTURE2", "TEXTURE3"})
        if (const entry* e = find_entry(c.base, lump_name))
            for (texture t : parse_textures(e->data)) {
                ++base_count;
                if (t.name == "AASHITTY") continue;
                t.masked = t.coldir = 0;  // the merge writes these as 0
                want_defs[t.name] = t;
                want_order.push_back(t.name);
            }
    want_defs[sign_texture] = texture{sign_texture, 64, 16, {{0, 0, sign_slot, 1, 0}}};
    want_defs[brick_texture] =
        texture{brick_texture, 128, 128, {{0, 0, brick_slot, 1, 0}, {64, 0, brick_slot, 1, 0}}};
    want_order.insert(want_order.end(), {sign_texture, brick_texture});
    names order;
    for (const texture& t : parse_textures(required(c.out, "TEXTURE1"))) {
        order.push_back(t.name);
        EXPECT_EQ(t, want_defs[t.name]) << t.name;
    }
    EXPECT_EQ(order, want_order);

    // What the run said: the compile, then the merge.  The merge's warning
    // about the IWAD's lumps of no class is none of the compile's business.
    std::size_t merge_at = c.run.out.find("Patching ");
    ASSERT_NE(merge_at, std::string::npos) << c.run.out;
    const std::string compile_text = c.run.out.substr(0, merge_at);
    const std::string merge_text = c.run.out.substr(merge_at);
    char directory_line[96];
    std::snprintf(directory_line, sizeof directory_line,
                  "Info: Inserted %zu Directory Entries at %XH\n", c.mod.entries.size(),
                  static_cast<unsigned>(get32(c.mod_bytes, 8)));
    names compile_lines = {
        "Info: Created TAVSIGN as " + std::to_string(sign.width) + " X " +
            std::to_string(sign.height) + " patch resource\n",
        "Info: Inserted 1  LEVELS ",
        "Info: 2 Non-duplicate patchnames found\n",
        "Info: 2 textures built\n",
        "Info: Inserted TEXTURE1\n",
        "Info: Inserted PNAMES\n",
        "Info: Inserted 1 SOUNDS ",
        "Info: Inserted 1 MUSICS ",
        "Info: Inserted 1 SPRITES ",
        "Info: Inserted 2 PATCHES ",
        "Info: Inserted 1 FLATS ",
        directory_line,
        "Info: Rewrote Directory Header, file closed\n",
        "Info: Control file converted to wad: MOD.WAD\n",
    };
    for (const std::string& line : compile_lines)
        EXPECT_TRUE(contains(compile_text, line)) << line << "\n" << compile_text;
    for (const char* word : {"Warning", "Error", "Fatal"})
        EXPECT_FALSE(contains(compile_text, word)) << compile_text;
    names merge_lines = {
        "Patching " + std::string(g.iwad).substr(0, std::string(g.iwad).size() - 4) +
            ".WAD with MOD.WAD to OUT.WAD\n",
        "Merged " + std::to_string(pnames.size() - 2) + " + 2 -> " + std::to_string(pnames.size()) +
            " PNAMES ",
        "Merged " + std::to_string(base_count) + " + 2 ->" + std::to_string(want_order.size()) +
            " TEXTURE1s ",
    };
    for (const std::string& line : merge_lines)
        EXPECT_TRUE(contains(merge_text, line)) << line << "\n" << merge_text;
}

TEST_P(freedoom_compile, output_plays_the_first_demo_to_its_end) {
    if (std::string missing = engine_missing(); !missing.empty())
        GTEST_SKIP() << "engine test skipped: " << missing << " is missing";
    const game& g = GetParam();
    compiled c;
    ASSERT_NO_FATAL_FAILURE(compile_and_merge(g, c));
    std::filesystem::create_directory(c.dir / "game");
    std::filesystem::create_directory(c.dir / "home");
    std::filesystem::path iwad = c.dir / "game" / g.link;
    std::filesystem::create_symlink(c.dir / "OUT.WAD", iwad);

    engine_run r = play_demo(iwad, c.dir / "home");
    EXPECT_NE(r.exit_code, 124) << "the engine did not end within its time";
    EXPECT_TRUE(r.timed_demo()) << "standard error:\n" << r.err << "\nstandard output:\n" << r.out;
    // Every tic of the demo was played.
    EXPECT_TRUE(contains(r.err, "timed " + std::to_string(c.demo.tics) + " gametics"))
        << "the demo holds " << c.demo.tics << " tics\n"
        << r.err;
    EXPECT_TRUE(contains(r.out, g.title)) << r.out;
}

INSTANTIATE_TEST_SUITE_P(compiled, freedoom_compile, testing::ValuesIn(games),
                         [](const testing::TestParamInfo<game>& run) { return run.param.label; });

}  // namespace
