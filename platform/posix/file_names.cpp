#include "platform/posix/file_names.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "module/text.h"
#include "platform/posix/settings_files.h"
#include "platform/posix/system_calls.h"

namespace varnelox::posix {

namespace {

// The library's file is known to the suite's programs by this name; language
// modules take their name from it.
constexpr const char* kSuiteModuleName = "VARNELOX.DLL";

std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> components;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        if (end > begin) components.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return components;
}

// The entry of directory whose name matches name without regard to case; of
// several, the first in byte order, so that the choice does not depend on the
// order in which the directory lists them. Empty when there is none.
std::string FindEntryIgnoringCase(const std::string& directory, const std::string& name,
                                  int* pSystemCalls) {
    if (pSystemCalls != nullptr) ++*pSystemCalls;
    DirectoryStream dir(directory);
    std::string best;
    while (const char* lpszEntry = dir.Next()) {
        const std::string_view candidate(lpszEntry);
        if (text::EqualsFolded(candidate, name) && (best.empty() || candidate < best))
            best = std::string(candidate);
    }
    return best;
}

}  // namespace

std::string ResolvePathIgnoringCase(const std::string& path) {
    return ResolvePathIgnoringCase(path, nullptr);
}

std::string ResolvePathIgnoringCase(const std::string& path, int* pSystemCalls) {
    std::string resolved = (!path.empty() && path.front() == '/') ? "/" : "";
    bool missing = false;
    for (const std::string& component : SplitComponents(path)) {
        const std::string exact = JoinPath(resolved, component);
        if (missing || component == "." || component == "..") {
            resolved = exact;
            continue;
        }
        struct stat info {};
        if (pSystemCalls != nullptr) ++*pSystemCalls;
        if (Sys().Lstat(exact.c_str(), &info) == 0) {
            resolved = exact;
            continue;
        }
        const std::string match = FindEntryIgnoringCase(resolved, component, pSystemCalls);
        missing = match.empty();
        resolved = missing ? exact : JoinPath(resolved, match);
    }
    return resolved;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SharedObjectFileOf(const void* pAddress) {
    Dl_info info{};
    if (dladdr(pAddress, &info) == 0 || info.dli_fname == nullptr) return {};
    char szResolved[PATH_MAX];
    if (realpath(info.dli_fname, szResolved) == nullptr) return {};
    return szResolved;
}

std::string SuiteModulePathOf(const std::string& libraryFile) {
    if (libraryFile.empty()) return {};
    const std::size_t slash = libraryFile.rfind('/');
    if (slash == std::string::npos) return kSuiteModuleName;
    return libraryFile.substr(0, slash + 1) + kSuiteModuleName;
}

}  // namespace varnelox::posix
