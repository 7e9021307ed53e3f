// End-to-end tests of pictures taller than a start byte reaches: a sprite of
// 300 rows compiled by tav and drawn by dsda-doom, whose screen must show the
// sprite's rows in the BMP's order; and a sky of 256 rows, which tav writes in
// the form vanilla engines read, played in Chocolate Doom.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/control_dir.h"
#include "support/demo_file.h"
#include "support/doom_lumps.h"
#include "support/dsda_frame.h"
#include "support/picture_decoder.h"
#include "support/resource_files.h"
#include "support/run_engine.h"
#include "support/run_tav.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

using namespace wadtest;

const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";
constexpr unsigned char transparent = 247;

// The sprite: 64 x 300, in bands of 10 rows, each of its own colour, none of
// which the rest of the screen holds.  Its right half is transparent down to
// row 280, a gap longer than a start byte spans, so those columns step down
// through an empty post to their last two bands.
constexpr int sprite_width = 64, sprite_height = 300, band_rows = 10;
constexpr int band_count = sprite_height / band_rows;
constexpr int foot_top = 280;
const unsigned char band_colours[band_count] = {
    176, 112, 200, 160, 210, 178, 114, 202, 162, 214, 180, 116, 204, 164, 218,
    182, 118, 206, 166, 222, 184, 120, 250, 186, 122, 252, 196, 124, 190, 126,
};

indexed_image tall_sprite() {
    return make_image(sprite_width, sprite_height, [](int x, int y) {
        if (x >= sprite_width / 2 && y < foot_top) return transparent;
        return band_colours[y / band_rows];
    });
}

// Where the engine is to draw it: the player looks east along y = 384, and
// the lamp (a thing drawn at full brightness, so in the sprite's own colours)
// stands 320 units ahead and 160 to the left, all of it in view.
const std::vector<map_thing> sprite_things = {{128, 384, 0, 1}, {448, 544, 0, 2028}};
const char* const sprite_name = "COLUA0";
constexpr int sprite_left = 32, sprite_top = 190;

std::string tall_warning(const std::string& name, int rows) {
    return "Warning: " + name + " needs the tall-picture form for its " + std::to_string(rows) +
           " rows: vanilla engines draw it wrongly, source ports draw it right\n";
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// One band as a screen column shows it: rows [top, top + rows).
struct band_run {
    int band, top, rows;
    bool operator==(const band_run&) const = default;
};

std::string text_of(const std::vector<band_run>& runs) {
    std::ostringstream s;
    for (const band_run& r : runs) s << " " << r.band << "@" << r.top << "+" << r.rows;
    return s.str();
}

// The band whose colour (0xRRGGBB) `rgb` is, or -1.  The engine's colour
// path may move a channel by 1.
int band_of(unsigned rgb, const std::vector<unsigned>& colours) {
    auto near = [](unsigned a, unsigned b) {
        for (int shift : {0, 8, 16}) {
            int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            if (d < -2 || d > 2) return false;
        }
        return true;
    };
    for (std::size_t b = 0; b < colours.size(); ++b)
        if (near(rgb, colours[b])) return static_cast<int>(b);
    return -1;
}

// The bands that column x of the view (above the status bar) shows, top
// down: each row of a band's colour joined to its neighbours of the same.
std::vector<band_run> bands_in_column(const dsda_frame& f, int x,
                                      const std::vector<unsigned>& colours) {
    constexpr int view_rows = frame_height - 32 * frame_height / 200;
    std::vector<band_run> runs;
    for (int y = 0; y < view_rows; ++y) {
        int band = band_of(f.at(x, y), colours);
        if (band < 0) continue;
        if (!runs.empty() && runs.back().band == band && runs.back().top + runs.back().rows == y)
            ++runs.back().rows;
        else
            runs.push_back({band, y, 1});
    }
    return runs;
}

// The screen rows the sprite's bands take at its scale of 1.2 rows a row
// (320 units away in a 640 x 480 view): a band of 10 rows takes 11 to 13,
// each following the last.
bool bands_follow(const std::vector<band_run>& runs, int first_band) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].band != first_band + static_cast<int>(i)) return false;
        if (runs[i].rows < 11 || runs[i].rows > 13) return false;
        if (i > 0 && runs[i].top != runs[i - 1].top + runs[i - 1].rows) return false;
    }
    return true;
}

