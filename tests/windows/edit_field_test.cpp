// Hotkey edit fields through VARNELOX.DLL against real EDIT controls: a
// top-level window holds the fields, addressed as a dialog addresses its
// items, by the parent's handle and the control's id.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "tests/windows/host_window.h"
#include "tests/windows/varnelox_dll.h"
#include "varnelox.h"

namespace varnelox::testing {
namespace {

// Runs the send, read and kill-focus exports against the controls of a HostWindow and judges them
// by window text and by the HOTKEY stored. SetUp checks library, window and controls first, then
// resolves the three exports into members that the tests call. The tests take each direction
// alone, then the limits on length and id, and last a round trip of keys and modifiers through one
// field.
class EditFieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(m_dll.Handle(), nullptr);
        ASSERT_NE(m_window.Handle(), nullptr) << "CreateWindowEx: error " << m_window.Error();
        for (int i = 0; i < kFieldCount; ++i) {
            const HWND hField = GetDlgItem(m_window.Handle(), kFirstFieldId + i);
            ASSERT_NE(hField, nullptr);
            ASSERT_EQ(GetDlgCtrlID(hField), kFirstFieldId + i);
        }
        m_pfnSend = VARNELOX_DLL_EXPORT(m_dll, SENDHOTKEYTODLG);
        m_pfnRead = VARNELOX_DLL_EXPORT(m_dll, READHOTKEYFROMDLG);
        m_pfnKillFocus = VARNELOX_DLL_EXPORT(m_dll, HKFIELDKILLFOCUS);
        // A missing export resolves to null, so the test must end here, before a call through the
        // pointer.
        ASSERT_TRUE(m_pfnSend && m_pfnRead && m_pfnKillFocus);
    }

    std::string Shown(HOTKEY hotkey) {
        // Gives the field a known text first; without it, a send that wrote nothing could pass
        // where "" is expected.
        m_window.SetText(kFirstFieldId, "previous text");
        m_pfnSend(m_window.Handle(), kFirstFieldId, &hotkey);
        return m_window.Text(kFirstFieldId);
    }

    // Declared before m_dll, so it is set up before the library loads and torn down after the
    // library is freed.
    ScopedWindowsDir m_noSettings{{}};  // the library's own English names serve
    VarneloxDll m_dll{BuiltDll()};
    HostWindow m_window;
    decltype(&SENDHOTKEYTODLG) m_pfnSend = nullptr;
    decltype(&READHOTKEYFROMDLG) m_pfnRead = nullptr;
    decltype(&HKFIELDKILLFOCUS) m_pfnKillFocus = nullptr;
};

TEST_F(EditFieldTest, SendShowsDisplayNamesCapitalisedWithSpaces) {
    // Names are shown in the order Ctrl, Shift, Alt, and the library's "page_down" becomes "Page
    // Down". Index 69 with Ctrl and Alt gives an empty field, but adding Shift brings the text
    // back. Modifiers without a key keep their trailing plus.
    const struct {
        HOTKEY hotkey;
        const char* shown;
    } cases[] = {
        {{0, HKMOD_CTRL | HKMOD_ALT}, "Ctrl+Alt+Left"},
        {{7, HKMOD_ALT}, "Alt+Page Down"},
        {{17, HKMOD_SHIFT}, "Shift+F10"},
        {{32, HKMOD_CTRL | HKMOD_SHIFT}, "Ctrl+Shift+A"},
        {{68, HKMOD_ALT}, "Alt+Space"},
        {{69, HKMOD_CTRL | HKMOD_ALT | HKMOD_SHIFT}, "Ctrl+Shift+Alt+Delete"},
        {{69, HKMOD_CTRL | HKMOD_ALT}, ""},
        {{HKKEY_NONE, 0}, ""},
        {{HKKEY_NONE, HKMOD_CTRL}, "Ctrl+"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shown(c.hotkey), c.shown) << c.hotkey.nKeyIndex << "/" << c.hotkey.wModifiers;
    }
}

