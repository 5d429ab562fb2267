// Many threads calling every export of the real shared library at once.
// Each export runs under the module-wide lock, so every call must give
// exactly what the same call gives alone: the expected results are taken
// single-threaded first, then eight threads run all calls in orders of
// their own, again and again, and compare.
//
// The shared state is real: settings files in a temporary Windows
// directory, two language modules between which the language setting is
// switched back and forth (they hold the same names, so every call's
// result stays the same while the library reloads them), and a host
// dialog-item service that is itself thread-safe and calls back into the
// library from inside the library's own calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "formats/module_writer.h"
#include "tests/support/describe.h"
#include "tests/support/language_suite.h"
#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"

namespace varnelox::testing {
namespace {

constexpr int kThreadCount = 8;
// Rounds of all calls per thread; VARNELOX_STRESS_ROUNDS overrides.
constexpr int kDefaultRounds = 20;

int Rounds() {
    if (const char* text = std::getenv("VARNELOX_STRESS_ROUNDS")) {
        const int nRounds = std::atoi(text);
        if (nRounds > 0) return nRounds;
    }
    return kDefaultRounds;
}

const Exports* g_pExports = nullptr;

// ---- A host dialog-item service that many threads may use at once --------

// Item ids at or above this echo what the library sets into them: the host
// reads the new text back as a hotkey through the library, from inside the
// library's call, as a change notification might.
constexpr int16_t kEchoingItem = 200;

class HostDialogs {
  public:
    static HostDialogs& Instance() {
        static HostDialogs dialogs;
        return dialogs;
    }

    void SetText(HWND hDlg, int16_t nItem, const std::string& text) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_items[{hDlg, nItem}] = text;
    }
    std::string Text(HWND hDlg, int16_t nItem) {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_items[{hDlg, nItem}];
    }

    static void GetItemText(HWND hDlg, int16_t nItem, char* lpszBuffer, int16_t nSize) {
        const std::string text = Instance().Text(hDlg, nItem);
        const std::size_t cbCopy = std::min(text.size(), static_cast<std::size_t>(nSize - 1));
        text.copy(lpszBuffer, cbCopy);
        lpszBuffer[cbCopy] = '\0';
    }

    static void SetItemText(HWND hDlg, int16_t nItem, const char* lpszText) {
        std::string text = lpszText;
        if (nItem >= kEchoingItem) {
            std::string writable = lpszText;
            const HOTKEY echoed = g_pExports->STRINGTOHOTKEY(writable.data(), HKNAMES_DISPLAY);
            text += " <" + std::to_string(echoed.nKeyIndex) + "/" +
                    std::to_string(echoed.wModifiers) + ">";
        }
        Instance().SetText(hDlg, nItem, text);
    }

    static constexpr VARNELOXDIALOGITEMS kItems = {&GetItemText, &SetItemText};

  private:
    std::mutex m_lock;
    std::map<std::pair<HWND, int16_t>, std::string> m_items;
};

// A dialog of its own for each thread: its items are the thread's alone, so
// what one call reads back is what that call set.
HWND ThreadDialog(int nThread) {
    static char dialogs[kThreadCount + 1];
    return &dialogs[nThread];
}

// ---- The calls ------------------------------------------------------------

// Where a result first differs from the expected one, with a little text
// around it: short enough for a failure message.
std::string Difference(const std::string& result, const std::string& expected) {
    constexpr std::size_t kBefore = 30;
    constexpr std::size_t kShown = 80;
    const auto [mismatch, ignored] =
        std::mismatch(result.begin(), result.end(), expected.begin(), expected.end());
    const std::size_t nAt = static_cast<std::size_t>(mismatch - result.begin());
    const std::size_t nFrom = nAt > kBefore ? nAt - kBefore : 0;
    return "at " + std::to_string(nAt) + ": got \"" + result.substr(nFrom, kShown) +
           "\", alone \"" + expected.substr(nFrom, kShown) + "\"";
}

// The sets the settings files hold throughout: written before the threads
// start and written again, unchanged, while they run.
HOTKEYSET StoredPanZoomSet(const Exports& e) {
    HOTKEYSET set{};
    e.DEFAULTHOTKEYSET(&set);
    set.ahk[0] = {40, HKMOD_CTRL | HKMOD_ALT};
    set.ahk[3] = {HKKEY_NONE, 0};
    return set;
}

SELDRINHOTKEYSET StoredModeSwitchSet(const Exports& e) {
    SELDRINHOTKEYSET set{};
    e.DEFAULTSELDRINHOTKEYSET(&set);
    set.aEntries[2].hk = {50, HKMOD_ALT | HKMOD_SHIFT};
    set.aEntries[2].lWidth1 = 1280;
    set.aEntries[2].lHeight1 = 1024;
    return set;
}

struct Call {
    std::string name;
    // The call's results as text; nThread picks the thread's own dialog.
    std::function<std::string(int nThread)> run;
};

class ThreadStressTest : public ::testing::Test {
  protected:
    ThreadStressTest() : m_scoped(WindowsDir()) {
        std::filesystem::create_directories(WindowsDir());
        for (auto [dir, format] : {std::pair{"DE_NE", langmodule::ModuleFormat::kNe},
                                   std::pair{"DE_PE", langmodule::ModuleFormat::kPe}}) {
            WriteLanguageModule(LibraryDir() / dir / "VARNELO_.DLL", format, GermanNames());
        }
        SelectLanguageModule("DE_NE");
        m_library = std::make_unique<LibraryCopy>(LibraryDir());
        g_pExports = &**m_library;
        (*m_library)->VarneloxSetDialogItems(&HostDialogs::kItems);
    }
    ~ThreadStressTest() override {
        (*m_library)->VarneloxSetDialogItems(nullptr);
        g_pExports = nullptr;
    }

