// Hotkey edit fields of the real shared library, opened as a client program
// opens it, with display names from a language module beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/support/fake_dialog.h"
#include "tests/support/language_modules.h"
#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"
#include "varnelox.h"

namespace varnelox::testing {
namespace {

constexpr int16_t kItem = 7;
constexpr uint16_t kAllModifiers = HKMOD_CTRL | HKMOD_ALT | HKMOD_SHIFT;

// Display names of the longest length a name buffer holds.
constexpr const char* kLongAlt = "Alternativtaste_Ext";
constexpr const char* kLongCtrl = "Kontrolltaste_Links";
constexpr const char* kLongShift = "Umschalttaste_Links";
constexpr const char* kLongLeft = "Pfeil_links_Taste_1";
// String ids in the language module. The three modifiers come first, then the keys, so id 103
// names key index 0.
constexpr uint16_t kAltId = 100, kCtrlId = 101, kShiftId = 102, kLeftId = 103;

// A test must call one of the two open methods before it uses m_library, m_dialog or Shown, since
// both pointers are empty until then. The dialog works through the item functions set in the very
// library copy under test.
class DialogLibraryTest : public ::testing::Test {
  protected:
    // Opens a copy of the library whose settings choose the language module
    // in LANG beside it, if one is written there.
    void OpenWithLanguageModule(const StringMap& strings) {
        // Current names the section to read, and ResourceDir in that section gives a directory
        // relative to the library. File and module are written before the library is opened.
        WriteFile(m_windowsDir / "GORVANE.INI",
                  "[Languages]\r\nCurrent=Test\r\n[Test]\r\nResourceDir=LANG\r\n");
        WriteLanguageModule(m_libraryDir.Path() / "LANG" / "VARNELO_.DLL", ModuleFormat::kPe,
                            strings);
        m_library = std::make_unique<LibraryCopy>(m_libraryDir.Path());
        m_dialog = std::make_unique<FakeDialog>((*m_library)->VarneloxSetDialogItems);
    }

    // No settings file is written, so nothing selects a language module.
    void OpenWithOwnNames() {
        m_library = std::make_unique<LibraryCopy>(m_libraryDir.Path());
        m_dialog = std::make_unique<FakeDialog>((*m_library)->VarneloxSetDialogItems);
    }

    std::string Shown(const HOTKEY& hotkey) {
        (*m_library)->SENDHOTKEYTODLG(m_dialog->Handle(), kItem, &hotkey);
        return m_dialog->Text(kItem);
    }

    TempDir m_windowsDir;
    // Initialised from m_windowsDir, so it must be declared after it.
    ScopedWindowsDir m_scopedWindowsDir{m_windowsDir.Path()};
    TempDir m_libraryDir;
    std::unique_ptr<LibraryCopy> m_library;
    // Declared after m_library and so destroyed before it, while the library it was set up with is
    // still loaded.
    std::unique_ptr<FakeDialog> m_dialog;
};

TEST_F(DialogLibraryTest, DisplayNamesOfNineteenCharactersAreShownWhole) {
    StringMap strings = EnglishStrings();
    strings[kAltId] = kLongAlt;
    strings[kCtrlId] = kLongCtrl;
    strings[kShiftId] = kLongShift;
    strings[kLeftId] = kLongLeft;
    for (uint16_t wId : {kAltId, kCtrlId, kShiftId, kLeftId}) {
        // Checks the constants themselves: 19 characters and the terminator fill the name buffer
        // exactly, so a typo cannot weaken the test.
        ASSERT_EQ(strings[wId].size(), KEYNAME_BUFSIZE - 1u) << wId;
    }
    OpenWithLanguageModule(strings);

    const HOTKEY hotkey = {0, kAllModifiers};
    // A field shows names differently from the module: underscores become blanks and each word
    // gets a capital, so Pfeil_links_Taste_1 turns into Pfeil Links Taste 1. The modifiers come in
    // the order Ctrl, Shift, Alt.
    const std::string expected =
        "Kontrolltaste Links+Umschalttaste Links+Alternativtaste Ext+Pfeil Links Taste 1";
    // Four names of 19 characters and three plus signs: 76 + 3 = 79.
    ASSERT_EQ(expected.size(), 79u);
    EXPECT_EQ(Shown(hotkey), expected);

    // Starts without a key, so that index 0 must come from the call.
    HOTKEY read = {HKKEY_NONE, 0};
    EXPECT_EQ((*m_library)->READHOTKEYFROMDLG(m_dialog->Handle(), kItem, &read), HKFIELD_OK);
    EXPECT_EQ(read.nKeyIndex, 0);
    EXPECT_EQ(read.wModifiers, kAllModifiers);

    // The start of a name is enough, in any case. Leaving the field replaces pfeil by the whole
    // name.
    m_dialog->SetText(kItem, "kontrolltaste links+pfeil");
    (*m_library)->HKFIELDKILLFOCUS(m_dialog->Handle(), kItem);
    EXPECT_EQ(m_dialog->Text(kItem), "Kontrolltaste Links+Pfeil Links Taste 1");
}

TEST_F(DialogLibraryTest, TheSharedLibraryNormalisesFieldsWithItsOwnNames) {
    OpenWithOwnNames();
    // Text that names a hotkey is rewritten in its full spelling, blanks become empty, and text
    // with an unknown name stays as typed for the user to correct. Ctrl+Alt+Del is cleared
    // although its names are known.
    const std::pair<const char*, const char*> cases[] = {
        {"  ", ""},
        {"ctrl+alt+page down", "Ctrl+Alt+Page Down"},
        {"shift+f5", "Shift+F5"},
        {"ctrl+banana", "ctrl+banana"},
        {"ctrl+alt+del", ""},
    };
    for (auto [lpszField, lpszAfter] : cases) {
        m_dialog->SetText(kItem, lpszField);
        (*m_library)->HKFIELDKILLFOCUS(m_dialog->Handle(), kItem);
        EXPECT_EQ(m_dialog->Text(kItem), lpszAfter) << '"' << lpszField << '"';
    }
}

}  // namespace
}  // namespace varnelox::testing
