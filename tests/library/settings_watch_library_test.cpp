// Change notices of the real shared library: other processes save sets and
// change the language while this one polls the watch descriptor.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"
#include "varnelox.h"

namespace varnelox::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kAllChanges =
    VARNELOX_CHANGED_PANZOOM | VARNELOX_CHANGED_MODESWITCH | VARNELOX_CHANGED_LANGUAGE;
// The longest a save of another process may take to be seen.
constexpr std::int64_t kNoticeLimitNs = 100'000'000;
// How long a test waits for something that should come at once.
constexpr int kPatienceMs = 5000;

std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Runs work in a child process: another program of the suite. Gives the
// child's exit status (0 when work returned).
int RunInOtherProcess(const std::function<void()>& work) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        work();
        _exit(0);
    }
    int status = -1;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int OpenDescriptorCount() {
    int nCount = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++nCount;
    return nCount;
}

bool Readable(int fd, int nTimeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, nTimeoutMs) == 1 && (entry.revents & POLLIN) != 0;
}

struct Notice {
    std::uint32_t dwMask = 0;   // every bit seen until the wanted ones came
    std::int64_t nSeenNs = -1;  // when they had all come; -1: they did not
};

// Polls as a host's event loop does until every wanted bit was reported.
Notice WaitForChanges(const Exports& lib, int fd, std::uint32_t dwWanted,
                      int nTimeoutMs = kPatienceMs) {
    Notice notice;
    const std::int64_t nEnd = MonotonicNs() + std::int64_t{nTimeoutMs} * 1'000'000;
    for (std::int64_t nNow = MonotonicNs(); nNow < nEnd; nNow = MonotonicNs()) {
        if (!Readable(fd, static_cast<int>((nEnd - nNow) / 1'000'000) + 1)) continue;
        notice.dwMask |= lib.VarneloxSettingsChanges();
        if ((notice.dwMask & dwWanted) == dwWanted) {
            notice.nSeenNs = MonotonicNs();
            break;
        }
    }
    return notice;
}

// A directory in memory where the system has one, so that a thousand saves,
// each flushed to the disk, take milliseconds; else a temporary directory.
class MemoryDir {
  public:
    MemoryDir() {
        std::string pattern = "/dev/shm/varnelox-test-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~MemoryDir() {
        std::error_code ignored;
        if (!m_path.empty()) fs::remove_all(m_path, ignored);
    }
    fs::path PathOr(const fs::path& fallback) const { return m_path.empty() ? fallback : m_path; }

  private:
    fs::path m_path;
};

class SettingsWatchTest : public ::testing::Test {
  protected:
    SettingsWatchTest()
        : m_windows(m_root.Path() / "windows"),
          m_scope(m_windows),
          m_lib(std::make_unique<LibraryCopy>(m_root.Path() / "lib")) {
        fs::create_directories(m_windows);
    }

    const Exports& Lib() const { return **m_lib; }
    fs::path File(const std::string& name) const { return m_windows / name; }

    // The end of a save made in another process by the library, as the
    // monotonic clock read it there.
    std::int64_t SaveInOtherProcess(const std::function<void(const Exports&)>& save) {
        int pipeFds[2];
        EXPECT_EQ(pipe(pipeFds), 0);
        const int nStatus = RunInOtherProcess([&] {
            // A program of its own: its own copy of the library.
            LibraryCopy other(m_root.Path() / "other");
            save(*other);
            const std::int64_t nEnd = MonotonicNs();
            if (write(pipeFds[1], &nEnd, sizeof nEnd) != sizeof nEnd) _exit(1);
        });
        std::int64_t nEnd = -1;
        EXPECT_EQ(read(pipeFds[0], &nEnd, sizeof nEnd), static_cast<ssize_t>(sizeof nEnd));
        close(pipeFds[0]);
        close(pipeFds[1]);
        EXPECT_EQ(nStatus, 0);
        return nEnd;
    }

    TempDir m_root;
    fs::path m_windows;
    ScopedWindowsDir m_scope;
    std::unique_ptr<LibraryCopy> m_lib;
};

