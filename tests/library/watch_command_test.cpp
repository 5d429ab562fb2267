// "varnelox watch", run as a person runs it: another program saves sets and
// changes the language while the command prints a line for each change.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/json_schema.h"
#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"
#include "varnelox.h"

extern char** environ;

namespace varnelox::testing {
namespace {

namespace fs = std::filesystem;

// How long the test waits for a line that should come at once.
constexpr int kPatienceMs = 5000;
// How long the test listens for a line that must not come.
constexpr int kQuietMs = 300;

// Reads a child's output pipe line by line, with a time limit.
class LineReader {
  public:
    explicit LineReader(int fd) : m_fd(fd) {}
    // The next line without its line end, or nullopt when none came in time.
    std::optional<std::string> Next(int nTimeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
        for (;;) {
            if (const std::size_t nl = m_pending.find('\n'); nl != std::string::npos) {
                std::string line = m_pending.substr(0, nl);
                m_pending.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd entry{m_fd, POLLIN, 0};
            if (poll(&entry, 1, static_cast<int>(left.count())) != 1) continue;
            char chunk[4096];
            const ssize_t got = read(m_fd, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            m_pending.append(chunk, static_cast<std::size_t>(got));
        }
    }

  private:
    int m_fd;
    std::string m_pending;
};

// The command running in the background with its output in two pipes.
class WatchProcess {
  public:
    WatchProcess(const std::vector<std::string>& args, const fs::path& settings) {
        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<std::string> strings = {VARNELOX_COMMAND_PATH};
        strings.insert(strings.end(), args.begin(), args.end());
        std::vector<std::string> env = {"VARNELOX_WINDOWS_DIR=" + settings.string(),
                                        "HOME=" + settings.string(), "LC_ALL=C"};
        std::vector<char*> argv, envp;
        for (std::string& s : strings) argv.push_back(s.data());
        argv.push_back(nullptr);
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
        m_outLines = LineReader(m_out);
        m_errLines = LineReader(m_err);
    }
    ~WatchProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) close(m_out);
        if (m_err >= 0) close(m_err);
    }

    bool Started() const { return m_pid > 0; }
    LineReader& Out() { return m_outLines; }
    LineReader& Err() { return m_errLines; }

    // Sends the signal and gives the exit code (-1: did not exit by itself).
    int Stop(int nSignal) {
        kill(m_pid, nSignal);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    LineReader m_outLines{-1};
    LineReader m_errLines{-1};
};

class WatchCommandTest : public ::testing::Test {
  protected:
    WatchCommandTest() { fs::create_directories(m_settings); }

    // A save by another program of the suite, with a copy of the library of its own.
    void SaveInOtherProcess(const std::function<void(const Exports&)>& save) {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("VARNELOX_WINDOWS_DIR", m_settings.c_str(), 1);
            LibraryCopy lib(m_root.Path() / "other");
            save(*lib);
            _exit(0);
        }
        int status = -1;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // Started, and watching: the command says so on stderr once its watch is set.
    static void ExpectWatching(WatchProcess& watch) {
        ASSERT_TRUE(watch.Started());
        const std::optional<std::string> note = watch.Err().Next(kPatienceMs);
        ASSERT_TRUE(note.has_value());
        EXPECT_NE(note->find("watching"), std::string::npos) << *note;
    }

