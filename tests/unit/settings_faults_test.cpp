// Every system call of every write path of the settings service, failed in
// turn with the errors a disk gives (EIO, ENOSPC, EACCES; EINTR, which some
// calls retry): the write fails with that reason and leaves the file byte for
// byte as it was, or (where the call's failure is harmless) succeeds; either
// way no temporary file and no descriptor is left, and the next write
// succeeds. Through the backend's system-call table, without root.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/profile.h"
#include "platform/posix/system_calls.h"
#include "tests/support/system_call_faults.h"
#include "tests/support/temp_dir.h"

namespace varnelox::posix {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedWindowsDir;
using testing::SystemCallFaults;
using testing::WriteFile;

constexpr int kErrors[] = {EIO, ENOSPC, EINTR, EACCES};
constexpr const char* kOldFile = "; the user's\r\n[Keys]\r\nPanLeft=old\r\nZoomIn=ALT+home\r\n";

int OpenDescriptorCount() {
    int nCount = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++nCount;
    return nCount;
}

// A directory in memory where the system has one: hundreds of flushed writes
// take no time there.
class WorkDir {
  public:
    WorkDir() {
        std::string pattern =
            (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
            "varnelox-faults-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~WorkDir() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

  private:
    fs::path m_path;
};

// One way a write reaches the disk.
struct WritePath {
    const char* lpszName;
    bool bFileExists;       // else the settings file is new
    bool bDirectoryExists;  // else the settings directory is made too
    std::function<int16_t()> write;
};

int16_t WriteValue() {
    return WritePrivateProfileString("Keys", "PanLeft", "new", "BRIMOLAX.INI");
}

int16_t WriteSet() {
    if (BeginProfileUpdate("BRIMOLAX.INI") == 0) return 0;
    const char* keys[] = {"PanLeft", "PanRight", "PanUp", "PanDown", "ZoomIn", "ZoomOut"};
    for (const char* key : keys) WritePrivateProfileString("Keys", key, "CTRL+F1", "BRIMOLAX.INI");
    return EndProfileUpdate("BRIMOLAX.INI", 1);
}

const std::vector<WritePath>& WritePaths() {
    static const std::vector<WritePath> paths = {
        {"a value into an existing file", true, true, &WriteValue},
        {"a new file", false, true, &WriteValue},
        {"a new file in a new directory", false, false, &WriteValue},
        {"a set as one update", true, true, &WriteSet},
        {"a key removed", true, true,
         [] { return WritePrivateProfileString("Keys", "ZoomIn", nullptr, "BRIMOLAX.INI"); }},
        {"a write inside a held lock", true, true,
         []() -> int16_t {
             int16_t nWritten = 0;
             if (!RunHoldingWriteLock("BRIMOLAX.INI", [&] { nWritten = WriteValue(); })) return 0;
             return nWritten;
         }},
    };
    return paths;
}

// What the directory holds that a write must not leave: temporary files.
std::vector<std::string> TemporaryFiles(const fs::path& directory) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

class SettingsFaults : public ::testing::Test {
  protected:
    fs::path Windows() const { return m_work.Path() / "windows"; }
    fs::path File() const { return Windows() / "BRIMOLAX.INI"; }

    // The directory as the path expects it; gives the file's bytes, nullopt
    // when it has none.
    std::optional<std::string> Prepare(const WritePath& path) {
        fs::remove_all(Windows());
        if (path.bDirectoryExists) fs::create_directories(Windows());
        if (!path.bFileExists) return std::nullopt;
        WriteFile(File(), kOldFile);
        return std::string(kOldFile);
    }
    std::optional<std::string> Bytes() const {
        if (!fs::exists(File())) return std::nullopt;
        return ReadFile(File());
    }

    WorkDir m_work;
    ScopedWindowsDir m_scope{m_work.Path() / "windows"};
};

TEST_F(SettingsFaults, EachFailingSystemCallLeavesTheFileWholeAndNamesItsReason) {
    // A lock left held by mistake shows as a failed next write, at once.
    SetSettingsLockWait(std::chrono::milliseconds(100));
    SystemCallFaults faults;
    int nCases = 0, nFailed = 0, nHarmless = 0;
    std::vector<int> failedPerEntry(SystemCallFaults::EntryCount(), 0);
    std::vector<int> harmlessPerEntry(SystemCallFaults::EntryCount(), 0);
    for (const WritePath& path : WritePaths()) {
        SCOPED_TRACE(path.lpszName);
        // The clean run: which calls the path makes, and what it writes.
        Prepare(path);
        BeginExportCall();
        faults.Arm();
        ASSERT_NE(path.write(), 0);
        const std::vector<int> counts = faults.Counts();
        const std::optional<std::string> written = Bytes();
        ASSERT_TRUE(written.has_value());

        for (std::size_t nEntry = 0; nEntry < counts.size(); ++nEntry) {
            for (int nCall = 1; nCall <= counts[nEntry]; ++nCall) {
                for (const int nError : kErrors) {
                    const std::string what = std::string(SystemCallFaults::EntryName(nEntry)) +
                                             " call " + std::to_string(nCall) + " failing with " +
                                             std::strerror(nError);
                    SCOPED_TRACE(what);
                    const std::optional<std::string> before = Prepare(path);
                    const int nDescriptors = OpenDescriptorCount();
                    BeginExportCall();
                    faults.Arm({static_cast<int>(nEntry), nCall, nError});
                    const int16_t nWritten = path.write();
                    const int nReason = LastSettingsError();
                    const bool bHit = faults.Hit();
                    faults.Arm();
                    ++nCases;
                    EXPECT_TRUE(bHit);
                    if (nWritten != 0) {
                        ++nHarmless;
                        ++harmlessPerEntry[nEntry];
                        EXPECT_EQ(Bytes(), written);
                        EXPECT_EQ(nReason, 0);
                    } else {
                        ++nFailed;
                        ++failedPerEntry[nEntry];
                        EXPECT_EQ(Bytes(), before) << "the file changed";
                        EXPECT_EQ(nReason, nError) << std::strerror(nReason);
                    }
                    EXPECT_EQ(TemporaryFiles(Windows()), std::vector<std::string>{});
                    EXPECT_EQ(OpenDescriptorCount(), nDescriptors) << "a descriptor was left";
                    // The fault is gone: the next write goes through.
                    BeginExportCall();
                    EXPECT_NE(path.write(), 0);
                    EXPECT_EQ(Bytes(), written);
                }
            }
        }
    }
    // The calls that carry a write fail it, each time.
    for (const char* name : {"Mkostemp", "Write", "Fsync", "Rename", "Flock", "Fchmod"}) {
        std::size_t nEntry = 0;
        while (nEntry < SystemCallFaults::EntryCount() &&
               std::string(SystemCallFaults::EntryName(nEntry)) != name)
            ++nEntry;
        ASSERT_LT(nEntry, SystemCallFaults::EntryCount());
        EXPECT_GT(failedPerEntry[nEntry], 0) << name << " never failed a write";
    }
    for (std::size_t i = 0; i < SystemCallFaults::EntryCount(); ++i)
        if (failedPerEntry[i] + harmlessPerEntry[i] != 0)
            std::printf("  %-16s %4d failed the write, %4d harmless\n",
                        SystemCallFaults::EntryName(i), failedPerEntry[i], harmlessPerEntry[i]);
    std::printf("%d (call, errno) cases: %d failed the write with its reason, %d were harmless\n",
                nCases, nFailed, nHarmless);
    RecordProperty("SystemCallCases", nCases);
    SetSettingsLockWait(kSettingsLockWait);
}

}  // namespace
}  // namespace varnelox::posix