TEST_F(SettingsWatchTest, TheDescriptorIsOneCloseOnExecDescriptorAndNothingIsReportedUnasked) {
    const int fd = Lib().VarneloxSettingsWatchFd();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(Lib().VarneloxSettingsWatchFd(), fd);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_FALSE(Readable(fd, 0));
    EXPECT_EQ(Lib().VarneloxSettingsChanges(), 0u);
    // Reading the settings is no change.
    HOTKEYSET set;
    Lib().READHOTKEYSET(&set);
    EXPECT_FALSE(Readable(fd, 50));
    EXPECT_EQ(Lib().VarneloxSettingsWatchFd(), fd);
}

// What other programs do to the settings directory, and what it must be
// reported as. Files of other names around the change never count.
struct OutsideChange {
    const char* lpszWhat;
    std::function<void(const fs::path& windows, const Exports& lib)> change;
    std::uint32_t dwExpected;
};

TEST_F(SettingsWatchTest, ChangesOfOtherProcessesAreSeenWithinALimitAndNameTheirFile) {
    WriteFile(File("SELDRIN.INI"), "[AssignableKeys]\nALT+F1=800x600\n");
    WriteFile(File("GORVANE.INI"), "[Languages]\nCurrent=English\n");
    const std::vector<OutsideChange> changes = {
        {"the pan-and-zoom set saved",
         [](const fs::path&, const Exports& lib) {
             const HOTKEYSET set = PanZoomSet(8);
             lib.WRITEHOTKEYSET(&set);
         },
         VARNELOX_CHANGED_PANZOOM},
        {"the mode-switch set saved",
         [](const fs::path&, const Exports& lib) {
             SELDRINHOTKEYSET set;
             lib.DEFAULTSELDRINHOTKEYSET(&set);
             lib.WRITESELDRINHOTKEYSET(&set);
         },
         VARNELOX_CHANGED_MODESWITCH},
        {"the language changed by an editor writing in place",
         [](const fs::path& windows, const Exports&) {
             WriteFile(windows / "GORVANE.INI",
                       "[Languages]\nCurrent=Deutsch\n[Deutsch]\nResourceDir=DE\n");
         },
         VARNELOX_CHANGED_LANGUAGE},
        {"the language file replaced by rename, in lower case",
         [](const fs::path& windows, const Exports&) {
             WriteFile(windows / "new.tmp", "[Languages]\nCurrent=Francais\n");
             fs::rename(windows / "new.tmp", windows / "gorvane.ini");
         },
         VARNELOX_CHANGED_LANGUAGE},
        {"the mode-switch file removed",
         [](const fs::path& windows, const Exports&) { fs::remove(windows / "SELDRIN.INI"); },
         VARNELOX_CHANGED_MODESWITCH},
    };
    const int fd = Lib().VarneloxSettingsWatchFd();
    ASSERT_GE(fd, 0);
    for (const OutsideChange& c : changes) {
        const std::int64_t nSaved = SaveInOtherProcess([&](const Exports& other) {
            WriteFile(m_windows / "WIN.INI", "[windows]\n");
            WriteFile(m_windows / "BRIMOLAX.INI.bak", "[Keys]\n");
            c.change(m_windows, other);
            WriteFile(m_windows / "SYSTEM.INI", "[boot]\n");
        });
        const Notice notice = WaitForChanges(Lib(), fd, c.dwExpected);
        ASSERT_GE(notice.nSeenNs, 0) << c.lpszWhat;
        EXPECT_LE(notice.nSeenNs - nSaved, kNoticeLimitNs) << c.lpszWhat;
        EXPECT_EQ(notice.dwMask, c.dwExpected) << c.lpszWhat;
        EXPECT_EQ(Lib().VarneloxSettingsChanges(), 0u) << c.lpszWhat;
    }
}

