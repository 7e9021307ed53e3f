/*
 * Pins down how command-line words become options: split_tokens cuts text into words, collect_args
 * joins the environment's words with argv, split_args sorts words into signed tokens and names,
 * and apply_options carries the tokens into an options value. Many tables go through options_of,
 * which chains the last two steps, so a row there checks splitting and applying together. Messages
 * are checked by capturing standard output, and ended runs by the run_end they throw. A capture
 * must be closed with GetCapturedStdout before the next one starts.
 */
#include "driver/args.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "common/fail.h"

namespace tav {
namespace {

// Spells the selected classes in a fixed letter order, whatever order the options came in, so a
// table row can hold the expected set as one string: +tsf gives "TSF".
std::string selection(const options& o) {
    std::string s;
    if (o.sel_lumps) s += 'L';
    if (o.sel_wads) s += 'W';
    if (o.sel_textures) s += 'T';
    if (o.sel_effects) s += 'E';
    if (o.sel_musics) s += 'M';
    if (o.sel_graphics) s += 'G';
    if (o.sel_sprites) s += 'S';
    if (o.sel_patches) s += 'P';
    if (o.sel_flats) s += 'F';
    return s;
}

// Starts from default options, with no option limit (-1) and room for three names; a fourth name
// in a row would throw run_end out of the calling test.
options options_of(const std::vector<std::string>& args) {
    options o;
    apply_options(split_args(args, -1, 3), o);
    return o;
}

// The vector starts with an element to show that tokens are appended and what was there is kept.
TEST(split_tokens, runs_of_separators_make_no_empty_token) {
    std::vector<std::string> out{"first"};
    split_tokens("  -W \t +TSF  ", " \t", out);
    EXPECT_EQ(out, (std::vector<std::string>{"first", "-W", "+TSF"}));
}

// In a run of prefix characters the first one gives the sign, so -+L is L switched off, and a lone
// '-' makes no token. After "Z:" the rest of the word is a file name: in -W/z:a+b the '/' still
// starts a new token, but the '+' stays inside "z:a+b".
TEST(split_args, tokens_and_their_signs) {
    struct {
        const char* arg;
        std::vector<std::string> tokens;
        std::vector<bool> on;
    } cases[] = {
        {"-L+W/V", {"L", "W", "V"}, {false, true, true}},
        {"--L", {"L"}, {false}},
        {"-+L", {"L"}, {false}},
        {"+L", {"L"}, {true}},
        {"-", {}, {}},
        {"/Z:new-maps.txt", {"Z:new-maps.txt"}, {true}},
        {"/Z:maps/order.txt", {"Z:maps/order.txt"}, {true}},
        {"-W/z:a+b", {"W", "z:a+b"}, {false, true}},
    };
    for (const auto& c : cases) {
        arg_lists l = split_args({c.arg}, -1, 3);
        EXPECT_EQ(l.options, c.tokens) << c.arg;
        EXPECT_EQ(l.on, c.on) << c.arg;
        EXPECT_TRUE(l.params.empty());
    }
}

TEST(split_args, progress_is_a_word_of_its_own) {
    struct {
        std::vector<std::string> args;
        bool progress;
        std::vector<std::string> tokens;
        std::size_t params;
    } cases[] = {
        {{"--progress", "a", "b", "c"}, true, {}, 3},
        {{"a", "b", "c", "--progress"}, true, {}, 3},
        {{"-V", "--progress", "--progress", "a"}, true, {"V"}, 1},
        // Only the whole word: anything else is split as options are.
        {{"--PROGRESS"}, false, {"PROGRESS"}, 0},
        {{"--progress=1"}, false, {"progress=1"}, 0},
        {{"--P"}, false, {"P"}, 0},
        {{"a", "b", "c"}, false, {}, 3},
    };
    // The messages read c.args[0], so a row of this table needs at least one word.
    for (const auto& c : cases) {
        arg_lists l = split_args(c.args, -1, 3);
        EXPECT_EQ(l.progress, c.progress) << c.args[0];
        EXPECT_EQ(l.options, c.tokens) << c.args[0];
        EXPECT_EQ(l.params.size(), c.params) << c.args[0];
        // The flag is checked a second time after apply_options, which has to carry it from the
        // lists into the options.
        options o;
        apply_options(l, o);
        EXPECT_EQ(o.progress, c.progress) << c.args[0];
    }
    // It stands beside three names without counting as a fourth.
    EXPECT_EQ(split_args({"a", "b", "--progress", "c"}, -1, 3).params.size(), 3u);
}

// Four names against a limit of 3 end the run, while -V among them doesn't count. The code starts
// at -1, so a run that isn't ended fails the comparison with 1.
TEST(split_args, parameters_beyond_the_limit_end_the_run) {
    testing::internal::CaptureStdout();
    int code = -1;
    try {
        split_args({"a", "-V", "b", "c", "d"}, -1, 3);
    } catch (const run_end& e) {
        code = e.code;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Only 3 parameters allowed on command line\n");
    EXPECT_EQ(code, 1);
    // Six words pass here, since the three option tokens between the names leave the parameter
    // count at 3.
    EXPECT_EQ(split_args({"a", "/V", "b", "+T", "c", "/N"}, -1, 3).params.size(), 3u);
}

TEST(split_args, options_beyond_a_limit_end_the_run) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(split_args({"-V", "-N"}, 1, 3), run_end);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Only 1 options allowed on command line\n");
}

// The first selection's sign picks the starting set: '-' starts from all classes and takes away,
// '+' or '/' starts from none and adds. So -W +TSF gives all but W, as T, S and F were still in.
// /X sets exactly TSF, even after +L, but doesn't count as a first selection: a +L after it starts
// afresh and leaves L alone.
TEST(apply_options, class_selection_follows_the_first_selection) {
    struct {
        std::vector<std::string> args;
        const char* selected;
    } cases[] = {
        {{}, "LWTEMGSPF"},
        {{"-W"}, "LTEMGSPF"},
        {{"+W"}, "W"},
        {{"/W"}, "W"},
        {{"+TS", "-S"}, "T"},
        {{"-TS", "+S"}, "LWEMGSPF"},
        {{"-W", "+TSF"}, "LTEMGSPF"},
        {{"/X"}, "TSF"},
        {{"/X", "+L"}, "L"},
        {{"+L", "/X"}, "TSF"},
        {{"+tsf"}, "TSF"},
    };
    // The whole list is printed, not its first word, because the first row has no words.
    for (auto& c : cases)
        EXPECT_EQ(selection(options_of(c.args)), c.selected) << testing::PrintToString(c.args);
}

// The first letter decides, in either case, so /Verbose is /V; -n and -c switch on just as /N and
// /C do. /X and /I both bring short markers, but only /X brings new_only.
TEST(apply_options, general_options) {
    options o = options_of({"/X"});
    EXPECT_TRUE(o.new_only);
    EXPECT_TRUE(o.short_markers);
    o = options_of({"/I"});
    EXPECT_TRUE(o.write_iwad);
    EXPECT_TRUE(o.short_markers);
    EXPECT_FALSE(o.new_only);
    EXPECT_TRUE(options_of({"/Verbose"}).verbose);
    EXPECT_TRUE(options_of({"-n"}).new_only);
    EXPECT_TRUE(options_of({"/2"}).long_markers);
    EXPECT_TRUE(options_of({"/1"}).short_markers);
    EXPECT_TRUE(options_of({"/C"}).classes_only);
    EXPECT_TRUE(options_of({"-c"}).classes_only);
    o = options_of({});
    EXPECT_FALSE(o.verbose || o.new_only || o.write_iwad || o.short_markers || o.long_markers ||
                 o.classes_only);
    EXPECT_EQ(o.level_order, level_order_mode::replace);
}

// /K once asked for the lumps of no class, which are now kept anyway.
TEST(apply_options, k_is_accepted_and_changes_nothing) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/K"}, {"-k"}, {"/N", "/K"}, {"/K", "/C"}}) {
        // The expected result comes from the same words without K, so no defaults are spelled out
        // here; for /K alone that is a run with no options.
        std::vector<std::string> without_k;
        for (const std::string& a : args)
            if (a != "/K" && a != "-k") without_k.push_back(a);
        // Captured to show that K is known: an unknown letter would print a warning.
        testing::internal::CaptureStdout();
        options o = options_of(args);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << args[0];
        options want = options_of(without_k);
        EXPECT_EQ(selection(o), selection(want));
        EXPECT_EQ(std::tuple(o.verbose, o.new_only, o.write_iwad, o.short_markers, o.long_markers,
                             o.classes_only),
                  std::tuple(want.verbose, want.new_only, want.write_iwad, want.short_markers,
                             want.long_markers, want.classes_only))
            << testing::PrintToString(args);
    }
}

