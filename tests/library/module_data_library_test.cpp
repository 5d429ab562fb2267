// One copy of the module data for every client in a process: clients that
// open the same library file, on any thread, see the same key-name buffers
// and display-name state. The load routine has run before whichever export
// comes first; the exit routine is harmless at any time and at unload.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "formats/module_writer.h"
#include "tests/support/fake_dialog.h"
#include "tests/support/language_suite.h"
#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"

namespace varnelox::testing {
namespace {

// Another client's own handle on a library file that is already open.
class ClientHandle {
  public:
    explicit ClientHandle(const std::filesystem::path& file)
        : m_handle(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (m_handle == nullptr) throw std::runtime_error(dlerror());
    }
    ~ClientHandle() { Close(); }
    ClientHandle(const ClientHandle&) = delete;
    ClientHandle& operator=(const ClientHandle&) = delete;

    void* Handle() const { return m_handle; }
    void Close() {
        if (m_handle != nullptr) dlclose(m_handle);
        m_handle = nullptr;
    }
    template <typename F>
    F* Get(const char* lpszName) const {
        return reinterpret_cast<F*>(dlsym(m_handle, lpszName));
    }

  private:
    void* m_handle;
};

using LookupKeyNameFn = int16_t VARNELOXAPI(char*, int16_t);
using HotkeyToStringFn = char* VARNELOXAPI(const HOTKEY*, int16_t, char*);

// A German suite under a temporary root: GORVANE.INI in root/windows
// selects the language module in root/lib/LANG, where the library's copy
// goes.
class ModuleDataTest : public ::testing::Test {
  protected:
    ModuleDataTest() { m_suite.PlaceGermanModule(langmodule::ModuleFormat::kPe); }

    std::filesystem::path LibraryDir() const { return m_suite.LibraryDir(); }
    std::filesystem::path LibraryFile() const { return LibraryDir() / "libvarnelox.so"; }

    // The display-naming lookup, which reads the name buffers as they are.
    static int16_t LookupDisplayName(LookupKeyNameFn* pfnLookup, const char* lpszName) {
        std::string writable = lpszName;
        return pfnLookup(writable.data(), HKNAMES_DISPLAY);
    }

    LanguageSuite m_suite;
};

TEST_F(ModuleDataTest, TwoClientsOfOneFileShareTheDisplayNames) {
    LibraryCopy first(LibraryDir());
    ClientHandle second(LibraryFile());
    auto* pfnSecondLookup = second.Get<LookupKeyNameFn>("LOOKUPKEYNAME");
    ASSERT_NE(pfnSecondLookup, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(pfnSecondLookup), first.Symbol("LOOKUPKEYNAME"))
        << "one module for both clients";

    // Nothing has refreshed the names: the lookup, which does not refresh
    // them itself, finds nothing.
    EXPECT_EQ(LookupDisplayName(pfnSecondLookup, "links"), -1);
    EXPECT_EQ(LookupDisplayName(pfnSecondLookup, "left"), -1);

    // The first client's text conversion loads them, also in settings names.
    HOTKEY hotkey{0, HKMOD_CTRL};
    char szText[HOTKEYTEXT_BUFSIZE];
    EXPECT_STREQ(first->HOTKEYTOSTRING(&hotkey, HKNAMES_SETTINGS, szText), "CTRL+left_arrow");
    EXPECT_EQ(LookupDisplayName(pfnSecondLookup, "links"), 0);
    EXPECT_EQ(LookupDisplayName(pfnSecondLookup, "bild_ab"), 7);

    // Closing one client leaves the other's module and its data in place.
    second.Close();
    EXPECT_EQ(LookupDisplayName(first->LOOKUPKEYNAME, "links"), 0);
}

TEST_F(ModuleDataTest, ClientsOnOtherThreadsShareTheDisplayNames) {
    LibraryCopy library(LibraryDir());
    std::string shown;
    std::thread([&] {
        HOTKEY hotkey{1, HKMOD_ALT};
        char szText[HOTKEYTEXT_BUFSIZE];
        shown = library->HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText);
    }).join();
    EXPECT_EQ(shown, "ALT+rechts");
    int16_t nFound = 0;
    std::thread([&] { nFound = LookupDisplayName(library->LOOKUPKEYNAME, "rechts"); }).join();
    EXPECT_EQ(nFound, 1);

