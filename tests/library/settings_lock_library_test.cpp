// The write lock through a copy of the real shared library: a stopped holder
// makes every waiting thread give up within one bound while the host's other
// threads go on; a writer gets its turn against a process that saves in a
// tight loop; and a thread that holds a file's lock joins it under any name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/system_calls.h"
#include "tests/support/library_copy.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"

namespace varnelox::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kLockWait = posix::kSettingsLockWait;
// Room for a loaded machine (sanitizers, parallel tests) to start threads.
constexpr auto kMargin = 3s;
// What another thread's calls may take while a write waits: nearly all of
// them (99 in 100) as long as usual, any one far less than the wait (a
// loaded machine may hold a thread back for a moment now and then).
constexpr double kOtherCallLimitMs = 10;
constexpr double kOtherCallWorstMs = 500;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

class SettingsLockLibraryTest : public ::testing::Test {
  protected:
    SettingsLockLibraryTest() : m_scope(m_windows.Path()), m_library(m_libraryDir.Path()) {}
    const Exports& Lib() const { return *m_library; }
    fs::path File(const char* name = "BRIMOLAX.INI") const { return m_windows.Path() / name; }

    TempDir m_windows, m_libraryDir;
    ScopedWindowsDir m_scope;
    LibraryCopy m_library;
};

// A holder that was stopped while it held the lock (a program in a debugger,
// a frozen one): six threads' writes each give up after one bound, not after
// one bound more for each thread before it, with ETIMEDOUT as the reason; and
// the host's other threads' calls, a read of another file among them, take
// no longer than usual meanwhile.
TEST_F(SettingsLockLibraryTest, WritersGiveUpOnAStoppedHolderWithinOneBoundAndOthersGoOn) {
    constexpr int kWriters = 6;
    WriteFile(File("SELDRIN.INI"), "[AssignableKeys]\r\nALT+F9=640x480,640x480,2\r\n");
    const HOTKEYSET first = PanZoomSet(8);
    ASSERT_NE(Lib().WRITEHOTKEYSET(&first), 0);  // makes the lock file
    const std::string written = ReadFile(File());
    const LockHolder holder((m_windows.Path() / ".brimolax.ini.lock").string());
    ASSERT_TRUE(holder.Holds());
    holder.Stop();

    std::atomic<bool> bWriting{true};
    const auto start = Clock::now();
    std::vector<std::future<std::pair<int16_t, int>>> writers;
    for (int i = 0; i < kWriters; ++i)
        writers.push_back(std::async(std::launch::async, [&, i] {
            const HOTKEYSET set = PanZoomSet(static_cast<int16_t>(20 + i));
            const int16_t nWritten = Lib().WRITEHOTKEYSET(&set);
            return std::pair{nWritten, Lib().VarneloxSettingsError()};
        }));
    // Another thread of the host, all the while.
    auto other = std::async(std::launch::async, [&] {
        std::vector<double> callMs;
        std::this_thread::sleep_for(100ms);  // the writers are waiting by now
        while (bWriting.load()) {
            const auto callStart = Clock::now();
            const HOTKEY a = {0, HKMOD_CTRL}, b = {0, HKMOD_CTRL};
            char szText[HOTKEYTEXT_BUFSIZE];
            SELDRINHOTKEYSET modes;
            const bool bRight =
                Lib().HOTKEYSEQUAL(&a, &b) == 1 &&
                std::string(Lib().HOTKEYTOSTRING(&a, HKNAMES_DISPLAY, szText)) == "CTRL+left" &&
                (Lib().READSELDRINHOTKEYSET(&modes), modes.aEntries[0].lWidth1 == 640);
            callMs.push_back(Milliseconds(Clock::now() - callStart));
            EXPECT_TRUE(bRight);
            std::this_thread::sleep_for(1ms);
        }
        std::sort(callMs.begin(), callMs.end());
        return callMs;
    });
    std::vector<double> returnedAfterMs;
    for (auto& writer : writers) {
        ASSERT_EQ(writer.wait_for(kLockWait + kMargin), std::future_status::ready);
        const auto [nWritten, nError] = writer.get();
        returnedAfterMs.push_back(Milliseconds(Clock::now() - start));
        EXPECT_EQ(nWritten, 0);
        EXPECT_EQ(nError, ETIMEDOUT);
    }
    bWriting = false;
    // Only something outside the test ends the holder (it ignores every
    // signal it can): then the writers rightly got the lock.
    EXPECT_EQ(holder.Fate(), "") << "the stopped holder ended while the writers waited";
    const std::vector<double> callMs = other.get();
    ASSERT_GT(callMs.size(), 100u);
    const double p99 = callMs[callMs.size() * 99 / 100];
    std::printf(
        "%d writers returned after %.0f ms (first) to %.0f ms (last); %zu calls of another "
        "thread meanwhile: median %.2f ms, 99th percentile %.2f ms, the slowest %.2f ms\n",
        kWriters, *std::min_element(returnedAfterMs.begin(), returnedAfterMs.end()),
        *std::max_element(returnedAfterMs.begin(), returnedAfterMs.end()), callMs.size(),
        callMs[callMs.size() / 2], p99, callMs.back());
    EXPECT_LT(Clock::now() - start, kLockWait + kMargin);
    EXPECT_LT(p99, kOtherCallLimitMs);
    EXPECT_LT(callMs.back(), kOtherCallWorstMs);
    EXPECT_EQ(ReadFile(File()), written) << "the old file stays whole";
}