// The last /Z wins, as /Z2 /Z0 shows, and a missing or unknown digit falls back to replace without
// a warning. "Z:" selects from_file even when no name follows, and a name keeps its '-' and '/'
// characters.
TEST(apply_options, level_order) {
    struct {
        std::vector<std::string> args;
        level_order_mode mode;
        const char* file;
    } cases[] = {
        {{"/z1"}, level_order_mode::base_first, ""},
        {{"/Z1"}, level_order_mode::base_first, ""},
        {{"/Z2"}, level_order_mode::patch_first, ""},
        {{"/Z2", "/Z0"}, level_order_mode::replace, ""},
        {{"/Z"}, level_order_mode::replace, ""},
        {{"/Z7"}, level_order_mode::replace, ""},
        {{"/Z:"}, level_order_mode::from_file, ""},
        {{"/Z:levels.txt"}, level_order_mode::from_file, "levels.txt"},
        {{"/Z:new-maps.txt"}, level_order_mode::from_file, "new-maps.txt"},
        {{"/Z:maps/order.txt"}, level_order_mode::from_file, "maps/order.txt"},
    };
    for (auto& c : cases) {
        testing::internal::CaptureStdout();
        options o = options_of(c.args);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.args[0];
        EXPECT_EQ(o.level_order, c.mode) << c.args[0];
        EXPECT_EQ(o.level_order_file, c.file) << c.args[0];
    }
}

