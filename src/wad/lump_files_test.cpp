/*
 * Checks how lump names become file paths and which of several candidate files is chosen. The
 * first two tests are plain string work and need nothing on disk; the later ones create files in a
 * temporary directory, because the answer there depends on what exists. Each test is a table of
 * cases run by one loop, with the input echoed when a case fails. Expected paths are joined with
 * backslashes, while the files put on disk in a folder are named with forward slashes, so the
 * lookups must bridge the two.
 */
#include "wad/lump_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/wad_builder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using wadtest::work_dir;

// Each class of resource files: where its files stand by default, how they
// end, and the file a lump name gives.  The characters a DOS name can't hold
// are rewritten; every other one, '^' and lower case among them, is kept.
TEST(lump_file_name, each_class_has_its_folder_and_extension) {
    // Folder and extension are spelled out again here instead of being read from the class, so a
    // changed constant in the header fails the test rather than changing both sides of the
    // comparison.
    struct {
        const char* what;
        resource_class files;
        const char* folder;
        const char* extension;
        const char* lump;
        const char* file;
    } cases[] = {
        {"levels", level_files, "LEVELS", ".WAD", "MAP01", "LEVELS\\MAP01.WAD"},
        {"sprites", sprite_files, "SPRITES", ".BMP", "VILE[1", "SPRITES\\VILE@1.BMP"},
        {"sprites", sprite_files, "SPRITES", ".BMP", "VILE\\1", "SPRITES\\VILE#1.BMP"},
        {"sprites", sprite_files, "SPRITES", ".BMP", "VILE]1", "SPRITES\\VILE$1.BMP"},
        {"sprites", sprite_files, "SPRITES", ".BMP", "VILE^1", "SPRITES\\VILE^1.BMP"},
        {"flats", flat_files, "FLATS", ".BMP", "FLOOR0_1", "FLATS\\FLOOR0_1.BMP"},
        {"patches", patch_files, "PATCHES", ".BMP", "A\\B", "PATCHES\\A#B.BMP"},
        {"patches", patch_files, "PATCHES", ".BMP", "[X]", "PATCHES\\@X$.BMP"},
        {"graphics", graphic_files, "GRAPHICS", ".BMP", "M_DOOM", "GRAPHICS\\M_DOOM.BMP"},
        {"graphics", graphic_files, "GRAPHICS", ".BMP", "stcfn094", "GRAPHICS\\stcfn094.BMP"},
        {"sounds", sound_files, "SOUNDS", ".WAV", "DSPISTOL", "SOUNDS\\DSPISTOL.WAV"},
        {"pc sounds", pc_sound_files, "SOUNDS", ".TXT", "DPPISTOL", "SOUNDS\\DPPISTOL.TXT"},
        {"musics", music_files, "MUSICS", ".MUS", "D_RUNNIN", "MUSICS\\D_RUNNIN.MUS"},
        {"lumps", raw_lump_files, "LUMPS", ".LMP", "PLAYPAL", "LUMPS\\PLAYPAL.LMP"},
        {"lumps", raw_lump_files, "LUMPS", ".LMP", "Dm^[a]\\", "LUMPS\\Dm^@a$#.LMP"},
    };
    for (auto c : cases) {
        EXPECT_EQ(c.files.folder, c.folder) << c.what;
        EXPECT_EQ(c.files.extension, c.extension) << c.what;
        // This goes through the overload that takes a class; the one that takes a directory and an
        // extension is covered by the next test.
        EXPECT_EQ(lump_file_name(c.files, c.lump), c.file) << c.what << " " << c.lump;
    }
}

// Only the lump name has its characters rewritten: the directory [ART] keeps its brackets while
// the lump [X] becomes @X$. An empty directory gives no leading backslash, and an empty extension
// adds nothing, not even a dot.
TEST(lump_file_name, rewrites_only_the_lump_name) {
    struct {
        const char* dir;
        // A std::string, so that the case with a NUL inside carries all five of its characters;
        // passed as a C string it would already end at AB and the cut would go untested.
        std::string name;
        const char* ext;
        const char* file;
    } cases[] = {
        {"SPRITES", "VILE[1", ".BMP", "SPRITES\\VILE@1.BMP"},
        {"C:\\WORK\\[ART]", "[X]", ".BMP", "C:\\WORK\\[ART]\\@X$.BMP"},
        {"", "VILE[1", ".BMP", "VILE@1.BMP"},
        {"FLATS", "FLOOR0_1", ".LMP", "FLATS\\FLOOR0_1.LMP"},
        {"ART", "STCFN091", "", "ART\\STCFN091"},
        {"ART", std::string("AB\0CD", 5), ".LMP", "ART\\AB.LMP"},  // a NUL ends a name
    };
    for (const auto& c : cases) EXPECT_EQ(lump_file_name(c.dir, c.name, c.ext), c.file) << c.name;
}

