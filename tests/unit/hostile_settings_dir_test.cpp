// Settings directories that other users can write, or that an administrator
// filled carelessly: planted links, readers of a file being written, FIFOs,
// directories and devices in a settings file's place, a lock held by another
// process, root writing a user's file, a file over the size limit and a time
// stamp in the future. Cases about another user run a child process as
// nobody, and are skipped where the test cannot switch user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/profile.h"
#include "platform/posix/settings_files.h"
#include "platform/posix/settings_lock.h"
#include "platform/posix/system_calls.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"

namespace varnelox::posix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::kOtherGroup;
using testing::kOtherUser;
using testing::ReadFile;
using testing::RunInChild;
using testing::ScopedWindowsDir;
using testing::TempDir;
using testing::WhyNoOtherUser;
using testing::WriteFile;

constexpr const char* kOldFile = "[Keys]\nPanLeft=old\n";
// Longer than any wait a case may take: a case that hangs fails at this limit.
constexpr auto kCaseLimit = kSettingsLockWait + 5s;

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class HostileSettingsDir : public ::testing::Test {
  protected:
    HostileSettingsDir() {
        // Others must reach the directories below to do their part.
        chmod(m_root.Path().c_str(), 0755);
        fs::create_directories(m_dir);
    }

    std::string Read(const char* file = "BRIMOLAX.INI") {
        BeginExportCall();
        char buffer[100];
        GetPrivateProfileString("Keys", "PanLeft", "DEF", buffer, sizeof buffer, file);
        return buffer;
    }
    int16_t Write(const char* value = "new", const char* file = "BRIMOLAX.INI") {
        BeginExportCall();
        return WritePrivateProfileString("Keys", "PanLeft", value, file);
    }
    fs::path File(const char* name = "BRIMOLAX.INI") const { return m_dir / name; }

    TempDir m_root;
    fs::path m_dir = m_root.Path() / "windows";
    ScopedWindowsDir m_windows{m_dir};
};

// --- Symbolic links --------------------------------------------------------

struct LinkCase {
    const char* lpszName;
    mode_t directoryMode;
    bool bLinkOfOtherUser;  // else the writer's own (root's)
    bool bFollowed;
};

// Reads and writes alike: a link is followed only by the rule the kernel
// applies in sticky directories, whatever the kernel's own guard
// (fs.protected_symlinks, a setting of the whole machine, left as it is)
// says; a read through a refused link gives the defaults, and both say ELOOP.
// In a shared directory without the sticky bit the kernel never guards: there
// the rule shows on its own.
TEST_F(HostileSettingsDir, LinksAreFollowedOnlyByTheStickyDirectoryRule) {
    const LinkCase cases[] = {
        {"own link, private directory", 0755, false, true},
        {"own link, sticky shared directory", 01777, false, true},
        {"planted link, sticky shared directory", 01777, true, false},
        {"planted link, shared directory", 0777, true, false},
        {"own link, shared directory without sticky bit", 0777, false, false},
        {"another user's link, private directory", 0755, true, false},
    };
    const std::string whyNot = WhyNoOtherUser();
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.lpszName);
        if (c.bLinkOfOtherUser && !whyNot.empty()) {
            std::printf("skipped \"%s\": %s\n", c.lpszName, whyNot.c_str());
            continue;
        }
        const fs::path victim = m_root.Path() / "victim.ini";
        WriteFile(victim, kOldFile);
        fs::remove(File());
        ASSERT_EQ(chmod(m_dir.c_str(), 0777), 0);
        const auto link = [&] { return symlink(victim.c_str(), File().c_str()) == 0 ? 0 : 1; };
        if (c.bLinkOfOtherUser)
            ASSERT_EQ(RunInChild(link, kCaseLimit, true), 0);
        else
            ASSERT_EQ(link(), 0);
        ASSERT_EQ(chmod(m_dir.c_str(), c.directoryMode), 0);

        EXPECT_EQ(Read(), c.bFollowed ? "old" : "DEF");
        EXPECT_EQ(LastSettingsError(), c.bFollowed ? 0 : ELOOP);
        EXPECT_EQ(Write() != 0, c.bFollowed);
        EXPECT_EQ(LastSettingsError(), c.bFollowed ? 0 : ELOOP);
        EXPECT_EQ(ReadFile(victim), c.bFollowed ? "[Keys]\nPanLeft=new\n" : kOldFile);
        EXPECT_TRUE(fs::is_symlink(File())) << "the link itself stays";
    }
}

// --- The temporary file ----------------------------------------------------

