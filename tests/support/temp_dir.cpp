#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace varnelox::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnelox-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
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

ScopedWindowsDir::ScopedWindowsDir(const std::filesystem::path& dir) {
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

}  // namespace varnelox::testing
