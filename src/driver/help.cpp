#include "driver/help.h"

#include <cstdio>
#include <string_view>

namespace tav {

namespace {

constexpr const char* banner_line =
    "TAV " TAV_VERSION " - the DOOM WAD merger and resource compiler\n";

// The usage text before the line that names the environment variable.
constexpr const char* selection_lines[] = {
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
};

// The usage text after it, up to the line that names the manual.
constexpr const char* option_lines[] = {
    " /1 Convert FF_END to F_END, etc.   /2 Convert F_END to FF_END, etc.\n",
    " /N New only - No replacements      /X extend (+TSF /N /1)\n",
    " /V Verbose mode                    /I write IWAD\n",
    " /C Classes only - lumps of no class left out\n",
    " /Zx x=0 Replace, x=1 Base 1st, x=2 Patch 1st x=:file Read Level Order\n",
    " --progress Progress lines also when standard error is no terminal\n",
    " /R Check the one wad named, or the output, for the vanilla engine\n",
    " /R:boom Check it for a Boom-compatible engine; an error gives exit code 4\n",
    " --strict Exit code 5 when resources were not made (the output is written)\n",
    "          and with /R exit code 4 when the check found a warning\n",
    "\n /D:folder Extract: TAV /D:folder wadfile writes its lumps as files\n",
    " /A Extract pictures as PNG files   TAV file.res compiles it alone\n",
};

// The shell of the host the program is built for, and the directory its
// manual is installed in, written as that host writes paths.
constexpr shell_syntax build_shell =
    TAV_WINDOWS_SHELL ? shell_syntax::windows : shell_syntax::posix;
constexpr std::string_view build_doc_dir = TAV_DOC_DIR;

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

std::string usage_text(shell_syntax shell, std::string_view doc_dir) {
    const bool windows = shell == shell_syntax::windows;
    std::string text;
    for (const char* line : selection_lines) text += line;
    // cmd takes everything after '=' as the value; a POSIX shell needs the
    // blanks between several options quoted.
    text += windows ? "\n General options, use set TAV=options to set defaults:\n"
                    : "\n General options, use export TAV=\"options\" to set defaults:\n";
    for (const char* line : option_lines) text += line;
    text += "\nSee ";
    text += doc_dir;
    text += windows ? '\\' : '/';
    text += "TAV.TXT for details.\n";
    return text;
}

void print_usage() {
    std::fputs(usage_text(build_shell, build_doc_dir).c_str(), stdout);
}

}  // namespace tav
