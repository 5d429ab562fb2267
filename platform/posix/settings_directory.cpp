#include "platform/posix/settings_directory.h"

#include <cstdlib>

namespace varnelox::posix {

std::string WindowsDirectoryFrom(const char* lpszWindowsDir, const char* lpszConfigHome,
                                 const char* lpszHome) {
    auto text = [](const char* lpsz) {
        return lpsz != nullptr ? std::string(lpsz) : std::string();
    };
    std::string directory = text(lpszWindowsDir);
    if (directory.empty()) {
        const std::string config = text(lpszConfigHome);
        if (!config.empty() && config.front() == '/') {
            directory = config + "/gorvane";
        } else {
            const std::string home = text(lpszHome);
            if (!home.empty()) directory = home + "/.config/gorvane";
        }
    }
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    return directory;
}

std::string WindowsDirectoryPath() {
    return WindowsDirectoryFrom(std::getenv("VARNELOX_WINDOWS_DIR"), std::getenv("XDG_CONFIG_HOME"),
                                std::getenv("HOME"));
}

}  // namespace varnelox::posix