// Another user tries to open the temporary file all the while a private file
// is written; it finds the file there, and can never open it.
TEST_F(HostileSettingsDir, TemporaryFileIsPrivateFromItsFirstByte) {
    if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    const std::string big(4 * 1024 * 1024, 'x');
    WriteFile(File(), "[Keys]\nPanLeft=old\nFill=" + big + "\n");
    ASSERT_EQ(chmod(File().c_str(), 0600), 0);
    const fs::path stop = m_root.Path() / "stop";

    // As nobody, for every temporary file of a write that shows in the
    // directory: bit 0 for an open that succeeded, bit 1 once one was seen
    // (refused rather than missing).
    testing::ChildProcess observer(
        [&] {
            bool seen = false, opened = false;
            while (access(stop.c_str(), F_OK) != 0) {
                std::error_code ignored;
                for (const auto& entry : fs::directory_iterator(m_dir, ignored)) {
                    if (!entry.path().filename().string().starts_with(".brimolax.ini.tmp."))
                        continue;
                    const int fd = open(entry.path().c_str(), O_RDONLY | O_NONBLOCK);
                    if (fd >= 0)
                        opened = true, close(fd);
                    else if (errno == EACCES)
                        seen = true;
                }
            }
            return (opened ? 1 : 0) | (seen ? 2 : 0);
        },
        true);
    for (int i = 0; i < 20; ++i) ASSERT_NE(Write(i % 2 ? "a" : "b"), 0);
    WriteFile(stop, "");
    const auto result = observer.Wait(kCaseLimit);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result & 1, 0) << "another user opened the temporary file";
    EXPECT_EQ(*result & 2, 2) << "the temporary file was never seen: no case shown";
    EXPECT_EQ(ModeOf(File()), 0600u);
}

// --- Things that are no regular file ---------------------------------------

enum class Kind { kFifo, kDirectory, kDevice, kSocket };

bool MakeInPlace(Kind kind, const fs::path& path) {
    switch (kind) {
        case Kind::kFifo:
            return mkfifo(path.c_str(), 0666) == 0;
        case Kind::kDirectory:
            return mkdir(path.c_str(), 0777) == 0;
        case Kind::kDevice:  // the null device: reads as empty, takes any write
            return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        case Kind::kSocket: {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(fd);
            return bound;
        }
    }
    return false;
}