    TempDir m_root;
    fs::path m_settings = m_root.Path() / "windows";
};

bool ContainsAll(const std::string& line, const std::vector<std::string>& parts) {
    for (const std::string& part : parts)
        if (line.find(part) == std::string::npos) return false;
    return true;
}

HOTKEYSET PanLeftOnly(HOTKEY hk) {
    HOTKEYSET set{};
    for (HOTKEY& entry : set.ahk) entry = {HKKEY_NONE, 0};
    set.ahk[0] = hk;
    return set;
}

TEST_F(WatchCommandTest, JsonPrintsOneLinePerSaveOfAnotherProgramAndEndsOnSigterm) {
    WatchProcess watch({"watch", "--json"}, m_settings);
    ExpectWatching(watch);

    // Each save, and the line it must bring.
    struct Save {
        std::function<void(const Exports&)> save;
        std::vector<std::string> expected;
    };
    const std::vector<Save> saves = {
        {[](const Exports& lib) {
             const HOTKEYSET set = PanLeftOnly({12, HKMOD_CTRL});
             lib.WRITEHOTKEYSET(&set);
         },
         {"\"changed\":\"panzoom\"",
          "\"role\":\"PanLeft\",\"label\":\"Pan left\",\"stored\":\"CTRL+F5\"",
          "\"role\":\"ZoomOut\",\"label\":\"Zoom out\",\"stored\":\"\"",
          "\"modeswitch\":null,\"language\":null}"}},
        {[](const Exports& lib) {
             const HOTKEYSET set = PanLeftOnly({13, HKMOD_ALT | HKMOD_SHIFT});
             lib.WRITEHOTKEYSET(&set);
         },
         {"\"changed\":\"panzoom\"", "\"settings\":\"SHIFT+ALT+F6\""}},
        {[](const Exports& lib) {
             SELDRINHOTKEYSET set;
             lib.EMPTYSELDRINHOTKEYSET(&set);
             set.aEntries[0] = {{32, HKMOD_CTRL}, 800, 600, 3, 1024, 768, 3};
             lib.WRITESELDRINHOTKEYSET(&set);
         },
         {"\"changed\":\"modeswitch\",\"panzoom\":null", "\"settings\":\"CTRL+ A\"",
          "\"value\":\"800x600,1024x768,3\""}},
        {[this](const Exports&) {
             WriteFile(m_settings / "GORVANE.INI", "[Languages]\nCurrent=Deutsch\n");
         },
         {"\"changed\":\"language\"", "\"current\":\"Deutsch\"", "\"builtin\":true"}},
    };
    for (const Save& s : saves) {
        SaveInOtherProcess(s.save);
        // A save that replaces its file more than once may bring a line for
        // each step; the last line shows the set as saved.
        std::optional<std::string> line;
        while ((line = watch.Out().Next(kPatienceMs)) && !ContainsAll(*line, s.expected)) {
            EXPECT_NE(line->find(s.expected.front()), std::string::npos) << *line;
        }
        ASSERT_TRUE(line.has_value()) << s.expected.back();
        EXPECT_EQ(line->find("{\"format_version\":2,\"kind\":\"watch\","), 0u) << *line;
        EXPECT_TRUE(MatchesSchema(*line));
        EXPECT_EQ(line->front(), '{');
        EXPECT_EQ(line->back(), '}');
        // Nothing after it: the save's temporary and lock files bring no line.
        const std::optional<std::string> extra = watch.Out().Next(kQuietMs);
        EXPECT_FALSE(extra.has_value()) << *extra;
    }
    EXPECT_EQ(watch.Stop(SIGTERM), 0);
}

TEST_F(WatchCommandTest, TextNamesTheSetInSettingsFileNamesAndEndsOnSigint) {
    WatchProcess watch({"watch"}, m_settings);
    ExpectWatching(watch);
    SaveInOtherProcess([](const Exports& lib) {
        HOTKEYSET set;
        lib.DEFAULTHOTKEYSET(&set);
        set.ahk[5] = {HKKEY_NONE, 0};
        lib.WRITEHOTKEYSET(&set);
    });
    const std::string saved =
        "panzoom: PanLeft=ALT+left_arrow PanRight=ALT+right_arrow PanUp=ALT+up_arrow "
        "PanDown=ALT+down_arrow ZoomIn=ALT+home ZoomOut=(none)";
    std::optional<std::string> line;
    while ((line = watch.Out().Next(kPatienceMs)) && *line != saved) {
        EXPECT_EQ(line->find("panzoom: PanLeft="), 0u) << *line;
    }
    EXPECT_TRUE(line.has_value()) << saved;
    EXPECT_EQ(watch.Stop(SIGINT), 0);
}

}  // namespace
}  // namespace varnelox::testing
