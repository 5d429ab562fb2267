/*
 * Picks the settings directory by ranking three candidate values in one function and building the
 * path from the winner in another, so the reported source and the path follow the same order. Thin
 * wrappers feed both from the environment, read afresh at each call.
 */
#include "platform/posix/settings_directory.h"

#include <cstdlib>

namespace varnelox::posix {

namespace {
bool IsSet(const char* lpszValue) {
    return lpszValue != nullptr && *lpszValue != '\0';
}
}  // namespace

WindowsDirectorySource WindowsDirectorySourceFrom(const char* lpszWindowsDir,
                                                  const char* lpszConfigHome,
                                                  const char* lpszHome) {
    // Taken even when relative, unlike the next candidate.
    if (IsSet(lpszWindowsDir)) return WindowsDirectorySource::kWindowsDir;
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if (IsSet(lpszConfigHome) && lpszConfigHome[0] == '/')
        return WindowsDirectorySource::kConfigHome;
    if (IsSet(lpszHome)) return WindowsDirectorySource::kHome;
    return WindowsDirectorySource::kNone;
}

std::string WindowsDirectoryFrom(const char* lpszWindowsDir, const char* lpszConfigHome,
                                 const char* lpszHome) {
    std::string directory;
    // The chosen source guarantees that its pointer is not null, which the string construction
    // below relies on.
    switch (WindowsDirectorySourceFrom(lpszWindowsDir, lpszConfigHome, lpszHome)) {
        case WindowsDirectorySource::kWindowsDir:
            directory = lpszWindowsDir;
            break;
        case WindowsDirectorySource::kConfigHome:
            // An inner double slash stays: "/cfg/" gives "/cfg//gorvane".
            directory = std::string(lpszConfigHome) + "/gorvane";
            break;
        case WindowsDirectorySource::kHome:
            directory = std::string(lpszHome) + "/.config/gorvane";
            break;
        case WindowsDirectorySource::kNone:
            break;
    }
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    // Here "/srv/win//" has become "/srv/win", while "/" keeps its one character.
    return directory;
}

std::string WindowsDirectoryPath() {
    return WindowsDirectoryFrom(std::getenv(kWindowsDirVariable), std::getenv("XDG_CONFIG_HOME"),
                                std::getenv("HOME"));
}

// Reads the environment separately from WindowsDirectoryPath, so a change between the two calls
// can make them disagree.
WindowsDirectorySource WindowsDirectoryPathSource() {
    return WindowsDirectorySourceFrom(std::getenv(kWindowsDirVariable),
                                      std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace varnelox::posix
