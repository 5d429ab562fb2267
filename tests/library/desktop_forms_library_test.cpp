// The desktop services of the real shared library: a hotkey as an X keysym
// with its modifier mask, and its text in the settings, display, GTK, Qt and
// trigger forms, for every key of the table with every modifier combination.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/describe.h"
#include "tests/support/language_suite.h"

namespace varnelox::testing {
namespace {

constexpr unsigned kShiftMask = 0x01, kLockMask = 0x02, kControlMask = 0x04, kMod1Mask = 0x08,
                   kMod2Mask = 0x10, kMod3Mask = 0x20, kMod4Mask = 0x40, kMod5Mask = 0x80;
// The one key of the table that has no X keysym. The settings and display forms still have a name
// for it and must read that name back, while the GTK, Qt and trigger forms must give empty text.
constexpr int16_t kUndefinedKey = 71;
// The table loop tells the two forms with names of their own from the three built on desktop key
// names by comparing with VARNELOX_FORM_DISPLAY_UTF8, so the test relies on the settings and
// display constants being the lowest values here.
constexpr int kForms[] = {VARNELOX_FORM_SETTINGS, VARNELOX_FORM_DISPLAY_UTF8, VARNELOX_FORM_GTK,
                          VARNELOX_FORM_QT, VARNELOX_FORM_TRIGGER};

// Both fields count, so a refused call that clears the key but leaves modifiers behind is not the
// same as {HKKEY_NONE, 0}.
bool SameHotkey(const HOTKEY& a, const HOTKEY& b) {
    return a.nKeyIndex == b.nKeyIndex && a.wModifiers == b.wModifiers;
}

// A suite whose language module spells ins with a letter beyond ASCII.
class DesktopFormsTest : public ::testing::Test {
  protected:
    // The module and the setting that points to it are in place before the test body makes its
    // first call through Lib().
    DesktopFormsTest() {
        StringMap names = GermanNames();
        // Id 114 names key index 70. The byte 0xfc is a u umlaut in Windows-1252, so the display
        // form must turn it into the two UTF-8 bytes c3 bc, and parsing must turn these back.
        names[114] = "einf\xfc";
        m_suite.PlaceModule("LANG/VARNELO_.DLL", ModuleFormat::kNe, names);
        WriteLanguageSetting(m_suite.WindowsDir(), "Deutsch", "LANG");
    }
    // Dereferencing the library copy gives its table of export pointers, so the tests call the
    // shared library directly.
    const Exports& Lib() { return *m_suite.Library(); }

    // The library must terminate the text even when it refuses, because the buffer starts as all
    // x, without a zero, and is then read as a string. The returned length leaves out the
    // terminator, so empty text must come with 0.
    std::string Format(HOTKEY hotkey, int nForm, int cbBuffer = VARNELOX_FORM_BUFSIZE) {
        std::vector<char> buffer(static_cast<std::size_t>(cbBuffer) + 1, 'x');
        const int nLength = Lib().VarneloxFormatHotkey(&hotkey, nForm, buffer.data(), cbBuffer);
        const std::string text = buffer.data();
        EXPECT_EQ(nLength, static_cast<int>(text.size())) << text;
        return text;
    }