    std::filesystem::path WindowsDir() const { return m_root.Path() / "windows"; }
    std::filesystem::path LibraryDir() const { return m_root.Path() / "lib"; }

    // Replaces GORVANE.INI in one step, so that a reader sees the old file
    // or the new one and never a part.
    void SelectLanguageModule(const std::string& resourceDir) {
        const std::filesystem::path file = WindowsDir() / "GORVANE.INI";
        const std::filesystem::path part =
            WindowsDir() / ("GORVANE.INI.part" + std::to_string(std::hash<std::thread::id>()(
                                                     std::this_thread::get_id())));
        WriteFile(part, "[Languages]\r\nCurrent=Deutsch\r\n[Deutsch]\r\nResourceDir=" +
                            resourceDir + "\r\n");
        std::filesystem::rename(part, file);
    }

    std::vector<Call> Calls();

    TempDir m_root;
    ScopedWindowsDir m_scoped;
    std::unique_ptr<LibraryCopy> m_library;
    std::atomic<int> m_nFlips{0};
};

std::vector<Call> ThreadStressTest::Calls() {
    const Exports& e = **m_library;
    std::vector<Call> calls;
    auto add = [&](std::string name, std::function<std::string(int)> run) {
        calls.push_back({std::move(name), std::move(run)});
    };

    // Text in both namings: every key with a few modifier sets.
    for (int16_t nDisplay : {HKNAMES_SETTINGS, HKNAMES_DISPLAY}) {
        add("HOTKEYTOSTRING " + std::to_string(nDisplay), [&e, nDisplay](int) {
            std::string text;
            char szBuffer[HOTKEYTEXT_BUFSIZE];
            for (int16_t nKey = HKKEY_NONE; nKey < KEYNAME_COUNT; ++nKey) {
                for (uint16_t wModifiers : {0, HKMOD_CTRL, HKMOD_ALT | HKMOD_SHIFT, 7}) {
                    const HOTKEY hotkey{nKey, wModifiers};
                    text += e.HOTKEYTOSTRING(&hotkey, nDisplay, szBuffer);
                    text += "|";
                }
            }
            return text;
        });
        for (const char* typed : {"ctrl+alt+page down", "STRG+UMSCH+links", "shift+a",
                                  "alt+bild ab", "ctrl+alt+delete", "nonsense", "  ctrl + f1 "}) {
            add("STRINGTOHOTKEY " + std::to_string(nDisplay) + " " + typed,
                [&e, nDisplay, typed](int) {
                    std::string writable = typed;
                    const HOTKEY hotkey = e.STRINGTOHOTKEY(writable.data(), nDisplay);
                    return Show(hotkey) + " " + writable;
                });
        }
        for (const char* name : {"left", "links", "page", "bild_a", "f1", "X", "undefined", ""}) {
            add("LOOKUPKEYNAME " + std::to_string(nDisplay) + " " + name,
                [&e, nDisplay, name](int) {
                    std::string writable = name;
                    const int16_t nIndex = e.LOOKUPKEYNAME(writable.data(), nDisplay);
                    return std::to_string(nIndex) + " " + writable;
                });
        }
    }

    add("KEYNAMEINDEXTOVIRTUALKEY", [&e](int) {
        std::string text;
        for (int16_t nKey = -2; nKey <= KEYNAME_COUNT; ++nKey) {
            text += std::to_string(e.KEYNAMEINDEXTOVIRTUALKEY(nKey)) + " ";
        }
        return text;
    });
    add("VIRTUALKEYTOKEYNAMEINDEX", [&e](int) {
        std::string text;
        for (uint16_t wVirtKey = 0; wVirtKey <= 0x100; ++wVirtKey) {
            text += std::to_string(e.VIRTUALKEYTOKEYNAMEINDEX(wVirtKey)) + " ";
        }
        return text;
    });
    add("HOTKEYSEQUAL", [&e](int) {
        const HOTKEY a{3, HKMOD_CTRL}, b{3, HKMOD_CTRL}, c{3, HKMOD_ALT}, d{4, HKMOD_CTRL};
        return std::to_string(e.HOTKEYSEQUAL(&a, &b)) + std::to_string(e.HOTKEYSEQUAL(&a, &c)) +
               std::to_string(e.HOTKEYSEQUAL(&a, &d));
    });

    // The pan-and-zoom set.
    add("DEFAULTHOTKEYSET EMPTYHOTKEYSET HOTKEYSETSEQUAL", [&e](int) {
        HOTKEYSET defaults{}, empty{};
        e.DEFAULTHOTKEYSET(&defaults);
        e.EMPTYHOTKEYSET(&empty);
        const int16_t nEqual = e.HOTKEYSETSEQUAL(&defaults, &empty);
        return Show(defaults) + Show(empty) + std::to_string(nEqual);
    });
    add("READHOTKEYSET", [&e](int) {
        HOTKEYSET set{};
        e.READHOTKEYSET(&set);
        const HOTKEYSET stored = StoredPanZoomSet(e);
        return Show(set) + std::to_string(e.HOTKEYSETSEQUAL(&set, &stored));
    });
    add("WRITEHOTKEYSET", [&e](int) {
        const HOTKEYSET stored = StoredPanZoomSet(e);
        return std::to_string(e.WRITEHOTKEYSET(&stored));
    });

    // The mode-switch set.
    add("DEFAULTSELDRINHOTKEYSET EMPTYSELDRINHOTKEYSET SELDRINHOTKEYSETSEQUAL", [&e](int) {
        SELDRINHOTKEYSET defaults{}, empty{};
        e.DEFAULTSELDRINHOTKEYSET(&defaults);
        e.EMPTYSELDRINHOTKEYSET(&empty);
        const int16_t nEqual = e.SELDRINHOTKEYSETSEQUAL(&defaults, &empty);
        return Show(defaults) + Show(empty) + std::to_string(nEqual);
    });
    add("READSELDRINHOTKEYSET", [&e](int) {
        SELDRINHOTKEYSET set{};
        const int16_t nResult = e.READSELDRINHOTKEYSET(&set);
        const SELDRINHOTKEYSET stored = StoredModeSwitchSet(e);
        return std::to_string(nResult) + " " + Show(set) +
               std::to_string(e.SELDRINHOTKEYSETSEQUAL(&set, &stored));
    });
    add("WRITESELDRINHOTKEYSET", [&e](int) {
        const SELDRINHOTKEYSET stored = StoredModeSwitchSet(e);
        return std::to_string(e.WRITESELDRINHOTKEYSET(&stored));
    });

    // Edit fields in the thread's own dialog; the echoing item calls back
    // into the library from inside SENDHOTKEYTODLG and HKFIELDKILLFOCUS.
    for (int16_t nItem : {int16_t{101}, kEchoingItem}) {
        add("SENDHOTKEYTODLG " + std::to_string(nItem), [&e, nItem](int nThread) {
            std::string text;
            for (HOTKEY hotkey : {HOTKEY{0, HKMOD_CTRL}, HOTKEY{69, HKMOD_ALT | HKMOD_SHIFT},
                                  HOTKEY{HKKEY_NONE, 0}, HOTKEY{30, HKMOD_CTRL | HKMOD_ALT}}) {
                e.SENDHOTKEYTODLG(ThreadDialog(nThread), nItem, &hotkey);
                text += HostDialogs::Instance().Text(ThreadDialog(nThread), nItem) + "|";
            }
            return text;
        });
        add("READHOTKEYFROMDLG HKFIELDKILLFOCUS " + std::to_string(nItem), [&e,
                                                                            nItem](int nThread) {
            std::string text;
            for (const char* typed : {"strg+rechts", "links", "blah", "", "alt + bild ab"}) {
                HostDialogs::Instance().SetText(ThreadDialog(nThread), nItem, typed);
                HOTKEY hotkey{};
                const int16_t nStatus = e.READHOTKEYFROMDLG(ThreadDialog(nThread), nItem, &hotkey);
                e.HKFIELDKILLFOCUS(ThreadDialog(nThread), nItem);
                text += std::to_string(nStatus) + " " + Show(hotkey) + " " +
                        HostDialogs::Instance().Text(ThreadDialog(nThread), nItem) + "|";
            }
            return text;
        });
    }
    add("VarneloxSetDialogItems", [&e](int) {
        e.VarneloxSetDialogItems(&HostDialogs::kItems);
        return std::string();
    });

    // The module frame.
    add("WEP", [&e](int) { return std::to_string(e.WEP(0)); });
    add("VarneloxGetProcAddress", [&e](int) {
        std::string text;
        for (uintptr_t nOrdinal = 0; nOrdinal <= VARNELOX_ORDINAL_COUNT + 1; ++nOrdinal) {
            text += e.VarneloxGetProcAddress(reinterpret_cast<const char*>(nOrdinal)) != nullptr
                        ? "1"
                        : "0";
        }
        text += reinterpret_cast<void*>(e.VarneloxGetProcAddress("HOTKEYTOSTRING")) ==
                        reinterpret_cast<void*>(e.HOTKEYTOSTRING)
                    ? " same"
                    : " other";
        auto* pfnReserved = reinterpret_cast<int16_t(VARNELOXAPI*)(void)>(
            e.VarneloxGetProcAddress(reinterpret_cast<const char*>(uintptr_t{11})));
        return text + " " + std::to_string(pfnReserved());
    });

    // Not an export: the language setting switched between the two modules.
    add("language switch", [this](int) {
        SelectLanguageModule(m_nFlips.fetch_add(1) % 2 == 0 ? "DE_PE" : "DE_NE");
        return std::string();
    });
    return calls;
}

TEST_F(ThreadStressTest, EveryCallGivesWhatItGivesAlone) {
    const Exports& e = **m_library;
    const HOTKEYSET panZoom = StoredPanZoomSet(e);
    ASSERT_NE(e.WRITEHOTKEYSET(&panZoom), 0);
    const SELDRINHOTKEYSET modeSwitch = StoredModeSwitchSet(e);
    ASSERT_NE(e.WRITESELDRINHOTKEYSET(&modeSwitch), 0);

    const std::vector<Call> calls = Calls();
    // The first conversion loads the display names; from then on every
    // call's result is fixed.
    for (const Call& call : calls) call.run(kThreadCount);
    std::vector<std::string> expected;
    for (const Call& call : calls) expected.push_back(call.run(kThreadCount));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        ASSERT_EQ(calls[i].run(kThreadCount), expected[i]) << calls[i].name << " alone";
    }
    // The results are the real ones, not empty text throughout.
    const auto find = [&](const std::string& name) {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].name == name) return expected[i];
        }
        return std::string("?");
    };
    EXPECT_EQ(find("STRINGTOHOTKEY 1 STRG+UMSCH+links").substr(0, 4), "0/5 ");
    EXPECT_EQ(find("LOOKUPKEYNAME 1 links"), "0 links");
    EXPECT_EQ(find("SENDHOTKEYTODLG 200").substr(0, 17), "Strg+Links <0/1>|");
    EXPECT_EQ(find("WEP"), "1");

    const int nRounds = Rounds();
    std::atomic<bool> go{false};
    std::vector<std::vector<std::string>> failures(kThreadCount);
    std::vector<std::thread> threads;
    for (int nThread = 0; nThread < kThreadCount; ++nThread) {
        threads.emplace_back([&, nThread] {
            std::vector<std::size_t> order(calls.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::mt19937 random(static_cast<unsigned>(nThread) + 1);
            while (!go) std::this_thread::yield();
            for (int nRound = 0; nRound < nRounds; ++nRound) {
                std::shuffle(order.begin(), order.end(), random);
                for (std::size_t i : order) {
                    const std::string result = calls[i].run(nThread);
                    if (result != expected[i]) {
                        failures[nThread].push_back(calls[i].name + " " +
                                                    Difference(result, expected[i]));
                    }
                }
            }
        });
    }
    go = true;
    for (std::thread& thread : threads) thread.join();

    for (int nThread = 0; nThread < kThreadCount; ++nThread) {
        EXPECT_TRUE(failures[nThread].empty())
            << "thread " << nThread << ", " << failures[nThread].size()
            << " differing results, the first: " << failures[nThread].front();
    }
    EXPECT_GE(m_nFlips.load(), kThreadCount * nRounds) << "the language setting was switched";
}

}  // namespace
}  // namespace varnelox::testing
