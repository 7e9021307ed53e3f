#include "driver/help.h"

#include <cstdio>
#include <string_view>

namespace tav {

namespace {

constexpr const char* banner_line =
    "TAV " TAV_VERSION " - the DOOM WAD merger and resource compiler\n";

constexpr const char* usage_lines[] = {
    "\n",
    banner_line,
    "Merge base and patch wads to form output wad with resources of both\n",
    "\nUsage: TAV [options] basefile[.res|.wad] patchfile[.res|.wad] outfile[.wad]\n",
    "\n -Basefile is the wad to which resources are added            all three\n",
    " -Patchfile is the wad containing changed and new resources    must be\n",
    " -Outfile is the wad written with the resources of both       different!\n",
    "\n Resource selection option:\n",
    " +XYZ does only XYZ resources, -XYZ does all BUT XYZ resources.\n",
    " L LUMPS      W WADS       T TEXTURES\n",
    " E EFFECTS    M MUSICS     G GRAPHICS\n",
    " S SPRITES    P PATCHES    F FLATS\n",
    "\n General options, use SET TAV=options to set defaults:\n",
    " /1 Convert FF_END to F_END, etc.   /2 Convert F_END to FF_END, etc.\n",
    " /N New only - No replacements      /X extend (+TSF /N /1)\n",
    " /V Verbose mode                    /I write IWAD\n",
    " /C Classes only - lumps of no class left out\n",
    " /Zx x=0 Replace, x=1 Base 1st, x=2 Patch 1st x=:file Read Level Order\n",
    "\nSee TAV.TXT for details.\n",
};

}  // namespace

info_request find_info_request(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h" || a == "-?" || a == "/?") return info_request::usage;
        if (a == "--version") return info_request::version;
    }
    return info_request::none;
}

const char* banner() {
    return banner_line;
}

void print_usage() {
    for (const char* line : usage_lines) std::fputs(line, stdout);
}

}  // namespace tav
