/*
 * Gives a test its own directory on disk, redirects the settings there and reads or writes whole
 * files as bytes. On POSIX the redirection is an environment variable, which belongs to the whole
 * process, so scopes must nest and end in reverse order. On Windows the directory passed in is
 * ignored, and the scope instead compares the system directory's files before and after. Clean-up
 * ignores file system errors reported through error codes.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace varnelox::testing {

TempDir::TempDir() {
#ifdef _WIN32
    std::random_device random;
    for (int nAttempt = 0; nAttempt < 100 && m_path.empty(); ++nAttempt) {
        const auto candidate =
            std::filesystem::temp_directory_path() / ("varnelox-test-" + std::to_string(random()));
        // create_directory returns false for a name that already exists, so a directory left by
        // another run is never adopted and the loop draws a new number.
        if (std::filesystem::create_directory(candidate)) m_path = candidate;
    }
    if (m_path.empty()) throw std::runtime_error("no temporary directory");
#else
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string;
    // afterwards it holds the real path.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "varnelox-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
#endif
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

#ifdef _WIN32
namespace {

const char* const kSuiteSettingsFiles[] = {"BRIMOLAX.INI", "SELDRIN.INI", "GORVANE.INI"};

std::filesystem::path SystemWindowsDirectory() {
    char szDirectory[MAX_PATH];
    const UINT nLength = GetWindowsDirectoryA(szDirectory, sizeof szDirectory);
    // A result of zero means failure; one at or above the buffer size is the length needed, with
    // no usable path stored.
    if (nLength == 0 || nLength >= sizeof szDirectory)
        throw std::runtime_error("no Windows directory");
    return szDirectory;
}

void RemoveSuiteSettings(const std::filesystem::path& dir) {
    for (const char* name : kSuiteSettingsFiles) {
        std::error_code ignored;
        std::filesystem::remove(dir / name, ignored);
    }
}

std::set<std::filesystem::path> FilesIn(const std::filesystem::path& dir) {
    std::set<std::filesystem::path> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
        if (entry.is_regular_file(ignored)) files.insert(entry.path());
    }
    return files;
}

}  // namespace

// Settings files that a test leaves in the Windows directory go with it.
ScopedWindowsDir::ScopedWindowsDir(const std::filesystem::path&)
    : m_path(SystemWindowsDirectory()) {
    RemoveSuiteSettings(m_path);
    // Taken after the removal, so the suite's files never count as found before.
    m_filesBefore = FilesIn(m_path);
}

ScopedWindowsDir::~ScopedWindowsDir() {
    for (const auto& file : FilesIn(m_path)) {
        std::error_code ignored;
        if (m_filesBefore.count(file) == 0) std::filesystem::remove(file, ignored);
    }
    RemoveSuiteSettings(m_path);
}
#else
ScopedWindowsDir::ScopedWindowsDir(const std::filesystem::path& dir) : m_path(dir) {
    // The value is copied before setenv, which may invalidate getenv's pointer; m_hadOld tells a
    // variable set to empty text from an unset one.
    if (const char* old = std::getenv("VARNELOX_WINDOWS_DIR")) {
        m_hadOld = true;
        m_old = old;
    }
    setenv("VARNELOX_WINDOWS_DIR", dir.c_str(), 1);
}

ScopedWindowsDir::~ScopedWindowsDir() {
    if (m_hadOld)
        setenv("VARNELOX_WINDOWS_DIR", m_old.c_str(), 1);
    else
        unsetenv("VARNELOX_WINDOWS_DIR");
}
#endif

std::vector<std::string> FileLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        // "a\r\n\r\nb" gives "a", "" and "b"; a final line end adds no empty line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace varnelox::testing
