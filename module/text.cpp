/*
 * Compares, trims, recapitalises and copies byte texts without allocating memory. The comparisons
 * fold both sides one byte at a time, either for ASCII letters alone or for the Windows-1252 set,
 * so both texts must be in a single-byte encoding for the latter. The bounded copies all end in
 * CopyCut, which cuts what does not fit and writes the closing zero.
 */
#include "module/text.h"

#include <cstring>

namespace varnelox::text {

const char* SkipWhiteSpace(const char* lpszText) {
    while (IsWhiteSpace(*lpszText)) ++lpszText;
    return lpszText;
}

char* SkipWhiteSpace(char* lpszText) {
    while (IsWhiteSpace(*lpszText)) ++lpszText;
    return lpszText;
}

bool PrefixEqualsFolded(const char* lpszFirst, const char* lpszSecond, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (FoldAscii(lpszFirst[i]) != FoldAscii(lpszSecond[i])) return false;
        // Both texts end here, so they are equal although n was not reached; reading on would pass
        // their ends.
        if (lpszFirst[i] == '\0') return true;
    }
    return true;
}

bool EqualsFolded(const char* lpszFirst, const char* lpszSecond) {
    for (;; ++lpszFirst, ++lpszSecond) {
        if (FoldAscii(*lpszFirst) != FoldAscii(*lpszSecond)) return false;
        if (*lpszFirst == '\0') return true;
    }
}

bool EqualsFolded(std::string_view first, std::string_view second) {
    // Views carry their length, so a zero byte inside one is compared like any other.
    if (first.size() != second.size()) return false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (FoldAscii(first[i]) != FoldAscii(second[i])) return false;
    }
    return true;
}

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
    return prefix.size() <= text.size() && EqualsFolded(text.substr(0, prefix.size()), prefix);
}

int CompareFolded(const char* lpszFirst, const char* lpszSecond) {
    for (;; ++lpszFirst, ++lpszSecond) {
        const auto first = static_cast<unsigned char>(FoldAscii(*lpszFirst));
        const auto second = static_cast<unsigned char>(FoldAscii(*lpszSecond));
        // The unsigned casts make bytes from 0x80 up sort after ASCII. A text that ends first
        // sorts first: "ab" against "abc" gives 0 minus 'c', a negative result.
        if (first != second || first == 0) return first - second;
    }
}

bool EqualsFoldedWindows1252(std::string_view first, std::string_view second) {
    if (first.size() != second.size()) return false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (FoldWindows1252(first[i]) != FoldWindows1252(second[i])) return false;
    }
    return true;
}

int CompareFoldedWindows1252(const char* lpszFirst, const char* lpszSecond) {
    for (;; ++lpszFirst, ++lpszSecond) {
        const auto first = static_cast<unsigned char>(FoldWindows1252(*lpszFirst));
        const auto second = static_cast<unsigned char>(FoldWindows1252(*lpszSecond));
        if (first != second || first == 0) return first - second;
    }
}

char* CapitaliseWords(char* lpszText) {
    bool bInWord = false;
    for (char* p = lpszText; *p != '\0'; ++p) {
        // Whatever is not a letter ends the word and stays as it is, so "page-UP" becomes
        // "Page-Up".
        if (!IsWindows1252Letter(*p)) {
            bInWord = false;
            continue;
        }
        *p = bInWord ? LowerWindows1252(*p) : UpperWindows1252(*p);
        bInWord = true;
    }
    return lpszText;
}

void CopyText(char* lpszBuffer, std::size_t cbBuffer, const char* lpszSource) {
    CopyTextOf(lpszBuffer, cbBuffer, lpszSource);
}

std::string_view CopyTextOf(char* lpszBuffer, std::size_t cbBuffer, const char* lpszSource) {
    if (cbBuffer == 0) return {lpszBuffer, 0};
    // The source is measured no further than can fit: with a buffer of 4, at most 3 bytes of
    // "hello" are looked at, and "hel" is stored.
    return {lpszBuffer,
            CopyCut(lpszBuffer, cbBuffer, {lpszSource, BoundedLength(lpszSource, cbBuffer - 1)})};
}

std::size_t CopyCut(char* lpszBuffer, std::size_t cbBuffer, std::string_view source) {
    if (cbBuffer == 0) return 0;
    // One byte is kept for the closing zero: a source of 4 bytes in a buffer of 4 is cut to 3,
    // while one of 3 fits whole.
    const std::size_t length = source.size() < cbBuffer ? source.size() : cbBuffer - 1;
    // Unlike memcpy, memmove allows the source to overlap the buffer.
    std::memmove(lpszBuffer, source.data(), length);
    lpszBuffer[length] = '\0';
    return length;
}

void AppendText(char* lpszBuffer, std::size_t cbBuffer, const char* lpszSource) {
    std::size_t used = BoundedLength(lpszBuffer, cbBuffer);
    // No zero within cbBuffer means there is no end to append at, so the buffer stays unchanged.
    // Otherwise "abc" in a buffer of 8 leaves 5 bytes, room for 4 more characters and the zero.
    if (used >= cbBuffer) return;
    CopyText(lpszBuffer + used, cbBuffer - used, lpszSource);
}

std::size_t BoundedLength(const char* lpszText, std::size_t cbMax) {
    // memchr stops at the first zero it finds: no byte past it is read.
    const void* pEnd = std::memchr(lpszText, '\0', cbMax);
    return pEnd != nullptr ? static_cast<std::size_t>(static_cast<const char*>(pEnd) - lpszText)
                           : cbMax;
}

}  // namespace varnelox::text
