// Display names from language modules beside a copy of the real library:
// GORVANE.INI selects the language, its "ResourceDir" the module's place.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "formats/module_writer.h"
#include "tests/support/language_modules.h"
#include "tests/support/language_suite.h"
#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"

namespace varnelox::testing {
namespace {

using langmodule::ModuleFormat;
using langmodule::StringMap;

constexpr int16_t kDisplay = HKNAMES_DISPLAY;

// The fifteen names by string id: modifiers from 100 to 102, keys from 103. The ids do not follow
// the key indexes throughout: 108 is index 5, but delete, id 110, is index 69.
const StringMap& EnglishNames() {
    static const StringMap names = {
        {100, "ALT"},    {101, "CTRL"},      {102, "SHIFT"},   {103, "left"},      {104, "right"},
        {105, "down"},   {106, "up"},        {107, "end"},     {108, "home"},      {109, "space"},
        {110, "delete"}, {111, "undefined"}, {112, "page_up"}, {113, "page_down"}, {114, "insert"}};
    return names;
}

// A suite whose library copy lies in lib/suite.
class DisplayNamesTest : public ::testing::Test {
  protected:
    LibraryCopy& Library() { return m_suite.Library(); }
    void SelectLanguage(const std::string& resourceDir) { m_suite.SelectResourceDir(resourceDir); }
    void PlaceModule(const std::string& relativePath, ModuleFormat format, const StringMap& names) {
        m_suite.PlaceModule(relativePath, format, names);
    }
    std::string Text(HOTKEY hotkey) { return DisplayText(Library(), hotkey); }
    // The qualifier is needed, because inside the class the plain name finds this member and hides
    // the function of the namespace.
    StringMap ShownNames() { return testing::ShownNames(Library()); }

