// A saved set is the set that was saved: readers in other processes, a saver
// killed at any moment and savers racing each other never leave or see a mix
// of two sets. Real processes, a copy of the real shared library, real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"

namespace varnelox::testing {
namespace {

constexpr int kSetWrites = 1000;
constexpr int kKills = 200;

// What a read gave, against the two sets that were being saved.
struct ReadCounts {
    int nReads = 0, nOld = 0, nNew = 0, nMixed = 0;
    void Add(bool bOld, bool bNew) {
        ++nReads;
        if (bOld)
            ++nOld;
        else if (bNew)
            ++nNew;
        else
            ++nMixed;
    }
};

// The library's two sets, each as two distinct values that differ in every
// entry, with the operations the tests apply to either.
struct PanZoomSets {
    HOTKEYSET first{}, second{};
    // nVariant 0: the defaults and a set of function keys; any other: two
    // sets of letter keys that differ from both.
    explicit PanZoomSets(const Exports& lib, int nVariant = 0) {
        if (nVariant == 0) lib.DEFAULTHOTKEYSET(&first);
        for (int i = 0; i < HOTKEYSET_COUNT; ++i) {
            second.ahk[i] = HOTKEY{static_cast<int16_t>(11 + i), HKMOD_CTRL | HKMOD_SHIFT};
            if (nVariant == 0) continue;
            first.ahk[i] = HOTKEY{static_cast<int16_t>(32 + i), HKMOD_ALT};
            second.ahk[i] = HOTKEY{static_cast<int16_t>(40 + i), HKMOD_ALT};
        }
    }
    static int16_t Write(const Exports& lib, const HOTKEYSET& set) {
        return lib.WRITEHOTKEYSET(&set);
    }
    // Whether what is stored now is the first set, the second, or neither.
    std::pair<bool, bool> Stored(const Exports& lib) const {
        HOTKEYSET read{};
        lib.READHOTKEYSET(&read);
        return {lib.HOTKEYSETSEQUAL(&read, &first) != 0, lib.HOTKEYSETSEQUAL(&read, &second) != 0};
    }
};

struct ModeSwitchSets {
    SELDRINHOTKEYSET first{}, second{};
    explicit ModeSwitchSets(const Exports& lib) {
        lib.DEFAULTSELDRINHOTKEYSET(&first);
        lib.EMPTYSELDRINHOTKEYSET(&second);
        for (int i = 0; i < 3; ++i)
            second.aEntries[i] = SELDRINHOTKEY{
                {static_cast<int16_t>(11 + i), HKMOD_CTRL}, 800 + i, 600, 3, 1024, 768 + i, 3};
    }
    static int16_t Write(const Exports& lib, const SELDRINHOTKEYSET& set) {
        return lib.WRITESELDRINHOTKEYSET(&set);
    }
    std::pair<bool, bool> Stored(const Exports& lib) const {
        SELDRINHOTKEYSET read{};
        lib.EMPTYSELDRINHOTKEYSET(&read);
        lib.READSELDRINHOTKEYSET(&read);
        return {lib.SELDRINHOTKEYSETSEQUAL(&read, &first) != 0,
                lib.SELDRINHOTKEYSETSEQUAL(&read, &second) != 0};
    }
};

class SetAtomicityTest : public ::testing::Test {
  protected:
    SetAtomicityTest() : m_scopedWindowsDir(m_windowsDir.Path()), m_library(m_libraryDir.Path()) {}

    const Exports& Lib() const { return *m_library; }
    std::string WindowsFile(const std::string& name) const { return m_windowsDir / name; }

    // Saves the two sets in turn, count times (forever for -1), in a child
    // process; the child's exit status is 0 when every save reported success.
    template <typename Sets>
    pid_t StartSaver(const Sets& sets, int nCount) const {
        const pid_t child = fork();
        if (child != 0) return child;
        bool bAllSaved = true;
        for (int i = 0; nCount < 0 || i < nCount; ++i)
            bAllSaved = Sets::Write(Lib(), i % 2 == 0 ? sets.second : sets.first) != 0 && bAllSaved;
        _exit(bAllSaved ? 0 : 1);
    }

