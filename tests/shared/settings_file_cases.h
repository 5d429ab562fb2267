// Hand-written settings files and what the two hotkey sets read from them,
// and the files the set writers leave. Both builds run these rows: the Linux
// build against its own settings-file service, the Windows build against the
// system's profile functions. Expectations are those of Windows; where Wine
// (which runs the Windows build here) is known to differ from Windows, a row
// gives Wine's result beside it, with the reason.
#ifndef VARNELOX_TESTS_SHARED_SETTINGS_FILE_CASES_H
#define VARNELOX_TESTS_SHARED_SETTINGS_FILE_CASES_H

#include <string>
#include <vector>

#include "varnelox.h"

namespace varnelox::shared {

// ---- BRIMOLAX.INI, section "Keys", read by READHOTKEYSET -------------------

struct PanZoomReadCase {
    const char* lpszName;
    std::string file;
    HOTKEYSET expected;  // PanLeft, PanRight, PanUp, PanDown, ZoomIn, ZoomOut
};

constexpr HOTKEY kNone = {HKKEY_NONE, 0};

// A value of 100 characters whose first 99 name F1 and whose whole names F12.
inline std::string ValueCutBetweenF1AndF12() {
    std::string value = "ALT";
    while (value.size() < 99) value += "+F1";
    return value + "2";
}

inline std::vector<PanZoomReadCase> PanZoomReadCases() {
    return {
        {"spacing, quotes and case of names",
         "[ keys ]\r\n"
         "  panleft  =  ALT+left_arrow  \r\n"
         "PanRight=\"CTRL+right_arrow\"\r\n"
         "PanUp='SHIFT+up_arrow'\r\n"
         "PanDown=\"ALT+down_arrow'\r\n"  // quotes that do not match stay
         "ZoomIn=\" A\"\r\n"              // a quoted value keeps its inner space
         "ZOOMOUT=CTRL+ A\r\n",
         {{{0, HKMOD_ALT}, {1, HKMOD_CTRL}, {3, HKMOD_SHIFT}, kNone, {32, 0}, {32, HKMOD_CTRL}}}},
        {"comments, lines without \"=\" and other sections",
         "; PanLeft=CTRL+F1\r\n"
         "[Keys]\r\n"
         ";PanLeft=CTRL+F2\r\n"
         "PanRight\r\n"
         "PanLeft=ALT+home\r\n"
         "[Other]\r\n"
         "PanUp=ALT+F1\r\n",
         {{{5, HKMOD_ALT}, kNone, kNone, kNone, kNone, kNone}}},
        {"the first of duplicate sections and keys wins",
         "[Keys]\r\nPanLeft=ALT+F1\r\nPANLEFT=ALT+F2\r\n"
         "[keys]\r\nPanRight=ALT+F3\r\nPanLeft=ALT+F4\r\n",
         {{{8, HKMOD_ALT}, kNone, kNone, kNone, kNone, kNone}}},
        {"CR-only line ends",
         "[Keys]\rPanLeft=ALT+F5\rPanRight=CTRL+F6\r",
         {{{12, HKMOD_ALT}, {13, HKMOD_CTRL}, kNone, kNone, kNone, kNone}}},
        {"LF-only line ends and no end at the last line",
         "[Keys]\nPanUp=ALT+F7\nPanDown=CTRL+F8",
         {{kNone, kNone, {14, HKMOD_ALT}, {15, HKMOD_CTRL}, kNone, kNone}}},
        {"empty values and a value of blanks",
         "[Keys]\r\nPanLeft=\r\nPanRight=   \r\nPanUp=ALT+\r\nPanDown=ALT+F9\r\n",
         {{kNone, kNone, kNone, {16, HKMOD_ALT}, kNone, kNone}}},
        {"a value longer than 99 characters counts by its first 99",
         "[Keys]\r\nPanLeft=" + ValueCutBetweenF1AndF12() + "\r\n",
         {{{8, HKMOD_ALT}, kNone, kNone, kNone, kNone, kNone}}},
    };
}

// ---- SELDRIN.INI, section "AssignableKeys", read by READSELDRINHOTKEYSET ---

struct ModeSwitchEntry {
    HOTKEY hk;
    int32_t lWidth1, lHeight1, lMode, lWidth2, lHeight2, lModeCopy;
};

struct ModeSwitchReadCase {
    const char* lpszName;
    std::string file;
    ModeSwitchEntry expected[SELDRINHOTKEYSET_COUNT];  // read into an emptied set
};

constexpr ModeSwitchEntry kNoEntry = {kNone, 0, 0, 0, 0, 0, 0};

// A key name of n characters that names ALT with F9: the last key counts.
inline std::string LongAltF9(std::size_t n) {
    std::string name = "ALT+F9";
    while (name.size() + 3 <= n) name += "+F9";
    while (name.size() < n) name.insert(4, 1, ' ');  // blanks before a token are skipped
    return name;
}

// The key-name list holds 1024 bytes: two long names fill 999 of them, a
// third name does not fit and arrives cut, and a fourth is never listed.
inline std::string KeyListOverflowFile() {
    return "[AssignableKeys]\r\n" + LongAltF9(499) + "=1x1,1x1,1\r\n" + LongAltF9(498) +
           "=2x2,2x2,2\r\nALT+" + std::string(60, 'x') + "=3x3,3x3,3\r\nALT+F12=4x4,4x4,4\r\n";
}

inline std::vector<ModeSwitchReadCase> ModeSwitchReadCases() {
    const HOTKEY altF9 = {16, HKMOD_ALT}, altF10 = {17, HKMOD_ALT}, altF11 = {18, HKMOD_ALT},
                 altF12 = {19, HKMOD_ALT}, ctrlA = {32, HKMOD_CTRL};
    return {
        {"spacing around keys and values, pairs split at blanks",
         "[AssignableKeys]\r\n ALT+F9 = 800x600, 1024 768 ,3 \r\n",
         {{altF9, 800, 600, 3, 1024, 768, 3}, kNoEntry, kNoEntry, kNoEntry}},
        {"key names as written, empty fields vanish",
         "[assignablekeys]\r\nctrl+ a=640x480,,5\r\n",
         {{ctrlA, 640, 480, 2, 5, 480, 2}, kNoEntry, kNoEntry, kNoEntry}},
        {"a quoted value",
         "[AssignableKeys]\r\nALT+F10=\"1x2,3x4,7\"\r\n",
         {{altF10, 1, 2, 7, 3, 4, 7}, kNoEntry, kNoEntry, kNoEntry}},
        {"duplicate keys list twice and both read the first value",
         "[AssignableKeys]\r\nALT+F11=1x1,1x1,1\r\nalt+f11=2x2,2x2,2\r\n",
         {{altF11, 1, 1, 1, 1, 1, 1}, {altF11, 1, 1, 1, 1, 1, 1}, kNoEntry, kNoEntry}},
        {"comments and lines without \"=\" are no keys; an empty value",
         "[AssignableKeys]\r\n;ALT+F9=1x1,1x1,1\r\nALT+F10\r\nALT+F12=\r\n",
         {{altF12, 0, 0, 2, 0, 0, 2}, kNoEntry, kNoEntry, kNoEntry}},
        {"CR-only line ends",
         "[AssignableKeys]\rALT+F9=10x20,30x40,4\rALT+F10=5x6,7x8,1\r",
         {{altF9, 10, 20, 4, 30, 40, 4}, {altF10, 5, 6, 1, 7, 8, 1}, kNoEntry, kNoEntry}},
        {"more than four keys: the first four count",
         "[AssignableKeys]\r\nALT+F9=1x1,1x1,1\r\nALT+F10=2x2,2x2,2\r\nALT+F11=3x3,3x3,3\r\n"
         "ALT+F12=4x4,4x4,4\r\nCTRL+ A=5x5,5x5,5\r\n",
         {{altF9, 1, 1, 1, 1, 1, 1},
          {altF10, 2, 2, 2, 2, 2, 2},
          {altF11, 3, 3, 3, 3, 3, 3},
          {altF12, 4, 4, 4, 4, 4, 4}}},
        // The cut third name names no key and has no value of its own.
        {"more key names than the list buffer holds",
         KeyListOverflowFile(),
         {{altF9, 1, 1, 1, 1, 1, 1},
          {altF9, 2, 2, 2, 2, 2, 2},
          {kNone, 0, 0, 2, 0, 0, 2},
          kNoEntry}},
    };
}

// ---- Files the writers leave ---------------------------------------------

enum class Writer { kDefaultPanZoom, kLettersPanZoom, kDefaultModeSwitch, kEmptyModeSwitch };

struct WriterCase {
    const char* lpszName;
    const char* lpszFile;  // BRIMOLAX.INI or SELDRIN.INI
    std::string before;    // empty: no file
    Writer writer;
    std::string after;
    // Wine rewrites the whole file and drops its blank lines; null: as above.
    const char* lpszAfterOnWine;
    // The Windows build replaces a section in place, with one call of the
    // system, where the Linux service removes it and writes it anew at the
    // end of the file; null: as above.
    const char* lpszAfterOnWindows;
};

inline std::vector<WriterCase> WriterCases() {
    const std::string defaultKeys =
        "PanLeft=ALT+left_arrow\r\nPanRight=ALT+right_arrow\r\nPanUp=ALT+up_arrow\r\n"
        "PanDown=ALT+down_arrow\r\nZoomIn=ALT+home\r\nZoomOut=ALT+end\r\n";
    const std::string defaultModes =
        "ALT+F9=640x480,640x480,2\r\nALT+F10=640x480,640x480,5\r\n"
        "ALT+F11=640x480,640x480,6\r\nALT+F12=640x480,640x480,9\r\n";
    return {
        {"a new file", "BRIMOLAX.INI", "", Writer::kDefaultPanZoom, "[Keys]\r\n" + defaultKeys,
         nullptr, nullptr},
        {"an existing key keeps its spelling, new keys follow the last key, the rest stays",
         "BRIMOLAX.INI",
         "; suite settings\r\n[Other]\r\na=1\r\n\r\n[keys]\r\npanleft=x\r\nExtra=keep\r\n",
         Writer::kDefaultPanZoom,
         "; suite settings\r\n[Other]\r\na=1\r\n\r\n[keys]\r\npanleft=ALT+left_arrow\r\n"
         "Extra=keep\r\nPanRight=ALT+right_arrow\r\nPanUp=ALT+up_arrow\r\n"
         "PanDown=ALT+down_arrow\r\nZoomIn=ALT+home\r\nZoomOut=ALT+end\r\n",
         "; suite settings\r\n[Other]\r\na=1\r\n[keys]\r\npanleft=ALT+left_arrow\r\n"
         "Extra=keep\r\nPanRight=ALT+right_arrow\r\nPanUp=ALT+up_arrow\r\n"
         "PanDown=ALT+down_arrow\r\nZoomIn=ALT+home\r\nZoomOut=ALT+end\r\n",
         nullptr},
        // A value's leading blank is written away; an empty value stays a key.
        {"letter keys and empty entries", "BRIMOLAX.INI", "", Writer::kLettersPanZoom,
         "[Keys]\r\nPanLeft=A\r\nPanRight=CTRL+ A\r\nPanUp=\r\nPanDown=ALT+\r\nZoomIn=\r\n"
         "ZoomOut=CTRL+ALT+del\r\n",
         nullptr, nullptr},
        {"the section is replaced whole", "SELDRIN.INI",
         "[AssignableKeys]\r\nold=1x1,1x1,1\r\n[Other]\r\nx=1\r\n", Writer::kDefaultModeSwitch,
         "[Other]\r\nx=1\r\n[AssignableKeys]\r\n" + defaultModes, nullptr,
         "[AssignableKeys]\r\nALT+F9=640x480,640x480,2\r\nALT+F10=640x480,640x480,5\r\n"
         "ALT+F11=640x480,640x480,6\r\nALT+F12=640x480,640x480,9\r\n[Other]\r\nx=1\r\n"},
        {"a set without keys removes the section", "SELDRIN.INI",
         "[Other]\r\nx=1\r\n[AssignableKeys]\r\nALT+F9=1x1,1x1,1\r\n", Writer::kEmptyModeSwitch,
         "[Other]\r\nx=1\r\n", nullptr, nullptr},
    };
}

// The set that Writer::kLettersPanZoom writes, and reads back equal.
inline HOTKEYSET LettersPanZoomSet() {
    return {{{32, 0},
             {32, HKMOD_CTRL},
             kNone,
             {HKKEY_NONE, HKMOD_ALT},
             kNone,
             {69, HKMOD_CTRL | HKMOD_ALT}}};
}

// ---- The settings-file service itself: the read forms the library uses -----

struct ServiceReadCase {
    const char* lpszName;
    std::string file;
    const char* lpszSection;
    const char* lpszKey;  // null: list the section's keys
    int16_t nSize;
    std::string expected;  // the buffer up to and including its last zero
    // Wine ends a cut key list with one zero where Windows ends it with two,
    // and leaves the buffer's last byte unwritten; null: as above.
    const char* lpszExpectedOnWine;
    std::size_t cbExpectedOnWine;
};

inline std::vector<ServiceReadCase> ServiceReadCases() {
    using namespace std::string_literals;
    const std::string quotes = "[s]\r\na=\"val2\"\r\nb='val2'\r\nc=\"x'\r\nd=\"\r\ne=\" A\"\r\n";
    const std::string keys = "[s]\r\nalpha=1\r\nbeta=\r\nALPHA=2\r\n;gamma=3\r\nno equals\r\n";
    return {
        {"a matching pair of quotes goes", quotes, "s", "a", 100, "val2\0"s, nullptr, 0},
        {"single quotes go too", quotes, "s", "b", 100, "val2\0"s, nullptr, 0},
        {"quotes that differ stay", quotes, "s", "c", 100, "\"x'\0"s, nullptr, 0},
        {"a lone quote stays", quotes, "s", "d", 100, "\"\0"s, nullptr, 0},
        {"a quoted value keeps its blanks", quotes, "s", "e", 100, " A\0"s, nullptr, 0},
        {"names and values are trimmed", "[ s1 ]\r\n  k =  v v  \r\n", "s1", "k", 100, "v v\0"s,
         nullptr, 0},
        {"names match in any case", "[SeCtIoN]\r\nNaMe1=x\r\n", "section", "name1", 100, "x\0"s,
         nullptr, 0},
        {"an empty value is no default", "[s]\r\nk=\r\n", "s", "k", 100, "\0"s, nullptr, 0},
        {"a long value is cut to size - 1", "[s]\r\nk=abcdef\r\n", "s", "k", 4, "abc\0"s, nullptr,
         0},
        {"CR-only lines", "[s]\rk=v\rl=w\r", "s", "l", 100, "w\0"s, nullptr, 0},
        {"the first duplicate section wins", "[s]\r\na=1\r\n[S]\r\na=2\r\nb=3\r\n", "s", "b", 100,
         "dflt\0"s, nullptr, 0},
        {"every key in file order, duplicates and empty values too", keys, "s", nullptr, 100,
         "alpha\0beta\0ALPHA\0\0"s, nullptr, 0},
        {"a cut list ends with two zeros", keys, "s", nullptr, 9, "alpha\0b\0\0"s, "alpha\0b\0", 8},
        {"a missing section lists nothing", keys, "t", nullptr, 100, "\0"s, nullptr, 0},
    };
}

}  // namespace varnelox::shared

#endif  // VARNELOX_TESTS_SHARED_SETTINGS_FILE_CASES_H
