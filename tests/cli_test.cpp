// End-to-end tests of the command line's own words (help and version), of the
// manual TAV.TXT against the usage text the program prints, and of the
// installed files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/run_tav.h"
#include "support/wad_builder.h"

namespace {

using wadtest::contains;
using wadtest::read_file;
using wadtest::run_tav;
using wadtest::temp_dir;
using wadtest::write_file;
using files = std::set<std::string>;
using args = std::vector<std::string>;

// Spelling is exact, case and sign included: "/?" and "-?" ask for help, while "/h", "-H" and
// "-help" count as options in a later test.
const char* const help_words[] = {"--help", "-h", "-?", "/?"};

const std::string source_dir = TAV_SOURCE_DIR;

// What tav prints when it gets no arguments.
std::string usage_text() {
    // A new, empty directory for each call, so no file lying about can alter the text. The exit
    // code is dropped here; the callers compare the output.
    temp_dir t;
    return run_tav(t.path, {}).out;
}

// Splits at '\n' and drops it, but a '\r' stays in its line. "a\n\nb\n" gives "a", "" and "b"; the
// last newline adds no empty line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A directory in which `tav base patch out` would merge and write out.WAD.
struct merge_dir : temp_dir {
    // Two WADs without entries are enough for a merge to succeed, so an out.WAD that fails to
    // appear is due to the arguments under test.
    merge_dir() {
        write_file(*this / "base.wad", wadtest::wad_bytes({}));
        write_file(*this / "patch.wad", wadtest::wad_bytes({}));
    }
};

// Help has to win wherever the word stands: alone, between the file names of a full merge, after
// other options, with too many names, and before an option naming a file that was not put there.
TEST(cli, help_words_print_the_usage_and_open_nothing) {
    const std::string usage = usage_text();
    ASSERT_TRUE(contains(usage, "\nUsage: TAV ")) << usage;
    for (const char* word : help_words) {
        for (args a :
             {args{word}, args{"base", word, "patch", "out"},
              args{"/V", "-W", "base", "patch", "out", word}, args{word, "a", "b", "c", "d", "e"},
              args{"-?x", word, "/Z:missing.txt", "base", "patch", "out"}}) {
            merge_dir t;
            // The third argument holds options from the environment; these must not change the
            // help text either.
            auto r = run_tav(t.path, a, "/K /N");
            EXPECT_EQ(r.exit_code, 0) << word;
            EXPECT_EQ(r.out, usage) << word;
            EXPECT_EQ(r.err, "") << word;
            // Comparing the whole set of files catches a temporary file as well as an out.WAD.
            EXPECT_EQ(t.files(), (files{"base.wad", "patch.wad"})) << word;
        }
    }
}

TEST(cli, words_near_the_help_words_are_options_that_draw_a_warning) {
    // `token` is the argument as the warning quotes it, without its leading signs: "--HELP" loses
    // both dashes, "/h" its slash.
    struct {
        const char* arg;
        const char* token;
    } cases[] = {
        {"-H", "H"}, {"/h", "h"}, {"--HELP", "HELP"}, {"-help", "help"}, {"-?x", "?x"},
    };
    for (auto c : cases) {
        merge_dir t;
        auto r = run_tav(t.path, {c.arg, "base", "patch", "out"});
        EXPECT_EQ(r.exit_code, 0) << c.arg << r.out;
        EXPECT_TRUE(contains(
            r.out, std::string("Warning: command line option: ") + c.token + " not understood\n"))
            << r.out;
        EXPECT_FALSE(contains(r.out, "Usage:")) << c.arg;
        EXPECT_TRUE(std::filesystem::exists(t / "out.WAD")) << c.arg;
    }
    // Alone it is no file name, so the usage stands as for any short command.
    merge_dir t;
    auto r = run_tav(t.path, {"-H"});
    // The usage is printed for help words too, so the exit code tells the two apart: 1 for a short
    // command, 0 for help.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.out, "\nUsage: TAV ")) << r.out;
}

// In the environment the same words are ordinary options that draw a warning, and the merge goes
// on. Otherwise a setting there could stop every run.
TEST(cli, help_words_in_the_environment_are_not_help) {
    merge_dir t;
    auto r = run_tav(t.path, {"base", "patch", "out"}, "/? -h");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Warning: command line option: ? not understood\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "Warning: command line option: h not understood\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "Usage:"));
    EXPECT_TRUE(std::filesystem::exists(t / "out.WAD"));
}

TEST(cli, version_prints_the_banner_line_of_the_usage) {
    // The banner is the third line of the usage. at() throws if there are fewer lines, and the
    // newline that lines_of took off is put back for the comparison.
    const std::string banner = lines_of(usage_text()).at(2) + "\n";
    EXPECT_EQ(banner, "TAV " TAV_VERSION " - the DOOM WAD merger and resource compiler\n");
    for (args a : {args{"--version"}, args{"base", "patch", "out", "--version"},
                   args{"--version", "-h"}, args{"/V", "--version", "/?", "a", "b", "c", "d"}}) {
        merge_dir t;
        // The "/V" from the environment must add nothing to the single line.
        auto r = run_tav(t.path, a, "/V");
        EXPECT_EQ(r.exit_code, 0) << a[0];
        EXPECT_EQ(r.out, banner) << a[0];
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(t.files(), (files{"base.wad", "patch.wad"}));
    }
    // The first of the words decides.
    temp_dir t;
    EXPECT_EQ(run_tav(t.path, {"-h", "--version"}).out, usage_text());
}

// The options the usage text lists: "/1", ..., the /Zx forms spelled out by
// their "x=" values, and the selection forms "+XYZ" and "-XYZ".
std::vector<std::string> usage_options(const std::string& usage) {
    // Group 1 is the option, group 2 an "x" that stands for values given on the same line. A line
    // with "/Zx", "x=A" and "x=:b" gives "/ZA" and "/Z:b"; an option without the "x" is taken as
    // it is.
    std::vector<std::string> found;
    // An option that takes a name keeps it: /D:folder.
    static const std::regex option(R"((?:^| )([/+-][0-9A-Z]+(?::[a-z]+)?)(x?)\b)");
    static const std::regex value(R"(x=(:?\w+))");
    for (const std::string& line : lines_of(usage)) {
        for (std::sregex_iterator m(line.begin(), line.end(), option), end; m != end; ++m) {
            if ((*m)[2].length() == 0) {
                found.push_back((*m)[1]);
                continue;
            }
            // Values are looked for in this line alone, so the usage has to keep them beside their
            // option.
            for (std::sregex_iterator v(line.begin(), line.end(), value); v != end; ++v)
                found.push_back((*m)[1].str() + (*v)[1].str());
        }
    }
    return found;
}

// The class letters with their names, as the usage pairs them ("L LUMPS").
std::vector<std::pair<std::string, std::string>> usage_classes(const std::string& usage) {
    std::vector<std::pair<std::string, std::string>> found;
    // A lone capital, one space, then a word of two or more capitals; the lower bound keeps two
    // single letters in a row from passing as a pair.
    static const std::regex pair(R"((?:^| )([A-Z]) ([A-Z]{2,})\b)");
    for (const std::string& line : lines_of(usage))
        for (std::sregex_iterator m(line.begin(), line.end(), pair), end; m != end; ++m)
            found.emplace_back((*m)[1], (*m)[2]);
    return found;
}

// The words of a line.
std::vector<std::string> words_of(const std::string& line) {
    // Runs of blanks count as one gap, so the manual may indent and align its entries freely.
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// True when some line of `text` begins with the words `first`, then more text.
bool has_entry(const std::vector<std::string>& text, const std::vector<std::string>& first) {
    // The line must hold more words than `first`: a name without a description does not count, and
    // std::equal cannot run past the end of `w`.
    for (const std::string& line : text) {
        auto w = words_of(line);
        if (w.size() > first.size() && std::equal(first.begin(), first.end(), w.begin()))
            return true;
    }
    return false;
}

TEST(cli, the_manual_is_plain_ascii_within_79_columns) {
    auto lines = lines_of(read_file(source_dir + "/TAV.TXT"));
    ASSERT_FALSE(lines.empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_LE(line.size(), 79u) << "TAV.TXT line " << i + 1;
        // The range leaves out tabs and also '\r', which lines_of keeps, so the manual must end
        // its lines with a bare '\n'.
        for (char c : line)
            EXPECT_TRUE(c >= ' ' && c <= '~') << "TAV.TXT line " << i + 1 << ": " << line;
    }
}

// The check runs one way, from the usage to the manual; an entry that only the manual has goes
// unnoticed.
TEST(cli, the_manual_describes_every_option_and_class_of_the_usage) {
    const std::string usage = usage_text();
    auto manual = lines_of(read_file(source_dir + "/TAV.TXT"));
    auto options = usage_options(usage);
    auto classes = usage_classes(usage);
    // If the patterns stopped matching the usage, the loops below would have nothing to check and
    // pass.
    ASSERT_FALSE(options.empty()) << usage;
    ASSERT_FALSE(classes.empty()) << usage;
    for (const std::string& o : options) EXPECT_TRUE(has_entry(manual, {o})) << o;
    for (const auto& [letter, name] : classes)
        EXPECT_TRUE(has_entry(manual, {letter, name})) << letter << " " << name;
    for (const char* word : help_words) EXPECT_TRUE(has_entry(manual, {word})) << word;
    // The option pattern wants a capital or digit right after one sign, so words with two dashes
    // have to be checked by name.
    EXPECT_TRUE(has_entry(manual, {"--version"}));
    EXPECT_TRUE(has_entry(manual, {"--progress"}));
}

TEST(cli, cmake_install_puts_the_program_and_its_documents_in_place) {
    temp_dir prefix;
    // CMake puts DESTDIR in front of the prefix, so a value left in the environment would send the
    // files outside the temporary directory.
    auto install = wadtest::run_process(
        {}, {TAV_CMAKE_COMMAND, "--install", TAV_BUILD_DIR, "--prefix", prefix.path.string()},
        [] { unsetenv("DESTDIR"); });
    ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
    struct {
        const char* installed;
        const char* source;
    } cases[] = {
        {"share/man/man1/tav.1", "docs/tav.1"},
        {"share/doc/tav/TAV.TXT", "TAV.TXT"},
        {"share/doc/tav/README.md", "README.md"},
    };
    for (auto c : cases) {
        ASSERT_TRUE(std::filesystem::exists(prefix / c.installed)) << c.installed;
        EXPECT_EQ(read_file(prefix / c.installed), read_file(source_dir + "/" + c.source))
            << c.installed;
    }
    // Running the installed program shows that it works from its new place. TAV is removed from
    // its environment so that a value set there cannot change the output.
    auto version = wadtest::run_process({}, {(prefix / "bin/tav").string(), "--version"},
                                        [] { unsetenv("TAV"); });
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "TAV " TAV_VERSION " - the DOOM WAD merger and resource compiler\n");
}

}  // namespace