    template <typename Sets>
    ReadCounts ReadWhileSaving() const {
        const Sets sets(Lib());
        EXPECT_NE(Sets::Write(Lib(), sets.first), 0);
        const pid_t saver = StartSaver(sets, kSetWrites);
        EXPECT_GT(saver, 0);
        ReadCounts counts;
        int status = 0;
        while (waitpid(saver, &status, WNOHANG) == 0) {
            const auto [bFirst, bSecond] = sets.Stored(Lib());
            counts.Add(bFirst, bSecond);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save reported failure";
        return counts;
    }

    TempDir m_windowsDir;
    TempDir m_libraryDir;
    ScopedWindowsDir m_scopedWindowsDir;
    LibraryCopy m_library;
};

TEST_F(SetAtomicityTest, ReadersInAnotherProcessSeeTheOldSetOrTheNewOne) {
    const ReadCounts panZoom = ReadWhileSaving<PanZoomSets>();
    const ReadCounts modeSwitch = ReadWhileSaving<ModeSwitchSets>();
    for (const auto& [name, counts] :
         {std::pair{"pan-and-zoom", panZoom}, std::pair{"mode-switch", modeSwitch}}) {
        std::printf("%s set: %d reads during %d saves: %d first set, %d second, %d mixed\n", name,
                    counts.nReads, kSetWrites, counts.nOld, counts.nNew, counts.nMixed);
        EXPECT_EQ(counts.nMixed, 0) << name;
        EXPECT_GT(counts.nOld, 0) << name;
        EXPECT_GT(counts.nNew, 0) << name;
    }
    RecordProperty("PanZoomReadsDuringSaves", panZoom.nReads);
    RecordProperty("ModeSwitchReadsDuringSaves", modeSwitch.nReads);
}

TEST_F(SetAtomicityTest, KilledSaverLeavesTheOldSetOrTheNewOne) {
    const PanZoomSets panZoom(Lib());
    const ModeSwitchSets modeSwitch(Lib());
    ASSERT_NE(PanZoomSets::Write(Lib(), panZoom.first), 0);
    ASSERT_NE(ModeSwitchSets::Write(Lib(), modeSwitch.first), 0);
    std::mt19937 random(20240613);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    ReadCounts panZoomCounts, modeSwitchCounts;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            for (int i = 0;; ++i) {
                PanZoomSets::Write(Lib(), i % 2 == 0 ? panZoom.second : panZoom.first);
                ModeSwitchSets::Write(Lib(), i % 2 == 0 ? modeSwitch.second : modeSwitch.first);
            }
        }
        usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(saver, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(saver, &status, 0), saver);

