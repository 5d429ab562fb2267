// VARNELOX.DLL loaded the way a client program loads it: by LoadLibrary from
// a directory, its exports found by GetProcAddress, by name or by ordinal.
#ifndef VARNELOX_TESTS_WINDOWS_VARNELOX_DLL_H
#define VARNELOX_TESTS_WINDOWS_VARNELOX_DLL_H

#include <windows.h>

#include <filesystem>
#include <string>

#include "varnelox.h"

namespace varnelox::testing {

// The directory of the running test program, where the build puts VARNELOX.DLL.
inline std::filesystem::path ProgramDirectory() {
    char szPath[MAX_PATH];
    const DWORD nLength = GetModuleFileNameA(nullptr, szPath, sizeof szPath);
    return std::filesystem::path(std::string(szPath, nLength)).parent_path();
}

inline std::filesystem::path BuiltDll() {
    return ProgramDirectory() / "VARNELOX.DLL";
}

class VarneloxDll {
  public:
    // Loads the DLL at path; Handle() is null when that fails.
    explicit VarneloxDll(const std::filesystem::path& path)
        : m_path(path), m_hModule(LoadLibraryA(path.string().c_str())) {}
    ~VarneloxDll() {
        if (m_hModule != nullptr) FreeLibrary(m_hModule);
    }
    VarneloxDll(const VarneloxDll&) = delete;
    VarneloxDll& operator=(const VarneloxDll&) = delete;

    HMODULE Handle() const { return m_hModule; }
    const std::filesystem::path& Path() const { return m_path; }

    FARPROC Proc(const char* lpszName) const { return GetProcAddress(m_hModule, lpszName); }
    FARPROC Proc(WORD wOrdinal) const {
        return GetProcAddress(m_hModule, MAKEINTRESOURCEA(wOrdinal));
    }

    // The export by name as a function of type F (the declaration in varnelox.h).
    template <typename F>
    F* Get(const char* lpszName) const {
        return reinterpret_cast<F*>(reinterpret_cast<void*>(Proc(lpszName)));
    }

  private:
    std::filesystem::path m_path;
    HMODULE m_hModule;
};

// An export of the DLL by the name of its declaration in varnelox.h.
#define VARNELOX_DLL_EXPORT(dll, name) ((dll).Get<decltype(name)>(#name))

}  // namespace varnelox::testing

#endif  // VARNELOX_TESTS_WINDOWS_VARNELOX_DLL_H