TEST_F(SettingsWatchTest, ASettingsFileThatIsALinkIsWatchedWhereItLeads) {
    // Kept with the user's other files, linked into the settings directory.
    const fs::path elsewhere = m_root.Path() / "dotfiles";
    WriteFile(elsewhere / "pan-zoom.ini", "[Keys]\n");
    fs::create_symlink(elsewhere / "pan-zoom.ini", File("BRIMOLAX.INI"));
    const int fd = Lib().VarneloxSettingsWatchFd();
    ASSERT_GE(fd, 0);

    // A save writes where the link leads, and keeps the link.
    SaveInOtherProcess([](const Exports& other) {
        const HOTKEYSET set = PanZoomSet(8);
        if (other.WRITEHOTKEYSET(&set) == 0) _exit(1);
    });
    ASSERT_TRUE(fs::is_symlink(File("BRIMOLAX.INI")));
    EXPECT_EQ(WaitForChanges(Lib(), fd, VARNELOX_CHANGED_PANZOOM).dwMask, VARNELOX_CHANGED_PANZOOM);
    // Other files there are no settings files.
    WriteFile(elsewhere / "SELDRIN.INI", "[AssignableKeys]\n");
    WriteFile(elsewhere / "notes.txt", "x");
    EXPECT_EQ(Lib().VarneloxSettingsChanges(), 0u);

    // The link made to lead elsewhere, then edits there.
    WriteFile(m_root.Path() / "other-dotfiles" / "keys.ini", "[Keys]\n");
    fs::create_symlink(m_root.Path() / "other-dotfiles" / "keys.ini", File("new-link"));
    fs::rename(File("new-link"), File("BRIMOLAX.INI"));
    EXPECT_EQ(WaitForChanges(Lib(), fd, VARNELOX_CHANGED_PANZOOM).dwMask, VARNELOX_CHANGED_PANZOOM);
    WriteFile(m_root.Path() / "other-dotfiles" / "keys.ini", "[Keys]\nPanLeft=CTRL+home\n");
    EXPECT_EQ(WaitForChanges(Lib(), fd, VARNELOX_CHANGED_PANZOOM).dwMask, VARNELOX_CHANGED_PANZOOM);
    WriteFile(elsewhere / "pan-zoom.ini", "[Keys]\nPanLeft=ALT+home\n");
    EXPECT_EQ(Lib().VarneloxSettingsChanges(), 0u);
}

TEST_F(SettingsWatchTest, ThisProcessesOwnSavesAreReportedToo) {
    const int fd = Lib().VarneloxSettingsWatchFd();
    ASSERT_GE(fd, 0);
    const HOTKEYSET set = PanZoomSet(20);
    ASSERT_NE(Lib().WRITEHOTKEYSET(&set), 0);
    EXPECT_TRUE(Readable(fd, 0));
    const Notice notice = WaitForChanges(Lib(), fd, VARNELOX_CHANGED_PANZOOM);
    EXPECT_EQ(notice.dwMask, VARNELOX_CHANGED_PANZOOM);
    // A save that changes nothing writes nothing, and is no change (the
    // descriptor may still wake for the save's lock file).
    ASSERT_NE(Lib().WRITEHOTKEYSET(&set), 0);
    EXPECT_EQ(Lib().VarneloxSettingsChanges(), 0u);
}

TEST_F(SettingsWatchTest, ASaveIsReportedOnceWhileTheHostDrainsAsItGoes) {
    HOTKEYSET set = PanZoomSet(8);
    ASSERT_NE(Lib().WRITEHOTKEYSET(&set), 0);
    const int fd = Lib().VarneloxSettingsWatchFd();
    ASSERT_GE(fd, 0);
    // One entry changed: the save replaces the file once.
    set.ahk[2] = {40, HKMOD_CTRL};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        LibraryCopy other(m_root.Path() / "other");
        _exit(other->WRITEHOTKEYSET(&set) != 0 ? 0 : 1);
    }
    int nReports = 0, status = -1;
    bool bExited = false;
    // Until the other process is done and no more comes.
    while (!bExited || Readable(fd, 100)) {
        if (!bExited) bExited = waitpid(pid, &status, WNOHANG) == pid;
        if (Readable(fd, 1) && (Lib().VarneloxSettingsChanges() & VARNELOX_CHANGED_PANZOOM) != 0)
            ++nReports;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(nReports, 1);
}

