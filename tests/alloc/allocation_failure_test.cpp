// Memory that runs out inside the library: this program replaces the global
// operator new (it exports its own, so a copy of the real shared library that
// it opens allocates through it) and fails the n-th allocation of a call, for
// every n that the call makes, for each export that allocates. The host goes
// on: no exception reaches it, the call gives its documented "nothing" (0, -1,
// empty text, an empty set) or its usual result, the settings file holds the
// old set or the new one, and the next call works as usual.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "tests/support/language_suite.h"
#include "tests/support/temp_dir.h"

namespace {

// Counting happens only on the thread that armed it, between Arm and Disarm.
thread_local bool t_bCounting = false;
thread_local long t_nAllocations = 0;
thread_local long t_nFailAt = 0;  // 0: none fails

}  // namespace

void* operator new(std::size_t cbSize) {
    if (t_bCounting && ++t_nAllocations == t_nFailAt) throw std::bad_alloc();
    void* p = std::malloc(cbSize != 0 ? cbSize : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

// gcc takes these for a free() of what operator new gave; they are the pair
// of the replacement above, which allocates with malloc().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace varnelox::testing {
namespace {

namespace fs = std::filesystem;

void Arm(long nFailAt) {
    t_nAllocations = 0;
    t_nFailAt = nFailAt;
    t_bCounting = true;
}

long Disarm() {
    t_bCounting = false;
    return t_nAllocations;
}

// A host dialog field that allocates nothing: the host's own allocations
// are not the library's.
char g_szField[100];
void GetField(HWND, int16_t, char* lpszBuffer, int16_t nSize) {
    std::snprintf(lpszBuffer, static_cast<std::size_t>(nSize), "%s", g_szField);
}
void SetField(HWND, int16_t, const char* lpszText) {
    std::snprintf(g_szField, sizeof g_szField, "%s", lpszText);
}
constexpr VARNELOXDIALOGITEMS kField = {&GetField, &SetField};

// One export under test: the call, and whether what it gave is its usual
// result or (bUsualOnly false) its documented failure.
struct Case {
    const char* lpszName;
    std::function<void()> call;
    std::function<bool(bool bUsualOnly)> check;
};

class AllocationFailureTest : public ::testing::Test {
  protected:
    AllocationFailureTest() {
        m_suite.PlaceGermanModule(ModuleFormat::kPe);
        Lib().VarneloxSetDialogItems(&kField);
    }
    const Exports& Lib() { return *m_suite.Library(); }
    fs::path File(const char* name) const { return m_suite.WindowsDir() / name; }

    // The same state before each try: files that the library has not seen
    // (new inodes), and a language whose module the next call loads anew.
    void Prepare() {
        WriteLanguageSetting(m_suite.WindowsDir(), "English", ".");
        HOTKEY hotkey = {0, HKMOD_CTRL};
        char szText[HOTKEYTEXT_BUFSIZE];
        Lib().HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText);
        m_suite.PlaceGermanModule(ModuleFormat::kPe);
        for (const auto& [name, bytes] : {std::pair{"BRIMOLAX.INI", m_panZoomBytes},
                                          std::pair{"SELDRIN.INI", m_modeSwitchBytes}}) {
            WriteFile(File("new.tmp"), bytes);
            fs::rename(File("new.tmp"), File(name));
        }
    }

    // The file holds one of the two sets, whole.
    bool PanZoomFileWhole() const {
        const std::string bytes = ReadFile(File("BRIMOLAX.INI"));
        return bytes == m_panZoomBytes || bytes == m_newPanZoomBytes;
    }
    bool ModeSwitchFileWhole() const {
        const std::string bytes = ReadFile(File("SELDRIN.INI"));
        return bytes == m_modeSwitchBytes || bytes == m_newModeSwitchBytes;
    }

    LanguageSuite m_suite;
    std::string m_panZoomBytes, m_newPanZoomBytes, m_modeSwitchBytes, m_newModeSwitchBytes;
};

TEST_F(AllocationFailureTest, EveryFailedAllocationOfEveryExportLeavesTheHostAndTheFilesWhole) {
    const Exports& lib = Lib();
    const HOTKEYSET oldSet = PanZoomSet(8), newSet = PanZoomSet(20);
    SELDRINHOTKEYSET oldModes, newModes;
    lib.DEFAULTSELDRINHOTKEYSET(&oldModes);
    lib.EMPTYSELDRINHOTKEYSET(&newModes);
    newModes.aEntries[0] = {{30, HKMOD_ALT}, 800, 600, 3, 1024, 768, 3};
    // The bytes of each set as the library stores them.
    ASSERT_NE(lib.WRITEHOTKEYSET(&newSet), 0);
    ASSERT_NE(lib.WRITESELDRINHOTKEYSET(&newModes), 0);
    m_newPanZoomBytes = ReadFile(File("BRIMOLAX.INI"));
    m_newModeSwitchBytes = ReadFile(File("SELDRIN.INI"));
    ASSERT_NE(lib.WRITEHOTKEYSET(&oldSet), 0);
    ASSERT_NE(lib.WRITESELDRINHOTKEYSET(&oldModes), 0);
    m_panZoomBytes = ReadFile(File("BRIMOLAX.INI"));
    m_modeSwitchBytes = ReadFile(File("SELDRIN.INI"));
    Prepare();
    const std::string oldSuiteBytes = ReadFile(File("GORVANE.INI"));
    ASSERT_NE(lib.VarneloxWriteLanguageSetting("English", "elsewhere"), 0);
    const std::string newSuiteBytes = ReadFile(File("GORVANE.INI"));
    Prepare();
    char szPanLeft[HOTKEYTEXT_BUFSIZE];
    ASSERT_GT(lib.VarneloxGetSettingsValue("BRIMOLAX.INI", "Keys", "PanLeft", szPanLeft,
                                           sizeof szPanLeft),
              0);
    const std::string panLeftText = szPanLeft;
    const HOTKEY hotkey = {0, HKMOD_CTRL | HKMOD_ALT};
    char szExpected[HOTKEYTEXT_BUFSIZE];
    const std::string displayText = lib.HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szExpected);
    ASSERT_NE(displayText, "CTRL+ALT+left") << "the German module is in use";
    HOTKEYSET defaults;
    lib.DEFAULTHOTKEYSET(&defaults);
    HOTKEYSET empty;
    lib.EMPTYHOTKEYSET(&empty);
    SELDRINHOTKEYSET emptyModes;
    lib.EMPTYSELDRINHOTKEYSET(&emptyModes);
    lib.SENDHOTKEYTODLG(nullptr, 1, &hotkey);
    const std::string fieldText = g_szField;
    using UpdateFn = int16_t (*)(const char*, VARNELOXUPDATEPROC, void*);
    auto* pfnUpdate =
        reinterpret_cast<UpdateFn>(m_suite.Library().Symbol("VarneloxUpdateSettings"));
    ASSERT_NE(pfnUpdate, nullptr);

    // What the calls gave, for the checks after them (the checks allocate;
    // only the calls run with the failing allocations armed).
    char szText[HOTKEYTEXT_BUFSIZE];
    HOTKEY gotHotkey{};
    HOTKEYSET gotSet{};
    SELDRINHOTKEYSET gotModes{};
    int16_t nResult = 0, nHeld = 0;
    int fd = -1;
    std::uint32_t changes = 0;
    bool bReadable = false;
    struct Update {
        const Exports* lib;
        const HOTKEYSET* set;
        int16_t nWritten = 0;
    } update{&lib, &newSet};
    const std::string modeSwitchPath = File("SELDRIN.INI").string();
    const auto panZoomStored = [&] { return ReadFile(File("BRIMOLAX.INI")) == m_newPanZoomBytes; };
    const auto modeSwitchStored = [&] {
        return ReadFile(File("SELDRIN.INI")) == m_newModeSwitchBytes;
    };

    const std::vector<Case> cases = {
        {"HOTKEYTOSTRING",
         [&] {
             std::snprintf(szText, sizeof szText, "junk");
             lib.HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText);
         },
         [&](bool bUsualOnly) { return szText == displayText || (!bUsualOnly && !*szText); }},
        {"STRINGTOHOTKEY",
         [&] {
             std::snprintf(szText, sizeof szText, "%s", displayText.c_str());
             gotHotkey = lib.STRINGTOHOTKEY(szText, HKNAMES_DISPLAY);
         },
         [&](bool bUsualOnly) {
             return lib.HOTKEYSEQUAL(&gotHotkey, &hotkey) == 1 ||
                    (!bUsualOnly && gotHotkey.nKeyIndex == HKKEY_NONE && gotHotkey.wModifiers == 0);
         }},
        {"READHOTKEYSET",
         [&] {
             gotSet = newSet;
             lib.READHOTKEYSET(&gotSet);
         },
         [&](bool bUsualOnly) {
             return lib.HOTKEYSETSEQUAL(&gotSet, &oldSet) == 1 ||
                    (!bUsualOnly && lib.HOTKEYSETSEQUAL(&gotSet, &empty) == 1);
         }},
        {"WRITEHOTKEYSET", [&] { nResult = lib.WRITEHOTKEYSET(&newSet); },
         [&](bool bUsualOnly) {
             return PanZoomFileWhole() && (nResult != 0) == panZoomStored() &&
                    (nResult != 0 || !bUsualOnly);
         }},
        {"DEFAULTHOTKEYSET",
         [&] {
             gotSet = newSet;
             lib.DEFAULTHOTKEYSET(&gotSet);
         },
         [&](bool bUsualOnly) {
             return lib.HOTKEYSETSEQUAL(&gotSet, &defaults) == 1 ||
                    (!bUsualOnly && lib.HOTKEYSETSEQUAL(&gotSet, &empty) == 1);
         }},
        {"READSELDRINHOTKEYSET",
         [&] {
             gotModes = newModes;
             lib.READSELDRINHOTKEYSET(&gotModes);
         },
         [&](bool bUsualOnly) {
             // Entries that no line fills keep the caller's values.
             return lib.SELDRINHOTKEYSETSEQUAL(&gotModes, &oldModes) == 1 ||
                    (!bUsualOnly && lib.SELDRINHOTKEYSETSEQUAL(&gotModes, &emptyModes) == 1);
         }},
        {"WRITESELDRINHOTKEYSET", [&] { nResult = lib.WRITESELDRINHOTKEYSET(&newModes); },
         [&](bool bUsualOnly) {
             return ModeSwitchFileWhole() && (nResult != 0) == modeSwitchStored() &&
                    (nResult != 0 || !bUsualOnly);
         }},
        {"DEFAULTSELDRINHOTKEYSET", [&] { lib.DEFAULTSELDRINHOTKEYSET(&gotModes); },
         [&](bool bUsualOnly) {
             return lib.SELDRINHOTKEYSETSEQUAL(&gotModes, &oldModes) == 1 ||
                    (!bUsualOnly && lib.SELDRINHOTKEYSETSEQUAL(&gotModes, &emptyModes) == 1);
         }},
        {"SENDHOTKEYTODLG and READHOTKEYFROMDLG",
         [&] {
             g_szField[0] = '\0';
             lib.SENDHOTKEYTODLG(nullptr, 1, &hotkey);
             gotHotkey = {5, 5};
             nResult = lib.READHOTKEYFROMDLG(nullptr, 1, &gotHotkey);
         },
         [&](bool bUsualOnly) {
             const bool bUsual = fieldText == g_szField && nResult == HKFIELD_OK &&
                                 lib.HOTKEYSEQUAL(&gotHotkey, &hotkey) == 1;
             const bool bNothing = nResult == HKFIELD_NOKEY && gotHotkey.nKeyIndex == HKKEY_NONE;
             return bUsual || (!bUsualOnly && bNothing) ||
                    (!bUsualOnly && nResult == HKFIELD_OK && g_szField[0] == '\0');
         }},
        {"HKFIELDKILLFOCUS",
         [&] {
             std::snprintf(g_szField, sizeof g_szField, "%s", displayText.c_str());
             lib.HKFIELDKILLFOCUS(nullptr, 1);
         },
         [&](bool bUsualOnly) {
             return fieldText == g_szField || (!bUsualOnly && displayText == g_szField);
         }},
        {"VarneloxUpdateSettings",
         [&] {
             update.nWritten = 0;
             nHeld = pfnUpdate(
                 "BRIMOLAX.INI",
                 [](void* p) {
                     auto& u = *static_cast<Update*>(p);
                     u.nWritten = u.lib->WRITEHOTKEYSET(u.set);
                 },
                 &update);
         },
         [&](bool bUsualOnly) {
             const bool bStored = panZoomStored();
             return PanZoomFileWhole() && (nHeld != 0 && update.nWritten != 0) == bStored &&
                    (bStored || !bUsualOnly);
         }},
        {"VarneloxGetSettingsValue",
         [&] {
             std::snprintf(szText, sizeof szText, "junk");
             nResult = lib.VarneloxGetSettingsValue("BRIMOLAX.INI", "Keys", "PanLeft", szText,
                                                    sizeof szText);
         },
         [&](bool bUsualOnly) {
             return (nResult > 0 && szText == panLeftText) ||
                    (!bUsualOnly && nResult == -1 && !*szText);
         }},
        {"VarneloxWriteLanguageSetting",
         [&] { nResult = lib.VarneloxWriteLanguageSetting("English", "elsewhere"); },
         [&](bool bUsualOnly) {
             const std::string bytes = ReadFile(File("GORVANE.INI"));
             const bool bStored = bytes == newSuiteBytes;
             return (bStored || bytes == oldSuiteBytes) && (nResult != 0) == bStored &&
                    (bStored || !bUsualOnly);
         }},
        {"VarneloxSettingsWatchFd and VarneloxSettingsChanges",
         [&] {
             fd = lib.VarneloxSettingsWatchFd();
             const std::string& bytes = m_newModeSwitchBytes;
             const int file = open(modeSwitchPath.c_str(), O_WRONLY | O_TRUNC);
             if (file >= 0 && write(file, bytes.data(), bytes.size()) >= 0) close(file);
             pollfd entry{fd, POLLIN, 0};
             bReadable = fd >= 0 && poll(&entry, 1, 1000) == 1;
             changes = lib.VarneloxSettingsChanges();
         },
         [&](bool bUsualOnly) {
             const bool bUsual = bReadable && (changes & VARNELOX_CHANGED_MODESWITCH) != 0;
             return bUsual || (!bUsualOnly && (fd == -1 || changes == 7u));
         }},
    };

    long nPoints = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszName);
        Prepare();
        Arm(0);
        c.call();
        const long nAllocations = Disarm();
        ASSERT_TRUE(c.check(true));
        for (long n = 1; n <= nAllocations; ++n) {
            SCOPED_TRACE(std::string("allocation ") + std::to_string(n) + " of " +
                         std::to_string(nAllocations) + " fails");
            Prepare();
            Arm(n);
            c.call();
            Disarm();
            EXPECT_TRUE(c.check(false));
            // The host goes on, and so does the library.
            c.call();
            EXPECT_TRUE(c.check(true));
            ++nPoints;
        }
        std::printf("%s: %ld allocations, each failed in turn\n", c.lpszName, nAllocations);
    }
    std::printf("%ld allocation-failure points tried\n", nPoints);
    RecordProperty("AllocationFailurePoints", static_cast<int>(nPoints));
    EXPECT_GT(nPoints, 100) << "the library does not allocate through this program's operator new";
}

}  // namespace
}  // namespace varnelox::testing
