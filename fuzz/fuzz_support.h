// Helpers shared by the fuzz targets: a temporary Windows directory for the
// whole run, a crash that names the broken property, and the foldings that
// key names are compared under: A to Z for abbreviations, the case pairs of
// Windows-1252 for whole names on Linux (written out here so that a check
// does not lean on the code it checks).
#ifndef VARNELOX_FUZZ_FUZZ_SUPPORT_H
#define VARNELOX_FUZZ_FUZZ_SUPPORT_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace varnelox::fuzzing {

// Ends the run with a message; libFuzzer keeps the input as a crash.
[[noreturn]] inline void Fail(const char* lpszWhat, std::string_view detail = {}) {
    std::fprintf(stderr, "property broken: %s [%.*s]\n", lpszWhat, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

inline void Require(bool bHolds, const char* lpszWhat, std::string_view detail = {}) {
    if (!bHolds) Fail(lpszWhat, detail);
}

// One temporary Windows directory for the life of the process: settings
// files and language modules of every input go there.
struct RunDirectory {
    testing::TempDir dir;
    testing::ScopedWindowsDir windowsDir{dir.Path()};
};

inline RunDirectory& Run() {
    static RunDirectory* run = new RunDirectory;
    return *run;
}

inline char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool EqualFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// The lower-case form of a letter of Windows-1252 that has two: A to Z, the
// Latin-1 letters 0xC0 to 0xDE but the sign 0xD7, and Š, Œ, Ž, Ÿ.
inline char FoldWindows1252(char c) {
    const auto by = static_cast<unsigned char>(c);
    if ((by >= 'A' && by <= 'Z') || (by >= 0xC0 && by <= 0xDE && by != 0xD7))
        return static_cast<char>(by + 0x20);
    if (by == 0x8A || by == 0x8C || by == 0x8E) return static_cast<char>(by + 0x10);
    if (by == 0x9F) return '\xFF';
    return c;
}

// Whole names equal as the Linux build compares them.
inline bool EqualFoldedWindows1252(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldWindows1252(a[i]) != FoldWindows1252(b[i])) return false;
    return true;
}

// True when prefix is the start of text under ASCII folding (the empty text
// is the start of every text).
inline bool StartsWithFolded(std::string_view text, std::string_view prefix) {
    return prefix.size() <= text.size() && EqualFolded(text.substr(0, prefix.size()), prefix);
}

inline bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline std::string_view SkipLeadingWhiteSpace(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    return text;
}

// The text of a zero-terminated buffer, or a failure when no zero lies
// within cbBuffer bytes.
inline std::string_view TerminatedText(const char* lpszBuffer, std::size_t cbBuffer,
                                       const char* lpszWhat) {
    const void* pZero = std::memchr(lpszBuffer, '\0', cbBuffer);
    Require(pZero != nullptr, lpszWhat);
    return std::string_view(lpszBuffer, static_cast<const char*>(pZero) - lpszBuffer);
}

}  // namespace varnelox::fuzzing

#endif  // VARNELOX_FUZZ_FUZZ_SUPPORT_H