TEST(tall_sprite, compiled_300_rows_high_is_drawn_by_dsda_doom_as_the_bmp_holds_it) {
    if (std::string missing = dsda_missing(); !missing.empty())
        GTEST_SKIP() << "dsda-doom test skipped: " << missing << " is missing";
    if (!std::filesystem::exists(freedoom2)) GTEST_SKIP() << freedoom2 << " is missing";
    const std::string playpal = required(parse_wad(read_file(freedoom2)), "PLAYPAL");

    control_dir c("[SPRITES]\n" + std::string(sprite_name) + " " + std::to_string(sprite_left) +
                  " " + std::to_string(sprite_top) + "\n");
    const indexed_image sprite = tall_sprite();
    c.put("SPRITES/COLUA0.BMP", bmp_bytes(sprite, playpal));
    tav_run r = c.run();
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(count_of(r.out, tall_warning(sprite_name, sprite_height)), 1) << r.out;
    decoded_picture d = picture_of(c.wad(), sprite_name);
    EXPECT_EQ(d.pixels, sprite.pixels);
    EXPECT_TRUE(d.tall_form);

    write_file(c.t / "level.wad",
               wad_bytes(room_level("MAP01", 1024, "STARTAN3", "FLOOR4_8", sprite_things)));
    write_file(c.t / "stand.lmp", demo_bytes(1, 1, 35));
    dsda_frame f = last_dsda_frame(freedoom2, {c.t / "level.wad", c.t / "c.WAD"}, c.t / "stand.lmp",
                                   c.t / "home");
    ASSERT_TRUE(f.run.timed_demo()) << f.run.out << f.run.err;
    ASSERT_FALSE(f.rgb.empty()) << "no frame captured\n" << f.run.out << f.run.err;

    std::vector<unsigned> colours;
    for (unsigned char index : band_colours) {
        unsigned rgb = rgb_at(playpal, 3u * index);
        ASSERT_EQ(band_of(rgb, colours), -1) << "band colours too close: index " << int{index};
        colours.push_back(rgb);
    }

    // Every screen column that shows a band shows either all of them in
    // order (the sprite's left half) or the last two (its right half), at
    // the same rows as the left half shows them.
    std::vector<band_run> whole;
    int whole_columns = 0, foot_columns = 0, last_whole_x = -1;
    for (int x = 0; x < frame_width; ++x) {
        std::vector<band_run> runs = bands_in_column(f, x, colours);
        if (runs.empty()) continue;
        if (runs.size() == band_count && bands_follow(runs, 0)) {
            if (whole.empty()) whole = runs;
            EXPECT_EQ(runs, whole) << "column " << x;
            ++whole_columns;
            last_whole_x = x;
        } else if (runs.size() == 2 && bands_follow(runs, foot_top / band_rows)) {
            ASSERT_FALSE(whole.empty()) << "column " << x << " shows the foot left of the sprite";
            EXPECT_EQ(runs.front(), whole[foot_top / band_rows]) << "column " << x;
            EXPECT_GT(x, last_whole_x) << "column " << x;
            ++foot_columns;
        } else {
            ADD_FAILURE() << "column " << x << " shows the bands" << text_of(runs);
        }
    }
    // One screen column a sprite column, at that distance.
    EXPECT_EQ(whole_columns, sprite_width / 2);
    EXPECT_EQ(foot_columns, sprite_width / 2);
}

TEST(tall_sky, compiled_256_rows_high_in_the_vanilla_form_plays_in_chocolate_doom) {
    if (std::string missing = engine_missing(); !missing.empty())
        GTEST_SKIP() << "engine test skipped: " << missing << " is missing";
    if (!std::filesystem::exists(freedoom2)) GTEST_SKIP() << freedoom2 << " is missing";

    // A sky of Freedoom's own names, twice as high as its own.
    control_dir c("[TEXTURES]\nSKY1 256 256\n*SKY1 0 0\n");
    const indexed_image sky = make_image(256, 256, [](int x, int y) { return (x + 3 * y) % 240; });
    c.put("PATCHES/SKY1.BMP", bmp_bytes(sky, ""));
    tav_run r = run_tav(c.t.path, {"/I", freedoom2, "c.res", "out"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "tall-picture")) << r.out;

    parsed_wad out = parse_wad(read_file(c.t / "out.WAD"));
    const entry* patch = nullptr;
    bool in_patches = false;
    for (const entry& e : out.entries) {
        if (e.name == "P_START" || e.name == "P_END") in_patches = e.name == "P_START";
        if (in_patches && e.name == "SKY1") patch = &e;
    }
    ASSERT_NE(patch, nullptr) << "no SKY1 patch between P_START and P_END";
    decoded_picture d = decode_picture({patch->data.begin(), patch->data.end()});
    EXPECT_EQ(d.pixels, sky.pixels);
    EXPECT_FALSE(d.tall_form);
    const std::vector<post_place> vanilla_posts = {{0, 128}, {128, 128}};
    EXPECT_EQ(d.posts, std::vector<std::vector<post_place>>(256, vanilla_posts));
    bool sky_defined = false;
    for (const texture& t : parse_textures(required(out, "TEXTURE1")))
        if (t.name == "SKY1") sky_defined = t.width == 256 && t.height == 256;
    EXPECT_TRUE(sky_defined) << "TEXTURE1 lacks the 256 x 256 SKY1";

    // MAP01 is under SKY1.
    std::filesystem::create_directory(c.t / "game");
    std::filesystem::create_directory(c.t / "home");
    std::filesystem::path iwad = c.t / "game" / "doom2.wad";
    std::filesystem::rename(c.t / "out.WAD", iwad);
    std::filesystem::path demo = c.t / "tavplay.lmp";
    write_file(demo, demo_bytes(1, 1, 35));
    engine_run e = play_demo(iwad, c.t / "home", demo.string(), 60);
    std::string output = "standard error:\n" + e.err + "\nstandard output:\n" + e.out;
    EXPECT_NE(e.exit_code, 124) << "the engine did not end within its time";
    EXPECT_TRUE(e.timed_demo()) << output;
    for (const char* error : {"Error", "not found", "Bad"})
        EXPECT_FALSE(contains(e.out, error) || contains(e.err, error)) << error << "\n" << output;
}

}  // namespace
