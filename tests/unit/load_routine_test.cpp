// The load routine runs once, before the first export, whichever export and
// whichever thread comes first. The routine shows itself to the platform by
// unlocking its data segment; a counting platform sees how often it ran.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "module/module_data.h"
#include "tests/support/fake_platform.h"
#include "tests/support/module_fixture.h"
#include "varnelox.h"

namespace varnelox::testing {
namespace {

std::atomic<int> g_nLoadRoutineRuns{0};

void CountingUnlockSegment(int16_t) {
    g_nLoadRoutineRuns.fetch_add(1);
}

class LoadRoutineTest : public ModuleTest {
  protected:
    LoadRoutineTest() {
        g_nLoadRoutineRuns = 0;
        m_services->UnlockSegment = &CountingUnlockSegment;
    }

    ScopedServices m_services;
};

TEST_F(LoadRoutineTest, RunsOnceForTheFirstExportOnly) {
    EXPECT_EQ(g_ModuleData.ModuleInstance, 0u);
    EXPECT_EQ(KEYNAMEINDEXTOVIRTUALKEY(0), 0x25);
    EXPECT_EQ(g_nLoadRoutineRuns, 1);
    EXPECT_EQ(g_ModuleData.ModuleInstance, platform::Api().GetOwnInstance());

    HOTKEY hotkey{0, HKMOD_CTRL};
    char szText[80];
    HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText);
    EXPECT_EQ(WEP(0), 1);
    EXPECT_EQ(g_nLoadRoutineRuns, 1);
}

TEST_F(LoadRoutineTest, RunsOnceWhenManyThreadsCallAtOnce) {
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&go, i] {
            while (!go) std::this_thread::yield();
            if (i % 2 == 0) {
                EXPECT_EQ(KEYNAMEINDEXTOVIRTUALKEY(0), 0x25);
            } else {
                EXPECT_EQ(VIRTUALKEYTOKEYNAMEINDEX(0x25), 0);
            }
        });
    }
    go = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(g_nLoadRoutineRuns, 1);
    EXPECT_EQ(g_ModuleData.ModuleInstance, platform::Api().GetOwnInstance());
}

}  // namespace
}  // namespace varnelox::testing
