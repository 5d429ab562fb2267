// The library's text services: 8-bit zero-terminated text, the suite's own
// character classes, and copies that never write past the buffer they fill.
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

// Copies lpszSource into a buffer of cbBuffer bytes, cut to fit and always
// zero-terminated (when cbBuffer is not 0).
void CopyText(char* lpszBuffer, std::size_t cbBuffer, const char* lpszSource);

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
