// End-to-end tests of the output's temporary file: long output names, a
// file-size limit, and signals at any moment of a run leave no trace of it;
// nor of the folder an extraction makes beside its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/doom_lumps.h"
#include "support/resource_files.h"
#include "support/run_tav.h"
#include "support/wad_builder.h"

namespace {

using files = std::set<std::string>;
using std::chrono::steady_clock;

using wadtest::contains;

// "name=data" for each lump of the WAD in `bytes`.
std::vector<std::string> contents(const std::string& bytes) {
    std::vector<std::string> out;
    for (const auto& e : wadtest::parse_wad(bytes).entries) out.push_back(e.name + "=" + e.data);
    return out;
}

TEST(temp_files, an_output_name_as_long_as_the_system_allows_is_written) {
    // The whole file name, ".WAD" included; 255 bytes is the system's limit.
    constexpr std::size_t lengths[] = {234, 250, 251, 255};
    for (std::size_t length : lengths) {
        wadtest::temp_dir t;
        wadtest::write_file(t / "base.wad", wadtest::wad_bytes({{"PLAYPAL", "base"}}));
        wadtest::write_file(t / "patch.wad", wadtest::wad_bytes({{"ENDOOM", "new"}}));
        std::string stem(length - 4, 'o');
        auto r = wadtest::run_tav(t.path, {"base", "patch", stem});
        ASSERT_EQ(r.exit_code, 0) << length << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "Patching base.WAD with patch.WAD to " + stem + ".WAD\n"))
            << r.out;
        EXPECT_FALSE(contains(r.out, "won't open")) << r.out;
        EXPECT_EQ(t.files(), (files{"base.wad", "patch.wad", stem + ".WAD"})) << length;
        EXPECT_EQ(contents(wadtest::read_file(t / (stem + ".WAD"))),
                  (std::vector<std::string>{"PLAYPAL=base", "ENDOOM=new"}))
            << length;
    }
}

TEST(temp_files, a_file_size_limit_is_a_write_error_that_keeps_the_older_output) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "base.wad",
                        wadtest::wad_bytes({{"PLAYPAL", std::string(200000, 'x')}}));
    wadtest::write_file(t / "patch.wad", wadtest::wad_bytes({}));
    wadtest::write_file(t / "out.WAD", "keep");
    // 64 KiB; SIGXFSZ keeps its default action, which tav itself must ignore.
    auto r = wadtest::run_tav(t.path, {"base", "patch", "out"}, std::nullopt, "ulimit -f 128;");
    EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
    EXPECT_TRUE(contains(r.err, std::string("I/O error during merge write: out.WAD: ") +
                                    std::strerror(EFBIG) + "\n"))
        << r.err;
    EXPECT_EQ(t.files(), (files{"base.wad", "patch.wad", "out.WAD"}));
    EXPECT_EQ(wadtest::read_file(t / "out.WAD"), "keep");
}

// Starts tav with `args` in `dir`, its standard streams on /dev/null; its
// process id.
pid_t start_tav(const std::filesystem::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), TAV_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int null_fd = open("/dev/null", O_RDWR);
        if (chdir(dir.c_str()) != 0 || null_fd < 0) _exit(126);
        for (int fd : {0, 1, 2}) dup2(null_fd, fd);
        unsetenv("TAV");
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Starts tav with `args` in `dir`, sends it `sig` after `delay` and gives its
// wait status.
int run_interrupted(const std::filesystem::path& dir, std::vector<std::string> args, int sig,
                    steady_clock::duration delay) {
    pid_t pid = start_tav(dir, std::move(args));
    std::this_thread::sleep_for(delay);
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// True when the process `pid` has a file in `dir` open, by its descriptors'
// links in /proc, which name an unnamed file too ("DIR/#123 (deleted)").
bool has_a_file_open_in(pid_t pid, const std::filesystem::path& dir) {
    const std::string prefix = dir.string() + "/";
    std::error_code ec;
    std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (std::filesystem::directory_iterator d(fds, ec), end; !ec && d != end; d.increment(ec)) {
        std::filesystem::path target = std::filesystem::read_symlink(d->path(), ec);
        if (!ec && target.string().starts_with(prefix)) return true;
    }
    return false;
}

TEST(temp_files, a_signal_at_any_moment_of_a_run_leaves_no_temporary_file) {
    wadtest::temp_dir t;
    std::string big(1 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 13 + i / 511);
    wadtest::write_file(t / "base.wad", wadtest::wad_bytes({{"PLAYPAL", big}, {"COLORMAP", "c"}}));
    wadtest::write_file(t / "patch.wad", wadtest::wad_bytes({{"ENDOOM", big.substr(0, 1 << 18)}}));
    const std::vector<std::string> args = {"base", "patch", "out"};

    // A whole run, to know the output and how long a run lasts.
    auto started = steady_clock::now();
    auto whole = wadtest::run_tav(t.path, args);
    auto run_time = std::min<steady_clock::duration>(steady_clock::now() - started,
                                                     std::chrono::milliseconds(100));
    ASSERT_EQ(whole.exit_code, 0) << whole.out << whole.err;
    const std::string expected = wadtest::read_file(t / "out.WAD");

    // The signals land from the very start to the end of a run.
    const int runs = 60;
    int stopped = 0;
    auto deadline = steady_clock::now() + std::chrono::seconds(5);
    for (int i = 0; i < runs && steady_clock::now() < deadline; ++i) {
        std::filesystem::remove(t / "out.WAD");
        int sig = i % 2 ? SIGINT : SIGTERM;
        int status = run_interrupted(t.path, args, sig, run_time * i / runs);
        std::string what = "run " + std::to_string(i) + ", signal " + std::to_string(sig);
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), sig) << what;
            ++stopped;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
            EXPECT_TRUE(std::filesystem::exists(t / "out.WAD")) << what;
        }
        for (const std::string& name : t.files())
            EXPECT_FALSE(name.ends_with(".tmp")) << what << ": " << name;
        // Never a partial output under the final name.
        if (std::filesystem::exists(t / "out.WAD")) {
            EXPECT_TRUE(wadtest::read_file(t / "out.WAD") == expected) << what;
        }
    }
    EXPECT_GT(stopped, 0);
}

