// Settings writes that survive the writer being killed, writers racing each
// other, and a write that the file size limit cuts short. (Every failing
// system call of a write, a full or read-only disk's among them, is in
// settings_faults_test.cpp.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "formats/ini_document.h"
#include "platform/posix/profile.h"
#include "tests/support/temp_dir.h"

namespace varnelox::posix {
namespace {

namespace fs = std::filesystem;
using profile::IniDocument;
using testing::ReadFile;
using testing::ScopedWindowsDir;
using testing::TempDir;
using testing::WriteFile;

constexpr const char* kSettingsFiles[] = {"BRIMOLAX.INI", "SELDRIN.INI"};

// What the directory holds besides the settings files, their lock files and
// turnstiles: anything here is litter a writer left behind.
std::vector<std::string> Leftovers(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name == "BRIMOLAX.INI" || name == "SELDRIN.INI" || name.ends_with(".lock") ||
            name.ends_with(".turn"))
            continue;
        names.push_back(name);
    }
    return names;
}

// Runs body in a child process and gives its exit status (0: all went well).
template <typename Body>
int InChild(Body body) {
    const pid_t child = fork();
    if (child == 0) _exit(body() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs each body in a child process of its own, all started at once, and
// gives whether every one of them returned true.
bool AllAtOnceInChildren(const std::vector<std::function<bool()>>& bodies) {
    int go[2];
    if (pipe(go) != 0) return false;
    std::vector<pid_t> children;
    for (const auto& body : bodies) {
        const pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) {
            close(go[1]);
            char start;
            if (read(go[0], &start, 1) != 0) _exit(2);  // starts when the pipe closes
            _exit(body() ? 0 : 1);
        }
        children.push_back(child);
    }
    close(go[0]);
    close(go[1]);
    bool allDone = true;
    for (pid_t child : children) {
        int status = 0;
        allDone = waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0 && allDone;
    }
    return allDone;
}

// Two complete contents of one file: a long value that a torn write would
// cut, between lines that must come through every rewrite unchanged.
struct TwoContents {
    std::string oldValue = std::string(6000, 'o');
    std::string newValue = std::string(9000, 'n');
    std::string oldBytes, newBytes;
};

TEST(ProfileCrash, KilledWriterLeavesOldOrNewFile) {
    TempDir dir;
    ScopedWindowsDir windows(dir.Path());
    TwoContents contents[2];
    for (int f = 0; f < 2; ++f) {
        WriteFile(
            dir.Path() / kSettingsFiles[f],
            "; keep me\r\n[Keys]\r\nPanLeft=CTRL+left_arrow\r\nValue=\r\n\r\n[Tail]\r\nend=1\r\n");
        TwoContents& c = contents[f];
        ASSERT_NE(WritePrivateProfileString("Keys", "Value", c.oldValue.c_str(), kSettingsFiles[f]),
                  0);
        c.oldBytes = ReadFile(dir.Path() / kSettingsFiles[f]);
        ASSERT_NE(WritePrivateProfileString("Keys", "Value", c.newValue.c_str(), kSettingsFiles[f]),
                  0);
        c.newBytes = ReadFile(dir.Path() / kSettingsFiles[f]);
    }

    constexpr int kKills = 200;
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int killsWithTemporaryFile = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            const char started = 1;
            if (write(ready[1], &started, 1) != 1) _exit(1);
            for (;;) {
                for (int f = 0; f < 2; ++f) {
                    WritePrivateProfileString("Keys", "Value", contents[f].oldValue.c_str(),
                                              kSettingsFiles[f]);
                    WritePrivateProfileString("Keys", "Value", contents[f].newValue.c_str(),
                                              kSettingsFiles[f]);
                }
            }
        }
        close(ready[1]);
        char started = 0;
        ASSERT_EQ(read(ready[0], &started, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        if (!Leftovers(dir.Path()).empty()) ++killsWithTemporaryFile;
        for (int f = 0; f < 2; ++f) {
            const std::string bytes = ReadFile(dir.Path() / kSettingsFiles[f]);
            ASSERT_TRUE(bytes == contents[f].oldBytes || bytes == contents[f].newBytes)
                << kSettingsFiles[f] << " after kill " << kill << ": " << bytes.size() << " bytes";
            const IniDocument document = IniDocument::Parse(bytes);
            ASSERT_EQ(document.FindValue("Tail", "end"), "1");
        }
    }
    RecordProperty("KillsWithTemporaryFileLeft", killsWithTemporaryFile);
    std::printf("%d kills, %d of them left a temporary file\n", kKills, killsWithTemporaryFile);

    // The next write of each file clears what a killed writer left.
    for (const char* file : kSettingsFiles)
        ASSERT_NE(WritePrivateProfileString("Keys", "PanLeft", "ALT+left_arrow", file), 0);
    EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{});
}