TEST(resource_file, takes_the_default_folder_a_directory_or_the_path_itself) {
    // The relative paths in the table must resolve inside this directory, so it has to exist
    // before the loop and outlive it.
    work_dir w;
    // The cases MUS and mus both depend on this folder: the lower-case one must find it too, and
    // the result keeps the spelling of the path that was given. NOWHERE\X.MUS has nothing behind
    // it and still comes back unchanged.
    fs::create_directories(w.dir.path / "MUS");
    w.put("SONG.MUS", "x");
    struct {
        const char* path;
        resource_class files;
        const char* name;
        const char* file;
    } cases[] = {
        {"", music_files, "D_RUNNIN", "MUSICS\\D_RUNNIN.MUS"},
        {"", sound_files, "DSPISTOL", "SOUNDS\\DSPISTOL.WAV"},
        {"", sprite_files, "VILE[1", "SPRITES\\VILE@1.BMP"},
        {"", sprite_files, "VILE]1", "SPRITES\\VILE$1.BMP"},
        {"MUS", music_files, "D_RUNNIN", "MUS\\D_RUNNIN.MUS"},
        {"mus", music_files, "D_RUNNIN", "mus\\D_RUNNIN.MUS"},
        {"SONG.MUS", music_files, "D_RUNNIN", "SONG.MUS"},
        {"song.mus", music_files, "D_RUNNIN", "song.mus"},
        {"NOWHERE\\X.MUS", music_files, "D_RUNNIN", "NOWHERE\\X.MUS"},
    };
    for (auto c : cases) EXPECT_EQ(resource_file(c.path, c.files, c.name), c.file) << c.path;
}

// The PNG is a fallback: with both files present the BMP wins, and with neither, or only an
// unrelated file, the BMP name comes back. The cases that expect a .PNG hold only in a build that
// reads PNG files.
TEST(picture_file, takes_the_bmp_then_the_png_then_names_the_bmp) {
    struct {
        std::vector<const char*> files;
        const char* asked;
        const char* found;
    } cases[] = {
        {{"PIC.BMP"}, "PIC.BMP", "PIC.BMP"},
        {{"PIC.PNG"}, "PIC.BMP", "PIC.PNG"},
        {{"PIC.BMP", "PIC.PNG"}, "PIC.BMP", "PIC.BMP"},
        {{}, "PIC.BMP", "PIC.BMP"},
        {{"PIC.GIF"}, "PIC.BMP", "PIC.BMP"},
        {{"pic.png"}, "PIC.BMP", "PIC.PNG"},  // found in any case, named as asked
        {{"SPRITES/TROOA1.PNG"}, "SPRITES\\TROOA1.BMP", "SPRITES\\TROOA1.PNG"},
        {{"OTHER.PNG"}, "PIC.BMP", "PIC.BMP"},
    };
    for (const auto& c : cases) {
        // A fresh directory for each case, or a PNG left by one would satisfy the next.
        wadtest::temp_dir dir;
        for (const char* f : c.files) {
            // Needed for SPRITES/TROOA1.PNG; for a bare name the parent is the temporary directory
            // itself, and create_directories accepts one that exists.
            fs::create_directories((dir / f).parent_path());
            wadtest::write_file(dir / f, "x");
        }
        const std::string base = dir.path.string() + "/";
        // The base stands in front of both sides, so the directory part must come back untouched
        // and only the extension may change.
        EXPECT_EQ(picture_file(base + c.asked), base + c.found) << c.asked << " " << c.found;
    }
}

// The fallback to PNG applies to an empty path and to a directory, but not to a path that names a
// file: ART\IMP.BMP is returned although only ART/IMP.PNG exists.
TEST(picture_resource_file, looks_for_a_png_where_the_default_bmp_is_missing) {
    struct {
        const char* entry_path;
        std::vector<const char*> files;  // present, native
        const char* file;
    } cases[] = {
        {"", {"SPRITES/TROOA1.PNG"}, "SPRITES\\TROOA1.PNG"},
        {"", {"SPRITES/troOA1.png"}, "SPRITES\\TROOA1.PNG"},
        {"", {"SPRITES/TROOA1.BMP", "SPRITES/TROOA1.PNG"}, "SPRITES\\TROOA1.BMP"},
        {"", {}, "SPRITES\\TROOA1.BMP"},
        {"ART", {"ART/TROOA1.PNG"}, "ART\\TROOA1.PNG"},
        {"ART\\IMP.BMP", {"ART/IMP.PNG"}, "ART\\IMP.BMP"},
    };
    for (auto& c : cases) {
        work_dir w;
        // Putting ART/TROOA1.PNG also makes the folder ART, without which the path ART would not
        // name a directory.
        for (const char* f : c.files) w.put(f, "x");
        EXPECT_EQ(picture_resource_file(c.entry_path, sprite_files, "TROOA1"), c.file)
            << c.entry_path << " " << c.file;
    }
}

}  // namespace
}  // namespace tav
