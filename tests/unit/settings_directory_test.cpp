// The Linux "Windows directory" from the three environment variables, the
// rule that the settings service and the varnelox command share.
#include "platform/posix/settings_directory.h"

#include <gtest/gtest.h>

namespace varnelox::posix {
namespace {

// Checks the path and its source separately, since a config home of /home/u/.config would give the
// same path as a home of /home/u.
TEST(SettingsDirectoryTest, FirstUsableVariableWins) {
    using Source = WindowsDirectorySource;
    struct Case {
        const char* lpszWindowsDir;
        const char* lpszConfigHome;
        const char* lpszHome;
        const char* lpszDirectory;
        Source source;
    };
    // An empty variable counts as unset, and a relative config home is passed over for the home
    // directory. Trailing slashes are trimmed from the Windows directory, except that "/" stays
    // whole, while a home of "/home/u/" keeps its slash and yields a double one.
    const Case cases[] = {
        {"/srv/win", "/cfg", "/home/u", "/srv/win", Source::kWindowsDir},
        {"", "/cfg", "/home/u", "/cfg/gorvane", Source::kConfigHome},
        {nullptr, "relative/cfg", "/home/u", "/home/u/.config/gorvane", Source::kHome},
        {nullptr, "", "/home/u/", "/home/u//.config/gorvane", Source::kHome},
        {"/srv/win///", nullptr, nullptr, "/srv/win", Source::kWindowsDir},
        {"/", nullptr, nullptr, "/", Source::kWindowsDir},
        {nullptr, nullptr, nullptr, "", Source::kNone},
        {"", "", "", "", Source::kNone},
    };
    for (const Case& c : cases) {
        // Null pointers are replaced before joining, because building a std::string from null is
        // undefined.
        SCOPED_TRACE(std::string(c.lpszWindowsDir ? c.lpszWindowsDir : "(unset)") + " | " +
                     (c.lpszConfigHome ? c.lpszConfigHome : "(unset)") + " | " +
                     (c.lpszHome ? c.lpszHome : "(unset)"));
        EXPECT_EQ(WindowsDirectoryFrom(c.lpszWindowsDir, c.lpszConfigHome, c.lpszHome),
                  c.lpszDirectory);
        EXPECT_EQ(WindowsDirectorySourceFrom(c.lpszWindowsDir, c.lpszConfigHome, c.lpszHome),
                  c.source);
    }
}

}  // namespace
}  // namespace varnelox::posix