// --strict is one whole word, as --help is; anything else after "--" is
// option letters as before.
TEST(apply_options, strict_is_the_exact_word_only) {
    // The near misses become ordinary tokens, and the warning quotes the token without its prefix
    // characters: --STRICT is reported as STRICT.
    struct {
        std::vector<std::string> args;
        bool strict;
        const char* printed;
    } cases[] = {
        {{"--strict"}, true, ""},
        {{"/V", "--strict", "+S"}, true, ""},
        {{}, false, ""},
        {{"--STRICT"}, false, "Warning: command line option: STRICT not understood\n"},
        {{"-strict"}, false, "Warning: command line option: strict not understood\n"},
        {{"--stricter"}, false, "Warning: command line option: stricter not understood\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        options o = options_of(c.args);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed)
            << testing::PrintToString(c.args);
        EXPECT_EQ(o.strict, c.strict) << testing::PrintToString(c.args);
    }
    // It selects no class and switches nothing else on.
    options o = options_of({"/V", "--strict", "+S"});
    EXPECT_EQ(selection(o), "S");
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(o.new_only || o.write_iwad || o.classes_only);
    // A word of its own, neither an option token nor a name.
    arg_lists l = split_args({"-V", "--strict", "a"}, -1, 3);
    EXPECT_TRUE(l.strict);
    EXPECT_FALSE(l.progress);
    EXPECT_EQ(l.options, std::vector<std::string>{"V"});
    EXPECT_EQ(l.params, std::vector<std::string>{"a"});
}

// /V stands after the unknown /Q, so it takes effect only if the loop over the tokens goes on past
// the warning.
TEST(apply_options, unknown_options_warn_and_the_run_goes_on) {
    testing::internal::CaptureStdout();
    options o = options_of({"/Q", "/V"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: command line option: Q not understood\n");
    EXPECT_TRUE(o.verbose);
}

TEST(collect_args, environment_words_come_first) {
    // The value has blanks at both ends and a tab inside, none of which may give an empty word.
    // The variable belongs to the whole process, so it is removed again below.
    setenv("TAV_TEST_ARGS", " -W\t/V  ", 1);
    const char* argv[] = {"tav", "+TSF", "a"};
    EXPECT_EQ(collect_args("TAV_TEST_ARGS", 3, argv),
              (std::vector<std::string>{"-W", "/V", "+TSF", "a"}));
    unsetenv("TAV_TEST_ARGS");
    // An unset variable adds no words, and argv[0] is left out in both calls.
    EXPECT_EQ(collect_args("TAV_TEST_ARGS", 3, argv), (std::vector<std::string>{"+TSF", "a"}));
}

}  // namespace
}  // namespace tav
