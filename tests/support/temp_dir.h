// A temporary directory that lives for one test, and small file helpers.
#ifndef VARNELOX_TESTS_SUPPORT_TEMP_DIR_H
#define VARNELOX_TESTS_SUPPORT_TEMP_DIR_H

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace varnelox::testing {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Path of a file or directory inside, as text.
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

  private:
    std::filesystem::path m_path;
};

// Writes bytes to a file, creating its directories.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The whole file, or empty text when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The lines of a file's bytes, without their line ends (CRLF or LF).
std::vector<std::string> FileLines(const std::string& bytes);

// Points the settings service at dir for the life of the object
// ($VARNELOX_WINDOWS_DIR), restoring the former value afterwards. On Windows
// the system's own Windows directory serves instead (each test program runs
// in a prefix of its own): the suite's settings files are removed from it at
// the start, and every file the test added at the end.
class ScopedWindowsDir {
  public:
    explicit ScopedWindowsDir(const std::filesystem::path& dir);
    ~ScopedWindowsDir();

    // The directory the library now takes for the Windows directory.
    const std::filesystem::path& Path() const { return m_path; }

  private:
    std::filesystem::path m_path;
    std::set<std::filesystem::path> m_filesBefore;  // Windows: what the test found
    bool m_hadOld = false;
    std::string m_old;
};

}  // namespace varnelox::testing

#endif
