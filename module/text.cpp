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

int CompareFolded(const char* lpszFirst, const char* lpszSecond) {
    for (;; ++lpszFirst, ++lpszSecond) {
        const auto first = static_cast<unsigned char>(FoldAscii(*lpszFirst));
        const auto second = static_cast<unsigned char>(FoldAscii(*lpszSecond));
        if (first != second || first == 0) return first - second;
    }
}

void CopyText(char* lpszBuffer, std::size_t cbBuffer, const char* lpszSource) {
    if (cbBuffer == 0) return;
    std::size_t length = BoundedLength(lpszSource, cbBuffer - 1);
    std::memmove(lpszBuffer, lpszSource, length);
    lpszBuffer[length] = '\0';
}

void AppendText(char* lpszBuffer, std::size_t cbBuffer, const char* lpszSource) {
    std::size_t used = BoundedLength(lpszBuffer, cbBuffer);
    if (used >= cbBuffer) return;
    CopyText(lpszBuffer + used, cbBuffer - used, lpszSource);
}

std::size_t BoundedLength(const char* lpszText, std::size_t cbMax) {
    std::size_t length = 0;
    while (length < cbMax && lpszText[length] != '\0') ++length;
    return length;
}

}  // namespace varnelox::text
