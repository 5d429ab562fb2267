// The exports of the real shared library by name (dlsym) and by ordinal
// (VarneloxGetProcAddress), as client programs reach them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "formats/module_writer.h"
#include "tests/support/describe.h"
#include "tests/support/fake_dialog.h"
#include "tests/support/language_suite.h"
#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"

namespace varnelox::testing {
namespace {

// The named exports by ordinal; ordinal 11 has no name.
const std::map<uint16_t, std::string>& NamedOrdinals() {
    // This table is the reference for the tests below. Each number must stay with its name, since
    // clients that link by ordinal never see the name.
    static const std::map<uint16_t, std::string> names = {
        {1, "WEP"},
        {2, "HOTKEYSEQUAL"},
        {3, "DEFAULTSELDRINHOTKEYSET"},
        {4, "HKFIELDKILLFOCUS"},
        {5, "HOTKEYTOSTRING"},
        {6, "EMPTYSELDRINHOTKEYSET"},
        {7, "READHOTKEYFROMDLG"},
        {8, "SELDRINHOTKEYSETSEQUAL"},
        {9, "KEYNAMEINDEXTOVIRTUALKEY"},
        {10, "VIRTUALKEYTOKEYNAMEINDEX"},
        {12, "LOOKUPKEYNAME"},
        {13, "STRINGTOHOTKEY"},
        {14, "SENDHOTKEYTODLG"},
        {15, "EMPTYHOTKEYSET"},
        {16, "READHOTKEYSET"},
        {17, "HOTKEYSETSEQUAL"},
        {18, "WRITEHOTKEYSET"},
        {19, "DEFAULTHOTKEYSET"},
        {20, "READSELDRINHOTKEYSET"},
        {21, "WRITESELDRINHOTKEYSET"},
    };
    return names;
}

constexpr uint16_t kReservedOrdinal = 11;
// The tests also use the number after it as the first ordinal that must not exist.
constexpr uint16_t kLastOrdinal = 21;

// Follows the GetProcAddress convention of Windows: a small number in place of the name pointer
// means an ordinal. The result is no real string and must not be read as one.
const char* Ordinal(uintptr_t nOrdinal) {
    return reinterpret_cast<const char*>(nOrdinal);
}

// A fresh copy of the library in a German suite.
class ExportsTest : public ::testing::Test {
  protected:
    // Opens the copy only once the module is in place. Opening does not load the display names
    // yet, which the test of the reserved ordinal depends on.
    ExportsTest() {
        m_suite.PlaceGermanModule(langmodule::ModuleFormat::kNe);
        m_suite.Library();
    }

    std::filesystem::path WindowsDir() const { return m_suite.WindowsDir(); }
    const LibraryCopy& Library() { return m_suite.Library(); }
    // Takes a name or the result of Ordinal().
    VARNELOXPROC Find(const char* lpszProcName) {
        return Library()->VarneloxGetProcAddress(lpszProcName);
    }

