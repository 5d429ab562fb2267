/*
 * Turns the library's own path and a resource directory value into the file name of a language
 * module. FormLanguageModuleName asks BuildResourceModulePath for a candidate, which is normalised
 * there, then compares it with the library's path and marks the name. The functions keep no state
 * between calls: paths are built in local strings and buffers, and the caller's buffer is written
 * only on success.
 */
#include "display_names/module_path.h"

#include <cstring>
#include <string>
#include <vector>

#include "module/text.h"

namespace varnelox {

namespace {

// One byte of every path buffer is kept for the terminating zero.
constexpr std::size_t kPathLimit = platform::kPathBufferSize - 1;

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// A drive letter and ":" ("C:").
bool IsDrive(const char* lpszPath) {
    return text::IsLetter(lpszPath[0]) && lpszPath[1] == ':';
}

// Index just past the last separator, or 0.
std::size_t FileNameStart(const std::string& path) {
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? 0 : last + 1;
}

// The root of an absolute path: a drive ("C:" and its separator), two
// leading separators of a network path, or one leading separator.
std::size_t RootLength(const std::string& path) {
    // The two-separator test must come before the single one, or "\\server\share" would lose one
    // of its leading separators. A drive without a separator, as in "C:x", has a root of 2
    // characters.
    if (IsDrive(path.c_str())) return (path.size() >= 3 && IsSeparator(path[2])) ? 3 : 2;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return 2;
    if (!path.empty() && IsSeparator(path[0])) return 1;
    return 0;
}

std::string RootWithSeparators(const std::string& root, char cSeparator) {
    std::string result = root;
    for (char& c : result) {
        if (IsSeparator(c)) c = cSeparator;
    }
    return result;
}

}  // namespace

bool IsAbsoluteResourceDir(const char* lpszResourceDir, char cSeparator) {
    if (cSeparator == '/') return lpszResourceDir[0] == '/';
    // Index 2 can be read because IsDrive has already found two characters before it; at worst it
    // is the terminating zero.
    if (IsDrive(lpszResourceDir)) return IsSeparator(lpszResourceDir[2]);
    return IsSeparator(lpszResourceDir[0]) && IsSeparator(lpszResourceDir[1]);
}

// Splits what follows the root into a stack of components and joins them again. With "\" as
// separator, "C:/a/./b/../c" has the root "C:/", pushes a and b, pops b, pushes c and gives
// "C:\a\c".
bool NormalizePath(char* lpszPath, char cSeparator) {
    const std::string path(lpszPath, text::BoundedLength(lpszPath, platform::kPathBufferSize));
    const std::size_t rootLength = RootLength(path);
    std::vector<std::string> components;
    std::size_t start = rootLength;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        const std::string component = path.substr(start, end - start);
        if (component == "..") {
            if (components.empty()) return false;
            components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    std::string result = RootWithSeparators(path.substr(0, rootLength), cSeparator);
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) result += cSeparator;
        result += components[i];
    }
    if (result.size() > kPathLimit) return false;
    text::CopyText(lpszPath, platform::kPathBufferSize, result.c_str());
    return true;
}

bool BuildResourceModulePath(const char* lpszLibraryPath, const char* lpszResourceDir,
                             char cSeparator, char* lpszCandidate) {
    char szLibrary[platform::kPathBufferSize];
    text::CopyText(szLibrary, sizeof szLibrary, lpszLibraryPath);
    if (!NormalizePath(szLibrary, cSeparator)) return false;

    const std::string library = szLibrary;
    const std::size_t nameStart = FileNameStart(library);
    std::string candidate;
    if (!IsAbsoluteResourceDir(lpszResourceDir, cSeparator)) {
        candidate = library.substr(0, nameStart);
        if (nameStart == 0 || !IsSeparator(library[nameStart - 1])) candidate += cSeparator;
    }
    candidate += lpszResourceDir;
    candidate += cSeparator;
    candidate += library.substr(nameStart);
    // The length is tested before normalising, so a candidate that "." or ".." would have
    // shortened below the limit is refused as well.
    if (candidate.size() > kPathLimit) return false;

    char szCandidate[platform::kPathBufferSize];
    text::CopyText(szCandidate, sizeof szCandidate, candidate.c_str());
    if (!NormalizePath(szCandidate, cSeparator)) return false;
    text::CopyText(lpszCandidate, platform::kPathBufferSize, szCandidate);
    return true;
}

LanguageModuleName FormLanguageModuleName(const char* lpszLibraryPath, const char* lpszResourceDir,
                                          char cSeparator, char* lpszModule) {
    char szCandidate[platform::kPathBufferSize];
    if (!BuildResourceModulePath(lpszLibraryPath, lpszResourceDir, cSeparator, szCandidate))
        return LanguageModuleName::kNoPath;
    // This comparison has to precede the marking below, which changes the name. A directory of "."
    // turns "C:\APP\VARNELOX.DLL" into "C:\APP\.\VARNELOX.DLL", which normalises back to the
    // library's path and ends here.
    if (text::EqualsFolded(szCandidate, lpszLibraryPath)) return LanguageModuleName::kOwnModule;

    char* pLastDot = std::strrchr(szCandidate, '.');
    if (pLastDot == nullptr || pLastDot == szCandidate) return LanguageModuleName::kNoExtension;
    pLastDot[-1] = '_';
    text::CopyText(lpszModule, platform::kPathBufferSize, szCandidate);
    return LanguageModuleName::kFormed;
}

}  // namespace varnelox
