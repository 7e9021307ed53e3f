#include "driver/args.h"

#include <cstdio>
#include <cstdlib>

#include "common/fail.h"
#include "common/text.h"
#include "platform/host.h"

namespace tav {

namespace {

constexpr std::string_view option_separators = "-/+";

bool is_option_argument(std::string_view a) {
    return !a.empty() &&
           (a[0] == '-' || a[0] == '+' || (a[0] == '/' && !host::is_absolute_path_argument(a)));
}

// The long options: whole words, spelled out as --help is, that are neither
// option letters nor names; "--P" is still the class letter P.
struct long_option {
    std::string_view word;
    bool arg_lists::*given;
    bool options::*field;
};
constexpr long_option long_options[] = {
    {"--progress", &arg_lists::progress, &options::progress},
    {"--strict", &arg_lists::strict, &options::strict},
};

const long_option* find_long_option(std::string_view a) {
    for (const long_option& o : long_options)
        if (a == o.word) return &o;
    return nullptr;
}

// A /Z: or /D: token, whose file or folder name runs to the end of the argument.
bool starts_named_option(std::string_view token) {
    return token.size() >= 2 &&
           (token[0] == 'Z' || token[0] == 'z' || token[0] == 'D' || token[0] == 'd') &&
           token[1] == ':';
}

// The tokens of one option argument.  A /Z: or /D: token runs to the end of
// the argument, so the file's or folder's name is taken verbatim.
std::vector<std::string> option_tokens(std::string_view body) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (true) {
        at = body.find_first_not_of(option_separators, at);
        if (at == std::string_view::npos) break;
        std::string_view rest = body.substr(at);
        if (starts_named_option(rest)) {
            tokens.emplace_back(rest);
            break;
        }
        std::size_t end = body.find_first_of(option_separators, at);
        tokens.emplace_back(body.substr(at, end - at));
        if (end == std::string_view::npos) break;
        at = end;
    }
    return tokens;
}

}  // namespace

void split_tokens(std::string_view text, std::string_view separators,
                  std::vector<std::string>& out) {
    std::size_t at = 0;
    while ((at = text.find_first_not_of(separators, at)) != std::string_view::npos) {
        std::size_t end = text.find_first_of(separators, at);
        out.emplace_back(text.substr(at, end - at));
        if (end == std::string_view::npos) break;
        at = end;
    }
}

std::vector<std::string> collect_args(const char* env_name, int argc, const char* const* argv) {
    std::vector<std::string> args;
    if (const char* env = std::getenv(env_name)) split_tokens(env, " \t", args);
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

arg_lists split_args(const std::vector<std::string>& args, int option_limit, int param_limit) {
    arg_lists lists;
    for (const std::string& a : args) {
        if (const long_option* o = find_long_option(a)) {
            lists.*o->given = true;
            continue;
        }
        if (is_option_argument(a)) {
            if (option_limit >= 0 && static_cast<int>(lists.options.size()) == option_limit) {
                std::printf("Only %d options allowed on command line\n", option_limit);
                end_run(exit_error);
            }
            // Each token's sign is read at a position that advances by the
            // token's length plus one, starting at the argument's prefix.
            std::size_t p = 0;
            for (std::string& token : option_tokens(std::string_view(a).substr(1))) {
                lists.on.push_back(p >= a.size() || a[p] != '-');
                p += token.size() + 1;
                lists.options.push_back(std::move(token));
            }
        } else {
            if (param_limit >= 0 && static_cast<int>(lists.params.size()) == param_limit) {
                std::printf("Only %d parameters allowed on command line\n", param_limit);
                end_run(exit_error);
            }
            lists.params.push_back(a);
        }
    }
    return lists;
}

namespace {

// The options field of a class letter, in either case; null for any other character.
bool options::*class_field(char letter) {
    switch (letter) {
        case 'L':
        case 'l':
            return &options::sel_lumps;
        case 'W':
        case 'w':
            return &options::sel_wads;
        case 'T':
        case 't':
            return &options::sel_textures;
        case 'E':
        case 'e':
            return &options::sel_effects;
        case 'M':
        case 'm':
            return &options::sel_musics;
        case 'G':
        case 'g':
            return &options::sel_graphics;
        case 'S':
        case 's':
            return &options::sel_sprites;
        case 'P':
        case 'p':
            return &options::sel_patches;
        case 'F':
        case 'f':
            return &options::sel_flats;
        default:
            return nullptr;
    }
}

bool is_class_selection(const std::string& token) {
    for (char c : token)
        if (!class_field(c)) return false;
    return !token.empty();
}

void set_all_classes(options& opts, bool value) {
    for (char c : std::string_view("LWTEMGSPF")) opts.*class_field(c) = value;
}

void apply_general_option(options& opts, const std::string& token) {
    switch (token[0]) {
        case 'V':
        case 'v':
            opts.verbose = true;
            break;
        case 'I':
        case 'i':
            opts.write_iwad = true;
            opts.short_markers = true;
            break;
        case 'N':
        case 'n':
            opts.new_only = true;
            break;
        case 'K':
        case 'k':
            break;  // lumps of no class are kept anyway
        case 'C':
        case 'c':
            opts.classes_only = true;
            break;
        case 'X':
        case 'x':
            opts.new_only = true;
            opts.short_markers = true;
            set_all_classes(opts, false);
            opts.sel_textures = opts.sel_sprites = opts.sel_flats = true;
            break;
        case 'D':
        case 'd':
            if (token.size() > 2 && token[1] == ':') {
                opts.extract_folder = token.substr(2);
                break;
            }
            std::printf("Warning: command line option: %s not understood\n", token.c_str());
            break;
        case 'A':
        case 'a':
            opts.extract_png = true;
            break;
        case 'R':
        case 'r':
            if (token.size() == 1) {
                opts.check = check_target::vanilla;
            } else if (equal_ignoring_case(token, "R:boom")) {
                opts.check = check_target::boom;
            } else {
                std::printf("Warning: command line option: %s not understood\n", token.c_str());
            }
            break;
        case '1':
            opts.short_markers = true;
            break;
        case '2':
            opts.long_markers = true;
            break;
        case 'Z':
        case 'z':
            if (token.size() < 2) break;
            if (token[1] == '0') opts.level_order = level_order_mode::replace;
            if (token[1] == '1') opts.level_order = level_order_mode::base_first;
            if (token[1] == '2') opts.level_order = level_order_mode::patch_first;
            if (token[1] == ':') {
                opts.level_order = level_order_mode::from_file;
                opts.level_order_file = token.substr(2);
            }
            break;
        default:
            std::printf("Warning: command line option: %s not understood\n", token.c_str());
    }
}

}  // namespace

void apply_options(const arg_lists& lists, options& opts) {
    for (const long_option& o : long_options)
        if (lists.*o.given) opts.*o.field = true;
    bool selection_seen = false;
    for (std::size_t i = 0; i < lists.options.size(); ++i) {
        const std::string& token = lists.options[i];
        bool on = lists.on[i];
        if (!is_class_selection(token)) {
            apply_general_option(opts, token);
            continue;
        }
        // The first selection decides whether the letters pick classes or
        // leave them out.
        if (!selection_seen) set_all_classes(opts, !on);
        selection_seen = true;
        for (char c : token) opts.*class_field(c) = on;
    }
}

}  // namespace tav
