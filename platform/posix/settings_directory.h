// The Linux "Windows directory", where the suite's settings files live:
// shared by the library's settings service and the varnelox command.
#ifndef VARNELOX_PLATFORM_POSIX_SETTINGS_DIRECTORY_H
#define VARNELOX_PLATFORM_POSIX_SETTINGS_DIRECTORY_H

#include <string>

namespace varnelox::posix {

// The environment variable that names the directory.
inline constexpr char kWindowsDirVariable[] = "VARNELOX_WINDOWS_DIR";

// Which setting gives the directory.
enum class WindowsDirectorySource { kWindowsDir, kConfigHome, kHome, kNone };

// lpszWindowsDir when it is set and not empty, else lpszConfigHome + "/gorvane"
// when that is absolute (a relative one is invalid and ignored), else
// lpszHome + "/.config/gorvane"; without trailing slashes. Empty when none
// of them gives a directory. Null stands for an unset variable.
std::string WindowsDirectoryFrom(const char* lpszWindowsDir, const char* lpszConfigHome,
                                 const char* lpszHome);
// Which of the three WindowsDirectoryFrom takes the directory from.
WindowsDirectorySource WindowsDirectorySourceFrom(const char* lpszWindowsDir,
                                                  const char* lpszConfigHome, const char* lpszHome);

// The same from $VARNELOX_WINDOWS_DIR, $XDG_CONFIG_HOME and $HOME.
std::string WindowsDirectoryPath();
WindowsDirectorySource WindowsDirectoryPathSource();

}  // namespace varnelox::posix

#endif  // VARNELOX_PLATFORM_POSIX_SETTINGS_DIRECTORY_H