TEST_F(SettingsWatchTest, ABurstOfSavesIsSeenAsOneChangeAndThenNothing) {
    constexpr int kSaves = 1000;
    const MemoryDir memory;
    const ScopedWindowsDir scope(memory.PathOr(m_windows));
    const LibraryCopy lib(m_root.Path() / "lib5");
    const int fd = lib->VarneloxSettingsWatchFd();
    ASSERT_GE(fd, 0);
    SaveInOtherProcess([&](const Exports& other) {
        for (int i = 0; i < kSaves; ++i) {
            const HOTKEYSET set = PanZoomSet(static_cast<int16_t>(8 + i % 2));
            if (other.WRITEHOTKEYSET(&set) == 0) _exit(1);
        }
    });
    // Every event of the burst is queued by now.
    ASSERT_TRUE(Readable(fd, 0));
    EXPECT_NE(lib->VarneloxSettingsChanges() & VARNELOX_CHANGED_PANZOOM, 0u);
    EXPECT_EQ(lib->VarneloxSettingsChanges(), 0u);
    EXPECT_FALSE(Readable(fd, 0));
}

TEST_F(SettingsWatchTest, EventsTheSystemCouldNotQueueAreReportedAsChangesOfEveryFile) {
    const MemoryDir memory;
    const fs::path windows = memory.PathOr(m_windows);
    const ScopedWindowsDir scope(windows);
    const LibraryCopy lib(m_root.Path() / "lib6");
    const int fd = lib->VarneloxSettingsWatchFd();
    ASSERT_GE(fd, 0);
    // More events than the system queues (16,384 by default) for an
    // unrelated file, then a change of the mode-switch set whose event is lost.
    SaveInOtherProcess([&](const Exports&) {
        const std::string other = (windows / "OTHER.INI").string();
        // A creation and a removal in turn: the system merges no two of them.
        for (int i = 0; i < 20000; ++i) {
            const int file = open(other.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (file < 0) _exit(1);
            close(file);
            unlink(other.c_str());
        }
        WriteFile(windows / "SELDRIN.INI", "[AssignableKeys]\n");
    });
    EXPECT_EQ(WaitForChanges(*lib, fd, kAllChanges).dwMask, kAllChanges);
    EXPECT_EQ(lib->VarneloxSettingsChanges(), 0u);
}

// The delay from a file put in place by rename (as a save does) in another
// process to this process's poll waking with the file's bit, over many saves.
// Prints the figures.
TEST_F(SettingsWatchTest, NoticeDelayFromASaveToTheDescriptor) {
    constexpr int kSaves = 200;
    // Time for this process to be back in poll before the other one saves.
    constexpr useconds_t kPauseUs = 5000;
    const int fd = Lib().VarneloxSettingsWatchFd();
    ASSERT_GE(fd, 0);
    std::vector<std::int64_t> delays;
    for (int i = 0; i < kSaves; ++i) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            WriteFile(m_windows / ".brimolax.ini.tmp",
                      "[Keys]\nPanLeft=CTRL+F" + std::to_string(i % 9 + 1) + "\n");
            usleep(kPauseUs);
            const std::int64_t nRenamed = MonotonicNs();
            fs::rename(m_windows / ".brimolax.ini.tmp", m_windows / "BRIMOLAX.INI");
            if (write(pipeFds[1], &nRenamed, sizeof nRenamed) != sizeof nRenamed) _exit(1);
            _exit(0);
        }
        const Notice notice = WaitForChanges(Lib(), fd, VARNELOX_CHANGED_PANZOOM);
        std::int64_t nRenamed = 0;
        ASSERT_EQ(read(pipeFds[0], &nRenamed, sizeof nRenamed),
                  static_cast<ssize_t>(sizeof nRenamed));
        close(pipeFds[0]);
        close(pipeFds[1]);
        waitpid(pid, nullptr, 0);
        ASSERT_GE(notice.nSeenNs, 0);
        delays.push_back(notice.nSeenNs - nRenamed);
    }
    std::sort(delays.begin(), delays.end());
    const auto micros = [](std::int64_t nNs) { return static_cast<double>(nNs) / 1000.0; };
    std::printf(
        "notice delay over %d saves: median %.1f us, 99th percentile %.1f us, max %.1f us\n",
        kSaves, micros(delays[delays.size() / 2]), micros(delays[delays.size() * 99 / 100]),
        micros(delays.back()));
    EXPECT_LE(delays.back(), kNoticeLimitNs);
}

