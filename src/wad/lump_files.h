// The files that hold lumps outside a WAD: those the resource compiler reads
// and the BMP files it writes for signs.  A lump's file is a folder, a
// backslash, the lump name with the characters DOS names can't hold
// rewritten, and the extension of its class.  Paths a user wrote in a
// control line are used as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav {

// Where the files of one class of resources stand by default, how they end,
// and the word the messages name a resource of the class by.
struct resource_class {
    std::string_view folder;     // relative to the working directory
    std::string_view extension;  // with its '.'
    std::string_view word = "lump";
};

inline constexpr std::string_view bmp_extension = ".BMP";
inline constexpr std::string_view png_extension = ".PNG";
inline constexpr std::string_view wad_extension = ".WAD";

inline constexpr resource_class level_files{"LEVELS", wad_extension, "level"};
inline constexpr resource_class sprite_files{"SPRITES", bmp_extension, "sprite"};
inline constexpr resource_class flat_files{"FLATS", bmp_extension, "flat"};
inline constexpr resource_class patch_files{"PATCHES", bmp_extension, "patch"};
inline constexpr resource_class graphic_files{"GRAPHICS", bmp_extension, "graphic"};
// DS sounds, from WAVE files
inline constexpr resource_class sound_files{"SOUNDS", ".WAV", "sound"};
// DP sounds, kept as they are
inline constexpr resource_class pc_sound_files{"SOUNDS", ".TXT", "sound"};
inline constexpr resource_class music_files{"MUSICS", ".MUS", "music"};
inline constexpr resource_class raw_lump_files{"LUMPS", ".LMP", "lump"};

// The lump name in a form usable as a DOS file name: '[' '\' ']' become
// '@' '#' '$'; anything from a NUL on is dropped; case is kept.
std::string lump_to_file_name(std::string_view name);

// A lump name as a file name that every host can hold: lump_to_file_name in
// upper case, any character other than A-Z, 0-9, _ - @ # $ written _, and a
// _ behind a name a Windows device holds (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9) or an empty one.  The files and folders of an extraction are
// named so.
std::string file_stem(std::string_view lump_name);

// `directory`, a backslash, lump_to_file_name of the name, and `extension`;
// the file name alone when `directory` is empty.  So SPRITES, VILE[1 and
// .BMP give SPRITES\VILE@1.BMP.
std::string lump_file_name(std::string_view directory, std::string_view lump_name,
                           std::string_view extension);

// The lump's file in the default folder of its class.
std::string lump_file_name(const resource_class& files, std::string_view lump_name);

// The file of a lump named in a control line whose path is `path` (empty
// when the line gives none): the path itself when it names a file; the
// lump's file in that directory when it names one; else the lump's file in
// the default folder.
std::string resource_file(std::string_view path, const resource_class& files,
                          std::string_view lump_name);

// The file read for a picture looked for as `bmp_path`: that file, or the
// same name with the extension .PNG when only that one exists (in a build
// that reads PNG files; else always `bmp_path`).
std::string picture_file(const std::string& bmp_path);

// The files a picture is looked for as, in order: by the default rule (no
// path, or a directory) resource_file's NAME.BMP and, in a build that reads
// PNG files, NAME.PNG; a path that names a file alone.
std::vector<std::string> picture_files_tried(std::string_view path, const resource_class& files,
                                             std::string_view lump_name);

// The first of `tried` that exists, else the first: the file a picture is
// read from.
std::string first_existing_file(const std::vector<std::string>& tried);

// resource_file for a picture: first_existing_file of picture_files_tried.
std::string picture_resource_file(std::string_view path, const resource_class& files,
                                  std::string_view lump_name);

}  // namespace tav