// In place of each settings file and of the lock file: reads give their
// defaults, writes fail, nothing waits and the thing stays as it was.
TEST_F(HostileSettingsDir, WhatIsNoRegularFileReadsAsMissingAndIsNeverWritten) {
    const struct {
        const char* lpszName;
        Kind kind;
    } kinds[] = {{"FIFO", Kind::kFifo},
                 {"directory", Kind::kDirectory},
                 {"device", Kind::kDevice},
                 {"socket", Kind::kSocket}};
    for (const auto& k : kinds) {
        for (const char* name :
             {"BRIMOLAX.INI", "seldrin.ini", "GORVANE.INI", ".brimolax.ini.lock"}) {
            SCOPED_TRACE(std::string(k.lpszName) + " as " + name);
            fs::remove_all(m_dir);
            fs::create_directories(m_dir);
            const bool bLockFile = name[0] == '.';
            if (bLockFile) WriteFile(File(), kOldFile);
            if (!MakeInPlace(k.kind, m_dir / name)) {
                std::printf("skipped: cannot make a %s here\n", k.lpszName);
                continue;
            }
            const struct stat before = [&] {
                struct stat info {};
                lstat((m_dir / name).c_str(), &info);
                return info;
            }();
            const char* file = bLockFile ? "BRIMOLAX.INI" : name;
            const auto result = RunInChild(
                [&] {
                    const std::string read = Read(file);
                    const bool bDefault = read == (bLockFile ? "old" : "DEF");
                    return (bDefault ? 0 : 1) | (Write("new", file) == 0 ? 0 : 2);
                },
                kCaseLimit);
            ASSERT_TRUE(result.has_value()) << "the call did not return";
            EXPECT_EQ(*result, 0) << "1: the read did not give the default, 2: the write succeeded";
            struct stat after {};
            ASSERT_EQ(lstat((m_dir / name).c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
    }
}

// --- The write lock --------------------------------------------------------

TEST_F(HostileSettingsDir, LockHeldByAnotherProcessFailsTheWriteWithinTheBound) {
    constexpr auto kBound = 300ms;
    SetSettingsLockWait(kBound);
    WriteFile(File(), kOldFile);
    ASSERT_NE(Write("first"), 0);
    const fs::path lockFile = m_dir / ".brimolax.ini.lock";
    const testing::LockHolder holder(lockFile.string());
    ASSERT_TRUE(holder.Holds());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Write("second"), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(LastSettingsError(), ETIMEDOUT);
    EXPECT_GE(waited, kBound - 10ms);
    EXPECT_LT(waited, kBound + 2s);
    EXPECT_EQ(ReadFile(File()), "[Keys]\nPanLeft=first\n") << "the old file stays whole";
    // The call's wait is spent: its next write gives up at once.
    const auto again = std::chrono::steady_clock::now();
    EXPECT_EQ(WritePrivateProfileString("Keys", "PanLeft", "third", "BRIMOLAX.INI"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - again, kBound / 2);
    SetSettingsLockWait(kSettingsLockWait);
}

// Only who may write the settings file can open its lock file: another user
// who may read the file cannot sit on the lock, also where an older writer
// left the lock file readable by all.
TEST_F(HostileSettingsDir, OnlyWritersOfTheFileCanHoldItsLock) {
    if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    WriteFile(File(), kOldFile);
    ASSERT_EQ(chmod(File().c_str(), 0644), 0);
    const fs::path lockFile = m_dir / ".brimolax.ini.lock";
    WriteFile(lockFile, "");
    ASSERT_EQ(chmod(lockFile.c_str(), 0644), 0);
    ASSERT_NE(Write("mine"), 0);
    EXPECT_EQ(ModeOf(lockFile), 0200u);
    EXPECT_FALSE(testing::LockHolder(lockFile.string(), true).Holds());
}

// What another user plants in a shared sticky directory under the names of a
// writer's files: a lock file or turnstile is refused with EPERM (another
// user could hold it at will); a file or directory under the temporary
// file's old fixed name, or under names of its pattern, is no obstacle.
TEST_F(HostileSettingsDir, PlantedNamesAreRefusedWithAReasonOrDoNotMatter) {
    if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    const struct {
        const char* lpszName;
        bool bDirectory;
        int nError;  // 0: the write goes through
    } cases[] = {
        {".brimolax.ini.lock", false, EPERM}, {".brimolax.ini.lock", true, EPERM},
        {".brimolax.ini.turn", false, EPERM}, {".brimolax.ini.tmp", false, 0},
        {".brimolax.ini.tmp", true, 0},       {".brimolax.ini.tmp.aaaaaa", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lpszName) + (c.bDirectory ? " (directory)" : ""));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        WriteFile(File(), kOldFile);
        ASSERT_EQ(chmod(m_dir.c_str(), 01777), 0);
        const fs::path planted = m_dir / c.lpszName;
        ASSERT_EQ(RunInChild(
                      [&] {
                          if (c.bDirectory) return mkdir(planted.c_str(), 0777) == 0 ? 0 : 1;
                          return creat(planted.c_str(), 0666) >= 0 ? 0 : 1;
                      },
                      5s, true),
                  0);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Write("new") != 0, c.nError == 0);
        EXPECT_EQ(LastSettingsError(), c.nError) << std::strerror(LastSettingsError());
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "nothing waits on it";
        EXPECT_EQ(ReadFile(File()), c.nError == 0 ? "[Keys]\nPanLeft=new\n" : kOldFile);
        EXPECT_TRUE(fs::exists(planted)) << "another user's file is left alone";
    }
}

// --- Owners, sizes and time stamps -----------------------------------------

TEST_F(HostileSettingsDir, RootWritingAUsersFileKeepsItsOwnerAndGroup) {
    if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    // The user's own settings directory and file, written by root.
    WriteFile(File(), kOldFile);
    ASSERT_EQ(chown(m_dir.c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(chown(File().c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(chmod(File().c_str(), 0600), 0);
    ASSERT_NE(Write(), 0);
    struct stat info {};
    ASSERT_EQ(stat(File().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kOtherUser);
    EXPECT_EQ(info.st_gid, kOtherGroup);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The user goes on reading and writing it, lock file included.
    const auto result = RunInChild(
        [&] {
            const std::string before = ReadFile(File());
            return before == "[Keys]\nPanLeft=new\n" && Write("user") != 0 ? 0 : 1;
        },
        kCaseLimit, true);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(File()), "[Keys]\nPanLeft=user\n");
}

TEST_F(HostileSettingsDir, FileOverTheSizeLimitIsUnreadableAndLeftAlone) {
    WriteFile(File(), kOldFile);
    ASSERT_EQ(truncate(File().c_str(), kSettingsFileSizeLimit + 1), 0);  // sparse
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Read(), "DEF");
    EXPECT_EQ(Write(), 0);
    EXPECT_EQ(Read(), "DEF");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "nothing of the file was read";
    EXPECT_EQ(fs::file_size(File()), static_cast<std::uintmax_t>(kSettingsFileSizeLimit + 1));

    // At the limit it is still a settings file.
    ASSERT_EQ(truncate(File().c_str(), kSettingsFileSizeLimit), 0);
    EXPECT_EQ(Read(), "old");
}

TEST_F(HostileSettingsDir, TimeStampInTheFutureCostsOneParse) {
    WriteFile(File(), kOldFile);
    const timespec future[2] = {{2'051'222'400, 0}, {2'051'222'400, 0}};  // in 2035
    ASSERT_EQ(utimensat(AT_FDCWD, File().c_str(), future, 0), 0);
    const std::uint64_t before = ProfileFileParses();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Read(), "old");
    EXPECT_EQ(ProfileFileParses() - before, 1u);
}

}  // namespace
}  // namespace varnelox::posix