TEST_F(SettingsWatchTest, ASettingsDirectoryCreatedLaterIsWatchedFromThen) {
    const fs::path later = m_root.Path() / "not" / "yet" / "windows";
    const ScopedWindowsDir scope(later);
    const LibraryCopy lib(m_root.Path() / "lib2");
    const int fd = lib->VarneloxSettingsWatchFd();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(lib->VarneloxSettingsChanges(), 0u);

    // Another program's save creates the directories and the file at once.
    SaveInOtherProcess([](const Exports& other) {
        const HOTKEYSET set = PanZoomSet(8);
        if (other.WRITEHOTKEYSET(&set) == 0) _exit(1);
    });
    ASSERT_TRUE(fs::exists(later / "BRIMOLAX.INI"));
    EXPECT_EQ(WaitForChanges(*lib, fd, VARNELOX_CHANGED_PANZOOM).dwMask, VARNELOX_CHANGED_PANZOOM);

    // From then on the directory itself is watched.
    WriteFile(later / "SELDRIN.INI", "[AssignableKeys]\n");
    EXPECT_EQ(WaitForChanges(*lib, fd, VARNELOX_CHANGED_MODESWITCH).dwMask,
              VARNELOX_CHANGED_MODESWITCH);

    // Removed with everything in it and made again, under another case.
    fs::remove_all(m_root.Path() / "not");
    EXPECT_NE(WaitForChanges(*lib, fd, VARNELOX_CHANGED_PANZOOM).dwMask, 0u);
    while (Readable(fd, 50)) lib->VarneloxSettingsChanges();
    WriteFile(m_root.Path() / "NOT" / "Yet" / "WINDOWS" / "gorvane.INI", "[Languages]\n");
    EXPECT_EQ(WaitForChanges(*lib, fd, VARNELOX_CHANGED_LANGUAGE).dwMask,
              VARNELOX_CHANGED_LANGUAGE);
}

// What happens to the way to the settings, and what the watch follows: each
// case changes the path, then saves where the settings now are; the save is
// seen, and a later write where they were before is not.
TEST_F(SettingsWatchTest, TheWayToTheSettingsIsFollowedWhenItChanges) {
    struct PathCase {
        const char* lpszWhat;
        // Makes the settings directory (given) and the settings file's link.
        std::function<void(const fs::path& root)> setUp;
        // Changes the way; gives where a later write must not count.
        std::function<fs::path(const fs::path& root)> change;
        fs::path settings;          // the settings directory, below root
        const char* lpszSavedFile;  // where the save goes now, below root
    };
    const std::vector<PathCase> cases = {
        {"a parent directory renamed away and made again",
         [](const fs::path& root) { fs::create_directories(root / "parent" / "windows"); },
         [](const fs::path& root) {
             fs::rename(root / "parent", root / "parent.old");
             fs::create_directories(root / "parent" / "windows");
             return root / "parent.old" / "windows" / "BRIMOLAX.INI";
         },
         "parent/windows", "parent/windows/BRIMOLAX.INI"},
        {"the settings directory's link replaced by a directory",
         [](const fs::path& root) {
             fs::create_directories(root / "real");
             fs::create_directory_symlink(root / "real", root / "windows");
         },
         [](const fs::path& root) {
             fs::remove(root / "windows");
             fs::create_directories(root / "windows");
             return root / "real" / "BRIMOLAX.INI";
         },
         "windows", "windows/BRIMOLAX.INI"},
        {"a dangling settings-file link whose target appears",
         [](const fs::path& root) {
             fs::create_directories(root / "windows");
             fs::create_symlink(root / "later" / "dir" / "keys.ini",
                                root / "windows" / "BRIMOLAX.INI");
         },
         [](const fs::path& root) {
             fs::create_directories(root / "later" / "dir");
             return root / "later" / "other.ini";
         },
         "windows", "later/dir/keys.ini"},
    };
    m_lib.reset();
    int nCase = 0;
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        const TempDir root;
        c.setUp(root.Path());
        const ScopedWindowsDir scope(root.Path() / c.settings);
        const LibraryCopy lib(m_root.Path() / (std::string("path-lib") + std::to_string(nCase++)));
        const int fd = lib->VarneloxSettingsWatchFd();
        ASSERT_GE(fd, 0);
        EXPECT_EQ(lib->VarneloxSettingsChanges(), 0u);
        const fs::path before = c.change(root.Path());
        // Whatever the change itself reports, a save after it is seen.
        std::uint32_t dwAtChange = 0;
        while (Readable(fd, 100)) dwAtChange |= lib->VarneloxSettingsChanges();
        WriteFile(root.Path() / c.lpszSavedFile, "[Keys]\nPanLeft=CTRL+F1\n");
        const Notice notice = WaitForChanges(*lib, fd, VARNELOX_CHANGED_PANZOOM);
        EXPECT_EQ(notice.dwMask, VARNELOX_CHANGED_PANZOOM);
        std::printf("%s: the change reports bits %u, the save after it bits %u\n", c.lpszWhat,
                    dwAtChange, notice.dwMask);
        while (Readable(fd, 100)) lib->VarneloxSettingsChanges();
        WriteFile(before, "[Keys]\nPanLeft=CTRL+F2\n");
        EXPECT_FALSE(Readable(fd, 200) && lib->VarneloxSettingsChanges() != 0)
            << "a write where the settings were before counts";
    }
}