TEST_F(EditFieldTest, ReadStoresTheHotkeyAndGivesItsStatusKillFocusNormalises) {
    // Modifier bits are Ctrl 1, Alt 2 and Shift 4, so 3 is Ctrl+Alt. An empty or blank field
    // counts as OK, a key without Ctrl or Alt gives HKFIELD_NOCTRLALT, and text without a known
    // key gives HKFIELD_NOKEY and survives kill focus. In "alt +home" the space before the plus
    // costs the modifier, so the field becomes "Home". "ctrl+alt+del" reads as 69 with 3, yet kill
    // focus blanks it.
    const struct {
        const char* typed;
        HOTKEY expected;
        int16_t nStatus;
        const char* afterKillFocus;  // null: left as typed
    } cases[] = {
        {"", {HKKEY_NONE, 0}, HKFIELD_OK, ""},
        {"   ", {HKKEY_NONE, 0}, HKFIELD_OK, ""},
        {"ctrl+alt+left", {0, 3}, HKFIELD_OK, "Ctrl+Alt+Left"},
        {"alt+page down", {7, 2}, HKFIELD_OK, "Alt+Page Down"},
        {"shift+f5", {12, 4}, HKFIELD_NOCTRLALT, "Shift+F5"},
        {"F5", {12, 0}, HKFIELD_NOCTRLALT, "F5"},
        {"Ctrl+Shift", {HKKEY_NONE, 0}, HKFIELD_NOKEY, nullptr},
        {"ctrl+banana", {HKKEY_NONE, 0}, HKFIELD_NOKEY, nullptr},
        {"+", {0, 0}, HKFIELD_NOCTRLALT, "Left"},
        {"alt +home", {5, 0}, HKFIELD_NOCTRLALT, "Home"},
        {"ctrl+alt+del", {69, 3}, HKFIELD_OK, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_window.SetText(kFirstFieldId, c.typed);
        // No row expects these values, so a read that left the record untouched would fail.
        HOTKEY hotkey = {55, 0x7777};
        EXPECT_EQ(m_pfnRead(m_window.Handle(), kFirstFieldId, &hotkey), c.nStatus);
        EXPECT_EQ(hotkey.nKeyIndex, c.expected.nKeyIndex);
        EXPECT_EQ(hotkey.wModifiers, c.expected.wModifiers);
        EXPECT_EQ(m_window.Text(kFirstFieldId), c.typed) << "a read leaves the field alone";

        // Works on the typed text, which the check above has shown to be still in the field.
        m_pfnKillFocus(m_window.Handle(), kFirstFieldId);
        EXPECT_EQ(m_window.Text(kFirstFieldId), c.afterKillFocus ? c.afterKillFocus : c.typed);
    }
}

TEST_F(EditFieldTest, OnlyTheFirst99CharactersOfAFieldAreJudged) {
    // 99 characters end in "+F1"; the 100th makes the key F12.
    std::string text = "Alt";
    while (text.size() < 99) text += "+F1";
    text += "2";
    m_window.SetText(kFirstFieldId, text);
    HOTKEY hotkey;
    EXPECT_EQ(m_pfnRead(m_window.Handle(), kFirstFieldId, &hotkey), HKFIELD_OK);
    // Index 8 is F1, in line with F5 at 12 and F10 at 17 in the rows above.
    EXPECT_EQ(hotkey.nKeyIndex, 8);
    EXPECT_EQ(hotkey.wModifiers, HKMOD_ALT);
}

TEST_F(EditFieldTest, FieldsAreAddressedByTheirIdsAlone) {
    const HOTKEY first = {0, HKMOD_CTRL}, third = {1, HKMOD_ALT};
    m_window.SetText(kFirstFieldId + 1, "untouched");
    m_pfnSend(m_window.Handle(), kFirstFieldId, &first);
    m_pfnSend(m_window.Handle(), kFirstFieldId + 2, &third);
    EXPECT_EQ(m_window.Text(kFirstFieldId), "Ctrl+Left");
    EXPECT_EQ(m_window.Text(kFirstFieldId + 1), "untouched");
    EXPECT_EQ(m_window.Text(kFirstFieldId + 2), "Alt+Right");

    // An id that is no item reads as an empty field and shows nowhere.
    HOTKEY hotkey = {55, 1};
    // The record starts at 55, so HKKEY_NONE below proves that the read stored it even without a
    // control.
    EXPECT_EQ(m_pfnRead(m_window.Handle(), 999, &hotkey), HKFIELD_OK);
    EXPECT_EQ(hotkey.nKeyIndex, HKKEY_NONE);
    m_pfnSend(m_window.Handle(), 999, &first);
    EXPECT_EQ(m_window.Text(kFirstFieldId + 1), "untouched");
}

TEST_F(EditFieldTest, EveryKeyWithEveryModifierSetComesBackFromItsField) {
    for (int16_t nKey = 0; nKey < KEYNAME_COUNT; ++nKey) {
        // The three bits together make 7, so this runs through all eight combinations, none
        // included.
        for (uint16_t wModifiers = 0; wModifiers <= (HKMOD_CTRL | HKMOD_ALT | HKMOD_SHIFT);
             ++wModifiers) {
            const HOTKEY sent = {nKey, wModifiers};
            m_pfnSend(m_window.Handle(), kFirstFieldId, &sent);
            HOTKEY read = {55, 0x7777};
            // The status is ignored, since combinations without Ctrl or Alt do not give HKFIELD_OK
            // although the hotkey is stored.
            m_pfnRead(m_window.Handle(), kFirstFieldId, &read);
            // CTRL and ALT with del shows as empty text and reads back as no key.
            const bool bBlanked =
                nKey == 69 && (wModifiers & (HKMOD_CTRL | HKMOD_ALT)) == (HKMOD_CTRL | HKMOD_ALT) &&
                (wModifiers & HKMOD_SHIFT) == 0;
            const HOTKEY expected = bBlanked ? HOTKEY{HKKEY_NONE, 0} : sent;
            // An assertion, so that the first mismatch ends the test instead of repeating over the
            // remaining combinations.
            ASSERT_EQ(read.nKeyIndex, expected.nKeyIndex) << nKey << "/" << wModifiers;
            ASSERT_EQ(read.wModifiers, expected.wModifiers) << nKey << "/" << wModifiers;
        }
    }
}

}  // namespace
}  // namespace varnelox::testing
