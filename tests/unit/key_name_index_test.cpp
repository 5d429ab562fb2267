// Key lookup through the index against the walk over the rows: every name
// and prefix of both namings in either case, token soups and whole hotkey
// texts, with the module's own display names and with names that collide in
// every way a language module can make them (the letters of Windows-1252 in
// both cases among them), under the Linux compare and under one that takes
// more texts as equal.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"
#include "tests/support/lookup_differential.h"
#include "tests/support/module_fixture.h"

namespace varnelox::testing {
namespace {

constexpr int16_t kSettings = HKNAMES_SETTINGS;
constexpr int16_t kDisplay = HKNAMES_DISPLAY;

DisplayNames OwnNames() {
    return {"CTRL",
            "ALT",
            "SHIFT",
            {"left", "right", "down", "up", "end", "home", "page_up", "page_down", "space",
             "delete", "insert", "undefined"}};
}

// Names that collide: repeated, prefixes of each other and of settings-file
// names, modifiers that are key names or abbreviate each other, white space
// before, within and alone, separators, bytes above 0x7F that differ only in
// a case the system may fold, and names of the full 19 characters.
std::vector<DisplayNames> CollidingNameSets() {
    const std::string longest(19, 'L');
    return {
        {"Strg",
         "Alt",
         "Umschalt",
         {"Bild", "Bild auf", "Bi", "Bild", "Ende", "Pos1", "Bild auf", "Bild ab", "Leer", "Entf",
          "Einfg", "undef"}},
        {"Pos1", "Pos", "P", {"links", "F5", " A", "a", "", "Pos1", "x", "y", "z", "w", "v", "u"}},
        {"",
         "",
         "",
         {"  ", "\t", " links", "re chts", "a+b", "\xC4nde", "\xE4nde", "F", "f1", longest,
          longest + "X", "space"}},
        {"Um",
         "Umschalt",
         "Um",
         {"", "right", "down", "up", "end", "home", "page_up", "page_down", "space", "delete",
          "insert", "undefined"}},
        {"CNTRL",
         "ALTGR",
         "SHIFT",
         {"left_arrow", "right_arrow", "\xC4", "\xE4", "page up", "home", "page_up", "page_up",
          "del", "ins", "space", ""}},
        // Names equal under the case pairs of Windows-1252, not under A-to-Z
        // folding: the first row must win a whole-name match.
        {"Str\xC4",
         "\xC4lt",
         "\xFCmschalt",
         {"Einf\xFCgen", "EINF\xDCGEN", "einf\xFC", "\xC4rger", "\xE4rger", "\xC4RGER", "\x8Cuvre",
          "\x9CUVRE", "\x8A_\x9A", "\x9A_\x8A", "\xFF", "\x9F"}},
        // Bytes that look like a pair and are none, letters without a pair,
        // and a byte a locale's compare may take for another.
        {"\xDF",
         "SS",
         "\xB5",
         {"ss", "\xDF", "\xD7", "\xF7", "\xD7x", "\xF7X", "\x88", "^", "\xAA", "\xBA",
          "STRA\xDF"
          "E",
          "strasse"}},
    };
}

// Every name the naming knows, keys without and with their leading white
// space, and the modifier names.
std::vector<std::string> NamesOf(int16_t nDisplay) {
    std::vector<std::string> names = {"CNTRL", "CTRL", "ALT", "SHIFT"};
    const ModuleData& m = g_ModuleData;
    for (const char* lpszName : {m.szDisplayCtrl, m.szDisplayAlt, m.szDisplayShift})
        names.emplace_back(lpszName);
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        const std::string name = KeyNameByIndex(i, nDisplay);
        names.push_back(name);
        names.push_back(name.substr(name.find_first_not_of(" \t\n\v\f\r") == std::string::npos
                                        ? name.size()
                                        : name.find_first_not_of(" \t\n\v\f\r")));
    }
    return names;
}

// Each prefix of each name as written, in upper and in lower case (every
// letter of Windows-1252, and A to Z alone), and with white space after it.
std::vector<std::string> TokensOf(const std::vector<std::string>& names) {
    std::vector<std::string> tokens = {""};
    for (const std::string& name : names) {
        for (std::size_t n = 0; n <= name.size(); ++n) {
            std::string prefix = name.substr(0, n);
            std::string upper = prefix, lower = prefix, asciiUpper = prefix;
            for (char& c : upper) c = text::UpperWindows1252(c);
            for (char& c : lower) c = text::LowerWindows1252(c);
            for (char& c : asciiUpper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
            tokens.insert(tokens.end(),
                          {prefix, upper, lower, asciiUpper, prefix + " ", prefix + "X"});
        }
    }
    return tokens;
}

// Random text from the bytes names are made of, separators and white space.
std::string TokenSoup(std::mt19937& random, const std::vector<std::string>& tokens) {
    static const std::string alphabet =
        "aAbBcCfFlLsStTuU019 _+\t\xC4\xE4\xDC\xFC\x8A\x9A\x9F\xFF\xDF\xD7\xF7\x88^";
    std::string text;
    const int parts = std::uniform_int_distribution<int>(1, 4)(random);
    for (int i = 0; i < parts; ++i) {
        if (i > 0) text += '+';
        if (random() % 2 == 0) {
            text += tokens[random() % tokens.size()];
        } else {
            const int length = std::uniform_int_distribution<int>(0, 6)(random);
            for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        }
    }
    return text;
}

class KeyNameIndexTest : public ModuleTest {
  protected:
    // Every token and soup in both namings; the first difference fails.
    void ExpectSameAsWalk(const LookupFunctions& tested = LibraryLookups()) {
        std::mt19937 random(17);
        for (int16_t nDisplay : {kSettings, kDisplay}) {
            const std::vector<std::string> tokens = TokensOf(NamesOf(nDisplay));
            std::vector<std::string> texts = tokens;
            for (int i = 0; i < 2000; ++i) texts.push_back(TokenSoup(random, tokens));
            for (const std::string& text : texts) {
                const std::string difference = FirstLookupDifference(text, nDisplay, tested);
                ASSERT_EQ(difference, "");
            }
        }
    }
};

TEST_F(KeyNameIndexTest, AgreesWithTheWalkBeforeAnyNamesLoad) {
    ExpectSameAsWalk();
}

TEST_F(KeyNameIndexTest, AgreesWithTheWalkOnTheModulesOwnNames) {
    SetDisplayNames(OwnNames());
    ExpectSameAsWalk();
}

TEST_F(KeyNameIndexTest, AgreesWithTheWalkOnCollidingNames) {
    for (const DisplayNames& names : CollidingNameSets()) {
        SCOPED_TRACE(names.keys[0] + "/" + names.ctrl);
        SetDisplayNames(names);
        ExpectSameAsWalk();
    }
}

TEST_F(KeyNameIndexTest, AgreesWithTheWalkUnderACompareThatFoldsMore) {
    ScopedServices services;
    services->lstrcmpi = &CompareFoldingMore;
    services->bCompareFoldsWindows1252 = false;
    for (const DisplayNames& names : CollidingNameSets()) {
        SCOPED_TRACE(names.keys[0] + "/" + names.ctrl);
        SetDisplayNames(names);
        ExpectSameAsWalk();
    }
    // The system's compare decides whole names: "STRASSE" is row 10's whole
    // name "STRAßE" here, and "ss" row 0's ("ss"), ahead of row 1's ("ß").
    SetDisplayNames(CollidingNameSets().back());
    std::string text = "STRASSE";
    EXPECT_EQ(LookupKeyName(text.data(), kDisplay), 70);
    text = "\xDF";
    EXPECT_EQ(LookupKeyName(text.data(), kDisplay), 0);
}

// Under the Linux compare the index answers whole names beyond ASCII by the
// case pairs of Windows-1252, and abbreviations by A to Z alone.
TEST_F(KeyNameIndexTest, WholeNamesBeyondAsciiFollowTheCasePairs) {
    SetDisplayNames(CollidingNameSets()[5]);
    const std::pair<const char*, int16_t> cases[] = {
        {"EINF\xDCGEN", 0},
        {"einf\xFCgen", 0},
        {"\xE4RGER", 3},
        {"\x9Cuvre", 6},
        {"\x9A_\x8A", 68},
        {"\x9F", 70},
        {"\xFF", 70},
        {"EINF\xDC", 2},
        {"EINF\xDC"
         "G",
         1},
        {"eInF\xFC"
         "g",
         0},
        {"\xC4r", 3},
        {"\xE4r", 4},
    };
    for (auto [lpszText, nKey] : cases) {
        std::string text = lpszText;
        EXPECT_EQ(LookupKeyName(text.data(), kDisplay), nKey) << lpszText;
    }
}

TEST_F(KeyNameIndexTest, FollowsDisplayNamesChangedInPlace) {
    SetDisplayNames(OwnNames());
    std::string text = "left";
    EXPECT_EQ(LookupKeyName(text.data(), kDisplay), 0);
    // Names written straight into the buffers, as no refresh announces.
    g_ModuleData.aszKeyDisplayNames[0][0] = 'x';
    text = "left";
    EXPECT_EQ(LookupKeyName(text.data(), kDisplay), -1);
    text = "xeft";
    EXPECT_EQ(LookupKeyName(text.data(), kDisplay), 0);
    ResetModuleData();
    text = "xeft";
    EXPECT_EQ(LookupKeyName(text.data(), kDisplay), -1);
}

TEST_F(KeyNameIndexTest, TheChecksFindAFaultPlantedAtTheFirstEmptyName) {
    DisplayNames names = OwnNames();
    names.keys[3].clear();  // row 3: rows after it are not searched
    SetDisplayNames(names);
    EXPECT_NE(FirstLookupDifference("hom", kDisplay, PlantedLookups()), "");
    EXPECT_EQ(FirstLookupDifference("hom", kDisplay), "");
}

}  // namespace
}  // namespace varnelox::testing