        const auto [bPanFirst, bPanSecond] = panZoom.Stored(Lib());
        panZoomCounts.Add(bPanFirst, bPanSecond);
        const auto [bModeFirst, bModeSecond] = modeSwitch.Stored(Lib());
        modeSwitchCounts.Add(bModeFirst, bModeSecond);
        ASSERT_TRUE(bPanFirst || bPanSecond) << "pan-and-zoom set mixed after kill " << kill;
        ASSERT_TRUE(bModeFirst || bModeSecond) << "mode-switch set mixed after kill " << kill;
        // What the killed saver left in the way (its lock, its temporary
        // file) does not stop the next save.
        ASSERT_NE(PanZoomSets::Write(Lib(), panZoom.first), 0) << "after kill " << kill;
        ASSERT_NE(ModeSwitchSets::Write(Lib(), modeSwitch.first), 0) << "after kill " << kill;
    }
    std::printf(
        "%d kills: pan-and-zoom %d first / %d second / %d mixed, mode-switch %d / %d / %d\n",
        kKills, panZoomCounts.nOld, panZoomCounts.nNew, panZoomCounts.nMixed, modeSwitchCounts.nOld,
        modeSwitchCounts.nNew, modeSwitchCounts.nMixed);
}

// Two savers of different sets into the same file, and the file's other
// content: the other section, the section's other key and the comment stay;
// the set is one of those saved, whole.
TEST_F(SetAtomicityTest, RacingSaversKeepTheFilesOtherContent) {
    WriteFile(
        WindowsFile("BRIMOLAX.INI"),
        "; the user's note\r\n[Keys]\r\nPanLeft=ALT+F1\r\nMine=1\r\n\r\n[Other]\r\nkeep=2\r\n");
    const PanZoomSets one(Lib()), other(Lib(), 1);
    const pid_t savers[] = {StartSaver(one, 300), StartSaver(other, 300)};
    for (pid_t saver : savers) {
        int status = 0;
        ASSERT_EQ(waitpid(saver, &status, 0), saver);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save reported failure";
    }
    const auto [bOneFirst, bOneSecond] = one.Stored(Lib());
    const auto [bOtherFirst, bOtherSecond] = other.Stored(Lib());
    EXPECT_TRUE(bOneFirst || bOneSecond || bOtherFirst || bOtherSecond);
    const std::string text = ReadFile(WindowsFile("BRIMOLAX.INI"));
    for (const char* kept :
         {"; the user's note\r\n[Keys]\r\n", "Mine=1\r\n", "\r\n[Other]\r\nkeep=2\r\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " lost from:\n" << text;
}

using UpdateSettingsFn = int16_t (*)(const char*, VARNELOXUPDATEPROC, void*);

// Inside VarneloxUpdateSettings this process holds the file's write lock:
// the exports called there read and write as usual (a nested hold included),
// and another process's save waits until the hold ends.
TEST_F(SetAtomicityTest, HeldSettingsLockMakesOtherSaversWait) {
    auto* pfnUpdate =
        reinterpret_cast<UpdateSettingsFn>(m_library.Symbol("VarneloxUpdateSettings"));
    ASSERT_NE(pfnUpdate, nullptr);
    const PanZoomSets sets(Lib());
    ASSERT_NE(PanZoomSets::Write(Lib(), sets.first), 0);

    struct Hold {
        const Exports* lib;
        const PanZoomSets* sets;
        UpdateSettingsFn pfnUpdate;
        int ready[2];
        bool bSavedInside = false, bNestedRan = false, bOtherWaited = false;
    } hold{&Lib(), &sets, pfnUpdate, {-1, -1}};
    ASSERT_EQ(pipe(hold.ready), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        char start;
        if (read(hold.ready[0], &start, 1) != 1) _exit(2);
        _exit(PanZoomSets::Write(Lib(), sets.second) != 0 ? 0 : 1);
    }
    const int16_t nHeld = pfnUpdate(
        "brimolax.ini",
        [](void* pHold) {
            auto& h = *static_cast<Hold*>(pHold);
            const Exports& lib = *h.lib;
            if (write(h.ready[1], "x", 1) != 1) return;
            usleep(300 * 1000);
            // The other saver is still waiting: the set here is the first.
            const auto [bFirst, bSecond] = h.sets->Stored(lib);
            h.bOtherWaited = bFirst && !bSecond;
            h.bSavedInside = PanZoomSets::Write(lib, h.sets->first) != 0;
            h.pfnUpdate(
                "BRIMOLAX.INI", [](void* pRan) { *static_cast<bool*>(pRan) = true; },
                &h.bNestedRan);
        },
        &hold);
    EXPECT_EQ(nHeld, 1);
    EXPECT_TRUE(hold.bOtherWaited);
    EXPECT_TRUE(hold.bSavedInside);
    EXPECT_TRUE(hold.bNestedRan);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the waiting save failed";
    const auto [bFirst, bSecond] = sets.Stored(Lib());
    EXPECT_TRUE(bSecond) << "the waiting save came after the hold";
    EXPECT_EQ(pfnUpdate(
                  nullptr, [](void*) {}, nullptr),
              0);
    EXPECT_EQ(pfnUpdate("BRIMOLAX.INI", nullptr, nullptr), 0);
}

// A lock that another program holds and never lets go: the hold is given up
// after the bounded wait, and its body never runs.
TEST_F(SetAtomicityTest, StuckLockHolderIsWaitedForABoundedTime) {
    auto* pfnUpdate =
        reinterpret_cast<UpdateSettingsFn>(m_library.Symbol("VarneloxUpdateSettings"));
    ASSERT_NE(pfnUpdate, nullptr);
    const PanZoomSets sets(Lib());
    ASSERT_NE(PanZoomSets::Write(Lib(), sets.first), 0);
    const int fd = open((m_windowsDir / ".brimolax.ini.lock").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    const pid_t waiter = fork();
    ASSERT_GE(waiter, 0);
    if (waiter == 0) {
        close(fd);  // the parent's open file keeps holding the lock
        bool bRan = false;
        const int16_t nHeld = pfnUpdate(
            "BRIMOLAX.INI", [](void* pRan) { *static_cast<bool*>(pRan) = true; }, &bRan);
        _exit(nHeld == 0 && !bRan ? 0 : 1);
    }
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(waitpid(waiter, &status, 0), waiter);
    const auto waited = std::chrono::steady_clock::now() - start;
    close(fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_LT(waited, std::chrono::seconds(30));
}

}  // namespace
}  // namespace varnelox::testing