// A child that the host forks gets watches of its own on the same
// descriptor number: its first call reports every bit, and from then on both
// the parent and the child hear of each save (neither takes the other's).
TEST_F(SettingsWatchTest, AForkedChildHearsOfChangesWithoutTakingTheParents) {
    const int fd = Lib().VarneloxSettingsWatchFd();
    ASSERT_GE(fd, 0);
    int ready[2], saved[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(saved), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int nWrong = 0;
        nWrong |= Lib().VarneloxSettingsWatchFd() == fd ? 0 : 1;
        nWrong |= Readable(fd, 1000) && Lib().VarneloxSettingsChanges() == kAllChanges ? 0 : 2;
        nWrong |= Readable(fd, 0) ? 4 : 0;
        if (write(ready[1], "r", 1) != 1) _exit(100);
        char byte;
        if (read(saved[0], &byte, 1) != 1) _exit(101);
        nWrong |= WaitForChanges(Lib(), fd, VARNELOX_CHANGED_MODESWITCH).dwMask ==
                          VARNELOX_CHANGED_MODESWITCH
                      ? 0
                      : 8;
        _exit(nWrong);
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    WriteFile(File("SELDRIN.INI"), "[AssignableKeys]\nALT+F1=800x600\n");
    ASSERT_EQ(write(saved[1], "s", 1), 1);
    EXPECT_EQ(WaitForChanges(Lib(), fd, VARNELOX_CHANGED_MODESWITCH).dwMask,
              VARNELOX_CHANGED_MODESWITCH);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another descriptor, 2: not every bit at first, "
                                         "4: readable after, 8: the save was not heard";
    for (int end : {ready[0], ready[1], saved[0], saved[1]}) close(end);
}

// The user's inotify watches, made scarce for real: in a user namespace of
// its own (where the limit is that namespace's alone, so nothing else on the
// machine is touched), a child process sets max_inotify_watches. With none
// left from the start, with watches back, and with none left again when the
// settings directory is renamed away and made anew, every save is still
// reported. Gives "" or why the system does not allow it.
std::string LimitWatchesInOwnNamespace() {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER) != 0)
        return std::string("no user namespace of its own: ") + std::strerror(errno);
    // The same user inside as outside.
    const auto put = [](const char* lpszFile, const std::string& text) {
        const int fd = open(lpszFile, O_WRONLY | O_CLOEXEC);
        const bool bDone =
            fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0) close(fd);
        return bDone;
    };
    if (!put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
        return "the user namespace's ids cannot be mapped";
    if (!put("/proc/sys/user/max_inotify_watches", "0"))
        return "max_inotify_watches cannot be set in a user namespace";
    return {};
}