TEST(temp_files, a_run_killed_while_it_writes_leaves_nothing_in_the_output_directory) {
    wadtest::temp_dir t;
    int probe = open(t.path.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "the file system has no unnamed files";
    close(probe);
    std::filesystem::create_directories(t / "in");
    // 48 MiB take the writer long enough to be caught at it.
    wadtest::write_file(t / "in" / "base.wad",
                        wadtest::wad_bytes({{"PLAYPAL", std::string(48 << 20, 'p')}}));
    wadtest::write_file(t / "in" / "patch.wad", wadtest::wad_bytes({{"ENDOOM", "e"}}));
    const std::vector<std::string> args = {"base", "patch", "../out/out"};
    for (bool older : {false, true}) {
        SCOPED_TRACE(older ? "over an older output" : "a new output");
        std::filesystem::remove_all(t / "out");
        std::filesystem::create_directory(t / "out");
        if (older) wadtest::write_file(t / "out" / "out.WAD", "older");
        const files before = older ? files{"out.WAD"} : files{};
        int caught = 0;
        for (int attempt = 0; attempt < 10 && caught == 0; ++attempt) {
            pid_t pid = start_tav(t / "in", args);
            int status = 0;
            bool ended = false;
            while (!ended && !has_a_file_open_in(pid, t / "out"))
                ended = waitpid(pid, &status, WNOHANG) == pid;
            if (ended) continue;  // done before it was seen writing
            // Caught while the output is open: it is seen nowhere, and a
            // SIGKILL, which no handler sees, leaves nothing.
            kill(pid, SIGSTOP);
            EXPECT_EQ(t.files(), (files{"in", "out"}));
            files during;
            for (const auto& e : std::filesystem::directory_iterator(t / "out"))
                during.insert(e.path().filename().string());
            EXPECT_EQ(during, before);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            ++caught;
        }
        ASSERT_GT(caught, 0) << "no run was caught writing";
        files after;
        for (const auto& e : std::filesystem::directory_iterator(t / "out"))
            after.insert(e.path().filename().string());
        EXPECT_EQ(after, before);
        if (older) {
            EXPECT_EQ(wadtest::read_file(t / "out" / "out.WAD"), "older");
        }
    }
}

// The files below `root` and their bytes, by path relative to it; none when
// there is no `root`.
std::map<std::string, std::string> tree_of(const std::filesystem::path& root) {
    std::map<std::string, std::string> tree;
    if (!std::filesystem::exists(root)) return tree;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            tree[std::filesystem::relative(e.path(), root).generic_string()] =
                wadtest::read_file(e.path());
    return tree;
}

// The entries of `dir` that a run leaves only when it fails to clean up: a
// folder being made (.tav-new-*), one put aside (.tav-old-*), a temporary file.
files leftovers(const wadtest::temp_dir& dir) {
    files left;
    for (const std::string& name : dir.files())
        if (name.starts_with(".tav-")) left.insert(name);
    return left;
}

// How many files an extraction has written so far into the LUMPS folder of
// the folder it makes beside `target` in `dir`; 0 while there is none.
int lump_files_being_made(const std::filesystem::path& dir) {
    std::error_code ec;
    for (std::filesystem::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec)) {
        if (!d->path().filename().string().starts_with(".tav-new-")) continue;
        int n = 0;
        std::filesystem::directory_iterator lumps(d->path() / "LUMPS", ec), none;
        for (; !ec && lumps != none; lumps.increment(ec)) ++n;
        return n;
    }
    return 0;
}

