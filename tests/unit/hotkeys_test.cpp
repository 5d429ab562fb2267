// The key table, key lookup and the text form of a hotkey, through the exports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hotkeys/key_name_table.h"
#include "module/module_data.h"
#include "tests/support/module_fixture.h"
#include "varnelox.h"

namespace varnelox {
namespace {

using testing::ModuleTest;

// Checks the conversions between key rows, virtual key codes, name texts and hotkeys, mostly by
// tables of input and expected result. The name conversions take a naming: settings names are
// there from the start, while display names stay empty until a refreshing call loads them into
// g_ModuleData. HOTKEYTOSTRING and STRINGTOHOTKEY refresh by themselves and LOOKUPKEYNAME does
// not, so a test that edits display names in place calls LoadOwnDisplayNames first. The text of a
// hotkey is also parsed again and must give the same key and modifiers.
constexpr int16_t kSettings = HKNAMES_SETTINGS;
constexpr int16_t kDisplay = HKNAMES_DISPLAY;

std::string ToText(HOTKEY hotkey, int16_t nDisplay) {
    char szBuffer[HOTKEYTEXT_BUFSIZE];
    // The filler leaves no zero byte in the buffer, so a result without its own terminator cannot
    // pass for a short text.
    std::memset(szBuffer, 'x', sizeof szBuffer);
    return HOTKEYTOSTRING(&hotkey, nDisplay, szBuffer);
}

// Loads the library's own display names, as any refreshing export does.
void LoadOwnDisplayNames() {
    ToText({HKKEY_NONE, 0}, kSettings);
}

class KeyTableTest : public ModuleTest {};

// Without a key the modifiers do not count, so the first pair is equal. With a key each bit
// counts, also one that names no modifier: 0x0009 and 0x0001 differ only in bit 0x0008.
TEST_F(KeyTableTest, HotkeysEqualComparesKeyThenWholeModifierWord) {
    struct Case {
        HOTKEY first, second;
        int16_t expected;
    } cases[] = {
        {{-1, HKMOD_CTRL}, {-1, 0}, 1},
        {{32, HKMOD_CTRL}, {32, HKMOD_ALT}, 0},
        {{32, 0x0009}, {32, 0x0001}, 0},
        {{5, 2}, {6, 2}, 0},
        {{7, 5}, {7, 5}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HOTKEYSEQUAL(&c.first, &c.second), c.expected)
            << c.first.nKeyIndex << "/" << c.first.wModifiers;
    }
}

TEST_F(KeyTableTest, IndexAndVirtualKeyMapBothWays) {
    // Row 71 is a valid row whose code is 0, whereas -1 and 72 lie outside the table and give -1.
    const std::pair<int16_t, int16_t> toVirtualKey[] = {
        {0, 0x25}, {31, 0x87}, {71, 0}, {-1, -1}, {72, -1}, {32, 0x41}, {67, 0x39}, {6, 0x21}};
    for (auto [index, code] : toVirtualKey)
        EXPECT_EQ(KEYNAMEINDEXTOVIRTUALKEY(index), code) << index;

    // Code 0 finds no row although row 71 holds it, so that row does not map back.
    const std::pair<uint16_t, int16_t> toIndex[] = {{0x41, 32}, {0x39, 67}, {0x2D, 70},
                                                    {0, -1},    {0x90, -1}, {0x87, 31}};
    for (auto [code, index] : toIndex) EXPECT_EQ(VIRTUALKEYTOKEYNAMEINDEX(code), index) << code;
}

TEST_F(KeyTableTest, EveryRowWithACodeMapsBackToItself) {
    // The last row is left out because its code is 0, which the reverse lookup answers with -1.
    for (int16_t i = 0; i < KEYNAME_COUNT - 1; ++i) {
        EXPECT_EQ(VIRTUALKEYTOKEYNAMEINDEX(static_cast<uint16_t>(KEYNAMEINDEXTOVIRTUALKEY(i))), i);
    }
}

TEST_F(KeyTableTest, KeyNameByIndexInBothNamings) {
    EXPECT_STREQ(KeyNameByIndex(32, kSettings), " A");
    // Letters have their display name, leading space included, even before the refresh; row 0 has
    // none until then.
    EXPECT_STREQ(KeyNameByIndex(32, kDisplay), " A");
    EXPECT_STREQ(KeyNameByIndex(0, kSettings), "left_arrow");
    EXPECT_STREQ(KeyNameByIndex(0, kDisplay), "") << "display names not loaded yet";
    EXPECT_STREQ(KeyNameByIndex(72, kSettings), "");
    EXPECT_STREQ(KeyNameByIndex(-1, kDisplay), "");
    EXPECT_STREQ(KeyNameByIndex(8, kSettings), "F1");
    EXPECT_STREQ(KeyNameByIndex(31, kSettings), "F24");
    EXPECT_STREQ(KeyNameByIndex(67, kSettings), " 9");

    LoadOwnDisplayNames();
    // The pointer is kept without a copy, so the later call for row 69 changes the text it points
    // to. A caller that needs two names at once must copy the first.
    const char* first = KeyNameByIndex(0, kDisplay);
    EXPECT_STREQ(first, "left");
    KeyNameByIndex(69, kDisplay);
    EXPECT_STREQ(first, "delete") << "one result buffer serves every call";
}

struct LookupCase {
    const char* name;
    int16_t nDisplay;
    int16_t expected;
    // Lookup writes into the caller's text, turning white space into underscores, even when it
    // finds nothing: " A" becomes "_A" and gives -1.
    const char* textAfter;  // null: unchanged
};

class LookupKeyNameTest : public ModuleTest {};

// "F" begins "F1" in row 8, yet gives row 37, whose whole name it is once the leading space is
// passed over. Without a whole match the first row that the text abbreviates wins: "page" gives
// row 6, not 7, and the empty text gives row 0. A text longer than the name is no match, as
// "delete" against the settings name "del".
TEST_F(LookupKeyNameTest, WholeNamesWinOverAbbreviations) {
    LoadOwnDisplayNames();
    const LookupCase cases[] = {
        {"f1", kSettings, 8, nullptr},         {"F", kSettings, 37, nullptr},
        {"u", kSettings, 52, nullptr},         {"up", kSettings, 3, nullptr},
        {"un", kSettings, 71, nullptr},        {"page", kSettings, 6, nullptr},
        {"undefined", kSettings, 71, nullptr}, {"page down", kSettings, 7, "page_down"},
        {"delete", kSettings, -1, nullptr},    {" A", kSettings, -1, "_A"},
        {"", kSettings, 0, nullptr},           {"SPACE", kSettings, 68, nullptr},
        {"left", kDisplay, 0, nullptr},        {"del", kDisplay, 69, nullptr},
        {"F5", kDisplay, 12, nullptr},         {"a", kDisplay, 32, nullptr},
        {"left_arrow", kDisplay, -1, nullptr}, {"Page Down", kDisplay, 7, "Page_Down"},
        {"ins", kDisplay, 70, nullptr},
    };
    for (const LookupCase& c : cases) {
        std::string text = c.name;
        EXPECT_EQ(LOOKUPKEYNAME(text.data(), c.nDisplay), c.expected)
            << '"' << c.name << "\" display " << c.nDisplay;
        EXPECT_EQ(text, c.textAfter != nullptr ? c.textAfter : c.name);
    }
}

// Row 0 is still empty here, and the search stops at it, so even "a" and "F5" are not found. No
// refreshing export may run before these calls.
TEST_F(LookupKeyNameTest, DisplayNamingFindsNothingBeforeTheFirstRefresh) {
    for (const char* name : {"left", "a", "F5", ""}) {
        std::string text = name;
        EXPECT_EQ(LOOKUPKEYNAME(text.data(), kDisplay), -1) << name;
    }
}

TEST_F(LookupKeyNameTest, DisplaySearchEndsAtTheFirstEmptyDisplayName) {
    LoadOwnDisplayNames();
    // An empty display name for row 2 hides every row after it.
    g_ModuleData.aszKeyDisplayNames[2][0] = '\0';
    for (auto [name, expected] : {std::pair{"right", 1}, {"home", -1}, {"a", -1}, {"F5", -1}}) {
        std::string text = name;
        EXPECT_EQ(LOOKUPKEYNAME(text.data(), kDisplay), expected) << name;
    }
}

class HotkeyToStringTest : public ModuleTest {};

// The order is CTRL, SHIFT, ALT, not that of the bits 1, 4 and 2. A missing or out-of-range key
// leaves the trailing plus, and the unnamed bit 0x0008 adds nothing. CTRL+ALT+delete is blank only
// in the display naming, and only without SHIFT.
TEST_F(HotkeyToStringTest, WritesModifiersInOrderThenTheKey) {
    const uint16_t all = HKMOD_CTRL | HKMOD_ALT | HKMOD_SHIFT;
    struct Case {
        HOTKEY hotkey;
        int16_t nDisplay;
        const char* expected;
    } cases[] = {
        {{32, all}, kSettings, "CTRL+SHIFT+ALT+ A"},
        {{32, HKMOD_CTRL}, kDisplay, "CTRL+A"},
        {{32, 0}, kSettings, " A"},
        {{-1, HKMOD_ALT}, kSettings, "ALT+"},
        {{-1, 0}, kSettings, ""},
        {{69, HKMOD_CTRL | HKMOD_ALT}, kDisplay, ""},
        {{69, HKMOD_CTRL | HKMOD_ALT}, kSettings, "CTRL+ALT+del"},
        {{69, all}, kDisplay, "CTRL+SHIFT+ALT+delete"},
        {{100, HKMOD_CTRL}, kSettings, "CTRL+"},
        {{8, 0x0008}, kSettings, "F1"},
        {{7, HKMOD_ALT}, kDisplay, "ALT+page_down"},
        {{1, all}, kSettings, "CTRL+SHIFT+ALT+right_arrow"},
        {{71, 0}, kDisplay, "undefined"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToText(c.hotkey, c.nDisplay), c.expected)
            << c.hotkey.nKeyIndex << "/" << c.hotkey.wModifiers << " display " << c.nDisplay;
    }
}

TEST_F(HotkeyToStringTest, RebootKeysAreBlankInAnyCase) {
    // A language whose names spell the reboot keys in settings-file case.
    LoadOwnDisplayNames();
    std::strcpy(g_ModuleData.szDisplayCtrl, "cTrL");
    // Same hotkey as in the table above; only the letter case of a name differs, and the text must
    // still be blank.
    EXPECT_EQ(ToText({69, HKMOD_CTRL | HKMOD_ALT}, kDisplay), "");
}

TEST_F(HotkeyToStringTest, ModifierWithEmptyDisplayNameAddsNothing) {
    LoadOwnDisplayNames();
    g_ModuleData.szDisplayShift[0] = '\0';
    // Neither the name nor its plus is written, so no empty token stands before the key. Row 12 is
    // F5, as F1 is row 8.
    EXPECT_EQ(ToText({12, HKMOD_SHIFT | HKMOD_CTRL}, kDisplay), "CTRL+F5");
}

TEST_F(HotkeyToStringTest, LongestDisplayTextFitsEightyBytes) {
    LoadOwnDisplayNames();
    // Three modifiers of 19 letters and a plus make 60, the key adds 19, so the text has 79
    // characters and fills 80 bytes with its terminator.
    const std::string nineteen(19, 'n');
    for (char* name : {g_ModuleData.szDisplayCtrl, g_ModuleData.szDisplayAlt,
                       g_ModuleData.szDisplayShift, g_ModuleData.aszKeyDisplayNames[0]})
        std::strcpy(name, nineteen.c_str());
    // The setting has not changed, so the refresh keeps these names.
    HOTKEY hotkey{0, HKMOD_CTRL | HKMOD_ALT | HKMOD_SHIFT};
    char szBuffer[81];
    // Index 80 is the first byte past those 80 and must keep its mark.
    szBuffer[80] = '#';
    HOTKEYTOSTRING(&hotkey, kDisplay, szBuffer);
    EXPECT_EQ(std::strlen(szBuffer), 79u);
    EXPECT_EQ(szBuffer[80], '#');
}

struct ParseCase {
    const char* text;
    int16_t nDisplay;
    HOTKEY expected;
    const char* textAfter;  // null: unchanged
};

class StringToHotkeyTest : public ModuleTest {};

// "C+A" shows the order: "C" is taken as a key, not as short for CTRL, and the later key A
// replaces it. Without a key in the end the modifiers are dropped, so "CTRL+ALT" gives {-1, 0}. An
// empty token between two pluses counts as row 0, hence {0, 1} for "CTRL++", but nothing follows a
// single trailing plus. White space before a token is skipped; after it, it becomes an underscore
// and spoils the match.
TEST_F(StringToHotkeyTest, TokensAreKeysFirstThenModifiers) {
    const ParseCase cases[] = {
        {"CTRL+ A", kSettings, {32, 1}, nullptr},
        {"ctrl+alt+page down", kDisplay, {7, 3}, "ctrl+alt+page_down"},
        {"", kSettings, {-1, 0}, nullptr},
        {"   ", kSettings, {-1, 0}, nullptr},
        {"CTRL+", kSettings, {-1, 0}, nullptr},
        {"CTRL+ALT", kSettings, {-1, 0}, nullptr},
        {"SHIFT+A+CTRL", kSettings, {32, 5}, nullptr},
        {"A+B", kSettings, {33, 0}, nullptr},
        {"CTRL+XYZ+A", kSettings, {32, 1}, nullptr},
        {"C+A", kSettings, {32, 0}, nullptr},
        {"CT+A", kSettings, {32, 1}, nullptr},
        {"cntrl+a", kSettings, {32, 1}, nullptr},
        {"SH+A", kSettings, {32, 4}, nullptr},
        {"+A", kSettings, {32, 0}, nullptr},
        {"A++", kSettings, {0, 0}, nullptr},
        {"CTRL++", kSettings, {0, 1}, nullptr},
        {"CTRL+left_arrow", kDisplay, {-1, 0}, nullptr},
        {"CNTRL+A", kDisplay, {32, 0}, nullptr},
        {"CTRL +A", kSettings, {32, 0}, "CTRL_+A"},
        {"  alt+ home ", kSettings, {-1, 0}, "  alt+ home_"},
        {"  alt+ home", kSettings, {5, 2}, nullptr},
        {"ALT+left_arrow+right_arrow", kSettings, {1, 2}, nullptr},
        {"\tCTRL+\nF5", kSettings, {12, 1}, nullptr},
    };
    for (const ParseCase& c : cases) {
        std::string text = c.text;
        const HOTKEY got = STRINGTOHOTKEY(text.data(), c.nDisplay);
        EXPECT_EQ(got.nKeyIndex, c.expected.nKeyIndex) << '"' << c.text << '"';
        EXPECT_EQ(got.wModifiers, c.expected.wModifiers) << '"' << c.text << '"';
        EXPECT_EQ(text, c.textAfter != nullptr ? c.textAfter : c.text);
    }
}

TEST_F(StringToHotkeyTest, EveryHotkeyReadsBackFromItsText) {
    for (int16_t nDisplay : {kSettings, kDisplay}) {
        for (int16_t key = 0; key < KEYNAME_COUNT; ++key) {
            // The values 0 to 7 are the combinations of the modifier bits 1, 2 and 4; 5, for
            // example, is CTRL with SHIFT.
            for (uint16_t mods = 0; mods < 8; ++mods) {
                std::string text = ToText({key, mods}, nDisplay);
                // This one hotkey has an empty display text, which would read back as no key.
                if (key == 69 && mods == (HKMOD_CTRL | HKMOD_ALT) && nDisplay == kDisplay) {
                    EXPECT_EQ(text, "");
                    continue;
                }
                const HOTKEY back = STRINGTOHOTKEY(text.data(), nDisplay);
                EXPECT_EQ(back.nKeyIndex, key) << text;
                EXPECT_EQ(back.wModifiers, mods) << text;
            }
        }
    }
}

TEST_F(StringToHotkeyTest, NullArgumentsGiveNothing) {
    const HOTKEY none = STRINGTOHOTKEY(nullptr, kSettings);
    EXPECT_EQ(none.nKeyIndex, HKKEY_NONE);
    EXPECT_EQ(LOOKUPKEYNAME(nullptr, kSettings), -1);
    EXPECT_EQ(HOTKEYTOSTRING(nullptr, kSettings, nullptr), nullptr);
    HOTKEY hotkey{1, 1};
    EXPECT_EQ(HOTKEYSEQUAL(&hotkey, nullptr), 0);
}

}  // namespace
}  // namespace varnelox
