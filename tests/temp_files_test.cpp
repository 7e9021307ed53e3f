// End-to-end tests of the output's temporary file: long output names, a
// file-size limit, and signals at any moment of a run leave no trace of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace
