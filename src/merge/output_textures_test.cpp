/*
 * Runs prepare_output_textures on small WADs built in a temporary directory and on installed
 * Freedoom IWADs, then checks the merged set in memory and as lump bytes. texture_run only loads
 * the inputs and sets the selection, so a test has to call prepare_output_textures itself before
 * it looks at run.owt or the written lumps. The Freedoom tests share check_self_merge and are
 * skipped where the IWAD is missing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "merge/merge.h"
#include "run/run_state.h"
#include "support/program_inputs.h"
#include "support/temp_dir.h"
#include "support/texture_defs.h"
#include "support/texture_lumps.h"
#include "support/wad_builder.h"
#include "texture/texture.h"

namespace tav {
namespace {

using wadtest::made_aashitty;
using wadtest::same_definition;

// Writes the two WADs and runs the texture steps of a run on them.
struct texture_run {
    // Declared ahead of run, so it is destroyed after it and the directory outlives the input
    // files that run holds.
    wadtest::temp_dir dir;
    run_state run;
    std::string printed;

    texture_run(const std::vector<wadtest::lump>& base, const std::vector<wadtest::lump>& patch,
                bool selected = true) {
        wadtest::write_file(dir / "base.wad", wadtest::wad_bytes(base));
        wadtest::write_file(dir / "patch.wad", wadtest::wad_bytes(patch));
        EXPECT_TRUE(wadtest::load_input(run.base_wad, dir / "base.wad"));
        EXPECT_TRUE(wadtest::load_input(run.patch_wad, dir / "patch.wad"));
        run.opts.sel_textures = selected;
    }
    std::string written_texture1() const {
        std::vector<unsigned char> b = texture1_lump(run.owt);
        return std::string(b.begin(), b.end());
    }
    std::string written_pnames() const {
        std::vector<unsigned char> b = pnames_lump(run.owt);
        return std::string(b.begin(), b.end());
    }
};

// With no definitions at all, not even the made-up AASHITTY is added, and both lumps come out with
// no bytes rather than a zero count.
TEST(prepare_output_textures, inputs_without_texture_lumps_give_an_empty_set) {
    texture_run t({{"PLAYPAL", "x"}}, {});
    prepare_output_textures(t.run);
    EXPECT_EQ(definition_count(t.run.owt), 0);
    EXPECT_EQ(pname_count(t.run.owt), 0);
    EXPECT_TRUE(t.written_texture1().empty());
    EXPECT_TRUE(t.written_pnames().empty());
}

TEST(prepare_output_textures, merges_the_two_files_in_their_order) {
    using wadtest::texture;
    texture_run t(
        {{"PNAMES", wadtest::pnames_bytes({"WALLP", "DOORP"})},
         {"TEXTURE1", wadtest::texture_bytes({{"WALL", 64, 128, {{0, 0, 0}}},
                                              {"DOOR", 64, 72, {{0, 0, 1}, {32, 0, 0}}}})},
         {"TEXTURE2", wadtest::texture_bytes({{"BASE2", 32, 32, {{0, 0, 1}}}})}},
        {{"PNAMES", wadtest::pnames_bytes({"NEWP", "doorp"})},
         {"NEWP", "patch picture"},
         {"TEXTURE1", wadtest::texture_bytes({{"DOOR", 128, 128, {{1, 1, 1}, {2, 2, 0}}},
                                              {"ADDED", 16, 16, {{0, 0, 0}}}})}});
    prepare_output_textures(t.run);
    // The names match whatever their case: doorp finds DOORP at 1, and only NEWP is appended, at
    // 2. The patch's indices 0 and 1 thus become 2 and 1.
    EXPECT_EQ(wadtest::parse_pnames(t.written_pnames()),
              (std::vector<std::string>{"WALLP", "DOORP", "NEWP"}));
    // DOOR keeps its place in the base's order but takes the patch's size and patches, {2, 2, 0}
    // turning into {2, 2, 2} by the new index of NEWP. BASE2 moves from TEXTURE2 into the one
    // written list, ahead of the new ADDED.
    EXPECT_EQ(wadtest::parse_textures(t.written_texture1()),
              (std::vector<texture>{{"AASHITTY", 64, 64, {{0, 0, 0}}},
                                    {"WALL", 64, 128, {{0, 0, 0}}},
                                    {"DOOR", 128, 128, {{1, 1, 1}, {2, 2, 2}}},
                                    {"BASE2", 32, 32, {{0, 0, 1}}},
                                    {"ADDED", 16, 16, {{0, 0, 2}}}}));
    // The merge leaves the inputs' own sets as they were read.
    EXPECT_EQ(definition_count(t.run.base_wad.tex), 3);
    EXPECT_EQ(definition_count(t.run.patch_wad.tex), 2);
}

// Merging a Freedoom IWAD's set with itself gives each of its definitions once,
// unchanged, in the IWAD's order (TEXTURE1 then TEXTURE2) behind the made-up
// AASHITTY, and the same PNAMES.
void check_self_merge(const char* path, long expected_definitions) {
    texture_run t({}, {});
    // A failed ASSERT returns from this helper alone, so callers must do nothing after it that
    // relies on its success.
    ASSERT_TRUE(wadtest::load_input(t.run.base_wad, path));
    ASSERT_TRUE(wadtest::load_input(t.run.patch_wad, path));
    prepare_output_textures(t.run);
    const wad_tex& base = t.run.base_wad.tex;
    const tex_list& out = t.run.owt.t1;

    EXPECT_EQ(t.run.owt.pnames.patchname, base.pnames.patchname);
    ASSERT_EQ(out.count(), expected_definitions);
    EXPECT_TRUE(same_definition(out.textures[0], made_aashitty()));

    std::vector<const tex_def*> in_base;
    // The base's own AASHITTY is left out because the made-up one stands at index 0, so output
    // definition i pairs with in_base[i - 1].
    for (const tex_list* l : {&base.t1, &base.t2, &base.t3})
        for (const tex_def& td : l->textures)
            if (name8(td.name) != "AASHITTY") in_base.push_back(&td);
    // Together with the count check above, this keeps in_base[i - 1] in range in the loop below.
    ASSERT_EQ(static_cast<long>(in_base.size()) + 1, expected_definitions);
    for (std::size_t i = 1; i < out.textures.size(); ++i) {
        const tex_def& td = out.textures[i];
        EXPECT_TRUE(same_definition(td, *in_base[i - 1]))
            << "definition " << i << " is " << name8(td.name) << ", not "
            << name8(in_base[i - 1]->name);
    }

    // Written, the lump is laid out behind its table as the offsets say.
    std::vector<unsigned char> lump = texture1_lump(t.run.owt);
    std::string bytes(lump.begin(), lump.end());
    std::vector<wadtest::texture> parsed = wadtest::parse_textures(bytes);
    ASSERT_EQ(static_cast<long>(parsed.size()), expected_definitions);
    // The first definition follows a 4-byte count and one 4-byte offset per definition: with 903
    // of them it starts at 4 + 4 * 903 = 3616.
    int32_t at = 4 + 4 * static_cast<int32_t>(parsed.size());
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        EXPECT_EQ(parsed[i].name, name8(out.textures[i].name));
        EXPECT_EQ(wadtest::get32(bytes, 4 + 4 * i), at);
        // Definitions lie back to back, so the next offset is this one plus the header and its
        // patches.
        at += tex_header_size + tex_patch_size * out.textures[i].patchcount();
    }
}

TEST(freedoom, freedoom2_merged_with_itself_gives_every_definition_once) {
    const char* path = "/usr/share/games/doom/freedoom2.wad";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "skipped: " << path << " is missing (apt-get install freedoom)";
    // Its TEXTURE1 holds 903 definitions, AASHITTY among them.
    check_self_merge(path, 903);
}

// Both lumps' definitions are expected in the single list owt.t1, hence the sum, 903, as the
// count.
TEST(freedoom, freedoom1_merged_with_itself_keeps_texture2) {
    const char* path = "/usr/share/games/doom/freedoom1.wad";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "skipped: " << path << " is missing (apt-get install freedoom)";
    // 741 in TEXTURE1 (AASHITTY among them) and 162 in TEXTURE2.
    check_self_merge(path, 741 + 162);
}

}  // namespace
}  // namespace tav
