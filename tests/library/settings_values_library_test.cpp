// The host services that read a stored value as it stands and write the
// language setting, in the real library.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"
#include "varnelox.h"

namespace varnelox::testing {
namespace {

// Members are built in the order declared, so both directories exist before m_scoped and m_library
// take their paths, and they are destroyed after them.
class SettingsValuesTest : public ::testing::Test {
  protected:
    TempDir m_windowsDir;
    TempDir m_libraryDir;
    ScopedWindowsDir m_scoped{m_windowsDir.Path()};
    LibraryCopy m_library{m_libraryDir.Path()};
};

// A value's result is its length without the terminator, but the list of key names counts the NUL
// after each name: 9 + 6 + 8 = 23.
TEST_F(SettingsValuesTest, AValueIsReadAsStoredAndAMissingKeyIsToldApart) {
    WriteFile(m_windowsDir / "brimolax.ini",
              "[keys]\nPanRight=ALT+bogus\nPanUp=\nPanDown=\"quoted\"\n");
    char szValue[100];
    struct Case {
        const char* lpszKey;
        int16_t nResult;
        std::string value;
    };
    // An empty value gives 0 and a missing key -1. Key case is ignored, and the enclosing quotes
    // are not counted, so "quoted" gives 6.
    for (const Case& c : {Case{"panright", 9, "ALT+bogus"}, Case{"PanUp", 0, ""},
                          Case{"PanDown", 6, "quoted"}, Case{"PanLeft", -1, ""}}) {
        EXPECT_EQ(m_library->VarneloxGetSettingsValue("BRIMOLAX.INI", "Keys", c.lpszKey, szValue,
                                                      sizeof szValue),
                  c.nResult)
            << c.lpszKey;
        // The buffer is shared by all cases, so the empty string expected for PanLeft also shows
        // that the "quoted" of the case before was cleared.
        EXPECT_EQ(szValue, c.value) << c.lpszKey;
    }
    // The key names, and a value cut to the buffer.
    EXPECT_EQ(std::string(szValue, static_cast<std::size_t>(m_library->VarneloxGetSettingsValue(
                                       "BRIMOLAX.INI", "Keys", nullptr, szValue, sizeof szValue))),
              std::string("PanRight\0PanUp\0PanDown\0", 23));
    // Four bytes hold three characters and the terminator.
    EXPECT_EQ(m_library->VarneloxGetSettingsValue("BRIMOLAX.INI", "Keys", "PanRight", szValue, 4),
              3);
    EXPECT_EQ(std::string(szValue), "ALT");
    // This test writes no SELDRIN.INI, and a missing file gives -1 for the key list too.
    EXPECT_EQ(m_library->VarneloxGetSettingsValue("SELDRIN.INI", "AssignableKeys", nullptr, szValue,
                                                  sizeof szValue),
              -1);
}

TEST_F(SettingsValuesTest, TheLanguageSettingIsWrittenAsOneChangeAndKeepsTheRest) {
    WriteFile(m_windowsDir / "GORVANE.INI", "; suite\n[Other]\nKey=1\n[Languages]\nCurrent=X\n");
    // Current is replaced in place, while the missing [Deutsch] section is added at the end.
    EXPECT_EQ(m_library->VarneloxWriteLanguageSetting("Deutsch", "DE"), 1);
    EXPECT_EQ(ReadFile(m_windowsDir / "GORVANE.INI"),
              "; suite\n[Other]\nKey=1\n[Languages]\nCurrent=Deutsch\n[Deutsch]\nResourceDir=DE\n");
    // NULL removes: the default language then stands, without a directory.
    EXPECT_EQ(m_library->VarneloxWriteLanguageSetting(nullptr, nullptr), 1);
    EXPECT_EQ(ReadFile(m_windowsDir / "GORVANE.INI"),
              "; suite\n[Other]\nKey=1\n[Languages]\n[Deutsch]\nResourceDir=DE\n");
    // The name also becomes a section header, which a bracket or line break would split.
    for (const char* lpszBad : {"", "a]b", ";x", "[x", "a\nb"}) {
        // Cleared each round, so an EINVAL left by the previous name cannot pass for this one's.
        errno = 0;
        EXPECT_EQ(m_library->VarneloxWriteLanguageSetting(lpszBad, "DE"), 0) << lpszBad;
        EXPECT_EQ(errno, EINVAL) << lpszBad;
    }
    EXPECT_EQ(m_library->VarneloxWriteLanguageSetting("Deutsch", "DE\r\n[Evil]"), 0);
    // Still the text from after the removal, so none of the refused calls wrote even a part.
    EXPECT_EQ(ReadFile(m_windowsDir / "GORVANE.INI"),
              "; suite\n[Other]\nKey=1\n[Languages]\n[Deutsch]\nResourceDir=DE\n");
}

}  // namespace
}  // namespace varnelox::testing
