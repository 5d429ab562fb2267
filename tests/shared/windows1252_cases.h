// Text in Windows-1252 as the suite's users meet it: the display names of
// German, French and Swedish language modules, what fields show with them
// and what typed names find, and the letters of the code page with their two
// cases. Both builds run these rows through the real library (the checks at
// the end, given a LibraryUnderTest): the Linux build through its own
// compare, the Windows DLL under Wine through the system's lstrcmpi. The
// letters and pairs are written out here, not taken from the library, so
// that the rows check its table.
#ifndef VARNELOX_TESTS_SHARED_WINDOWS1252_CASES_H
#define VARNELOX_TESTS_SHARED_WINDOWS1252_CASES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/module_writer.h"
#include "varnelox.h"

namespace varnelox::shared {

// ---- Three languages --------------------------------------------------------

struct Language {
    const char* lpszName;  // the section of GORVANE.INI, and the module's directory
    langmodule::StringMap names;
};

inline const std::vector<Language>& Languages() {
    static const std::vector<Language> languages = {
        {"Deutsch",
         {{100, "Alt"},
          {101, "Strg"},
          {102, "Umschalt"},
          {103, "Links"},
          {104, "Rechts"},
          {105, "Ab"},
          {106, "Auf"},
          {107, "Ende"},
          {108, "Pos1"},
          {109, "Leertaste"},
          {110, "Entf"},
          {111, "Unbelegt"},
          {112, "Bild_auf"},
          {113, "Bild_ab"},
          {114, "Einf\xFCgen"}}},  // Einfügen
        {"Francais",
         {{100, "Alt"},
          {101, "Ctrl"},
          {102, "Maj"},
          {103, "Gauche"},
          {104, "Droite"},
          {105, "Bas"},
          {106, "Haut"},
          {107, "Fin"},
          {108,
           "D\xE9"
           "but"},  // Début
          {109, "Espace"},
          {110, "Suppr"},
          {111,
           "IND\xC9"
           "FINI"},  // INDÉFINI
          {112,
           "PG_PR\xC9"
           "C"},  // PG_PRÉC
          {113, "PG_SUIV"},
          {114, "Inser"}}},
        {"Svenska",
         {{100, "Alt"},
          {101, "Ctrl"},
          {102, "Skift"},
          {103, "V\xE4nster"},  // Vänster
          {104, "H\xF6ger"},    // Höger
          {105, "Ned"},
          {106, "Upp"},
          {107, "End"},
          {108, "Hem"},
          {109, "Blanksteg"},
          {110, "Del"},
          {111, "Odefinierad"},
          {112, "Page_Up"},
          {113, "Page_Down"},
          {114, "Insert"}}},
    };
    return languages;
}

// A hotkey as a field shows it; the field reads back as the same hotkey.
struct FieldCase {
    const char* lpszLanguage;
    HOTKEY hotkey;
    const char* lpszField;
};

inline const std::vector<FieldCase>& FieldCases() {
    static const std::vector<FieldCase> cases = {
        // A word runs on through "ü": "Einfügen", not "EinfüGen".
        {"Deutsch", {70, HKMOD_CTRL | HKMOD_ALT}, "Strg+Alt+Einf\xFCgen"},
        {"Deutsch", {6, HKMOD_ALT}, "Alt+Bild Auf"},
        {"Deutsch", {4, HKMOD_CTRL | HKMOD_SHIFT}, "Strg+Umschalt+Ende"},
        {"Francais",
         {5, HKMOD_CTRL},
         "Ctrl+D\xE9"
         "but"},
        // Upper-case letters beyond ASCII inside a word become lower case.
        {"Francais",
         {71, HKMOD_ALT},
         "Alt+Ind\xE9"
         "fini"},
        {"Francais",
         {6, HKMOD_CTRL | HKMOD_SHIFT},
         "Ctrl+Maj+Pg Pr\xE9"
         "c"},
        {"Svenska", {0, HKMOD_ALT | HKMOD_SHIFT}, "Skift+Alt+V\xE4nster"},
        {"Svenska", {1, HKMOD_CTRL}, "Ctrl+H\xF6ger"},
    };
    return cases;
}

// A typed name in the display naming and the row it finds: whole names are
// compared without regard to the case of any letter of the code page;
// abbreviations fold only A to Z.
struct LookupCase {
    const char* lpszLanguage;
    const char* lpszText;
    int16_t nKey;
};

inline const std::vector<LookupCase>& LookupCases() {
    static const std::vector<LookupCase> cases = {
        {"Deutsch", "EINF\xDCGEN", 70},  // EINFÜGEN
        {"Deutsch", "einf\xFCgen", 70},  // einfügen
        {"Deutsch", "eInF\xDCgEn", 70},  // eInFÜgEn
        {"Deutsch", "EINF\xFC", 70},     // EINFü abbreviates it
        {"Deutsch", "EINF\xDC", -1},     // EINFÜ does not: Ü is not ü there
        {"Deutsch", "einf", 70},         //
        {"Francais",
         "D\xC9"
         "BUT",
         5},  // DÉBUT
        {"Francais",
         "d\xE9"
         "but",
         5},  // début
        {"Francais",
         "ind\xE9"
         "fini",
         71},
        {"Francais",
         "pg pr\xE9"
         "c",
         6},  // a typed blank reads as "_"
        {"Francais",
         "PG_PR\xC9"
         "C",
         6},
        {"Francais",
         "D\xC9"
         "B",
         -1},  // DÉB
        {"Francais",
         "d\xE9"
         "b",
         5},                           // déb
        {"Svenska", "V\xC4NSTER", 0},  // VÄNSTER
        {"Svenska", "h\xF6ger", 1},    // höger
        {"Svenska", "H\xD6GER", 1},    // HÖGER
        {"Svenska", "H\xD6G", -1},     // HÖG
        {"Svenska", "h\xF6g", 1},      // hög
    };
    return cases;
}

// Hotkey text typed into a field and the hotkey it names.
struct TextCase {
    const char* lpszLanguage;
    const char* lpszText;
    HOTKEY hotkey;
};

inline const std::vector<TextCase>& TextCases() {
    static const std::vector<TextCase> cases = {
        {"Deutsch", "STRG+ALT+EINF\xDCGEN", {70, HKMOD_CTRL | HKMOD_ALT}},
        {"Deutsch", "strg+umschalt+bild auf", {6, HKMOD_CTRL | HKMOD_SHIFT}},
        {"Francais",
         "CTRL+MAJ+D\xC9"
         "BUT",
         {5, HKMOD_CTRL | HKMOD_SHIFT}},
        {"Svenska", "SKIFT+V\xC4NSTER", {0, HKMOD_SHIFT}},
        {"Svenska", "alt+H\xD6GER", {1, HKMOD_ALT}},
    };
    return cases;
}

// ---- The letters of the code page -------------------------------------------

// Upper case then lower case, beyond A to Z.
constexpr std::string_view kCasePairs =
    "\x8A\x9A"
    "\x8C\x9C"
    "\x8E\x9E"
    "\x9F\xFF"
    "\xC0\xE0"
    "\xC1\xE1"
    "\xC2\xE2"
    "\xC3\xE3"
    "\xC4\xE4"
    "\xC5\xE5"
    "\xC6\xE6"
    "\xC7\xE7"
    "\xC8\xE8"
    "\xC9\xE9"
    "\xCA\xEA"
    "\xCB\xEB"
    "\xCC\xEC"
    "\xCD\xED"
    "\xCE\xEE"
    "\xCF\xEF"
    "\xD0\xF0"
    "\xD1\xF1"
    "\xD2\xF2"
    "\xD3\xF3"
    "\xD4\xF4"
    "\xD5\xF5"
    "\xD6\xF6"
    "\xD8\xF8"
    "\xD9\xF9"
    "\xDA\xFA"
    "\xDB\xFB"
    "\xDC\xFC"
    "\xDD\xFD"
    "\xDE\xFE";
// Letters with one form only: ª, µ, º, ß.
constexpr std::string_view kUncasedLetters = "\xAA\xB5\xBA\xDF";

inline bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline bool IsLetter(unsigned char c) {
    return IsAsciiLetter(c) || kCasePairs.find(static_cast<char>(c)) != std::string_view::npos ||
           kUncasedLetters.find(static_cast<char>(c)) != std::string_view::npos;
}

// The other case of a letter of a pair, or the byte itself.
inline unsigned char OtherCase(unsigned char c) {
    if (IsAsciiLetter(c)) return c ^ 0x20;
    const std::size_t at = kCasePairs.find(static_cast<char>(c));
    if (at == std::string_view::npos) return c;
    return static_cast<unsigned char>(kCasePairs[at ^ 1]);
}

inline bool IsUpperCase(unsigned char c) {
    if (IsAsciiLetter(c)) return c < 'a';
    const std::size_t at = kCasePairs.find(static_cast<char>(c));
    return at != std::string_view::npos && at % 2 == 0;
}

// Whether the whole-name compare takes the two bytes as equal.
inline bool ExpectedEqual(unsigned char first, unsigned char second) {
    return first == second || OtherCase(first) == second;
}

// The bytes that the pairs are checked on, each in a name of its own: all
// but the zero, the white space that a name's start loses and the "_" that
// a field shows as a blank.
inline std::vector<unsigned char> CheckedBytes() {
    std::vector<unsigned char> bytes;
    for (int c = 1; c < 256; ++c)
        if (c != ' ' && c != '_' && !(c >= '\t' && c <= '\r'))
            bytes.push_back(static_cast<unsigned char>(c));
    return bytes;
}

// The name that checks byte c: c, "q", c. A lookup of another byte's name
// finds it exactly when the compare takes the two bytes as equal, and a
// field shows whether c is a letter and which case it takes where.
inline std::string ByteName(unsigned char c) {
    return std::string(1, static_cast<char>(c)) + "q" + static_cast<char>(c);
}

// The module that checks byte c: its name in row 0, and no other key name,
// so that a lookup searches that row alone.
inline langmodule::StringMap ByteModule(unsigned char c) {
    return {{103, ByteName(c)}};
}

// What a field shows for ByteName(c): a letter starts a word (upper case),
// and the word runs on to the next c (lower case); any other byte ends a
// word, and "q" starts one.
inline std::string ExpectedByteField(unsigned char c) {
    if (!IsLetter(c)) return std::string(1, static_cast<char>(c)) + "Q" + static_cast<char>(c);
    const unsigned char upper = IsUpperCase(OtherCase(c)) ? OtherCase(c) : c;
    const unsigned char lower = IsUpperCase(c) ? OtherCase(c) : c;
    return std::string(1, static_cast<char>(upper)) + "q" + static_cast<char>(lower);
}

inline std::string Hex(unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    return std::string{kHex[c >> 4], kHex[c & 15]};
}

// The directory of the module that checks byte c.
inline std::string ByteModuleDir(unsigned char c) {
    return std::string("byte").append(Hex(c));
}

// ---- The rows run against one build's library -------------------------------

// What a build's test gives the rows: its library with one field of a
// dialog, and the language modules below the library's directory.
struct LibraryUnderTest {
    // A module at DIR/VARNELO_.DLL below the library's directory.
    std::function<void(const std::string& dir, langmodule::ModuleFormat format,
                       const langmodule::StringMap& names)>
        place;
    // Makes DIR the current language's "ResourceDir", and has the library
    // load its names (through an export that refreshes them).
    std::function<void(const std::string& dir)> select;
    // SENDHOTKEYTODLG into the field, and the text it then holds.
    std::function<std::string(const HOTKEY& hotkey)> show;
    // READHOTKEYFROMDLG of the field.
    std::function<int16_t(HOTKEY* pHotkey)> read;
    decltype(&LOOKUPKEYNAME) lookUp;
    decltype(&STRINGTOHOTKEY) parse;
};

// The three languages' modules, in one format, each in its own directory.
inline void PlaceLanguages(const LibraryUnderTest& library, langmodule::ModuleFormat format) {
    for (const Language& language : Languages())
        library.place(language.lpszName, format, language.names);
}

inline void CheckFields(const LibraryUnderTest& library) {
    for (const FieldCase& c : FieldCases()) {
        library.select(c.lpszLanguage);
        EXPECT_EQ(library.show(c.hotkey), c.lpszField) << c.lpszLanguage;
        HOTKEY read{HKKEY_NONE, 0};
        EXPECT_EQ(library.read(&read), HKFIELD_OK) << c.lpszField;
        EXPECT_EQ(read.nKeyIndex, c.hotkey.nKeyIndex) << c.lpszField;
        EXPECT_EQ(read.wModifiers, c.hotkey.wModifiers) << c.lpszField;
    }
}

inline void CheckTypedNames(const LibraryUnderTest& library) {
    for (const LookupCase& c : LookupCases()) {
        library.select(c.lpszLanguage);
        std::string name = c.lpszText;
        EXPECT_EQ(library.lookUp(name.data(), HKNAMES_DISPLAY), c.nKey) << c.lpszText;
    }
    for (const TextCase& c : TextCases()) {
        library.select(c.lpszLanguage);
        std::string text = c.lpszText;
        const HOTKEY hotkey = library.parse(text.data(), HKNAMES_DISPLAY);
        EXPECT_EQ(hotkey.nKeyIndex, c.hotkey.nKeyIndex) << c.lpszText;
        EXPECT_EQ(hotkey.wModifiers, c.hotkey.wModifiers) << c.lpszText;
    }
}

// Each checked byte in a module of its own (NE and PE by turns), its field
// shown, and the name of every checked byte looked up in it. Gives each
// pair on which the lookup differs from the pairs above to onDifference
// (the byte named by the module, the byte typed, and whether it was found).
inline void CheckEveryByte(const LibraryUnderTest& library,
                           const std::function<void(unsigned char named, unsigned char typed,
                                                    bool bFound)>& onDifference) {
    const std::vector<unsigned char> bytes = CheckedBytes();
    for (unsigned char c : bytes)
        library.place(ByteModuleDir(c),
                      c % 2 == 0 ? langmodule::ModuleFormat::kNe : langmodule::ModuleFormat::kPe,
                      ByteModule(c));
    for (unsigned char named : bytes) {
        library.select(ByteModuleDir(named));
        EXPECT_EQ(library.show(HOTKEY{0, 0}), ExpectedByteField(named)) << Hex(named);
        for (unsigned char typed : bytes) {
            std::string name = ByteName(typed);
            const bool bFound = library.lookUp(name.data(), HKNAMES_DISPLAY) == 0;
            if (bFound != ExpectedEqual(named, typed)) onDifference(named, typed, bFound);
        }
    }
}

}  // namespace varnelox::shared

#endif  // VARNELOX_TESTS_SHARED_WINDOWS1252_CASES_H
