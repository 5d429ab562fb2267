// A write lock held by another process, through a copy of the real shared
// library: the set write gives up within the bound and leaves the old file
// whole, and the exports that other threads call meanwhile return.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "platform/posix/settings_lock.h"
#include "tests/support/library_copy.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"

namespace varnelox::testing {
namespace {

using namespace std::chrono_literals;

// The write waits the settings service's bound at most, then everything else
// must be done soon after.
constexpr auto kLockWait = posix::kSettingsLockWait;
// Generous: a loaded machine (sanitizers, parallel tests) may be slow to
// start the threads and the waiting child, and the point is that the wait ends.
constexpr auto kMargin = 10s;

TEST(SettingsLockLibraryTest, AWriteGivesUpOnAHeldLockAndOtherThreadsGoOn) {
    TempDir windowsDir, libraryDir;
    ScopedWindowsDir scoped(windowsDir.Path());
    LibraryCopy library(libraryDir.Path());
    const std::string old = "[Keys]\r\nPanLeft=ALT+F1\r\n";
    WriteFile(windowsDir.Path() / "BRIMOLAX.INI", old);
    HOTKEYSET set;
    library->DEFAULTHOTKEYSET(&set);
    ASSERT_NE(library->WRITEHOTKEYSET(&set), 0);  // makes the lock file
    const std::string written = ReadFile(windowsDir.Path() / "BRIMOLAX.INI");

    const LockHolder holder((windowsDir.Path() / ".brimolax.ini.lock").string());
    ASSERT_TRUE(holder.Holds());
    const auto start = std::chrono::steady_clock::now();
    HOTKEYSET other;
    library->EMPTYHOTKEYSET(&other);
    auto write = std::async(std::launch::async, [&] { return library->WRITEHOTKEYSET(&other); });
    auto text = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(100ms);  // after the write has started
        HOTKEY hotkey = {0, HKMOD_CTRL};
        char szText[HOTKEYTEXT_BUFSIZE];
        return std::string(library->HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText));
    });
    ASSERT_EQ(text.wait_for(kLockWait + kMargin), std::future_status::ready);
    EXPECT_EQ(text.get(), "CTRL+left");
    ASSERT_EQ(write.wait_for(kMargin), std::future_status::ready);
    EXPECT_EQ(write.get(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kLockWait + kMargin);
    EXPECT_EQ(ReadFile(windowsDir.Path() / "BRIMOLAX.INI"), written) << "the old file stays whole";
}

}  // namespace
}  // namespace varnelox::testing
