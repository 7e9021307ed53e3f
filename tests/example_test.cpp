// End-to-end tests of the example control file examples/example.res: with
// the files the example maker writes beside it, and as installed, it compiles
// into the WAD the README describes, and its sign on a solid wall has a plate
// under the letters where the sign alone is see-through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/picture_decoder.h"
#include "support/run_process.h"
#include "support/run_tav.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

namespace fs = std::filesystem;
using wadtest::contains;
using wadtest::parse_wad;
using wadtest::read_file;
using wadtest::required;
using wadtest::run_process;
using wadtest::run_tav;
using wadtest::temp_dir;

const fs::path source_dir = TAV_SOURCE_DIR;
constexpr unsigned char transparent = 247;

wadtest::decoded_picture picture_of(const wadtest::parsed_wad& w, const std::string& name) {
    const std::string& data = required(w, name);
    return wadtest::decode_picture(std::vector<unsigned char>(data.begin(), data.end()));
}

// A texture as the game draws it: each patch over the ones before it, and the
// transparent index where no patch has a pixel.
std::vector<unsigned char> composed(const wadtest::parsed_wad& w, const wadtest::texture& t) {
    auto pnames = wadtest::parse_pnames(required(w, "PNAMES"));
    std::vector<unsigned char> canvas(static_cast<std::size_t>(t.width * t.height), transparent);
    for (const wadtest::placement& p : t.patches) {
        auto pic = picture_of(w, pnames.at(static_cast<std::size_t>(p.patch)));
        for (int y = 0; y < pic.height; ++y) {
            for (int x = 0; x < pic.width; ++x) {
                int tx = p.x + x, ty = p.y + y;
                if (tx < 0 || ty < 0 || tx >= t.width || ty >= t.height) continue;
                if (pic.at(x, y) != transparent)
                    canvas[static_cast<std::size_t>(ty * t.width + tx)] = pic.at(x, y);
            }
        }
    }
    return canvas;
}

std::size_t transparent_pixels(const std::vector<unsigned char>& pixels) {
    return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), transparent));
}

// Compiles example.res in `dir`, which holds it with its pictures, its sound
// and the example base WAD, and checks what the compile makes.
void expect_example_compiles(const fs::path& dir) {
    auto r = run_tav(dir, {"base.wad", "example.res", "out"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "Warning")) << r.out;
    EXPECT_FALSE(contains(r.out, "Error")) << r.out;

    auto w = parse_wad(read_file(dir / "example.WAD"));
    EXPECT_EQ(w.ident, "PWAD");
    EXPECT_EQ(
        wadtest::names_of(w),
        (std::vector<std::string>{"TEXTURE1", "PNAMES", "DSPISTOL", "SS_START", "TROOA1", "SS_END",
                                  "PP_START", "EXITSIGN", "EXITBACK", "EXITTEXT", "DOORL", "DOORR",
                                  "PP_END", "FF_START", "FLOOR0_1", "FF_END"}));
    EXPECT_EQ(wadtest::parse_pnames(required(w, "PNAMES")),
              (std::vector<std::string>{"EXITSIGN", "EXITBACK", "EXITTEXT", "DOORL", "DOORR"}));

    auto textures = wadtest::parse_textures(required(w, "TEXTURE1"));
    ASSERT_EQ(textures.size(), 3u);
    const wadtest::texture& sign = textures[0];
    const wadtest::texture& wall = textures[1];
    EXPECT_EQ(sign.name, "EXITSIGN");
    EXPECT_EQ(wall.name, "EXITWALL");
    EXPECT_EQ(textures[2].name, "DOORWALL");
    EXPECT_EQ(sign.patches, (std::vector<wadtest::placement>{{0, 0, 0, 1, 0}}));
    EXPECT_EQ(wall.patches, (std::vector<wadtest::placement>{{0, 0, 1, 1, 0}, {0, 4, 2, 1, 0}}));

    // The sign alone leaves holes between its letters; over the plate it has none.
    EXPECT_GT(transparent_pixels(composed(w, sign)), 0u);
    EXPECT_EQ(transparent_pixels(composed(w, wall)), 0u);
    // The letters do show on the plate: the wall differs from the plate alone.
    wadtest::texture plate_only = wall;
    plate_only.patches.pop_back();
    EXPECT_NE(composed(w, wall), composed(w, plate_only));
    // A sign without a colour command is drawn as one with \r.
    EXPECT_EQ(required(w, "EXITTEXT"), required(w, "EXITSIGN"));

    EXPECT_TRUE(fs::exists(dir / "PATCHES" / "EXITSIGN.BMP"));
    EXPECT_TRUE(fs::exists(dir / "PATCHES" / "EXITTEXT.BMP"));
    EXPECT_TRUE(fs::exists(dir / "out.WAD"));
}

TEST(example, compiles_beside_the_files_the_example_maker_writes) {
    temp_dir t;
    auto made = run_process({}, {TAV_MAKE_EXAMPLE_WADS, t.path.string()}, [] {});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    fs::copy_file(source_dir / "examples" / "example.res", t / "example.res");
    expect_example_compiles(t.path);
}

TEST(example, compiles_where_its_installed_directory_is_copied_to) {
    temp_dir prefix;
    auto install = run_process(
        {}, {TAV_CMAKE_COMMAND, "--install", TAV_BUILD_DIR, "--prefix", prefix.path.string()},
        [] { unsetenv("DESTDIR"); });
    ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
    const fs::path installed = prefix / "share/doc/tav/examples";
    EXPECT_EQ(read_file(installed / "example.res"),
              read_file(source_dir / "examples" / "example.res"));
    temp_dir work;
    fs::copy(installed, work.path, fs::copy_options::recursive);
    expect_example_compiles(work.path);
}

}  // namespace
