// How often an export asks the disk whether a settings file changed: once per
// file and export call at most, however many reads and refreshes the call
// makes, once the files have settled. Counted by the settings service itself,
// against real files in a temporary Windows directory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/posix/profile.h"
#include "tests/support/module_fixture.h"
#include "varnelox.h"

namespace varnelox {
namespace {

namespace fs = std::filesystem;
using posix::ProfileFileChecks;
using testing::ModuleTest;
using testing::WriteFile;

constexpr auto kSettledAge = std::chrono::seconds(60);
constexpr int kCalls = 20;

constexpr char kSuiteSettings[] = "[Languages]\nCurrent=Deutsch\n[Deutsch]\nResourceDir=LANG\n";
constexpr char kPanZoomSettings[] =
    "[Keys]\nPanLeft=ALT+left_arrow\nPanRight=ALT+right_arrow\nPanUp=ALT+up_arrow\n"
    "PanDown=ALT+down_arrow\nZoomIn=ALT+home\nZoomOut=ALT+end\n";
constexpr char kModeSwitchSettings[] =
    "[AssignableKeys]\nALT+F9=640x480,640x480,2\nALT+F10=640x480,640x480,5\n";

void Settle(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - kSettledAge);
}

class SyscallBudget : public ModuleTest {
  protected:
    void WriteSettled(const std::string& name, const std::string& bytes) {
        WriteFile(WindowsFile(name), bytes);
        Settle(WindowsFile(name));
    }

    // The checks per call of kCalls calls, after one call that takes the
    // files into the cache.
    double ChecksPerCall(const std::function<void()>& call) {
        call();
        const std::uint64_t before = ProfileFileChecks();
        for (int i = 0; i < kCalls; ++i) call();
        return static_cast<double>(ProfileFileChecks() - before) / kCalls;
    }
};

struct BudgetCase {
    const char* name;
    std::uint64_t maximum;  // checks per call: one per file the export reads
    std::function<void()> call;
};

std::vector<BudgetCase> Cases() {
    return {
        {"HOTKEYTOSTRING settings names", 1,
         [] {
             HOTKEY hk{0, HKMOD_ALT};
             char szText[80];
             HOTKEYTOSTRING(&hk, HKNAMES_SETTINGS, szText);
         }},
        {"HOTKEYTOSTRING display names", 1,
         [] {
             HOTKEY hk{7, HKMOD_CTRL};
             char szText[80];
             HOTKEYTOSTRING(&hk, HKNAMES_DISPLAY, szText);
         }},
        {"STRINGTOHOTKEY", 1,
         [] {
             char szText[] = "CTRL+ALT+page down";
             STRINGTOHOTKEY(szText, HKNAMES_SETTINGS);
         }},
        {"DEFAULTHOTKEYSET", 1,
         [] {
             HOTKEYSET set;
             DEFAULTHOTKEYSET(&set);
         }},
        {"READHOTKEYSET", 2,
         [] {
             HOTKEYSET set;
             READHOTKEYSET(&set);
         }},
        {"READSELDRINHOTKEYSET", 2,
         [] {
             SELDRINHOTKEYSET set;
             READSELDRINHOTKEYSET(&set);
         }},
    };
}

TEST_F(SyscallBudget, SteadyStateExportsCheckEachFileOncePerCall) {
    WriteSettled("GORVANE.INI", kSuiteSettings);
    WriteSettled("BRIMOLAX.INI", kPanZoomSettings);
    WriteSettled("SELDRIN.INI", kModeSwitchSettings);
    for (const BudgetCase& budget : Cases()) {
        SCOPED_TRACE(budget.name);
        EXPECT_LE(ChecksPerCall(budget.call), static_cast<double>(budget.maximum));
    }
}

// A missing file is checked through its directory, once per call as well,
// and the directory is not scanned each time.
TEST_F(SyscallBudget, MissingFilesCostOneCheckEach) {
    Settle(m_windowsDir.Path());
    for (const BudgetCase& budget : Cases()) {
        SCOPED_TRACE(budget.name);
        EXPECT_LE(ChecksPerCall(budget.call), static_cast<double>(budget.maximum));
    }
}

// The budget is no cache that hides changes: a file changed by another
// program between two calls is seen at the very next one.
TEST_F(SyscallBudget, ChangeIsSeenAtTheNextCall) {
    WriteSettled("GORVANE.INI", kSuiteSettings);
    WriteSettled("BRIMOLAX.INI", kPanZoomSettings);
    HOTKEYSET set;
    READHOTKEYSET(&set);
    EXPECT_EQ(set.ahk[0].nKeyIndex, 0);
    WriteFile(WindowsFile("BRIMOLAX.INI"), "[Keys]\nPanLeft=CTRL+home\n");
    READHOTKEYSET(&set);
    EXPECT_EQ(set.ahk[0].nKeyIndex, 5);
    EXPECT_EQ(set.ahk[0].wModifiers, HKMOD_CTRL);
}

}  // namespace
}  // namespace varnelox
