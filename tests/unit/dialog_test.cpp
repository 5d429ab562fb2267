// Hotkey edit fields through a host dialog: how a hotkey is shown, read back
// with a status, and normalised when the field loses the focus.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialog/hotkey_field.h"
#include "tests/support/fake_dialog.h"
#include "tests/support/module_fixture.h"
#include "varnelox.h"

namespace varnelox {
namespace {

using testing::FakeDialog;
using testing::ModuleTest;

// Runs the hotkey field calls against a fake dialog that stands in for the host. SENDHOTKEYTODLG
// writes a hotkey's display text into an item, READHOTKEYFROMDLG turns an item's text into a
// hotkey and a status, and HKFIELDKILLFOCUS replaces the text with its normal form. The fixture's
// helpers set up the item, make one call and hand back what it left behind. The two in-place text
// helpers behind the display form are tested directly, and the last test covers a library with no
// dialog service set.
constexpr int16_t kItem = 101;
// Either of the two is enough for HKFIELD_OK; a key with neither gives HKFIELD_NOCTRLALT.
constexpr uint16_t kCtrlAlt = HKMOD_CTRL | HKMOD_ALT;
constexpr HOTKEY kNoHotkey = {HKKEY_NONE, 0};
// A record that no read leaves as it was.
constexpr HOTKEY kUntouched = {42, 0x7777};

bool SameHotkey(const HOTKEY& first, const HOTKEY& second) {
    return first.nKeyIndex == second.nKeyIndex && first.wModifiers == second.wModifiers;
}

std::string Describe(const HOTKEY& hotkey) {
    return "{" + std::to_string(hotkey.nKeyIndex) + ", " + std::to_string(hotkey.wModifiers) + "}";
}

class HotkeyFieldTest : public ModuleTest {
  protected:
    // The text stays in the item afterwards, so a read that follows sees exactly what was shown.
    // The round-trip test relies on this.
    std::string Shown(const HOTKEY& hotkey) {
        SENDHOTKEYTODLG(m_dialog.Handle(), kItem, &hotkey);
        return m_dialog.Text(kItem);
    }

    struct Reading {
        HOTKEY hotkey;
        int16_t nStatus;
    };
    Reading Read(const std::string& text) {
        m_dialog.SetText(kItem, text);
        // The record starts with a value that none of the tables expects, so a call that stores
        // nothing fails the comparison.
        Reading reading{kUntouched, -1};
        reading.nStatus = READHOTKEYFROMDLG(m_dialog.Handle(), kItem, &reading.hotkey);
        return reading;
    }

    std::string AfterKillFocus(const std::string& text) {
        m_dialog.SetText(kItem, text);
        HKFIELDKILLFOCUS(m_dialog.Handle(), kItem);
        return m_dialog.Text(kItem);
    }

