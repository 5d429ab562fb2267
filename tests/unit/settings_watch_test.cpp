// The change watch when the system will not set a watch (the user's inotify
// watches are used up: inotify_add_watch fails with ENOSPC), through the
// backend's system-call table: the descriptor becomes readable with every
// bit, each save is still seen (by the files' identities, each second) while
// no watch can be set, and once watches can be set again they take over.
#include "platform/posix/settings_watch.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/posix/profile.h"
#include "platform/posix/system_calls.h"
#include "tests/support/system_call_faults.h"
#include "tests/support/temp_dir.h"

namespace varnelox::posix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::SystemCallFaults;
using testing::TempDir;
using testing::WriteFile;

constexpr std::array<WatchedSettingsFile, 2> kFiles = {{{"BRIMOLAX.INI", 1}, {"SELDRIN.INI", 2}}};
// The retry pace of the test (clients get a second), and room for a loaded
// machine.
constexpr auto kRetry = 100ms;
constexpr int kRetryPatienceMs = 1000;

bool Readable(int fd, int nTimeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, nTimeoutMs) == 1;
}

// Polls as a host does until the bits came; gives every bit seen.
std::uint32_t WaitForBits(int fd, std::uint32_t wanted, int nTimeoutMs) {
    std::uint32_t seen = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while ((seen & wanted) != wanted && std::chrono::steady_clock::now() < end)
        if (Readable(fd, 50)) seen |= TakeSettingsChanges(kFiles);
    return seen;
}

// How often the descriptor woke a host that took the changes each time.
int Wakes(int fd, std::chrono::milliseconds during) {
    const auto start = std::chrono::steady_clock::now();
    int nWakes = 0;
    while (std::chrono::steady_clock::now() - start < during)
        if (Readable(fd, 10)) ++nWakes, TakeSettingsChanges(kFiles);
    return nWakes;
}

void Save(const char* value) {
    BeginExportCall();
    ASSERT_NE(WritePrivateProfileString("Keys", "PanLeft", value, "BRIMOLAX.INI"), 0);
}

class SettingsWatchDeaf : public ::testing::Test {
  protected:
    SettingsWatchDeaf() {
        fs::create_directories(m_windows);
        SetSettingsWatchRetry(kRetry);
    }
    ~SettingsWatchDeaf() override {
        CloseSettingsWatch();
        SetSettingsWatchRetry(kSettingsWatchRetry);
    }

    void NoWatchesLeft() {
        m_faults.Arm({SystemCallFaults::EntryNamed("InotifyAddWatch"), 1, ENOSPC, true});
    }

    TempDir m_root;
    fs::path m_windows = m_root.Path() / "windows";
    testing::ScopedWindowsDir m_scope{m_windows};
    SystemCallFaults m_faults;
};

TEST_F(SettingsWatchDeaf, WithNoWatchLeftEverySaveIsStillSeenAndWatchesTakeOverLater) {
    m_faults.Arm();
    CloseSettingsWatch();
    NoWatchesLeft();
    const int fd = SettingsWatchDescriptor(kFiles);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(Readable(fd, 0)) << "readable at once";
    EXPECT_EQ(TakeSettingsChanges(kFiles), 3u) << "every bit";
    // Saves while no watch can be set: seen at the next retry.
    for (const char* value : {"one", "two"}) {
        Save(value);
        EXPECT_EQ(WaitForBits(fd, 1, kRetryPatienceMs), 1u) << value;
    }
    WriteFile(m_windows / "SELDRIN.INI", "[AssignableKeys]\n");
    EXPECT_EQ(WaitForBits(fd, 2, kRetryPatienceMs), 2u);

    // Watches can be set again: the next retry sets them, and from then on
    // a save is seen at once and nothing wakes the descriptor meanwhile.
    m_faults.Arm();
    WaitForBits(fd, 4, 3 * kRetry.count());  // the retry; no such bit comes
    EXPECT_LE(Wakes(fd, 10 * kRetry), 2) << "the timer still runs";
    Save("three");
    EXPECT_EQ(WaitForBits(fd, 1, 200), 1u);
}

TEST_F(SettingsWatchDeaf, AWatchThatCannotBeSetAgainReportsEveryBitAndFallsBack) {
    m_faults.Arm();
    CloseSettingsWatch();
    const int fd = SettingsWatchDescriptor(kFiles);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(Readable(fd, 0));
    // The directory is replaced, and no new watch can be set for it.
    NoWatchesLeft();
    fs::rename(m_windows, m_root.Path() / "old");
    fs::create_directories(m_windows);
    EXPECT_EQ(WaitForBits(fd, 3, 1000), 3u);
    // Deaf, it wakes the host at the retry pace, not more.
    const int nWakes = Wakes(fd, 10 * kRetry);
    EXPECT_GE(nWakes, 5);
    EXPECT_LE(nWakes, 12);
    Save("four");
    EXPECT_EQ(WaitForBits(fd, 1, kRetryPatienceMs), 1u);
    m_faults.Arm();
}

}  // namespace
}  // namespace varnelox::posix