    LanguageSuite m_suite;
};

TEST_F(ExportsTest, EveryOrdinalReachesTheExportOfItsName) {
    for (const auto& [nOrdinal, name] : NamedOrdinals()) {
        // The address from the dynamic linker is the measure: ordinal and name must both lead to
        // this same function, not to a wrapper around it.
        void* byName = Library().Symbol(name.c_str());
        ASSERT_NE(byName, nullptr) << name;
        EXPECT_EQ(reinterpret_cast<void*>(Find(Ordinal(nOrdinal))), byName) << nOrdinal;
        EXPECT_EQ(reinterpret_cast<void*>(Find(name.c_str())), byName) << name;
    }
}

TEST_F(ExportsTest, TheReservedOrdinalHasAnEntryOfItsOwn) {
    const VARNELOXPROC reserved = Find(Ordinal(kReservedOrdinal));
    // Checked first, because a null entry would differ from each named export and pass the loop
    // below.
    ASSERT_NE(reserved, nullptr);
    for (const auto& [nOrdinal, name] : NamedOrdinals()) {
        EXPECT_NE(reinterpret_cast<void*>(reserved), Library().Symbol(name.c_str())) << name;
    }
}

TEST_F(ExportsTest, TheReservedOrdinalReturnsZeroAndChangesNothing) {
    // The lookup returns a generic function pointer, which must be cast to the function's real
    // signature before the call.
    auto* pfnReserved =
        reinterpret_cast<int16_t(VARNELOXAPI*)(void)>(Find(Ordinal(kReservedOrdinal)));
    ASSERT_NE(pfnReserved, nullptr);
    char szName[] = "links";

    // As the first call: the display names stay unloaded, no file appears.
    EXPECT_EQ(pfnReserved(), 0);
    // LOOKUPKEYNAME does not load names, so -1 shows that the reserved call has not loaded them
    // either.
    EXPECT_EQ(Library()->LOOKUPKEYNAME(szName, HKNAMES_DISPLAY), -1);
    EXPECT_EQ(ReadFile(WindowsDir() / "GORVANE.INI"),
              "[Languages]\nCurrent=Deutsch\n[Deutsch]\nResourceDir=LANG\n");
    // The settings file is the only entry, so the call has created nothing beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(WindowsDir()),
                            std::filesystem::directory_iterator()),
              1);

    // Once the names are loaded: they stay loaded.
    HOTKEY hotkey{0, HKMOD_CTRL};
    char szText[HOTKEYTEXT_BUFSIZE];
    // Called for its side effect: formatting with display names loads them from the German module.
    Library()->HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText);
    EXPECT_EQ(pfnReserved(), 0);
    EXPECT_EQ(pfnReserved(), 0);
    // The same lookup that gave -1 now finds links as key index 0, even after two more reserved
    // calls.
    EXPECT_EQ(Library()->LOOKUPKEYNAME(szName, HKNAMES_DISPLAY), 0);
    EXPECT_STREQ(Library()->HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szText), "STRG+links");
}

TEST_F(ExportsTest, UnknownOrdinalsAndNamesGiveNothing) {
    // Ordinal 0, which is also the null pointer, the first number past the end, and the largest
    // that fits in 16 bits.
    for (uintptr_t nOrdinal : {uintptr_t{0}, uintptr_t{kLastOrdinal + 1}, uintptr_t{0xFFFF}}) {
        EXPECT_EQ(Find(Ordinal(nOrdinal)), nullptr) << nOrdinal;
    }
    // Names are compared exactly: no folding of case, no prefixes, no
    // surrounding blanks.
    for (const char* name : {"", "NOSUCHEXPORT", "hotkeytostring", "HotkeyToString", "Wep",
                             "HOTKEYTO", "HOTKEYTOSTRINGS", " WEP", "WEP ", "_WEP"}) {
        EXPECT_EQ(Find(name), nullptr) << '"' << name << '"';
    }
}

// ---- The same calls by name and by ordinal --------------------------------

// The exports as VarneloxGetProcAddress gives them by ordinal; the host
// services, which have none, by name.
Exports ExportsByOrdinal(const LibraryCopy& library) {
    // Starts as a copy of the table by name, so a slot that is not bound below keeps its named
    // pointer. The pointers are valid only while the library stays loaded.
    Exports exports = *library;
    auto bind = [&](auto& slot, uint16_t nOrdinal) {
        // Within the lambda, slot is a reference, so the reference has to be stripped to get the
        // function pointer type for the cast. Each export thus gets its own signature without
        // spelling it out.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
            library->VarneloxGetProcAddress(Ordinal(nOrdinal)));
    };
    // The numbers must agree with NamedOrdinals(). Ordinal 11 is skipped, as it has no name and so
    // no slot to bind.
    bind(exports.WEP, 1);
    bind(exports.HOTKEYSEQUAL, 2);
    bind(exports.DEFAULTSELDRINHOTKEYSET, 3);
    bind(exports.HKFIELDKILLFOCUS, 4);
    bind(exports.HOTKEYTOSTRING, 5);
    bind(exports.EMPTYSELDRINHOTKEYSET, 6);
    bind(exports.READHOTKEYFROMDLG, 7);
    bind(exports.SELDRINHOTKEYSETSEQUAL, 8);
    bind(exports.KEYNAMEINDEXTOVIRTUALKEY, 9);
    bind(exports.VIRTUALKEYTOKEYNAMEINDEX, 10);
    bind(exports.LOOKUPKEYNAME, 12);
    bind(exports.STRINGTOHOTKEY, 13);
    bind(exports.SENDHOTKEYTODLG, 14);
    bind(exports.EMPTYHOTKEYSET, 15);
    bind(exports.READHOTKEYSET, 16);
    bind(exports.HOTKEYSETSEQUAL, 17);
    bind(exports.WRITEHOTKEYSET, 18);
    bind(exports.DEFAULTHOTKEYSET, 19);
    bind(exports.READSELDRINHOTKEYSET, 20);
    bind(exports.WRITESELDRINHOTKEYSET, 21);
    return exports;
}