    LanguageSuite m_suite{"lib/suite"};
};

TEST_F(DisplayNamesTest, WithoutSettingsTheLibrarysOwnEnglishNamesServe) {
    EXPECT_EQ(ShownNames(), EnglishNames());
}

TEST_F(DisplayNamesTest, LanguageModulesOfBothFormatsServe) {
    for (ModuleFormat format : {ModuleFormat::kNe, ModuleFormat::kPe}) {
        // A new suite for each format, so that names loaded from the NE module cannot stand in for
        // those of the PE module.
        LanguageSuite suite;
        suite.PlaceGermanModule(format);
        const LibraryCopy& library = suite.Library();
        HOTKEY hotkey{0, HKMOD_CTRL | HKMOD_SHIFT};
        char szBuffer[HOTKEYTEXT_BUFSIZE];
        EXPECT_STREQ(library->HOTKEYTOSTRING(&hotkey, kDisplay, szBuffer), "STRG+UMSCH+links")
            << (format == ModuleFormat::kNe ? "NE" : "PE");
        // The names loaded for one call serve the lookups of the next.
        char szName[] = "rech";
        // The start rech is enough to find rechts, index 1. The lookup relies on the names that
        // HOTKEYTOSTRING has just loaded.
        EXPECT_EQ(library->LOOKUPKEYNAME(szName, kDisplay), 1);
    }
}

// A module made by the Windows resource tools themselves, not by our writer.
TEST_F(DisplayNamesTest, ModuleBuiltByTheWindowsResourceToolsServes) {
    const std::optional<MingwToolchain> tools = FindMingwToolchain();
    // The toolchain is optional on a build machine, so its absence skips the test and does not
    // fail it.
    if (!tools) GTEST_SKIP() << "the mingw-w64 toolchain is not installed";
    // Writes a resource script with one STRINGTABLE line for each id and text, the source form the
    // Windows tools compile.
    std::string script = "STRINGTABLE\nBEGIN\n";
    for (const auto& [id, text] : GermanNames())
        script += "  " + std::to_string(id) + ", \"" + text + "\"\n";
    script += "END\n";
    const std::filesystem::path dll = m_suite.LibraryDir() / "LANG" / "VARNELO_.DLL";
    std::filesystem::create_directories(dll.parent_path());
    std::string log;
    // Stops here if the build fails, with the tools' output; otherwise the names check below would
    // fail without a hint of the cause.
    ASSERT_TRUE(BuildWindresModule(*tools, script, dll, &log)) << log;
    SelectLanguage("LANG");
    EXPECT_EQ(ShownNames(), GermanNames());
}

TEST_F(DisplayNamesTest, ModuleIsFoundWithoutRegardToCase) {
    // The file name and its directory are both in lower case while the setting is in capitals,
    // which matters on a file system that tells the two apart.
    PlaceModule("lang/varnelo_.dll", ModuleFormat::kPe, GermanNames());
    SelectLanguage("LANG");
    EXPECT_EQ(ShownNames(), GermanNames());
}

TEST_F(DisplayNamesTest, ParentDirectorySettingsInEitherSeparator) {
    // Settings are relative to the library's directory, and the three spellings lead to the same
    // place. In the last, sub and the first .. cancel out, the second .. goes up to the suite's
    // root, and the final dot changes nothing. The test creates no sub directory.
    for (const char* setting : {"..\\LANG", "../LANG", "sub\\..\\..\\LANG\\."}) {
        LanguageSuite suite;
        suite.SelectResourceDir(setting);
        WriteLanguageModule(suite.Root() / "LANG" / "VARNELO_.DLL", ModuleFormat::kNe,
                            GermanNames());
        const LibraryCopy& library = suite.Library();
        HOTKEY hotkey{5, 0};
        char szBuffer[HOTKEYTEXT_BUFSIZE];
        EXPECT_STREQ(library->HOTKEYTOSTRING(&hotkey, kDisplay, szBuffer), "pos1") << setting;
    }
}

TEST_F(DisplayNamesTest, MissingOrBrokenModuleLeavesTheEnglishNames) {
    SelectLanguage("LANG");
    EXPECT_EQ(ShownNames(), EnglishNames()) << "no file";

    // A second suite, because the first library has already settled on the missing file and would
    // not look again under the same setting.
    LanguageSuite suite;
    suite.SelectResourceDir("LANG");
    // The text begins with MZ, the signature of a real module, so checking the first two bytes is
    // not enough to reject it.
    WriteFile(suite.LibraryDir() / "LANG" / "VARNELO_.DLL", "MZ this is no module at all");
    const LibraryCopy& library = suite.Library();
    HOTKEY hotkey{0, HKMOD_ALT};
    char szBuffer[HOTKEYTEXT_BUFSIZE];
    EXPECT_STREQ(library->HOTKEYTOSTRING(&hotkey, kDisplay, szBuffer), "ALT+left");
}

TEST_F(DisplayNamesTest, AMissingFileIsNotLookedForUntilTheSettingChanges) {
    SelectLanguage("LANG");
    EXPECT_EQ(ShownNames(), EnglishNames());
    // The module appears only after the failed search, so the names shown from here on tell
    // whether the library has searched again.
    PlaceModule("LANG/VARNELO_.DLL", ModuleFormat::kPe, GermanNames());
    EXPECT_EQ(ShownNames(), EnglishNames()) << "the setting has not changed";
    // The module would be found under this spelling too, so English names here prove that no new
    // search took place.
    SelectLanguage("lang");
    EXPECT_EQ(ShownNames(), EnglishNames()) << "a change of letter case is no change";
    // Names the same directory, but as text it differs from the last setting, and that is what
    // triggers the reload.
    SelectLanguage("LANG\\.");
    EXPECT_EQ(ShownNames(), GermanNames()) << "another setting reloads all fifteen";
}

TEST_F(DisplayNamesTest, ChangingTheSettingReloadsEveryName) {
    PlaceModule("DE/VARNELO_.DLL", ModuleFormat::kNe, GermanNames());
    // Has only two of the fifteen names. The others must come out empty, and not keep the German
    // text loaded before or fall back to English.
    StringMap partial = {{101, "KTRL"}, {103, "gauche"}};
    PlaceModule("FR/VARNELO_.DLL", ModuleFormat::kPe, partial);
    SelectLanguage("DE");
    EXPECT_EQ(ShownNames(), GermanNames());
    SelectLanguage("FR");
    const StringMap shown = ShownNames();
    EXPECT_EQ(shown.at(101), "KTRL");
    EXPECT_EQ(shown.at(103), "gauche");
    EXPECT_EQ(shown.at(100), "") << "an id the module lacks leaves empty text";
    // The dot stands for the library's own directory and brings its own names back.
    SelectLanguage(".");
    EXPECT_EQ(ShownNames(), EnglishNames());
}

// An empty setting at the first refresh still loads the names: those of the
// library's own module, as for ".". A module in the directory that the empty
// setting would name if it counted as a directory of its own is not used.
TEST_F(DisplayNamesTest, AnEmptySettingServesTheLibrarysOwnNames) {
    PlaceModule("varnelo_.dll", ModuleFormat::kPe, GermanNames());
    SelectLanguage("");
    EXPECT_EQ(ShownNames(), EnglishNames());
    EXPECT_EQ(Text({0, HKMOD_CTRL}), "CTRL+left");
    char szName[] = "left";
    // The lookup does not load names itself, so index 0 shows that the empty setting did lead to a
    // load.
    EXPECT_EQ(Library()->LOOKUPKEYNAME(szName, kDisplay), 0);
}

TEST_F(DisplayNamesTest, LongNamesAreCutToNineteenCharacters) {
    StringMap names = GermanNames();
    // The cut leaves 19 characters, so the final g is lost.
    names[100] = "Alternativtaste-lang";  // 20 characters
    names[103] = std::string(25, 'x');
    PlaceModule("LANG/VARNELO_.DLL", ModuleFormat::kNe, names);
    SelectLanguage("LANG");
    // Without a key the text ends in the plus sign after the modifier.
    EXPECT_EQ(Text({HKKEY_NONE, HKMOD_ALT}), "Alternativtaste-lan+");
    EXPECT_EQ(Text({0, 0}), std::string(19, 'x'));
}

TEST_F(DisplayNamesTest, WindowsTextIsShownInItsOwnCodePage) {
    StringMap names = GermanNames();
    names[110] = "l\xF6schen";  // "löschen" in Windows-1252
    names[101] = "\x80tl";      // the euro sign
    PlaceModule("LANG/VARNELO_.DLL", ModuleFormat::kPe, names);
    SelectLanguage("LANG");
    // The bytes come back exactly as the module holds them, without conversion to UTF-8; that
    // belongs to the separate UTF-8 display form.
    EXPECT_EQ(Text({69, HKMOD_CTRL}), "\x80tl+l\xF6schen");
}

}  // namespace
}  // namespace varnelox::testing
