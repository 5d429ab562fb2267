// Choosing the module that serves the display names, and forming the path of
// a language's resource module.
#include <cstring>
#include <string>
#include <vector>

#include "display_names/display_names.h"
#include "module/module_data.h"
#include "module/text.h"

namespace varnelox {

namespace {

constexpr std::size_t kPathLimit = platform::kPathBufferSize - 1;

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

char Separator() {
    return platform::Api().cPathSeparator;
}

// Index just past the last separator, or 0.
std::size_t FileNameStart(const std::string& path) {
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? 0 : last + 1;
}

// The root of an absolute path: a drive ("C:" and its separator), two
// leading separators of a network path, or one leading separator.
std::size_t RootLength(const std::string& path) {
    if (path.size() >= 2 && text::IsLetter(path[0]) && path[1] == ':')
        return (path.size() >= 3 && IsSeparator(path[2])) ? 3 : 2;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return 2;
    if (!path.empty() && IsSeparator(path[0])) return 1;
    return 0;
}

std::string RootWithPlatformSeparators(const std::string& root) {
    std::string result = root;
    for (char& c : result) {
        if (IsSeparator(c)) c = Separator();
    }
    return result;
}

}  // namespace

bool NormalizePath(char* lpszPath) {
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
    std::string result = RootWithPlatformSeparators(path.substr(0, rootLength));
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) result += Separator();
        result += components[i];
    }
    if (result.size() > kPathLimit) return false;
    text::CopyText(lpszPath, platform::kPathBufferSize, result.c_str());
    return true;
}

bool BuildResourceModulePath(const char* lpszLibraryPath, char* lpszCandidate) {
    char szResourceDir[platform::kPathBufferSize];
    ReadResourceDir(szResourceDir);
    char szLibrary[platform::kPathBufferSize];
    text::CopyText(szLibrary, sizeof szLibrary, lpszLibraryPath);
    if (!NormalizePath(szLibrary)) return false;

    const std::string library = szLibrary;
    const std::size_t nameStart = FileNameStart(library);
    std::string candidate = library.substr(0, nameStart);
    if (nameStart == 0 || !IsSeparator(library[nameStart - 1])) candidate += Separator();
    candidate += szResourceDir;
    candidate += Separator();
    candidate += library.substr(nameStart);
    if (candidate.size() > kPathLimit) return false;

    char szCandidate[platform::kPathBufferSize];
    text::CopyText(szCandidate, sizeof szCandidate, candidate.c_str());
    if (!NormalizePath(szCandidate)) return false;
    text::CopyText(lpszCandidate, platform::kPathBufferSize, szCandidate);
    return true;
}

int16_t FileExists(const char* lpszPath) {
    return platform::Api().FileExists(lpszPath) ? 1 : 0;
}

platform::ModuleHandle GetResourceModule(platform::ModuleHandle hInstance) {
    ModuleData& m = g_ModuleData;
    if (m.ResourceModule != 0) return m.ResourceModule;
    m.ResourceModule = hInstance;

    const platform::Services& api = platform::Api();
    char szLibrary[platform::kPathBufferSize] = "";
    if (api.GetModuleFileName(hInstance, szLibrary, sizeof szLibrary) == 0) return m.ResourceModule;
    char szCandidate[platform::kPathBufferSize];
    if (!BuildResourceModulePath(szLibrary, szCandidate)) return m.ResourceModule;
    if (text::EqualsFolded(szCandidate, szLibrary)) return m.ResourceModule;

    char* pLastDot = std::strrchr(szCandidate, '.');
    if (pLastDot == nullptr || pLastDot == szCandidate) return m.ResourceModule;
    pLastDot[-1] = '_';

    if (FileExists(szCandidate) == 0) return m.ResourceModule;
    const platform::ModuleHandle hLoaded = api.LoadLibrary(szCandidate);
    if (hLoaded >= platform::kFirstModuleHandle) {
        m.ResourceModule = hLoaded;
        m.ResourceModuleLoaded = 1;
    }
    return m.ResourceModule;
}

void FreeResourceModule() {
    ModuleData& m = g_ModuleData;
    if (m.ResourceModule == 0) return;
    if (m.ResourceModuleLoaded == 1) platform::Api().FreeLibrary(m.ResourceModule);
    m.ResourceModule = 0;
    m.ResourceModuleLoaded = 0;
}

}  // namespace varnelox