// One client's session touching every export, in the order a settings
// dialog would: the transcript of every result and every text written back.
std::vector<std::string> Session(const Exports& e, FakeDialog& dialog) {
    std::vector<std::string> log;
    char szText[HOTKEYTEXT_BUFSIZE];
    // A key with two modifiers, a letter, a modifier without a key, and the last key of the table.
    for (HOTKEY hotkey : {HOTKEY{0, HKMOD_CTRL | HKMOD_ALT}, HOTKEY{32, HKMOD_SHIFT},
                          HOTKEY{HKKEY_NONE, HKMOD_ALT}, HOTKEY{71, 0}}) {
        for (int16_t nDisplay : {HKNAMES_SETTINGS, HKNAMES_DISPLAY}) {
            log.push_back(e.HOTKEYTOSTRING(&hotkey, nDisplay, szText));
        }
    }
    for (const char* text : {"ctrl+alt+page down", "STRG+links", "shift+a", "nothing"}) {
        for (int16_t nDisplay : {HKNAMES_SETTINGS, HKNAMES_DISPLAY}) {
            // Both calls take a writable text and may change it, so each works on a fresh copy,
            // and the text as it stands afterwards goes into the log.
            std::string writable = text;
            const HOTKEY hotkey = e.STRINGTOHOTKEY(writable.data(), nDisplay);
            log.push_back(Show(hotkey) + " " + writable);
            writable = text;
            const int16_t nKeyIndex = e.LOOKUPKEYNAME(writable.data(), nDisplay);
            log.push_back(std::to_string(nKeyIndex) + " " + writable);
        }
    }
    // The table ends at 71, so the first and last values lie just outside it on either side.
    for (int16_t nKeyIndex : {-1, 0, 32, 71, 72}) {
        log.push_back(std::to_string(e.KEYNAMEINDEXTOVIRTUALKEY(nKeyIndex)));
    }
    for (uint16_t wVirtKey : {0x25, 0x41, 0x70, 0xFF}) {
        log.push_back(std::to_string(e.VIRTUALKEYTOKEYNAMEINDEX(wVirtKey)));
    }
    const HOTKEY first{3, HKMOD_CTRL}, same{3, HKMOD_CTRL}, other{3, HKMOD_ALT};
    log.push_back(std::to_string(e.HOTKEYSEQUAL(&first, &same)));
    log.push_back(std::to_string(e.HOTKEYSEQUAL(&first, &other)));

    HOTKEYSET defaults{}, read{};
    e.DEFAULTHOTKEYSET(&defaults);
    log.push_back(Show(defaults));
    // Changed from the defaults before writing, so that a read which only fell back to the
    // defaults would show up as unequal.
    defaults.ahk[2] = {40, HKMOD_CTRL | HKMOD_SHIFT};
    log.push_back(std::to_string(e.WRITEHOTKEYSET(&defaults)));
    // Emptied first, so that what the log shows after the read has come from the stored set.
    e.EMPTYHOTKEYSET(&read);
    log.push_back(Show(read));
    e.READHOTKEYSET(&read);
    // The result of the comparison is appended as a digit straight after the set.
    log.push_back(Show(read) + std::to_string(e.HOTKEYSETSEQUAL(&read, &defaults)));

    SELDRINHOTKEYSET modes{}, readModes{};
    e.DEFAULTSELDRINHOTKEYSET(&modes);
    log.push_back(Show(modes));
    // As with the first set, one entry is moved away from its default, here both the hotkey and a
    // width.
    modes.aEntries[1].hk = {12, HKMOD_ALT};
    modes.aEntries[1].lWidth1 = 1024;
    log.push_back(std::to_string(e.WRITESELDRINHOTKEYSET(&modes)));
    e.EMPTYSELDRINHOTKEYSET(&readModes);
    log.push_back(Show(readModes));
    const int16_t nRead = e.READSELDRINHOTKEYSET(&readModes);
    log.push_back(std::to_string(nRead) + " " + Show(readModes) +
                  std::to_string(e.SELDRINHOTKEYSETSEQUAL(&readModes, &modes)));

    constexpr int16_t kItem = 101;
    const HOTKEY shown{0, HKMOD_CTRL};
    e.SENDHOTKEYTODLG(dialog.Handle(), kItem, &shown);
    log.push_back(dialog.Text(kItem));
    // Two valid German texts, one that names no key, and an empty one. Each is read before the
    // field loses the focus, since leaving the field may rewrite the text.
    for (const char* typed : {"strg+rechts", "links", "blah", ""}) {
        dialog.SetText(kItem, typed);
        HOTKEY hotkey{};
        const int16_t nStatus = e.READHOTKEYFROMDLG(dialog.Handle(), kItem, &hotkey);
        log.push_back(std::to_string(nStatus) + " " + Show(hotkey));
        e.HKFIELDKILLFOCUS(dialog.Handle(), kItem);
        log.push_back(dialog.Text(kItem));
    }

    // Comes last, as WEP is the exit routine that Windows calls when a library is unloaded.
    log.push_back(std::to_string(e.WEP(0)));
    return log;
}

