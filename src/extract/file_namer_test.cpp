/*
 * Checks the paths and the named_on_line flag a file_namer gives for a table of lumps. The rows
 * share one namer and run in order, so an earlier row can take the file a later one would get.
 */
#include "extract/file_namer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tav {
namespace {

TEST(file_namer, gives_the_default_file_where_it_can_and_a_file_of_its_own_else) {
    struct lump {
        std::string_view folder, name, extension, default_extension;
        std::string path;
        bool named_on_line;
    };
    // Order matters: the first SPRITES row takes TROOA1.BMP, so trooa1 in the last one gets ~2,
    // while the FLATS row has its path to itself since the folder is part of it. A_B_C__D is a
    // default name but goes to ~2, as A^B*C?:D was turned into the same stem just before.
    const lump lumps[] = {
        {"SPRITES", "TROOA1", ".BMP", ".BMP", "SPRITES\\TROOA1.BMP", false},
        {"SPRITES", "VILE[1", ".BMP", ".BMP", "SPRITES\\VILE@1.BMP", false},
        {"SPRITES", "VILE\\1", ".BMP", ".BMP", "SPRITES\\VILE#1.BMP", false},
        {"SPRITES", "VILE]1", ".BMP", ".BMP", "SPRITES\\VILE$1.BMP", false},
        {"LUMPS", "DEHACKED", ".TXT", ".LMP", "LUMPS\\DEHACKED.TXT", true},
        {"LUMPS", "DEHACKED", ".TXT", ".LMP", "LUMPS\\DEHACKED~2.TXT", true},  // the name twice
        {"LUMPS", "dehacked", ".TXT", ".LMP", "LUMPS\\DEHACKED~3.TXT", true},  // and in lower case
        {"LUMPS", "Mixed", ".LMP", ".LMP", "LUMPS\\MIXED.LMP", true},
        {"LUMPS", "A^B*C?:D", ".LMP", ".LMP", "LUMPS\\A_B_C__D.LMP", true},
        {"LUMPS", "A_B_C__D", ".LMP", ".LMP", "LUMPS\\A_B_C__D~2.LMP", true},
        {"LUMPS", "CON", ".LMP", ".LMP", "LUMPS\\CON_.LMP", true},
        {"LUMPS", "COM1", ".LMP", ".LMP", "LUMPS\\COM1_.LMP", true},
        {"LUMPS", "COM0", ".LMP", ".LMP", "LUMPS\\COM0.LMP", false},
        {"LUMPS", "CONSOLE", ".LMP", ".LMP", "LUMPS\\CONSOLE.LMP", false},
        {"FLATS", "TROOA1", ".BMP", ".BMP", "FLATS\\TROOA1.BMP", false},  // another folder
        {"SPRITES", "trooa1", ".BMP", ".BMP", "SPRITES\\TROOA1~2.BMP", true},
    };
    file_namer namer;
    for (const lump& l : lumps) {
        extracted_file f = namer.name(l.folder, l.name, l.extension, l.default_extension);
        EXPECT_EQ(f.path, l.path) << l.name;
        EXPECT_EQ(f.named_on_line, l.named_on_line) << l.name;
    }
}

}  // namespace
}  // namespace tav
