// The library's text services: 8-bit zero-terminated text, the suite's own
// character classes, the letters of Windows-1252 and their case, and copies
// that never write past the buffer they fill.
#ifndef VARNELOX_MODULE_TEXT_H
#define VARNELOX_MODULE_TEXT_H

#include <cstddef>
#include <string_view>

namespace varnelox::text {

// White space is 0x09 to 0x0D and 0x20; no byte of 0x80 or above is.
constexpr bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool IsLetter(char c) {
    return IsUpper(c) || IsLower(c);
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr char kCaseDistance = 'a' - 'A';

// Folds only A to Z onto a to z.
constexpr char FoldAscii(char c) {
    return IsUpper(c) ? static_cast<char>(c + kCaseDistance) : c;
}

// Windows-1252, the code page of the suite's text, has letters beyond ASCII:
// the Latin-1 letters 0xC0 to 0xFF but for the signs × (0xD7) and ÷ (0xF7),
// ª, µ and º (0xAA, 0xB5, 0xBA), and Š, Œ, Ž, š, œ, ž and Ÿ (0x8A, 0x8C,
// 0x8E, 0x9A, 0x9C, 0x9E, 0x9F). All of them but ß, ª, º and µ come in an
// upper- and a lower-case form. This is the one table of them: whole names
// are compared, and field text is capitalised, by it.
namespace windows1252 {

struct CaseEntry {
    bool bLetter;
    unsigned char byUpper;  // the upper-case form, or the byte itself
    unsigned char byLower;  // the lower-case form, or the byte itself
};

struct CaseTable {
    CaseEntry aEntries[256];
};

constexpr CaseTable BuildCaseTable() {
    CaseTable table{};
    for (int i = 0; i < 256; ++i) {
        const auto by = static_cast<unsigned char>(i);
        table.aEntries[i] = {false, by, by};
    }
    auto pair = [&table](unsigned char byUpper, unsigned char byLower) {
        table.aEntries[byUpper] = {true, byUpper, byLower};
        table.aEntries[byLower] = {true, byUpper, byLower};
    };
    for (unsigned char c = 'A'; c <= 'Z'; ++c) pair(c, c + kCaseDistance);
    // The Latin-1 letters, upper case 0x20 below lower case: À..Þ, à..þ,
    // but for the signs × and ÷.
    constexpr unsigned char kTimesSign = 0xD7;
    for (unsigned char c = 0xC0; c <= 0xDE; ++c)
        if (c != kTimesSign) pair(c, c + kCaseDistance);
    pair(0x8A, 0x9A);  // Š š
    pair(0x8C, 0x9C);  // Œ œ
    pair(0x8E, 0x9E);  // Ž ž
    pair(0x9F, 0xFF);  // Ÿ ÿ
    // Letters without a second case: ª, µ, º, ß.
    constexpr unsigned char kUncased[] = {0xAA, 0xB5, 0xBA, 0xDF};
    for (unsigned char c : kUncased) table.aEntries[c] = {true, c, c};
    return table;
}

inline constexpr CaseTable kCase = BuildCaseTable();

constexpr const CaseEntry& CaseOf(char c) {
    return kCase.aEntries[static_cast<unsigned char>(c)];
}

}  // namespace windows1252

constexpr bool IsWindows1252Letter(char c) {
    return windows1252::CaseOf(c).bLetter;
}
// The upper- or lower-case form of a letter; any other byte as it is.
constexpr char UpperWindows1252(char c) {
    return static_cast<char>(windows1252::CaseOf(c).byUpper);
}
constexpr char LowerWindows1252(char c) {
    return static_cast<char>(windows1252::CaseOf(c).byLower);
}

// Folds the case pairs of Windows-1252 (A to Z among them) onto lower case.
constexpr char FoldWindows1252(char c) {
    return LowerWindows1252(c);
}

// First byte of text that is not white space.
const char* SkipWhiteSpace(const char* lpszText);
char* SkipWhiteSpace(char* lpszText);

// True when the first n bytes of both texts are equal under ASCII folding.
// Stops at a terminating zero of either text, which must then be in both.
bool PrefixEqualsFolded(const char* lpszFirst, const char* lpszSecond, std::size_t n);

// Whole texts equal under ASCII folding.
bool EqualsFolded(const char* lpszFirst, const char* lpszSecond);

// Texts of the given lengths (zero bytes included) equal under ASCII folding.
bool EqualsFolded(std::string_view first, std::string_view second);

// True when text starts with prefix under ASCII folding.
bool StartsWithFolded(std::string_view text, std::string_view prefix);

// Orders two texts under ASCII folding: below, at or above 0.
int CompareFolded(const char* lpszFirst, const char* lpszSecond);

// Whole texts equal once the case pairs of Windows-1252 are folded: how
// whole key names compare on Windows. ß and every byte without a pair
// compare as themselves.
bool EqualsFoldedWindows1252(std::string_view first, std::string_view second);

// Orders two texts with the case pairs of Windows-1252 folded: below, at or
// above 0.
int CompareFoldedWindows1252(const char* lpszFirst, const char* lpszSecond);

// Capitalises every word of text in place: a word is a run of Windows-1252
// letters; its first letter becomes upper case, the others lower case. Every
// other byte ends a word and is left as it is. Gives lpszText.
char* CapitaliseWords(char* lpszText);

// Copies lpszSource into a buffer of cbBuffer bytes, cut to fit and always
// zero-terminated (when cbBuffer is not 0).
void CopyText(char* lpszBuffer, std::size_t cbBuffer, const char* lpszSource);
// The same, giving the text copied (empty, pointing at the buffer, when
// cbBuffer is 0).
std::string_view CopyTextOf(char* lpszBuffer, std::size_t cbBuffer, const char* lpszSource);

// Copies the bytes of source (zero bytes included) into a buffer of cbBuffer
// bytes, cut to cbBuffer - 1 bytes and zero-terminated (when cbBuffer is not
// 0); gives the number of bytes copied.
std::size_t CopyCut(char* lpszBuffer, std::size_t cbBuffer, std::string_view source);

// Appends lpszSource to the text in a buffer of cbBuffer bytes, cut to fit.
void AppendText(char* lpszBuffer, std::size_t cbBuffer, const char* lpszSource);

// Length of text, looking at no more than cbMax bytes.
std::size_t BoundedLength(const char* lpszText, std::size_t cbMax);

}  // namespace varnelox::text

#endif  // VARNELOX_MODULE_TEXT_H