    // Receives the registering export so that the library's item reads and writes go to this
    // dialog. Its SetCount counts the library's writes and not the tests' own SetText calls.
    FakeDialog m_dialog{&VarneloxSetDialogItems};
};

// Blank text is a valid "no hotkey", while text that names no key is kept for the user to correct.
// In "alt +home" the space keeps "alt " from counting as a modifier, so only Home is left. "+" has
// an empty key name, which reads as key 0, Left. In the last row "c" and "s" add no modifier.
TEST_F(HotkeyFieldTest, KillFocusNormalisesEverythingButTextThatNamesNoKey) {
    const struct {
        const char* lpszField;
        int16_t nStatus;
        const char* lpszAfter;
    } cases[] = {
        {"", HKFIELD_OK, ""},
        {" \t  ", HKFIELD_OK, ""},
        {"ctrl+alt+left", HKFIELD_OK, "Ctrl+Alt+Left"},
        {"shift+f5", HKFIELD_NOCTRLALT, "Shift+F5"},
        {"ctrl+banana", HKFIELD_NOKEY, "ctrl+banana"},
        {"  Ctrl+Shift ", HKFIELD_NOKEY, "  Ctrl+Shift "},
        {"+", HKFIELD_NOCTRLALT, "Left"},
        {"alt +home", HKFIELD_NOCTRLALT, "Home"},
        {"ctrl+alt+del", HKFIELD_OK, ""},
        {"c+s+alt+ctrl+pAGE dOWN", HKFIELD_OK, "Ctrl+Alt+Page Down"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.lpszField).nStatus, c.nStatus) << '"' << c.lpszField << '"';
        // Sets the text afresh, so the result does not depend on the read in the line above.
        EXPECT_EQ(AfterKillFocus(c.lpszField), c.lpszAfter) << '"' << c.lpszField << '"';
    }
}

TEST_F(HotkeyFieldTest, KillFocusLeavesAFieldThatNamesNoKeyUntouched) {
    AfterKillFocus("ctrl+banana");
    EXPECT_EQ(m_dialog.SetCount(), 0) << "the field is not even set to its own text";
}

// Modifiers appear in the fixed order Ctrl, Shift, Alt. Ctrl+Alt+Delete is shown as empty text,
// but with Shift added it is shown in full. A modifier without a key keeps its trailing plus.
TEST_F(HotkeyFieldTest, SendShowsDisplayNamesWithSpacesAndCapitals) {
    const struct {
        HOTKEY hotkey;
        const char* lpszShown;
    } cases[] = {
        {{0, kCtrlAlt}, "Ctrl+Alt+Left"},
        {{7, HKMOD_ALT}, "Alt+Page Down"},
        {{17, HKMOD_SHIFT}, "Shift+F10"},
        {{32, HKMOD_CTRL | HKMOD_SHIFT}, "Ctrl+Shift+A"},
        {{68, HKMOD_ALT}, "Alt+Space"},
        {{69, kCtrlAlt | HKMOD_SHIFT}, "Ctrl+Shift+Alt+Delete"},
        {{69, kCtrlAlt}, ""},
        {{HKKEY_NONE, 0}, ""},
        {{HKKEY_NONE, HKMOD_CTRL}, "Ctrl+"},
        {{71, 0}, "Undefined"},
    };
    for (const auto& c : cases) {
        // Old text in the item proves that an empty result is really written and is not just an
        // item that was empty before.
        m_dialog.SetText(kItem, "previous text");
        EXPECT_EQ(Shown(c.hotkey), c.lpszShown) << Describe(c.hotkey);
    }
}

// Text in Windows-1252: a word runs on through the code page's letters.
TEST_F(HotkeyFieldTest, CapitaliseWordsTakesTheLettersOfWindows1252AsWordCharacters) {
    // Digits and underscores end a word, so the letter after them becomes a capital. Some literals
    // are split because a hex escape takes in all hex digits that follow: "\xC9" directly before
    // "CHAP" would swallow the C.
    const std::pair<const char*, const char*> cases[] = {
        {"ab1cd", "Ab1Cd"},
        {"x_y", "X_Y"},
        {"UNDEFINED", "Undefined"},
        {"", ""},
        {"page down+f12", "Page Down+F12"},
        {"einf\xFCgen", "Einf\xFCgen"},              // einfügen: Einfügen
        {"\xE4rger \xC4RGER", "\xC4rger \xC4rger"},  // ärger ÄRGER: Ärger Ärger
        {"\xC9"
         "CHAP",
         "\xC9"
         "chap"},                                   // ÉCHAP: Échap
        {"\xFEORN \xDEorn", "\xDEorn \xDEorn"},     // þ and Þ
        {"\x9Auma \x8C\x8CUVRE \x8Eivot \xFF\x9F",  // šuma ŒŒUVRE život ÿŸ
         "\x8Auma \x8C\x9Cuvre \x8Eivot \x9F\xFF"},
        // ß, ª, º and µ have no other case: they run a word on, unchanged.
        {"STRA\xDF"
         "E",
         "Stra\xDF"
         "e"},
        {"\xDFx \xAAX \xBAx \xB5X", "\xDFx \xAAx \xBAx \xB5x"},
        // × and ÷, and every other byte above 0x7F, end a word unchanged.
        {"a\xD7"
         "b\xF7"
         "c",
         "A\xD7"
         "B\xF7"
         "C"},
        {"x\x80y\x83z\xA0w\xBFv\xADu", "X\x80Y\x83Z\xA0W\xBFV\xADU"},
    };
    for (auto [lpszBefore, lpszAfter] : cases) {
        char szText[32];
        // The function rewrites its argument in place, so each row needs a writable copy. Case
        // changes swap single bytes and keep the length, so the buffer only has to hold the row
        // and its zero.
        std::strcpy(szText, lpszBefore);
        EXPECT_EQ(CapitaliseWords(szText), szText);
        EXPECT_STREQ(szText, lpszAfter) << lpszBefore;
    }
}

// Each underscore becomes one space, also at the start and when doubled; runs are not merged and
// nothing is trimmed.
TEST_F(HotkeyFieldTest, UnderscoresToSpacesChangesNothingElse) {
    char szText[] = "_page__down_+A";
    EXPECT_EQ(UnderscoresToSpaces(szText), szText);
    EXPECT_STREQ(szText, " page  down +A");
}

// Ctrl+Alt+Delete is read as a full hotkey with HKFIELD_OK. It is dropped only when the hotkey is
// turned into display text, which is why the same field comes out empty after losing the focus.
TEST_F(HotkeyFieldTest, ReadStoresTheHotkeyAndGivesItsStatus) {
    const struct {
        const char* lpszField;
        HOTKEY hotkey;
        int16_t nStatus;
    } cases[] = {
        {"", kNoHotkey, HKFIELD_OK},
        {"   ", kNoHotkey, HKFIELD_OK},
        {"Ctrl+Alt+Left", {0, kCtrlAlt}, HKFIELD_OK},
        {"alt+page down", {7, HKMOD_ALT}, HKFIELD_OK},
        {"Shift+F5", {12, HKMOD_SHIFT}, HKFIELD_NOCTRLALT},
        {"F5", {12, 0}, HKFIELD_NOCTRLALT},
        {"Ctrl+Shift", kNoHotkey, HKFIELD_NOKEY},
        {"Banana", kNoHotkey, HKFIELD_NOKEY},
        {"+", {0, 0}, HKFIELD_NOCTRLALT},
        {"alt +home", {5, 0}, HKFIELD_NOCTRLALT},
        {"ctrl+alt+del", {69, kCtrlAlt}, HKFIELD_OK},
        {"ctrl+shift+a", {32, HKMOD_CTRL | HKMOD_SHIFT}, HKFIELD_OK},
        {"\t\n alt+a", {32, HKMOD_ALT}, HKFIELD_OK},
    };
    for (const auto& c : cases) {
        const Reading reading = Read(c.lpszField);
        EXPECT_PRED2(SameHotkey, reading.hotkey, c.hotkey) << '"' << c.lpszField << '"';
        EXPECT_EQ(reading.nStatus, c.nStatus) << '"' << c.lpszField << '"';
    }
}

TEST_F(HotkeyFieldTest, ReadAsksForAHundredBytesAndJudgesTheFirst99Characters) {
    // Within the first 99 characters the key is F; the 100th would make it F5.
    const std::string first99 = "ctrl+" + std::string(93, ' ') + "f";
    ASSERT_EQ(first99.size(), 99u);
    // 99 characters, then the 5 of "5+alt", then 46 spaces make 150. A buffer of 100 holds the
    // first 99 and a zero, so both the "5" and the "+alt" are cut off.
    const std::string field = first99 + "5+alt" + std::string(46, ' ');
    ASSERT_EQ(field.size(), 150u);

    const Reading reading = Read(field);
    EXPECT_EQ(m_dialog.LastReadSize(), 100);
    EXPECT_PRED2(SameHotkey, reading.hotkey, (HOTKEY{37, HKMOD_CTRL}));
    EXPECT_EQ(reading.nStatus, HKFIELD_OK);
    // Losing the focus goes by the same shortened reading, so the rest of the long text is gone
    // from the field afterwards.
    EXPECT_EQ(AfterKillFocus(field), "Ctrl+F");
}

TEST_F(HotkeyFieldTest, ReadEndsTheTextWithinTheBufferWhateverTheHostWrote) {
    // The host leaves no zero in the buffer; the text still ends at its 99th
    // character, so the "x" after it never joins the key name.
    const std::string field = "shift+" + std::string(91, ' ') + "f5x";
    ASSERT_EQ(field.size(), 100u);
    for (auto mode :
         {FakeDialog::ReadMode::kNoTerminator, FakeDialog::ReadMode::kWholeBufferNoZero}) {
        m_dialog.SetReadMode(mode);
        const Reading reading = Read(field);
        EXPECT_PRED2(SameHotkey, reading.hotkey, (HOTKEY{12, HKMOD_SHIFT}));
        EXPECT_EQ(reading.nStatus, HKFIELD_NOCTRLALT);
    }
}

TEST_F(HotkeyFieldTest, EveryKeyWithEveryModifierSetComesBackFromItsField) {
    for (int16_t nKey = 0; nKey < KEYNAME_COUNT; ++nKey) {
        // Counting from 0 up to all three bits together passes through each combination of
        // modifiers.
        for (uint16_t wModifiers = 0; wModifiers <= (HKMOD_CTRL | HKMOD_ALT | HKMOD_SHIFT);
             ++wModifiers) {
            const HOTKEY shown = {nKey, wModifiers};
            // The one combination that does not come back: it is shown as empty text, and an empty
            // field reads as no hotkey with HKFIELD_OK.
            const bool bRebootKeys = nKey == 69 && wModifiers == kCtrlAlt;
            const std::string text = Shown(shown);
            HOTKEY read = kUntouched;
            const int16_t nStatus = READHOTKEYFROMDLG(m_dialog.Handle(), kItem, &read);
            EXPECT_PRED2(SameHotkey, read, bRebootKeys ? kNoHotkey : shown)
                << Describe(shown) << " shown as \"" << text << '"';
            // The conditional binds last, so HKFIELD_OK is expected if either side of the "or"
            // holds. Delete with Shift alone gives HKFIELD_NOCTRLALT, Ctrl+Alt+Delete gives
            // HKFIELD_OK through its empty text.
            const int16_t nExpected =
                bRebootKeys || (wModifiers & kCtrlAlt) != 0 ? HKFIELD_OK : HKFIELD_NOCTRLALT;
            EXPECT_EQ(nStatus, nExpected) << Describe(shown);
        }
    }
}

TEST_F(HotkeyFieldTest, AHostThatCallsBackWhileTheTextIsSetGetsSoundAnswers) {
    HOTKEY readInside = kUntouched;
    int16_t nStatusInside = -1;
    std::string settingsTextInside;
    // Runs while the library is still inside its own call, so these nested calls must return and
    // must not disturb the outer one. The item already holds the new text at this point. The
    // callback keeps references to the locals above, so no write may come after the test body
    // ends.
    m_dialog.OnSet([&](int16_t nItem) {
        nStatusInside = READHOTKEYFROMDLG(m_dialog.Handle(), nItem, &readInside);
        // A different hotkey and the other naming, so a result buffer shared between the outer and
        // the nested call would show up as mixed text.
        const HOTKEY other = {8, HKMOD_SHIFT};
        char szBuffer[80];
        settingsTextInside = HOTKEYTOSTRING(&other, HKNAMES_SETTINGS, szBuffer);
    });

    const HOTKEY hotkey = {7, kCtrlAlt | HKMOD_SHIFT};
    EXPECT_EQ(Shown(hotkey), "Ctrl+Shift+Alt+Page Down");
    EXPECT_PRED2(SameHotkey, readInside, hotkey);
    EXPECT_EQ(nStatusInside, HKFIELD_OK);
    EXPECT_EQ(settingsTextInside, "SHIFT+F1");

    EXPECT_EQ(AfterKillFocus("shift+ALT+home"), "Shift+Alt+Home");
    EXPECT_PRED2(SameHotkey, readInside, (HOTKEY{5, HKMOD_SHIFT | HKMOD_ALT}));
    // One write from SENDHOTKEYTODLG and one from HKFIELDKILLFOCUS; the nested calls write
    // nothing.
    EXPECT_EQ(m_dialog.SetCount(), 2);
}

// A fixture without a dialog member, so the test itself decides when the service is set and when
// it is taken away.
class NoDialogItemsTest : public ModuleTest {};

TEST_F(NoDialogItemsTest, ReadGivesAnEmptyFieldAndSetDoesNothing) {
    FakeDialog dialog{&VarneloxSetDialogItems};
    dialog.SetText(kItem, "ctrl+a");
    // Must follow the dialog's construction, which is given the registering export. From here on
    // "ctrl+a" is out of the library's reach, so the read below sees an empty field and not key 32
    // with Ctrl.
    VarneloxSetDialogItems(nullptr);

    HOTKEY read = kUntouched;
    EXPECT_EQ(READHOTKEYFROMDLG(dialog.Handle(), kItem, &read), HKFIELD_OK);
    EXPECT_PRED2(SameHotkey, read, kNoHotkey);

    const HOTKEY hotkey = {0, HKMOD_CTRL};
    SENDHOTKEYTODLG(dialog.Handle(), kItem, &hotkey);
    HKFIELDKILLFOCUS(dialog.Handle(), kItem);
    // Both calls above would write to a connected dialog, so a count of 0 together with the old
    // text shows that neither reached it.
    EXPECT_EQ(dialog.SetCount(), 0);
    EXPECT_EQ(dialog.Text(kItem), "ctrl+a");
}

}  // namespace
}  // namespace varnelox
