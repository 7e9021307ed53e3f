// End-to-end tests of the texture lumps: damaged or inconsistent texture input
// ends the run with its message and no output; the merged TEXTURE1 and PNAMES
// keep everything of the base.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/run_tav.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"

namespace {

using wadtest::lump;
using wadtest::texture;
using files = std::set<std::string>;

// Follows a leading newline in the output of a merge. The names show ".WAD" even though the tests
// write base.wad and patch.wad and pass bare "base", "patch" and "out".
const std::string patching = "Patching base.WAD with patch.WAD to out.WAD\n";

// `bytes` with the directory entry of lump `index` set to offset and length.
std::string with_entry(std::string bytes, std::size_t index, int32_t offset, int32_t length) {
    // The header keeps the directory's offset at byte 8, and each directory entry takes 16 bytes:
    // offset, length, then an 8-byte name. Index 2 therefore starts 32 bytes into the directory.
    // The index is not checked, so it must name an existing entry.
    std::size_t at = static_cast<std::size_t>(wadtest::get32(bytes, 8)) + 16 * index;
    std::string fields;
    wadtest::put32(fields, offset);
    wadtest::put32(fields, length);
    // Eight bytes replace eight, so the name after them and every other offset in the WAD stay
    // valid.
    return bytes.replace(at, 8, fields);
}

TEST(texture_lumps, bad_texture_input_ends_the_run_and_leaves_no_output) {
    // The list starts with a 4-byte count and one 4-byte offset, so the only texture begins at
    // byte 8. Its patchcount is 20 bytes into it, after name, flags, size and an unused field. The
    // bytes fe ff, low byte first, read as -2.
    std::string negative = wadtest::texture_bytes({{"NEG", 8, 8, {}}});
    negative[8 + 20] = '\xfe';  // patchcount -2
    negative[8 + 21] = '\xff';
    // Five names need 4 + 5 * 8 = 44 bytes. Cutting at 12 keeps the count of 5 but only the first
    // name.
    std::string short_pnames = wadtest::pnames_bytes({"A", "B", "C", "D", "E"}).substr(0, 12);
    std::string good_pnames = wadtest::pnames_bytes({"WALLP"});
    std::string good_texture1 = wadtest::texture_bytes({{"WALL", 64, 64, {{0, 0, 0}}}});
    // Entry 2 is TEXTURE2. Offset 12, just past the header, is inside the file, so it is the
    // length of 1048576 that runs over the end.
    std::string cut_texture2 = with_entry(
        wadtest::wad_bytes(
            {{"PNAMES", good_pnames}, {"TEXTURE1", good_texture1}, {"TEXTURE2", good_texture1}}),
        2, 12, 1 << 20);
    struct {
        const char* what;
        std::string base, patch;
        // All that the run prints after the `patching` line, compared whole, so an extra warning
        // fails the case too.
        const char* message;
    } cases[] = {
        {"negative patchcount",
         wadtest::wad_bytes({{"PNAMES", good_pnames}, {"TEXTURE1", negative}}),
         wadtest::wad_bytes({}),
         "Fatal - TEXTURE1 in base.WAD is damaged: texture NEG has a negative patchcount -2\n"},
        {"names beyond the lump", wadtest::wad_bytes({}),
         wadtest::wad_bytes({{"PNAMES", short_pnames}}),
         "Fatal - PNAMES in patch.WAD is damaged: its count 5 needs more than its 12 bytes\n"},
        {"lump beyond the file", cut_texture2, wadtest::wad_bytes({}),
         "Fatal - TEXTURE2 in base.WAD is damaged: its directory entry (offset 12, length "
         "1048576) reaches beyond the end of the file\n"},
        {"patch index beyond the patch's PNAMES",
         wadtest::wad_bytes({{"PNAMES", good_pnames}, {"TEXTURE1", good_texture1}}),
         wadtest::wad_bytes(
             {{"PNAMES", good_pnames},
              {"TEXTURE1", wadtest::texture_bytes({{"NEWTEX", 64, 64, {{0, 0, 0}, {0, 0, 1}}}})}}),
         "Fatal - texture NEWTEX uses patch 1, which is not in the patch wad's PNAMES\n"},
        {"patch textures without PNAMES",
         wadtest::wad_bytes({{"PNAMES", good_pnames}, {"TEXTURE1", good_texture1}}),
         wadtest::wad_bytes({{"TEXTURE1", wadtest::texture_bytes({{"NEWTEX", 64, 64, {{}}}})}}),
         "Fatal - texture NEWTEX uses patch 0, which is not in the patch wad's PNAMES\n"},
        {"patch name nowhere defined",
         wadtest::wad_bytes({{"PNAMES", good_pnames}, {"TEXTURE1", good_texture1}}),
         wadtest::wad_bytes({{"PNAMES", wadtest::pnames_bytes({"GHOST"})}}),
         "Fatal - GHOST not defined in base or patch wad\n"},
    };
    for (const auto& c : cases) {
        wadtest::temp_dir t;
        wadtest::write_file(t / "base.wad", c.base);
        wadtest::write_file(t / "patch.wad", c.patch);
        // An output from before the run must survive a failed merge, so the checks below look for
        // these bytes and not for a missing file.
        wadtest::write_file(t / "out.WAD", "earlier output");
        auto r = wadtest::run_tav(t.path, {"base", "patch", "out"});
        EXPECT_EQ(r.exit_code, 1) << c.what;
        // The message is expected on standard output, not on the error stream.
        EXPECT_EQ(r.out, "\n" + patching + c.message) << c.what;
        // The exact set also rules out a temporary file left beside the output.
        EXPECT_EQ(t.files(), (files{"base.wad", "patch.wad", "out.WAD"})) << c.what;
        EXPECT_EQ(wadtest::read_file(t / "out.WAD"), "earlier output") << c.what;
    }
}

// Without the T class the patch's texture set is never used, so its names need
// not be defined anywhere.
TEST(texture_lumps, unselected_textures_take_nothing_of_the_patch) {
    wadtest::temp_dir t;
    wadtest::write_file(
        t / "base.wad",
        wadtest::wad_bytes({{"PNAMES", wadtest::pnames_bytes({"WALLP"})},
                            {"TEXTURE1", wadtest::texture_bytes({{"WALL", 64, 64, {{}}}})}}));
    // GHOST has no lump in either WAD. With textures selected, such a name ends the run, as the
    // last case of the test above shows.
    wadtest::write_file(
        t / "patch.wad",
        wadtest::wad_bytes({{"PNAMES", wadtest::pnames_bytes({"GHOST"})},
                            {"TEXTURE1", wadtest::texture_bytes({{"NEWTEX", 64, 64, {{}}}})}}));
    auto r = wadtest::run_tav(t.path, {"-T", "base", "patch", "out"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // The summary line of a texture merge contains "TEXTURE1s", so its absence shows that no merge
    // took place.
    EXPECT_EQ(r.out.find("TEXTURE1s"), std::string::npos) << r.out;
    auto w = wadtest::parse_wad(wadtest::read_file(t / "out.WAD"));
    const wadtest::entry* texture1 = wadtest::find_entry(w, "TEXTURE1");
    const wadtest::entry* pnames = wadtest::find_entry(w, "PNAMES");
    ASSERT_TRUE(texture1 && pnames);
    // The list is the base's own, without the AASHITTY entry that a merge puts first.
    EXPECT_EQ(wadtest::parse_textures(texture1->data),
              (std::vector<texture>{{"WALL", 64, 64, {{}}}}));
    EXPECT_EQ(wadtest::parse_pnames(pnames->data), (std::vector<std::string>{"WALLP"}));
}

// A DOOM 1 IWAD holds TEXTURE1 and TEXTURE2: both reach the one output TEXTURE1.
TEST(texture_lumps, a_base_texture2_is_merged_into_the_output_texture1) {
    wadtest::temp_dir t;
    // ZIGZAG stands before BRICK so that an output sorted by name would fail the comparison at the
    // end.
    wadtest::write_file(
        t / "base.wad",
        wadtest::wad_bytes(
            {{"PNAMES", wadtest::pnames_bytes({"P0", "P1"})},
             {"TEXTURE1", wadtest::texture_bytes(
                              {{"ZIGZAG", 64, 64, {{0, 0, 1}}}, {"BRICK", 64, 64, {{0, 0, 0}}}})},
             {"TEXTURE2",
              wadtest::texture_bytes({{"EMPTY", 8, 8, {}}, {"MARBLE", 32, 128, {{4, 4, 1}}}})}}));
    // The patch numbers its names differently from the base: its 0 is NEWP and its 1 is "p1",
    // which must match the base's P1 despite the case. MARBLE replaces a texture that the base
    // holds in TEXTURE2, not TEXTURE1.
    wadtest::write_file(
        t / "patch.wad",
        wadtest::wad_bytes(
            {{"PNAMES", wadtest::pnames_bytes({"NEWP", "p1"})},
             {"NEWP", "picture"},
             {"TEXTURE1", wadtest::texture_bytes({{"MARBLE", 16, 16, {{0, 0, 0}, {1, 1, 1}}},
                                                  {"ADDED", 8, 8, {{0, 0, 1}}}})}}));
    auto r = wadtest::run_tav(t.path, {"base", "patch", "out"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // Position 1 is right after the leading newline, so the warning about EMPTY must directly
    // follow the `patching` line. A texture without patches is kept, not refused.
    EXPECT_EQ(r.out.find(patching + "Warning: texture EMPTY has 0 patches\n"), 1u) << r.out;
    // The 4 are the base's two lists together and the 2 are MARBLE and ADDED. MARBLE takes an
    // existing place, so the result is 4 + 1 new + the AASHITTY placeholder = 6.
    EXPECT_NE(r.out.find("\nMerged 4 + 2 ->6 TEXTURE1s                     \n"), std::string::npos)
        << r.out;
    // "p1" is already there as P1, so 2 + 2 gives 3 names.
    EXPECT_NE(r.out.find("\nMerged 2 + 2 -> 3 PNAMES                      \n"), std::string::npos)
        << r.out;
    auto w = wadtest::parse_wad(wadtest::read_file(t / "out.WAD"));
    EXPECT_EQ(wadtest::find_entry(w, "TEXTURE2"), nullptr);
    const wadtest::entry* texture1 = wadtest::find_entry(w, "TEXTURE1");
    const wadtest::entry* pnames = wadtest::find_entry(w, "PNAMES");
    ASSERT_TRUE(texture1 && pnames);
    // Base names keep their indexes and new ones go to the end, so the base's textures need no
    // renumbering. The patch's index 0 becomes 2, as MARBLE shows below, while its 1 stays 1.
    EXPECT_EQ(wadtest::parse_pnames(pnames->data), (std::vector<std::string>{"P0", "P1", "NEWP"}));
    // The base's order, TEXTURE1 then TEXTURE2, then the patch's new one.
    EXPECT_EQ(texture1->data, wadtest::texture_bytes({{"AASHITTY", 64, 64, {{0, 0, 0}}},
                                                      {"ZIGZAG", 64, 64, {{0, 0, 1}}},
                                                      {"BRICK", 64, 64, {{0, 0, 0}}},
                                                      {"EMPTY", 8, 8, {}},
                                                      {"MARBLE", 16, 16, {{0, 0, 2}, {1, 1, 1}}},
                                                      {"ADDED", 8, 8, {{0, 0, 1}}}}));
}

}  // namespace