    LanguageSuite m_suite;
};

// Takes each hotkey through two round trips: to a keysym with its mask and back, and to text and
// back in each form that can express it.
TEST_F(DesktopFormsTest, EveryKeyAndModifierCombinationComesBackInEveryForm) {
    int nWithKeysym = 0;
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        // The three hotkey modifiers occupy the low three bits, so 0 to 7 covers their
        // combinations, from none to all three.
        for (uint16_t wModifiers = 0; wModifiers < 8; ++wModifiers) {
            const HOTKEY hotkey{i, wModifiers};
            // Both outputs start at 1, so the zeros expected for the key without a keysym must
            // have been written by the call.
            unsigned long keysym = 1;
            unsigned mask = 1;
            const int bHasKeysym = Lib().VarneloxHotkeyToKeysym(&hotkey, &keysym, &mask);
            ASSERT_EQ(bHasKeysym, i == kUndefinedKey ? 0 : 1) << Show(hotkey);
            if (bHasKeysym == 0) {
                EXPECT_EQ(keysym, 0u);
                EXPECT_EQ(mask, 0u);
            } else {
                // Counted at one modifier value only, so the total counts keys and not
                // combinations.
                if (wModifiers == 0) ++nWithKeysym;
                // Alt travels as Mod1. Ctrl with Alt, for example, must give 0x04 | 0x08 = 0x0c.
                EXPECT_EQ(mask, ((wModifiers & HKMOD_SHIFT) ? kShiftMask : 0) |
                                    ((wModifiers & HKMOD_CTRL) ? kControlMask : 0) |
                                    ((wModifiers & HKMOD_ALT) ? kMod1Mask : 0));
                // The lock modifiers change nothing; Super makes it no hotkey of the suite's.
                for (unsigned locks : {0u, kLockMask, kMod2Mask, kMod3Mask | kLockMask,
                                       kMod5Mask | kMod2Mask, 0x100u | 0x4000000u}) {
                    // Index 5 with modifiers 5 is a valid hotkey other than nearly all those
                    // tested, so an output left untouched does not pass for a result.
                    HOTKEY back{5, 5};
                    // The last lock value has no lock in it: 0x100 and 0x4000000 lie above the
                    // eight modifier bits, and an event state carrying them must still give the
                    // same hotkey.
                    EXPECT_EQ(Lib().VarneloxKeysymToHotkey(keysym, mask | locks, &back), 1);
                    EXPECT_TRUE(SameHotkey(back, hotkey)) << Show(hotkey) << " " << locks;
                }
                HOTKEY super{5, 5};
                // Super must not simply be dropped, or Super+Left would act as Left. The call
                // returns 0 and also overwrites the output with no hotkey.
                EXPECT_EQ(Lib().VarneloxKeysymToHotkey(keysym, mask | kMod4Mask, &super), 0);
                EXPECT_TRUE(SameHotkey(super, HOTKEY{HKKEY_NONE, 0}));
            }
            for (int nForm : kForms) {
                const std::string text = Format(hotkey, nForm);
                // Only a key without a keysym lacks a text, and only in the forms after the
                // display form.
                const bool bNoForm = nForm > VARNELOX_FORM_DISPLAY_UTF8 && bHasKeysym == 0;
                ASSERT_EQ(text.empty(), bNoForm) << Show(hotkey) << " form " << nForm;
                // There is no text to read back here; that empty text is refused is checked with
                // the parsing cases.
                if (bNoForm) continue;
                HOTKEY back{5, 5};
                // This includes the key without a keysym, whose settings and display names must
                // lead back to index 71.
                EXPECT_EQ(Lib().VarneloxParseHotkey(text.c_str(), nForm, &back), 1) << text;
                EXPECT_TRUE(SameHotkey(back, hotkey)) << text << " read as " << Show(back);
            }
        }
    }
    // The table holds 72 keys, and index 71 is the only one left out of the count.
    EXPECT_EQ(nWithKeysym, 71);
}

// The way back from keysyms is wider than the way there: several keysyms may lead to one table
// key, such as the keypad's Left and the ordinary one.
TEST_F(DesktopFormsTest, KeyEventsOfOtherKeysymsOfATableKey) {
    struct Case {
        unsigned long keysym;
        unsigned mask;
        HOTKEY hotkey;
    };
    // The modifiers come from the mask alone, never from the keysym. XK_A with Shift and Control
    // gives both, but the same keysym under CapsLock with Mod1 gives Alt without Shift, since the
    // capital came from the lock.
    const Case cases[] = {
        {0x41, kShiftMask | kControlMask, {32, HKMOD_SHIFT | HKMOD_CTRL}},  // XK_A
        {0x41, kLockMask | kMod1Mask, {32, HKMOD_ALT}},                     // CapsLock on
        {0xff96, kControlMask, {0, HKMOD_CTRL}},                            // XK_KP_Left
        {0xffb5, kMod2Mask | kMod1Mask, {63, HKMOD_ALT}},                   // XK_KP_5, NumLock on
        {0xff9f, kControlMask, {69, HKMOD_CTRL}},                           // XK_KP_Delete
        {0x21, kShiftMask | kMod1Mask, {59, HKMOD_SHIFT | HKMOD_ALT}},      // XK_exclam
        {0x29, kShiftMask | kControlMask, {58, HKMOD_SHIFT | HKMOD_CTRL}},  // XK_parenright
    };
    for (const Case& c : cases) {
        HOTKEY hotkey{};
        EXPECT_EQ(Lib().VarneloxKeysymToHotkey(c.keysym, c.mask, &hotkey), 1) << c.keysym;
        EXPECT_TRUE(SameHotkey(hotkey, c.hotkey)) << c.keysym << ": " << Show(hotkey);
    }
    // Escape, XF86Switch_VT_1, NoSymbol and a keysym beyond 32 bits name no key.
    for (unsigned long keysym : {0xff1bul, 0x1008fe01ul, 0ul, 0x100000041ul}) {
        // The last keysym is 0x41 with bit 32 set. If the library cut it to 32 bits, it would
        // become the XK_A accepted above.
        HOTKEY hotkey{5, 5};
        EXPECT_EQ(Lib().VarneloxKeysymToHotkey(keysym, kControlMask, &hotkey), 0) << keysym;
        EXPECT_TRUE(SameHotkey(hotkey, HOTKEY{HKKEY_NONE, 0}));
    }
}

// Checks the exact spelling, which the round trips cannot do, because a wrong name that is also
// parsed wrongly would still come back.
TEST_F(DesktopFormsTest, TextsOfEachForm) {
    struct Case {
        HOTKEY hotkey;
        int nForm;
        const char* lpszText;
    };
    // The order of the modifiers belongs to the form: GTK writes Shift, Control, Alt, while Qt and
    // the trigger form write Ctrl, Alt, Shift. Letters differ as well: index 32 is A in Qt, a in
    // GTK and a blank followed by A in the settings. The last three rows have no key, an index
    // just past the table and an unknown form, and each must give empty text.
    const Case cases[] = {
        {{0, HKMOD_CTRL | HKMOD_ALT}, VARNELOX_FORM_QT, "Ctrl+Alt+Left"},
        {{6, HKMOD_ALT}, VARNELOX_FORM_QT, "Alt+PgUp"},
        {{7, HKMOD_CTRL | HKMOD_SHIFT}, VARNELOX_FORM_QT, "Ctrl+Shift+PgDown"},
        {{69, HKMOD_CTRL | HKMOD_ALT}, VARNELOX_FORM_QT, "Ctrl+Alt+Del"},
        {{70, HKMOD_ALT}, VARNELOX_FORM_QT, "Alt+Ins"},
        {{68, HKMOD_ALT}, VARNELOX_FORM_QT, "Alt+Space"},
        {{4, HKMOD_CTRL}, VARNELOX_FORM_QT, "Ctrl+End"},
        {{5, HKMOD_ALT | HKMOD_SHIFT}, VARNELOX_FORM_QT, "Alt+Shift+Home"},
        {{3, HKMOD_ALT}, VARNELOX_FORM_QT, "Alt+Up"},
        {{31, HKMOD_CTRL}, VARNELOX_FORM_QT, "Ctrl+F24"},
        {{32, HKMOD_CTRL}, VARNELOX_FORM_QT, "Ctrl+A"},
        {{58, HKMOD_ALT}, VARNELOX_FORM_QT, "Alt+0"},
        {{0, HKMOD_CTRL | HKMOD_ALT}, VARNELOX_FORM_GTK, "<Control><Alt>Left"},
        {{6, HKMOD_SHIFT | HKMOD_CTRL}, VARNELOX_FORM_GTK, "<Shift><Control>Page_Up"},
        {{32, HKMOD_ALT}, VARNELOX_FORM_GTK, "<Alt>a"},
        {{0, HKMOD_CTRL | HKMOD_ALT}, VARNELOX_FORM_TRIGGER, "CTRL+ALT+Left"},
        {{7, HKMOD_ALT | HKMOD_SHIFT}, VARNELOX_FORM_TRIGGER, "ALT+SHIFT+Page_Down"},
        {{68, HKMOD_CTRL}, VARNELOX_FORM_TRIGGER, "CTRL+space"},
        {{0, HKMOD_CTRL | HKMOD_ALT}, VARNELOX_FORM_SETTINGS, "CTRL+ALT+left_arrow"},
        {{32, HKMOD_CTRL}, VARNELOX_FORM_SETTINGS, "CTRL+ A"},
        {{69, HKMOD_CTRL | HKMOD_ALT}, VARNELOX_FORM_SETTINGS, "CTRL+ALT+del"},
        {{70, HKMOD_CTRL}, VARNELOX_FORM_DISPLAY_UTF8, "Strg+Einf\xc3\xbc"},
        {{7, HKMOD_ALT}, VARNELOX_FORM_DISPLAY_UTF8, "Alt+Bild Ab"},
        {{HKKEY_NONE, HKMOD_CTRL}, VARNELOX_FORM_SETTINGS, ""},
        {{72, 0}, VARNELOX_FORM_QT, ""},
        {{0, 0}, 99, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.hotkey, c.nForm), c.lpszText) << Show(c.hotkey) << " form " << c.nForm;
    // A buffer one byte short holds empty text.
    EXPECT_EQ(Format({0, HKMOD_CTRL | HKMOD_ALT}, VARNELOX_FORM_QT, 13), "");
    // Ctrl+Alt+Left has 13 characters, so with the terminator it needs exactly 14 bytes.
    EXPECT_EQ(Format({0, HKMOD_CTRL | HKMOD_ALT}, VARNELOX_FORM_QT, 14), "Ctrl+Alt+Left");
}

TEST_F(DesktopFormsTest, ParsingTakesEachFormsSpellingsAndNothingElse) {
    struct Case {
        const char* lpszText;
        int nForm;
        HOTKEY hotkey;  // {HKKEY_NONE, 0}: refused
    };
    // Serves both as the mark of a refusal and as the value the call must then leave in the
    // output.
    constexpr HOTKEY kRefused{HKKEY_NONE, 0};
    // The forms differ in how strict they are. GTK takes modifier names in any case but key names
    // only as spelled, so Left passes and left does not. Qt ignores case and blanks around the
    // plus. The settings form also takes a shortened modifier, CT for CTRL. A key name of one form
    // is refused in another, as Page_Up is in Qt and PgUp in the trigger form.
    const Case cases[] = {
        {"<Primary><Mod1>Left", VARNELOX_FORM_GTK, {0, HKMOD_CTRL | HKMOD_ALT}},
        {"<ctrl><SHFT>A", VARNELOX_FORM_GTK, {32, HKMOD_CTRL | HKMOD_SHIFT}},
        {"<Control>Prior", VARNELOX_FORM_GTK, {6, HKMOD_CTRL}},
        {" <Ctl>Delete ", VARNELOX_FORM_GTK, {69, HKMOD_CTRL}},
        {"<Super>a", VARNELOX_FORM_GTK, kRefused},
        {"<Control>", VARNELOX_FORM_GTK, kRefused},
        {"<Control>left", VARNELOX_FORM_GTK, kRefused},
        {"<Control>Left>", VARNELOX_FORM_GTK, kRefused},
        {"ctrl+alt+pgup", VARNELOX_FORM_QT, {6, HKMOD_CTRL | HKMOD_ALT}},
        {"Shift + Del", VARNELOX_FORM_QT, {69, HKMOD_SHIFT}},
        {"Meta+A", VARNELOX_FORM_QT, kRefused},
        {"Ctrl+", VARNELOX_FORM_QT, kRefused},
        {"Ctrl+A+B", VARNELOX_FORM_QT, kRefused},
        {"Ctrl+Page_Up", VARNELOX_FORM_QT, kRefused},
        {"CTRL+ALT+Left", VARNELOX_FORM_TRIGGER, {0, HKMOD_CTRL | HKMOD_ALT}},
        {"ctrl+A", VARNELOX_FORM_TRIGGER, {32, HKMOD_CTRL}},
        {"ALT+Next", VARNELOX_FORM_TRIGGER, {7, HKMOD_ALT}},
        {"LOGO+a", VARNELOX_FORM_TRIGGER, kRefused},
        {"CTRL+PgUp", VARNELOX_FORM_TRIGGER, kRefused},
        {"CTRL+ALT+left_arrow", VARNELOX_FORM_SETTINGS, {0, HKMOD_CTRL | HKMOD_ALT}},
        {"ctrl+alt+page down", VARNELOX_FORM_SETTINGS, {7, HKMOD_CTRL | HKMOD_ALT}},
        {"CT+A", VARNELOX_FORM_SETTINGS, {32, HKMOD_CTRL}},
        {"CTRL+XYZ+A", VARNELOX_FORM_SETTINGS, kRefused},
        {"A+B", VARNELOX_FORM_SETTINGS, kRefused},
        {"CTRL+ALT", VARNELOX_FORM_SETTINGS, kRefused},
        {"CTRL++", VARNELOX_FORM_SETTINGS, kRefused},
        {"", VARNELOX_FORM_SETTINGS, kRefused},
        {"strg+einf\xc3\xbc", VARNELOX_FORM_DISPLAY_UTF8, {70, HKMOD_CTRL}},
        {"Umsch+Bild Auf", VARNELOX_FORM_DISPLAY_UTF8, {6, HKMOD_SHIFT}},
        {"Strg+Einf\xfc", VARNELOX_FORM_DISPLAY_UTF8, kRefused},  // not UTF-8
        {"Strg+\xe2\x98\x83", VARNELOX_FORM_DISPLAY_UTF8, kRefused},
        {"Ctrl+Left", VARNELOX_FORM_DISPLAY_UTF8, kRefused},  // English names, German suite
        {"CTRL+ALT+Left", 99, kRefused},
    };
    for (const Case& c : cases) {
        // A copy in writable memory, so that a library that splits the text in place leaves a
        // trace the last check of the loop can see.
        std::string text = c.lpszText;
        HOTKEY hotkey{5, 5};
        const int bParsed = Lib().VarneloxParseHotkey(text.c_str(), c.nForm, &hotkey);
        // The expected return value follows from the row's hotkey: a row without a key expects 0.
        EXPECT_EQ(bParsed, c.hotkey.nKeyIndex != HKKEY_NONE ? 1 : 0) << c.lpszText;
        EXPECT_TRUE(SameHotkey(hotkey, c.hotkey)) << c.lpszText << ": " << Show(hotkey);
        EXPECT_EQ(text, c.lpszText) << "the caller's text was written";
    }
}

}  // namespace
}  // namespace varnelox::testing