TEST(ProfileCrash, ConcurrentWritersLoseNoUpdate) {
    TempDir dir;
    ScopedWindowsDir windows(dir.Path());
    constexpr int kWritesEach = 1000;
    auto writer = [](std::string prefix) {
        return [prefix] {
            for (int i = 0; i < kWritesEach; ++i) {
                BeginExportCall();  // each write is a call of its own, as an export's is
                const std::string key = prefix + std::to_string(i);
                if (WritePrivateProfileString("Keys", key.c_str(), std::to_string(i).c_str(),
                                              "SELDRIN.INI") == 0)
                    return false;
            }
            return true;
        };
    };
    EXPECT_TRUE(AllAtOnceInChildren({writer("a"), writer("b")}));

    const IniDocument document = IniDocument::Parse(ReadFile(dir.Path() / "SELDRIN.INI"));
    EXPECT_EQ(document.KeyNames("Keys").size(), 2u * kWritesEach);
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < kWritesEach; ++i)
            ASSERT_EQ(document.FindValue("Keys", prefix + std::to_string(i)), std::to_string(i))
                << prefix << i;
}

// Two processes that each store a section of the same file, six keys at a
// time in one update: each update is applied to the file as it is under the
// lock, so neither loses the other's section.
TEST(ProfileCrash, ConcurrentUpdatesOfOneFileLoseNothing) {
    TempDir dir;
    ScopedWindowsDir windows(dir.Path());
    constexpr int kUpdatesEach = 300;
    constexpr int kKeysPerUpdate = 6;
    auto updater = [](std::string section) {
        return [section] {
            for (int i = 0; i < kUpdatesEach; ++i) {
                BeginExportCall();
                if (BeginProfileUpdate("SELDRIN.INI") == 0) return false;
                for (int k = 0; k < kKeysPerUpdate; ++k)
                    WritePrivateProfileString(section.c_str(), ('k' + std::to_string(k)).c_str(),
                                              std::to_string(i).c_str(), "SELDRIN.INI");
                if (EndProfileUpdate("SELDRIN.INI", 1) == 0) return false;
            }
            return true;
        };
    };
    EXPECT_TRUE(AllAtOnceInChildren({updater("One"), updater("Two")}));
    const IniDocument document = IniDocument::Parse(ReadFile(dir.Path() / "SELDRIN.INI"));
    for (const char* section : {"One", "Two"})
        for (int k = 0; k < kKeysPerUpdate; ++k)
            EXPECT_EQ(document.FindValue(section, 'k' + std::to_string(k)),
                      std::to_string(kUpdatesEach - 1))
                << section << k;
}

// A write that the file size limit stops half way (a real failed write(2),
// the same for any user) fails as a whole.
TEST(ProfileCrash, WriteCutShortFailsAndKeepsOldFile) {
    TempDir dir;
    ScopedWindowsDir windows(dir.Path());
    const std::string old = "[Keys]\r\nPanLeft=CTRL+left_arrow\r\n";
    WriteFile(dir.Path() / "BRIMOLAX.INI", old);
    const std::string big(64 * 1024, 'x');
    const int status = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        return WritePrivateProfileString("Keys", "Big", big.c_str(), "BRIMOLAX.INI") == 0;
    });
    EXPECT_EQ(status, 0) << "the cut-short write did not report failure";
    EXPECT_EQ(ReadFile(dir.Path() / "BRIMOLAX.INI"), old);
    EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace varnelox::posix