    // A refresh made on one thread for a new setting serves the others.
    WriteFile(m_suite.WindowsDir() / "GORVANE.INI",
              "[Languages]\nCurrent=English\n[English]\nResourceDir=.\n");
    std::thread([&] {
        std::string text = "ctrl+left";
        const HOTKEY hotkey = library->STRINGTOHOTKEY(text.data(), HKNAMES_DISPLAY);
        EXPECT_EQ(hotkey.nKeyIndex, 0);
    }).join();
    EXPECT_EQ(LookupDisplayName(library->LOOKUPKEYNAME, "rechts"), -1);
    EXPECT_EQ(LookupDisplayName(library->LOOKUPKEYNAME, "right"), 1);
}

// A harmless call of each export and host service, as a client's first.
struct FirstCall {
    const char* lpszName;
    std::function<void(const Exports&)> call;
};

std::vector<FirstCall> FirstCalls() {
    return {
        {"WEP", [](const Exports& e) { EXPECT_EQ(e.WEP(0), 1); }},
        {"HOTKEYSEQUAL",
         [](const Exports& e) {
             const HOTKEY hotkey{0, 0};
             EXPECT_EQ(e.HOTKEYSEQUAL(&hotkey, &hotkey), 1);
         }},
        {"DEFAULTSELDRINHOTKEYSET",
         [](const Exports& e) {
             SELDRINHOTKEYSET set{};
             e.DEFAULTSELDRINHOTKEYSET(&set);
         }},
        {"HKFIELDKILLFOCUS", [](const Exports& e) { e.HKFIELDKILLFOCUS(nullptr, 1); }},
        {"HOTKEYTOSTRING",
         [](const Exports& e) {
             const HOTKEY hotkey{2, HKMOD_SHIFT};
             char szText[HOTKEYTEXT_BUFSIZE];
             EXPECT_STREQ(e.HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText), "UMSCH+runter");
         }},
        {"EMPTYSELDRINHOTKEYSET",
         [](const Exports& e) {
             SELDRINHOTKEYSET set{};
             e.EMPTYSELDRINHOTKEYSET(&set);
         }},
        {"READHOTKEYFROMDLG",
         [](const Exports& e) {
             HOTKEY hotkey{};
             EXPECT_EQ(e.READHOTKEYFROMDLG(nullptr, 1, &hotkey), HKFIELD_OK);
         }},
        {"SELDRINHOTKEYSETSEQUAL",
         [](const Exports& e) {
             const SELDRINHOTKEYSET set{};
             EXPECT_EQ(e.SELDRINHOTKEYSETSEQUAL(&set, &set), 1);
         }},
        {"KEYNAMEINDEXTOVIRTUALKEY",
         [](const Exports& e) { EXPECT_EQ(e.KEYNAMEINDEXTOVIRTUALKEY(0), 0x25); }},
        {"VIRTUALKEYTOKEYNAMEINDEX",
         [](const Exports& e) { EXPECT_EQ(e.VIRTUALKEYTOKEYNAMEINDEX(0x25), 0); }},
        {"reserved ordinal",
         [](const Exports& e) {
             auto* pfnReserved = reinterpret_cast<int16_t(VARNELOXAPI*)(void)>(
                 e.VarneloxGetProcAddress(reinterpret_cast<const char*>(uintptr_t{11})));
             EXPECT_EQ(pfnReserved(), 0);
         }},
        {"LOOKUPKEYNAME",
         [](const Exports& e) {
             char szName[] = "links";
             EXPECT_EQ(e.LOOKUPKEYNAME(szName, HKNAMES_DISPLAY), -1) << "no refresh yet";
         }},
        {"STRINGTOHOTKEY",
         [](const Exports& e) {
             char szText[] = "strg+links";
             EXPECT_EQ(e.STRINGTOHOTKEY(szText, HKNAMES_DISPLAY).wModifiers, HKMOD_CTRL);
         }},
        {"SENDHOTKEYTODLG",
         [](const Exports& e) {
             const HOTKEY hotkey{0, HKMOD_CTRL};
             e.SENDHOTKEYTODLG(nullptr, 1, &hotkey);
         }},
        {"EMPTYHOTKEYSET",
         [](const Exports& e) {
             HOTKEYSET set{};
             e.EMPTYHOTKEYSET(&set);
         }},
        {"READHOTKEYSET",
         [](const Exports& e) {
             HOTKEYSET set{};
             e.READHOTKEYSET(&set);
         }},
        {"HOTKEYSETSEQUAL",
         [](const Exports& e) {
             const HOTKEYSET set{};
             EXPECT_EQ(e.HOTKEYSETSEQUAL(&set, &set), 1);
         }},
        {"WRITEHOTKEYSET",
         [](const Exports& e) {
             HOTKEYSET set{};
             e.DEFAULTHOTKEYSET(&set);
             EXPECT_NE(e.WRITEHOTKEYSET(&set), 0);
         }},
        {"DEFAULTHOTKEYSET",
         [](const Exports& e) {
             HOTKEYSET set{};
             e.DEFAULTHOTKEYSET(&set);
         }},
        {"READSELDRINHOTKEYSET",
         [](const Exports& e) {
             SELDRINHOTKEYSET set{};
             e.READSELDRINHOTKEYSET(&set);
         }},
        {"WRITESELDRINHOTKEYSET",
         [](const Exports& e) {
             SELDRINHOTKEYSET set{};
             e.DEFAULTSELDRINHOTKEYSET(&set);
             EXPECT_NE(e.WRITESELDRINHOTKEYSET(&set), 0);
         }},
        {"VarneloxSetDialogItems", [](const Exports& e) { e.VarneloxSetDialogItems(nullptr); }},
    };
}

