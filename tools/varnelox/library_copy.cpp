/*
 * Opens a second instance of the library from a temporary directory, with settings that select the
 * module under trial. Open lays out the files, redirects the settings directory through an
 * environment variable, loads the copy and binds its exports; the destructor takes all this back.
 * A failure at any step returns null, and destroying the half-built object cleans up what exists
 * by then. The variable belongs to the whole process, so copies that overlap must be destroyed in
 * reverse order.
 */
#include "tools/varnelox/library_copy.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <system_error>

#include "platform/posix/settings_directory.h"
#include "tools/varnelox/settings.h"

namespace varnelox::cli {

namespace {

constexpr const char* kLanguageSection = "VarneloxCheck";
constexpr const char* kLanguageDir = "LANG";
constexpr const char* kModuleName = "VARNELO_.DLL";
constexpr const char* kLibraryName = "libvarnelox.so";

template <typename T>
bool Bind(void* handle, const char* lpszName, T& slot) {
    // The slot's type decides the cast and nothing checks it against the symbol, so the signatures
    // in Exports must match the library's.
    slot = reinterpret_cast<T>(dlsym(handle, lpszName));
    return slot != nullptr;
}

std::filesystem::path MakeTempDir() {
    // mkdtemp replaces the X's in place, so it needs this writable string, which afterwards holds
    // the real path.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "varnelox-check-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace

std::unique_ptr<LibraryCopy> LibraryCopy::Open(const std::string& modulePath, std::string* pError) {
    std::unique_ptr<LibraryCopy> copy(new LibraryCopy());
    const std::string libraryFile = LinkedLibraryFile();
    if (libraryFile.empty()) {
        *pError = "the library's own file was not found";
        return nullptr;
    }
    copy->m_dir = MakeTempDir();
    if (copy->m_dir.empty()) {
        *pError = "no temporary directory could be made";
        return nullptr;
    }
    const std::filesystem::path libDir = copy->m_dir / "lib";
    const std::filesystem::path settingsDir = copy->m_dir / "settings";
    std::error_code error;
    std::filesystem::create_directories(libDir / kLanguageDir, error);
    std::filesystem::create_directories(settingsDir, error);
    std::filesystem::copy_file(libraryFile, libDir / kLibraryName, error);
    // Skipped after a failed first copy, since a second call would overwrite the error. A
    // directory that was not created shows up here or at fopen.
    if (!error) std::filesystem::copy_file(modulePath, libDir / kLanguageDir / kModuleName, error);
    if (error) {
        *pError = "could not copy the library and the module: " + error.message();
        return nullptr;
    }
    {
        std::FILE* ini = std::fopen((settingsDir / kSuiteIniName).c_str(), "w");
        if (ini == nullptr) {
            *pError = "could not write the settings of the copy";
            return nullptr;
        }
        // The relative LANG is taken from the directory of the library's file, so the copy finds
        // the module under its own lib directory.
        std::fprintf(ini, "[Languages]\nCurrent=%s\n[%s]\nResourceDir=%s\n", kLanguageSection,
                     kLanguageSection, kLanguageDir);
        std::fclose(ini);
    }
    // The linked library finds its settings directory on first use and keeps
    // it: let it do so before the environment points at the copy's.
    HotkeyText(LinkedLibrary(), HOTKEY{HKKEY_NONE, 0}, HKNAMES_SETTINGS);
    // The old value is copied before setenv can invalidate the pointer; no value means the
    // variable was unset, which differs from empty.
    if (const char* lpszOld = std::getenv(posix::kWindowsDirVariable))
        copy->m_oldWindowsDir = lpszOld;
    setenv(posix::kWindowsDirVariable, settingsDir.c_str(), 1);
    copy->m_bEnvironmentSet = true;

    // The copy is a different file, so dlopen maps it anew instead of handing back the linked
    // library.
    copy->m_handle = dlopen((libDir / kLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (copy->m_handle == nullptr) {
        *pError = std::string("could not open the copy of the library: ") + dlerror();
        return nullptr;
    }
    Exports& e = copy->m_exports;
    void* h = copy->m_handle;
    if (!Bind(h, "HOTKEYTOSTRING", e.HOTKEYTOSTRING) ||
        !Bind(h, "STRINGTOHOTKEY", e.STRINGTOHOTKEY) ||
        !Bind(h, "LOOKUPKEYNAME", e.LOOKUPKEYNAME) ||
        !Bind(h, "KEYNAMEINDEXTOVIRTUALKEY", e.KEYNAMEINDEXTOVIRTUALKEY) ||
        !Bind(h, "SENDHOTKEYTODLG", e.SENDHOTKEYTODLG) ||
        !Bind(h, "READHOTKEYFROMDLG", e.READHOTKEYFROMDLG) ||
        !Bind(h, "VarneloxSetDialogItems", e.VarneloxSetDialogItems)) {
        *pError = "the copy of the library lacks an export";
        return nullptr;
    }
    return copy;
}

LibraryCopy::~LibraryCopy() {
    // Function pointers taken from Library() are invalid from here on.
    if (m_handle != nullptr) dlclose(m_handle);
    if (!m_bEnvironmentSet) {
        // Nothing of the environment was changed.
    } else if (m_oldWindowsDir) {
        setenv(posix::kWindowsDirVariable, m_oldWindowsDir->c_str(), 1);
    } else {
        unsetenv(posix::kWindowsDirVariable);
    }
    std::error_code error;
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, error);
}

}  // namespace varnelox::cli