bool SetWatchLimit(long nWatches) {
    const int fd = open("/proc/sys/user/max_inotify_watches", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const std::string text = std::to_string(nWatches);
    const bool bDone = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return bDone;
}

TEST_F(SettingsWatchTest, WithTheUsersWatchesUsedUpNoSaveIsMissed) {
    int why[2];
    ASSERT_EQ(pipe(why), 0);
    // Each phase's failure is a bit of the child's exit status.
    const int nStatus = RunInOtherProcess([&] {
        close(why[0]);
        if (const std::string reason = LimitWatchesInOwnNamespace(); !reason.empty()) {
            (void)!write(why[1], reason.data(), reason.size());
            _exit(0);
        }
        close(why[1]);
        int nWrong = 0;
        const auto save = [&](int16_t nKey) {
            const HOTKEYSET set = PanZoomSet(nKey);
            return Lib().WRITEHOTKEYSET(&set) != 0;
        };
        // None left from the start: readable at once, with every bit; each
        // save seen at the next look (every second).
        const int fd = Lib().VarneloxSettingsWatchFd();
        if (fd < 0) _exit(1);
        nWrong |= WaitForChanges(Lib(), fd, kAllChanges).dwMask == kAllChanges ? 0 : 2;
        nWrong |= save(8) && WaitForChanges(Lib(), fd, VARNELOX_CHANGED_PANZOOM).dwMask ==
                                 VARNELOX_CHANGED_PANZOOM
                      ? 0
                      : 4;
        // Watches to be had again: from the next look on, a save is seen at once.
        if (!SetWatchLimit(100000)) _exit(64);
        WaitForChanges(Lib(), fd, kAllChanges, 1500);  // the look; nothing changes
        const std::int64_t nSaveStart = MonotonicNs();
        const bool bSaved = save(9);
        const Notice prompt = WaitForChanges(Lib(), fd, VARNELOX_CHANGED_PANZOOM);
        nWrong |= bSaved && prompt.dwMask == VARNELOX_CHANGED_PANZOOM &&
                          prompt.nSeenNs - nSaveStart < kNoticeLimitNs
                      ? 0
                      : 8;
        // None left again when the directory is renamed away and made anew:
        // every bit at once, and saves in the new directory are still seen.
        if (!SetWatchLimit(0)) _exit(64);
        fs::rename(m_windows, m_root.Path() / "windows.old");
        fs::create_directories(m_windows);
        nWrong |= WaitForChanges(Lib(), fd, kAllChanges).dwMask == kAllChanges ? 0 : 16;
        nWrong |= save(10) && WaitForChanges(Lib(), fd, VARNELOX_CHANGED_PANZOOM).dwMask ==
                                  VARNELOX_CHANGED_PANZOOM
                      ? 0
                      : 32;
        _exit(nWrong);
    });
    close(why[1]);
    char szWhy[256] = {};
    if (read(why[0], szWhy, sizeof szWhy - 1) > 0) {
        close(why[0]);
        GTEST_SKIP() << szWhy;
    }
    close(why[0]);
    EXPECT_EQ(nStatus, 0) << "1: no descriptor, 2: not every bit when deaf from the start, "
                             "4: a save missed while deaf, 8: watches did not take over, "
                             "16: not every bit when re-arming failed, 32: a save missed then, "
                             "64: the limit could not be changed";
}

TEST_F(SettingsWatchTest, NoDescriptorIsLeftOpenWhenTheLibraryIsClosed) {
    m_lib.reset();
    const int nBefore = OpenDescriptorCount();
    int fd = -1;
    {
        const LibraryCopy lib(m_root.Path() / "lib3");
        fd = lib->VarneloxSettingsWatchFd();
        ASSERT_GE(fd, 0);
        // The descriptor, its inotify instance and its timer.
        EXPECT_EQ(OpenDescriptorCount(), nBefore + 3);
    }
    EXPECT_EQ(OpenDescriptorCount(), nBefore);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST_F(SettingsWatchTest, WithoutASettingsDirectoryThereIsNoDescriptorAndNothingOpen) {
    m_lib.reset();
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"VARNELOX_WINDOWS_DIR", "XDG_CONFIG_HOME", "HOME"}) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        unsetenv(name);
    }
    const int nBefore = OpenDescriptorCount();
    {
        const LibraryCopy lib(m_root.Path() / "lib4");
        EXPECT_EQ(lib->VarneloxSettingsWatchFd(), -1);
        EXPECT_EQ(lib->VarneloxSettingsChanges(), 0u);
        EXPECT_EQ(OpenDescriptorCount(), nBefore);
    }
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
}  // namespace varnelox::testing