TEST(ExportsByOrdinalTest, ASessionByOrdinalGivesTheSameResultsAsByName) {
    // Indexed by the bool of the loop: 0 holds the session by name, 1 the one by ordinal.
    std::vector<std::string> transcripts[2];
    std::string files[2];
    for (bool bByOrdinal : {false, true}) {
        // Each run has its own directories and library copy, so the second cannot read settings or
        // names left by the first.
        LanguageSuite suite;
        suite.PlaceGermanModule(langmodule::ModuleFormat::kPe);
        const LibraryCopy& library = suite.Library();
        const Exports exports = bByOrdinal ? ExportsByOrdinal(library) : *library;
        FakeDialog dialog(exports.VarneloxSetDialogItems);
        transcripts[bByOrdinal] = Session(exports, dialog);
        // The bar marks where one file ends, so that text moving from one file to the other would
        // be noticed.
        files[bByOrdinal] = ReadFile(suite.WindowsDir() / "BRIMOLAX.INI") + "|" +
                            ReadFile(suite.WindowsDir() / "SELDRIN.INI");
    }
    EXPECT_EQ(transcripts[1], transcripts[0]);
    EXPECT_EQ(files[1], files[0]);

    // The session did real work: the German names, a stored set, a field.
    const std::vector<std::string>& byName = transcripts[0];
    // Guards the two index accesses below, which would be undefined on a shorter log.
    ASSERT_GE(byName.size(), 2u);
    EXPECT_EQ(byName[0], "CTRL+ALT+left_arrow");
    EXPECT_EQ(byName[1], "STRG+ALT+links");
    EXPECT_NE(files[0].find("PanUp"), std::string::npos) << files[0];
    EXPECT_NE(std::find(byName.begin(), byName.end(), "Strg+Rechts"), byName.end());
    // The entry for strg+rechts: status 0, then key index 1 with modifier value 1, which is Ctrl.
    EXPECT_NE(std::find(byName.begin(), byName.end(), "0 1/1"), byName.end()) << "field read";
    EXPECT_EQ(byName.back(), "1") << "WEP";
}

}  // namespace
}  // namespace varnelox::testing
