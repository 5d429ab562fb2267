// The settings that the benchmarks read and write: a temporary Windows
// directory with real settings files whose time stamps lie in the past, two
// real PE language modules, and the same settings served from memory for the
// baselines.
#ifndef VARNELOX_BENCH_BENCH_SETTINGS_H
#define VARNELOX_BENCH_BENCH_SETTINGS_H

#include <filesystem>
#include <map>
#include <string>

#include "formats/ini_document.h"
#include "platform/platform.h"

namespace varnelox::bench {

// How long before now the settings files are dated, so that the service
// treats them as settled: well past the time within which a file may change
// again unseen.
constexpr int kSettledAgeSeconds = 60;

// The language whose section names the resource directory.
constexpr const char* kLanguage = "Deutsch";

// A temporary Windows directory ($VARNELOX_WINDOWS_DIR) for the life of the
// object, with two language-module directories beside it.
class BenchSettings {
  public:
    BenchSettings();
    ~BenchSettings();
    BenchSettings(const BenchSettings&) = delete;
    BenchSettings& operator=(const BenchSettings&) = delete;

    const std::filesystem::path& WindowsDir() const { return m_windowsDir; }
    std::filesystem::path File(const std::string& name) const { return m_windowsDir / name; }

    // The "ResourceDir" values that select the first and the second language
    // module: paths relative to the directory of the library's own file.
    const std::string& ResourceDirA() const { return m_resourceDirA; }
    const std::string& ResourceDirB() const { return m_resourceDirB; }

    // GORVANE.INI text selecting kLanguage with that resource directory.
    static std::string SuiteSettings(const std::string& resourceDir);

  private:
    std::filesystem::path m_root;
    std::filesystem::path m_windowsDir;
    std::string m_resourceDirA;
    std::string m_resourceDirB;
};

// Writes the bytes (no flush to the disk: the benchmarks only need another
// program's kind of change) and dates the file kSettledAgeSeconds back.
void WriteSettledFile(const std::filesystem::path& path, const std::string& bytes);
// Writes the bytes with a time stamp of now: a change just made.
void WriteFreshFile(const std::filesystem::path& path, const std::string& bytes);
// Dates an existing file (or directory) kSettledAgeSeconds back.
void Settle(const std::filesystem::path& path);

// A settings file of one section "Keys" with count keys "Key0" and on.
std::string ManyKeys(int count);
std::string LastKeyName(int count);

// The settings files in memory: a platform table whose two settings-file
// services answer from IniDocuments, keyed by the file's name without its
// directory, and never touch the disk. Every other service is the backend's.
// Installed for the life of the object.
class MemorySettings {
  public:
    MemorySettings();
    ~MemorySettings();
    MemorySettings(const MemorySettings&) = delete;
    MemorySettings& operator=(const MemorySettings&) = delete;

    // The document that stands for the file name (any directory, any case).
    static profile::IniDocument& Document(const std::string& lpszFile);
    static void Clear();

  private:
    platform::Services m_services;
};

}  // namespace varnelox::bench

#endif  // VARNELOX_BENCH_BENCH_SETTINGS_H
