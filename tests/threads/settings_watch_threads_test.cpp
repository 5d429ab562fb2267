// The change notices of the real shared library used from many threads at
// once: some save sets, some poll the descriptor and take the changes, as a
// host's threads may. Every thread sees the one descriptor, every change is
// taken by some thread, and once all is taken nothing is left.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"

namespace varnelox::testing {
namespace {

constexpr int kSavingThreads = 3;
constexpr int kPollingThreads = 3;
constexpr int kSavesPerThread = 20;
constexpr int kPollMs = 10;

TEST(SettingsWatchThreads, ManyThreadsShareOneDescriptorAndLoseNoChange) {
    TempDir root;
    const ScopedWindowsDir scope(root.Path() / "windows");
    std::filesystem::create_directories(root.Path() / "windows");
    const LibraryCopy lib(root.Path() / "lib");
    const int fd = lib->VarneloxSettingsWatchFd();
    ASSERT_GE(fd, 0);

    std::atomic<bool> bSaving{true};
    std::atomic<unsigned> seen{0};
    std::atomic<int> nOtherDescriptors{0};
    std::vector<std::thread> pollers;
    for (int t = 0; t < kPollingThreads; ++t) {
        pollers.emplace_back([&] {
            while (bSaving.load()) {
                if (lib->VarneloxSettingsWatchFd() != fd) ++nOtherDescriptors;
                pollfd entry{fd, POLLIN, 0};
                if (poll(&entry, 1, kPollMs) == 1) seen |= lib->VarneloxSettingsChanges();
            }
        });
    }
    std::vector<std::thread> savers;
    for (int t = 0; t < kSavingThreads; ++t) {
        savers.emplace_back([&, t] {
            for (int i = 0; i < kSavesPerThread; ++i) {
                HOTKEYSET set;
                lib->DEFAULTHOTKEYSET(&set);
                set.ahk[t].nKeyIndex = static_cast<int16_t>(8 + i % 12);
                lib->WRITEHOTKEYSET(&set);
                SELDRINHOTKEYSET modes;
                lib->DEFAULTSELDRINHOTKEYSET(&modes);
                modes.aEntries[0].lWidth1 = 640 + i;
                lib->WRITESELDRINHOTKEYSET(&modes);
            }
        });
    }
    for (std::thread& saver : savers) saver.join();
    bSaving = false;
    for (std::thread& poller : pollers) poller.join();
    seen |= lib->VarneloxSettingsChanges();

    EXPECT_EQ(nOtherDescriptors.load(), 0);
    EXPECT_EQ(seen.load(), VARNELOX_CHANGED_PANZOOM | VARNELOX_CHANGED_MODESWITCH);
    EXPECT_EQ(lib->VarneloxSettingsChanges(), 0u);
}

}  // namespace
}  // namespace varnelox::testing
