// Writes two small example WADs, base.wad and patch.wad, into the directory
// given on the command line, for the quick start of the README.
#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/support/wad_builder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example_wads DIRECTORY\n");
        return 1;
    }
    std::filesystem::path dir = argv[1];
    using wadtest::lump;
    std::string palette(768, '\0');
    for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<char>(i);
    wadtest::write_file(dir / "base.wad", wadtest::wad_bytes({
                                              {"PLAYPAL", palette},
                                              {"ENDOOM", std::string(4000, '\x07')},
                                              {"MAP01", ""},
                                              {"THINGS", std::string(10, '\1')},
                                          }));
    wadtest::write_file(dir / "patch.wad", wadtest::wad_bytes({
                                               {"ENDOOM", std::string(4000, '\x1f')},
                                               {"MAP02", ""},
                                               {"THINGS", std::string(10, '\2')},
                                           }));
    std::printf("Example WADs written to %s\n", dir.string().c_str());
    return 0;
}
