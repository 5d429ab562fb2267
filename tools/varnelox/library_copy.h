// A private copy of the library with one language module beside it, for
// trying a module the way the suite's programs would load it.
#ifndef VARNELOX_TOOLS_VARNELOX_LIBRARY_COPY_H
#define VARNELOX_TOOLS_VARNELOX_LIBRARY_COPY_H

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tools/varnelox/library_access.h"

namespace varnelox::cli {

class LibraryCopy {
  public:
    // Copies the linked library into a new temporary directory, puts the
    // module at LANG/VARNELO_.DLL beside it, points a settings directory of
    // its own at LANG and opens the copy. Null with the reason in *pError.
    static std::unique_ptr<LibraryCopy> Open(const std::string& modulePath, std::string* pError);
    ~LibraryCopy();
    LibraryCopy(const LibraryCopy&) = delete;
    LibraryCopy& operator=(const LibraryCopy&) = delete;

    const Exports& Library() const { return m_exports; }

  private:
    LibraryCopy() = default;
    std::filesystem::path m_dir;
    void* m_handle = nullptr;
    Exports m_exports{};
    bool m_bEnvironmentSet = false;
    std::optional<std::string> m_oldWindowsDir;
};

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_LIBRARY_COPY_H