// Against a process that saves sets in a tight loop, each of this process's
// saves gets its turn: all succeed, and the busy writer, which keeps coming
// back for the lock, cannot overtake a waiting save more than once or twice
// (the save it is making, and one it began before). Prints the figures.
TEST_F(SettingsLockLibraryTest, AWriterGetsItsTurnAgainstABusyWriter) {
    constexpr int kSaves = 100;
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    // The busy writer's saves so far, counted where both processes see them.
    void* shared = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* pBusySaves = new (shared) std::atomic<int>(0);
    std::fflush(nullptr);
    const pid_t busy = fork();
    ASSERT_GE(busy, 0);
    if (busy == 0) {
        // Another program: its own copy of the library. Saves until told to
        // stop, then reports its saves' median time in microseconds.
        close(stop[1]);
        fcntl(stop[0], F_SETFL, O_NONBLOCK);
        LibraryCopy other(m_libraryDir.Path() / "busy");
        std::vector<double> times;
        char byte;
        for (int i = 0; read(stop[0], &byte, 1) < 0; ++i) {
            const HOTKEYSET set = PanZoomSet(static_cast<int16_t>(8 + i % 2));
            const auto saveStart = Clock::now();
            if (other->WRITEHOTKEYSET(&set) == 0) _exit(1);
            ++*pBusySaves;
            times.push_back(Milliseconds(Clock::now() - saveStart));
        }
        std::sort(times.begin(), times.end());
        const double median = times.empty() ? 0 : times[times.size() / 2];
        _exit(write(report[1], &median, sizeof median) == sizeof median ? 0 : 1);
    }
    close(stop[0]);
    std::this_thread::sleep_for(50ms);  // the busy writer is at work
    std::vector<double> waits;
    std::vector<int> overtaken;  // the busy writer's saves during each of ours
    int nFailed = 0;
    for (int i = 0; i < kSaves; ++i) {
        const HOTKEYSET set = PanZoomSet(static_cast<int16_t>(30 + i % 2));
        const int nBusyBefore = pBusySaves->load();
        const auto saveStart = Clock::now();
        if (Lib().WRITEHOTKEYSET(&set) == 0) ++nFailed;
        waits.push_back(Milliseconds(Clock::now() - saveStart));
        overtaken.push_back(pBusySaves->load() - nBusyBefore);
    }
    close(stop[1]);
    double busyMedian = 0;
    EXPECT_EQ(read(report[0], &busyMedian, sizeof busyMedian),
              static_cast<ssize_t>(sizeof busyMedian));
    int status = 0;
    ASSERT_EQ(waitpid(busy, &status, 0), busy);
    close(report[0]);
    close(report[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a busy writer's save failed";
    munmap(shared, sizeof(std::atomic<int>));
    std::sort(waits.begin(), waits.end());
    std::sort(overtaken.begin(), overtaken.end());
    std::printf(
        "%d saves against a busy writer (its saves: median %.2f ms): %d failed; "
        "median %.2f ms, worst %.2f ms; busy saves during one: median %d, most %d\n",
        kSaves, busyMedian, nFailed, waits[waits.size() / 2], waits.back(),
        overtaken[overtaken.size() / 2], overtaken.back());
    RecordProperty("MedianWaitMs", std::to_string(waits[waits.size() / 2]));
    RecordProperty("WorstWaitMs", std::to_string(waits.back()));
    EXPECT_EQ(nFailed, 0);
    // Room for a save of ours that the system held back before it could queue.
    EXPECT_LE(overtaken.back(), 6) << "the busy writer overtook a waiting save";
}

using UpdateSettingsFn = int16_t (*)(const char*, VARNELOXUPDATEPROC, void*);

// Inside VarneloxUpdateSettings, a write of the same file under another name
// (from the working directory, in other letter case, through a link to the
// directory) joins the thread's own hold at once instead of waiting for it.
TEST_F(SettingsLockLibraryTest, AHeldLockIsJoinedUnderAnyNameOfItsFile) {
    auto* pfnUpdate =
        reinterpret_cast<UpdateSettingsFn>(m_library.Symbol("VarneloxUpdateSettings"));
    ASSERT_NE(pfnUpdate, nullptr);
    const fs::path link = m_libraryDir.Path() / "settings-link";
    fs::create_directory_symlink(m_windows.Path(), link);
    const fs::path before = fs::current_path();
    fs::current_path(m_windows.Path());
    for (const std::string& name : std::vector<std::string>{"./BRIMOLAX.INI", "brimolax.ini",
                                                            (link / "Brimolax.Ini").string()}) {
        SCOPED_TRACE(name);
        struct Update {
            const Exports* lib;
            int16_t nWritten = 0;
        } update{&Lib()};
        const auto start = Clock::now();
        const int16_t nHeld = pfnUpdate(
            name.c_str(),
            [](void* pUpdate) {
                auto& u = *static_cast<Update*>(pUpdate);
                const HOTKEYSET set = PanZoomSet(12);
                u.nWritten = u.lib->WRITEHOTKEYSET(&set);
            },
            &update);
        EXPECT_EQ(nHeld, 1);
        EXPECT_NE(update.nWritten, 0);
        EXPECT_LT(Clock::now() - start, 1s);
    }
    fs::current_path(before);
}

}  // namespace
}  // namespace varnelox::testing