// The load routine records the library's instance, by which the library
// finds its own file and resources; without it the display names would
// come out empty.
TEST_F(ModuleDataTest, TheLoadRoutineHasRunBeforeWhicheverExportComesFirst) {
    for (const FirstCall& first : FirstCalls()) {
        SCOPED_TRACE(first.lpszName);
        std::filesystem::remove(m_suite.WindowsDir() / "BRIMOLAX.INI");
        std::filesystem::remove(m_suite.WindowsDir() / "SELDRIN.INI");
        LibraryCopy library(LibraryDir());
        first.call(*library);
        const HOTKEY hotkey{0, HKMOD_CTRL | HKMOD_ALT};
        char szText[HOTKEYTEXT_BUFSIZE];
        EXPECT_STREQ(library->HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText), "STRG+ALT+links");
        // The English names of the library's own resources, for a language
        // without a module of its own.
        WriteFile(m_suite.WindowsDir() / "GORVANE.INI",
                  "[Languages]\nCurrent=English\n[English]\nResourceDir=.\n");
        EXPECT_STREQ(library->HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText), "CTRL+ALT+left");
        WriteFile(m_suite.WindowsDir() / "GORVANE.INI",
                  "[Languages]\nCurrent=Deutsch\n[Deutsch]\nResourceDir=LANG\n");
    }
}

TEST_F(ModuleDataTest, TheExitRoutineCanBeCalledAtAnyTime) {
    LibraryCopy library(LibraryDir());
    EXPECT_EQ(library->WEP(0), 1) << "before anything was loaded";
    HOTKEY hotkey{0, HKMOD_CTRL};
    char szText[HOTKEYTEXT_BUFSIZE];
    library->HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText);
    for (int16_t nExitType : {0, 1, 0}) EXPECT_EQ(library->WEP(nExitType), 1);
    // The loaded names stay; the library goes on working.
    EXPECT_EQ(LookupDisplayName(library->LOOKUPKEYNAME, "links"), 0);
    EXPECT_STREQ(library->HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText), "STRG+links");
}

TEST_F(ModuleDataTest, UnloadingEndsTheModuleDataAndReloadingStartsItAfresh) {
    auto library = std::make_unique<LibraryCopy>(LibraryDir());
    ClientHandle holder(LibraryFile());
    HOTKEY hotkey{0, HKMOD_CTRL};
    char szText[HOTKEYTEXT_BUFSIZE];
    (*library)->HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText);
    library.reset();  // the holder keeps the library loaded
    auto* pfnLookup = holder.Get<LookupKeyNameFn>("LOOKUPKEYNAME");
    EXPECT_EQ(LookupDisplayName(pfnLookup, "links"), 0);

    holder.Close();  // the last client: the library is unloaded, its exit routine runs
    ClientHandle reopened(LibraryFile());
    pfnLookup = reopened.Get<LookupKeyNameFn>("LOOKUPKEYNAME");
    EXPECT_EQ(LookupDisplayName(pfnLookup, "links"), -1) << "empty buffers, as at load";
    auto* pfnText = reopened.Get<HotkeyToStringFn>("HOTKEYTOSTRING");
    EXPECT_STREQ(pfnText(&hotkey, HKNAMES_DISPLAY, szText), "STRG+links");
    EXPECT_EQ(LookupDisplayName(pfnLookup, "links"), 0);
}

}  // namespace
}  // namespace varnelox::testing
