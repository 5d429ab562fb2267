// A language module in place, as users have one: GORVANE.INI in a temporary
// Windows directory selects a language whose "ResourceDir" names where the
// module lies beside a private copy of the real library. One fixture for the
// tests that open the library with a language module, and the one table of
// German names their modules hold.
#ifndef VARNELOX_TESTS_SUPPORT_LANGUAGE_SUITE_H
#define VARNELOX_TESTS_SUPPORT_LANGUAGE_SUITE_H

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/language_modules.h"
#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"

namespace varnelox::testing {

// The fifteen German display names (string ids 100 to 114) of the tests'
// language modules.
const StringMap& GermanNames();

// GORVANE.INI in windowsDir: the current language and its "ResourceDir",
// each line ended by lineEnd.
void WriteLanguageSetting(const std::filesystem::path& windowsDir, const std::string& language,
                          const std::string& resourceDir, const std::string& lineEnd = "\r\n");

// A suite under a temporary root: the Windows directory root/windows (taken
// as the library's for the suite's lifetime) and the library's directory
// root/<libraryDir>, where its copy goes when Library() is first called.
class LanguageSuite {
  public:
    explicit LanguageSuite(std::filesystem::path libraryDir = "lib");

    const std::filesystem::path& Root() const { return m_root.Path(); }
    std::filesystem::path WindowsDir() const { return Root() / "windows"; }
    std::filesystem::path LibraryDir() const { return Root() / m_libraryDir; }
    // Moves the library's directory; only before Library() is called.
    void SetLibraryDir(std::filesystem::path libraryDir) { m_libraryDir = std::move(libraryDir); }

    // Selects the language "Test" whose modules lie in resourceDir.
    void SelectResourceDir(const std::string& resourceDir) const;
    // A module written by the library's module writer, at a path below the
    // library's directory ("LANG/VARNELO_.DLL").
    void PlaceModule(const std::filesystem::path& relative, ModuleFormat format,
                     const StringMap& names) const;
    // The German names in LANG/VARNELO_.DLL, selected as the language
    // "Deutsch" (GORVANE.INI with LF line ends).
    void PlaceGermanModule(ModuleFormat format) const;

    LibraryCopy& Library();

  private:
    TempDir m_root;
    ScopedWindowsDir m_scoped;
    std::filesystem::path m_libraryDir;
    std::unique_ptr<LibraryCopy> m_library;
};

// A hotkey's text in display names, as the library gives it.
std::string DisplayText(const LibraryCopy& library, HOTKEY hotkey);

// The fifteen display names as the library shows them now, by string id: the
// modifiers without their "+", then the names of the twelve keys that have one.
StringMap ShownNames(const LibraryCopy& library);

}  // namespace varnelox::testing

#endif  // VARNELOX_TESTS_SUPPORT_LANGUAGE_SUITE_H
