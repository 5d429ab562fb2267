/*
 * Sets up a language module for the library to find and reads back the names it then shows. The
 * setting file goes into the suite's Windows directory and the module below the library's
 * directory. Library() loads the private copy on its first call, so a test can put both in place
 * beforehand. ShownNames then asks the loaded copy for its texts and returns them under the same
 * string ids as GermanNames, so the two maps can be compared directly.
 */
#include "tests/support/language_suite.h"

namespace varnelox::testing {

namespace {

// Rows of the key table in the order of the string ids 103 to 114.
constexpr int16_t kRowOfId[] = {0, 1, 2, 3, 4, 5, 68, 69, 71, 6, 7, 70};
// These bounds must match kRowOfId: ids 103 to 114 use its indexes 0 to 11.
constexpr uint16_t kFirstKeyNameId = 103;
constexpr uint16_t kLastKeyNameId = 114;

}  // namespace

const StringMap& GermanNames() {
    static const StringMap names = {
        {100, "ALT"},    {101, "STRG"},     {102, "UMSCH"},    {103, "links"},   {104, "rechts"},
        {105, "runter"}, {106, "hoch"},     {107, "ende"},     {108, "pos1"},    {109, "leer"},
        {110, "entf"},   {111, "unbelegt"}, {112, "bild_auf"}, {113, "bild_ab"}, {114, "einfg"}};
    return names;
}

void WriteLanguageSetting(const std::filesystem::path& windowsDir, const std::string& language,
                          const std::string& resourceDir, const std::string& lineEnd) {
    std::filesystem::create_directories(windowsDir);
    WriteFile(windowsDir / "GORVANE.INI", "[Languages]" + lineEnd + "Current=" + language +
                                              lineEnd + "[" + language + "]" + lineEnd +
                                              "ResourceDir=" + resourceDir + lineEnd);
}

// Members are built in declaration order, so the temporary root exists before m_scoped takes a
// path below it. They are destroyed in reverse, so the library copy is unloaded before the Windows
// directory setting and the root go away.
LanguageSuite::LanguageSuite(std::filesystem::path libraryDir)
    : m_scoped(m_root.Path() / "windows"), m_libraryDir(std::move(libraryDir)) {
    std::filesystem::create_directories(WindowsDir());
}

void LanguageSuite::SelectResourceDir(const std::string& resourceDir) const {
    WriteLanguageSetting(WindowsDir(), "Test", resourceDir);
}

void LanguageSuite::PlaceModule(const std::filesystem::path& relative, ModuleFormat format,
                                const StringMap& names) const {
    WriteLanguageModule(LibraryDir() / relative, format, names);
}

void LanguageSuite::PlaceGermanModule(ModuleFormat format) const {
    WriteLanguageSetting(WindowsDir(), "Deutsch", "LANG", "\n");
    PlaceModule("LANG/VARNELO_.DLL", format, GermanNames());
}

LibraryCopy& LanguageSuite::Library() {
    // LibraryDir() is read just once, here; a directory set later would not move the copy already
    // loaded.
    if (!m_library) m_library = std::make_unique<LibraryCopy>(LibraryDir());
    return *m_library;
}

std::string DisplayText(const LibraryCopy& library, HOTKEY hotkey) {
    char szBuffer[HOTKEYTEXT_BUFSIZE];
    return library->HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szBuffer);
}

StringMap ShownNames(const LibraryCopy& library) {
    StringMap shown;
    const uint16_t modifiers[] = {HKMOD_ALT, HKMOD_CTRL, HKMOD_SHIFT};
    for (uint16_t i = 0; i < 3; ++i) {
        std::string text = DisplayText(library, {HKKEY_NONE, modifiers[i]});
        // With no key, a modifier's text is its name and the "+": "STRG+" becomes "STRG" under id
        // 101. The check matters because pop_back on an empty string is undefined.
        if (!text.empty()) text.pop_back();  // the "+" after a modifier
        shown[static_cast<uint16_t>(100 + i)] = text;
    }
    // Id 109, for example, takes index 6 of kRowOfId and so asks for row 68 of the key table, with
    // no modifiers.
    for (uint16_t id = kFirstKeyNameId; id <= kLastKeyNameId; ++id)
        shown[id] = DisplayText(library, {kRowOfId[id - kFirstKeyNameId], 0});
    return shown;
}

}  // namespace varnelox::testing
