// Display names from a language module beside a copy of VARNELOX.DLL, chosen
// by the suite's language setting in the Windows directory. The module is
// read as data, so NE modules serve on a system that cannot load them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/module_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/varnelox_dll.h"
#include "varnelox.h"

namespace varnelox::testing {
namespace {

using langmodule::ModuleFormat;

// Checks which names HOTKEYTOSTRING displays when a language module is, or is not, where the
// settings point. A test writes GORVANE.INI and a module first, then copies the library into the
// temporary directory, loads it and asks for one hotkey's text. The parameterised tests run once
// with an NE module and once with a PE one. These entries use the ids of the library's own
// strings, 100 to 114, so each replaces one English name.
const langmodule::StringMap kGermanNames = {
    {100, "Alt"},   {101, "Strg"},        {102, "Umschalt"}, {103, "links"},   {104, "rechts"},
    {105, "unten"}, {106, "oben"},        {107, "Ende"},     {108, "Pos1"},    {109, "Leertaste"},
    {110, "Entf"},  {111, "undefiniert"}, {112, "Bild_auf"}, {113, "Bild_ab"}, {114, "Einfg"},
};

class LanguageModuleTest : public ::testing::TestWithParam<ModuleFormat> {
  protected:
    // The library copied to dir (inside the temporary directory) and loaded.
    std::string DisplayTextWithLibraryIn(const std::string& dir, HOTKEY hotkey) {
        const auto library = m_root.Path() / dir / "VARNELOX.DLL";
        std::filesystem::create_directories(library.parent_path());
        std::filesystem::copy_file(BuiltDll(), library,
                                   std::filesystem::copy_options::overwrite_existing);
        // Loaded from the copy, since the module is looked for relative to the library's own
        // directory, and freed on return.
        VarneloxDll dll(library);
        if (dll.Handle() == nullptr) return "<not loaded>";
        char szText[HOTKEYTEXT_BUFSIZE];
        // The text is copied into the returned string before szText goes out of scope.
        return VARNELOX_DLL_EXPORT(dll, HOTKEYTOSTRING)(&hotkey, HKNAMES_DISPLAY, szText);
    }

    void ChooseLanguage(const std::string& resourceDir) {
        // Current names the section that holds ResourceDir, here [Deutsch]. Called before the
        // library is loaded, so the setting is in place for its first lookup.
        WriteFile(
            m_windowsDir.Path() / "GORVANE.INI",
            "[Languages]\r\nCurrent=Deutsch\r\n[Deutsch]\r\nResourceDir=" + resourceDir + "\r\n");
    }

    void WriteModule(const std::string& relativePath) {
        const auto path = m_root.Path() / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::string error;
        // A failure here ends this method but not the calling test, which goes on and is still
        // marked as failed.
        ASSERT_TRUE(langmodule::WriteModuleFile(path.string(), GetParam(), kGermanNames, &error))
            << error;
    }

    TempDir m_root;
    ScopedWindowsDir m_windowsDir{{}};
};

TEST_P(LanguageModuleTest, NamesComeFromTheModuleInTheLanguagesDirectory) {
    ChooseLanguage("LANG");
    WriteModule("lib/LANG/VARNELO_.DLL");
    // Ctrl takes string 101, Shift 102 and key index 0 string 103: "Strg", "Umschalt", "links".
    EXPECT_EQ(DisplayTextWithLibraryIn("lib", {0, HKMOD_CTRL | HKMOD_SHIFT}),
              "Strg+Umschalt+links");
}

TEST_P(LanguageModuleTest, ADirectoryBesideTheLibrarysOwn) {
    // Taken from lib, this steps up to the root and down into LANG, where the module is written.
    ChooseLanguage("..\\LANG");
    WriteModule("LANG/VARNELO_.DLL");
    EXPECT_EQ(DisplayTextWithLibraryIn("lib", {7, HKMOD_ALT}), "Alt+Bild_ab");
}

TEST_P(LanguageModuleTest, WithoutTheModuleTheLibrarysOwnNamesServe) {
    ChooseLanguage("LANG");
    // A valid module, but not under lib/LANG where the setting leads, so it must not be picked up.
    WriteModule("elsewhere/LANG/VARNELO_.DLL");
    EXPECT_EQ(DisplayTextWithLibraryIn("lib", {0, HKMOD_CTRL}), "CTRL+left");
}

// The format becomes part of each test's name as NE or PE, so a failure shows which kind of module
// was read.
INSTANTIATE_TEST_SUITE_P(Formats, LanguageModuleTest,
                         ::testing::Values(ModuleFormat::kNe, ModuleFormat::kPe),
                         [](const auto& info) {
                             return info.param == ModuleFormat::kNe ? "NE" : "PE";
                         });

TEST(LanguageModuleFile, ThatIsNoModuleLeavesTheLibrarysOwnNames) {
    TempDir root;
    ScopedWindowsDir windowsDir{{}};
    WriteFile(windowsDir.Path() / "GORVANE.INI",
              "[Languages]\r\nCurrent=X\r\n[X]\r\nResourceDir=LANG\r\n");
    // The text has the opening signature but is 23 characters long, shorter than the 64-byte DOS
    // header that says where the next header starts. The library must fall back to its own "ALT"
    // and "left".
    WriteFile(root.Path() / "LANG" / "VARNELO_.DLL", "MZ but nothing after it");
    std::filesystem::copy_file(BuiltDll(), root.Path() / "VARNELOX.DLL");
    VarneloxDll dll(root.Path() / "VARNELOX.DLL");
    ASSERT_NE(dll.Handle(), nullptr);
    const HOTKEY hotkey = {0, HKMOD_ALT};
    char szText[HOTKEYTEXT_BUFSIZE];
    EXPECT_STREQ(VARNELOX_DLL_EXPORT(dll, HOTKEYTOSTRING)(&hotkey, HKNAMES_DISPLAY, szText),
                 "ALT+left");
}

}  // namespace
}  // namespace varnelox::testing
