// Timing properties of the settings-file service against real files: reading
// one value from a cached file costs the same whatever the file's size, and a
// write costs time in proportion to the file's size and no more. Each figure
// is the median of several runs, the sizes measured by turns, so that a busy
// machine slows all of them alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix/profile.h"
#include "tests/support/temp_dir.h"

namespace varnelox {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using posix::BeginExportCall;
using posix::GetPrivateProfileString;
using posix::WritePrivateProfileString;

constexpr int kRuns = 7;
constexpr int kReadsPerRun = 20000;
constexpr int kWritesPerRun = 10;
constexpr auto kSettledAge = std::chrono::seconds(60);
// One value costs the same for 10 and for 10,000 keys, within this factor.
constexpr double kFlatReadFactor = 1.5;
// Ten times the keys: a write may cost up to this much more, and on a file
// system without a flush to the disk at least this much.
constexpr double kTenfoldWriteAtMost = 30.0;
constexpr double kTenfoldWriteAtLeast = 2.0;
constexpr const char* kMemoryFileSystem = "/dev/shm";

std::string ManyKeys(int count) {
    std::string text = "[Keys]\r\n";
    for (int i = 0; i < count; ++i)
        text += "Key" + std::to_string(i) + "=value of key " + std::to_string(i) + "\r\n";
    return text;
}

std::string FileName(int count) {
    return "KEYS" + std::to_string(count) + ".INI";
}

std::string LastKey(int count) {
    return "Key" + std::to_string(count - 1);
}

double SecondsOf(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median seconds per run of each work, the works run by turns.
std::vector<double> MedianRunTimes(const std::vector<std::function<void()>>& works) {
    std::vector<std::vector<double>> times(works.size());
    for (int run = 0; run < kRuns; ++run)
        for (std::size_t i = 0; i < works.size(); ++i) times[i].push_back(SecondsOf(works[i]));
    std::vector<double> medians;
    for (const std::vector<double>& runTimes : times) medians.push_back(Median(runTimes));
    return medians;
}

// A Windows directory of its own, on a memory file system where there is one,
// so that writes are not timed by the disk's flush.
class SettingsScale : public ::testing::Test {
  protected:
    SettingsScale()
        : m_onMemoryFileSystem(fs::is_directory(kMemoryFileSystem)),
          m_dir(MakeDirectory(m_onMemoryFileSystem)),
          m_scopedWindowsDir(m_dir) {}
    ~SettingsScale() override {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    static fs::path MakeDirectory(bool onMemoryFileSystem) {
        const fs::path parent =
            onMemoryFileSystem ? fs::path(kMemoryFileSystem) : fs::temp_directory_path();
        std::string pattern = (parent / "varnelox-scale-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        return pattern;
    }

    void WriteSettled(int count) {
        const fs::path path = m_dir / FileName(count);
        testing::WriteFile(path, ManyKeys(count));
        fs::last_write_time(path, fs::file_time_type::clock::now() - kSettledAge);
    }

    bool m_onMemoryFileSystem;
    fs::path m_dir;
    testing::ScopedWindowsDir m_scopedWindowsDir;
};

TEST_F(SettingsScale, OneValueCostsTheSameForTenAndTenThousandKeys) {
    constexpr int kSmall = 10, kLarge = 10000;
    WriteSettled(kSmall);
    WriteSettled(kLarge);
    auto reads = [](int count) {
        return [count, name = FileName(count), key = LastKey(count)] {
            char szValue[100];
            for (int i = 0; i < kReadsPerRun; ++i) {
                BeginExportCall();
                GetPrivateProfileString("Keys", key.c_str(), "", szValue, sizeof szValue,
                                        name.c_str());
            }
            ASSERT_EQ(std::string(szValue), "value of key " + std::to_string(count - 1));
        };
    };
    // Into the cache before timing.
    reads(kSmall)();
    reads(kLarge)();
    const std::vector<double> medians = MedianRunTimes({reads(kSmall), reads(kLarge)});
    const double ratio = medians[1] / medians[0];
    RecordProperty("large_over_small", std::to_string(ratio));
    EXPECT_LE(ratio, kFlatReadFactor)
        << "10 keys: " << medians[0] / kReadsPerRun * 1e9
        << " ns, 10,000 keys: " << medians[1] / kReadsPerRun * 1e9 << " ns per read";
}

TEST_F(SettingsScale, WriteCostsInProportionToTheFileSize) {
    constexpr int kSmall = 1000, kLarge = 10000;
    WriteSettled(kSmall);
    WriteSettled(kLarge);
    // Two values by turns, so that every write changes the file.
    auto writes = [](int count) {
        return [name = FileName(count), flip = false]() mutable {
            for (int i = 0; i < kWritesPerRun; ++i) {
                flip = !flip;
                ASSERT_NE(
                    WritePrivateProfileString("Keys", "Key0", flip ? "one" : "two", name.c_str()),
                    0);
            }
        };
    };
    const std::vector<double> medians = MedianRunTimes({writes(kSmall), writes(kLarge)});
    const double ratio = medians[1] / medians[0];
    RecordProperty("large_over_small", std::to_string(ratio));
    const std::string figures =
        "1,000 keys: " + std::to_string(medians[0] / kWritesPerRun * 1e6) +
        " us, 10,000 keys: " + std::to_string(medians[1] / kWritesPerRun * 1e6) + " us per write";
    EXPECT_LE(ratio, kTenfoldWriteAtMost) << figures;
    // On a disk the flush can outweigh the file's bytes; only without it does
    // the size show.
    if (m_onMemoryFileSystem) {
        EXPECT_GE(ratio, kTenfoldWriteAtLeast) << figures;
    }
}

}  // namespace
}  // namespace varnelox