// A WAD whose extraction writes some five thousand files: levels (a WAD file
// each), raw lumps and flats (converted on the worker threads), so that a
// signal lands while the new folder is being made.
std::string many_files_wad() {
    std::vector<wadtest::lump> lumps;
    for (int m = 1; m <= 20; ++m) {
        std::string marker = "MAP" + std::string(m < 10 ? "0" : "") + std::to_string(m);
        for (const wadtest::lump& l : wadtest::level_lumps(marker)) lumps.push_back(l);
    }
    for (int i = 0; i < 4000; ++i) {
        std::string name = "L" + std::to_string(100000 + i);
        lumps.push_back({name, std::string(40, static_cast<char>('a' + i % 26)) + name});
    }
    lumps.push_back({"F_START", ""});
    for (int i = 0; i < 400; ++i)
        lumps.push_back({"FL" + std::to_string(10000 + i),
                         wadtest::flat_bytes(static_cast<unsigned char>(i),
                                             static_cast<unsigned char>(i / 3))});
    lumps.push_back({"F_END", ""});
    return wadtest::wad_bytes(lumps);
}

TEST(temp_files, a_signal_during_an_extraction_leaves_the_folder_as_it_was) {
    wadtest::temp_dir t;
    wadtest::write_file(t / "mod.wad", many_files_wad());
    // An earlier extraction with the same control file, of another WAD.
    std::filesystem::create_directory(t / "small");
    wadtest::write_file(t / "small" / "mod.wad",
                        wadtest::wad_bytes({{"PLAYPAL", "old palette"}, {"DEHACKED", "old\n"}}));
    auto extract_earlier = [&] {
        auto r = wadtest::run_tav(t / "small", {"/D:../out", "mod.wad"});
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    };
    extract_earlier();
    const auto earlier = tree_of(t / "out");
    ASSERT_EQ(earlier.size(), 3u);

    // A whole extraction, to know its files and how long it lasts.
    auto started = steady_clock::now();
    auto whole = wadtest::run_tav(t.path, {"/D:whole", "mod.wad"});
    auto run_time = steady_clock::now() - started;
    ASSERT_EQ(whole.exit_code, 0) << whole.out << whole.err;
    const auto complete = tree_of(t / "whole");
    ASSERT_GT(complete.size(), 4000u);

    // Into a folder holding the earlier extraction, and into a missing one.
    struct target {
        const char* folder;
        const std::map<std::string, std::string>* before;
    };
    const std::map<std::string, std::string> nothing;
    const target targets[] = {{"out", &earlier}, {"fresh", &nothing}};
    auto reset = [&](const target& to) {
        for (const std::string& left : leftovers(t)) std::filesystem::remove_all(t / left);
        std::filesystem::remove_all(t / "fresh");
        if (to.before == &earlier && tree_of(t / "out") != earlier) extract_earlier();
    };
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};

    // Caught while the new folder is half written.
    for (const target& to : targets) {
        for (int sig : signals) {
            std::string what = std::string(to.folder) + ", signal " + std::to_string(sig);
            reset(to);
            int caught = 0;
            for (int attempt = 0; attempt < 5 && caught == 0; ++attempt) {
                pid_t pid = start_tav(t.path, {"/D:" + std::string(to.folder), "mod.wad"});
                int status = 0;
                bool ended = false;
                while (!ended && lump_files_being_made(t.path) < 500) {
                    ended = waitpid(pid, &status, WNOHANG) == pid;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                if (ended) {  // done before it was seen writing
                    reset(to);
                    continue;
                }
                kill(pid, sig);
                waitpid(pid, &status, 0);
                ++caught;
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << what << status;
                EXPECT_EQ(leftovers(t), files{}) << what;
                EXPECT_TRUE(tree_of(t / to.folder) == *to.before) << what;
                EXPECT_EQ(std::filesystem::exists(t / to.folder), to.before == &earlier) << what;
            }
            EXPECT_GT(caught, 0) << what << ": no run was caught writing";
        }
    }

    // Signals from the very start to the end of a run: the folder is as it
    // was or the whole new extraction, never a part, and nothing is left
    // beside it.
    const int runs = 24;
    int kept = 0;
    auto deadline = steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < runs && steady_clock::now() < deadline; ++i) {
        const target& to = targets[i % 2];
        int sig = signals[i % 3];
        std::string what =
            "run " + std::to_string(i) + " into " + to.folder + ", signal " + std::to_string(sig);
        reset(to);
        int status = run_interrupted(t.path, {"/D:" + std::string(to.folder), "mod.wad"}, sig,
                                     run_time * i / runs);
        EXPECT_EQ(leftovers(t), files{}) << what;
        auto after = tree_of(t / to.folder);
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), sig) << what;
            // A signal after the new folder took its place stops the run all the same.
            EXPECT_TRUE(after == *to.before || after == complete) << what;
            if (after == *to.before) ++kept;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
            EXPECT_TRUE(after == complete) << what;
        }
    }
    EXPECT_GT(kept, 0);
}

}  // namespace
