// The hotkey sets against hand-written settings files, and the files their
// writers leave: the same rows on Linux (the library's own settings-file
// service) and on Windows (the system's profile functions).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "tests/shared/settings_file_cases.h"
#include "tests/support/module_fixture.h"
#include "tests/support/temp_dir.h"
#include "varnelox.h"

#ifdef _WIN32
// The system header without the macros that share the services' names.
#include "platform/win32/system.h"
#endif

namespace varnelox {
namespace {

using shared::ModeSwitchEntry;

// Wine's ntdll exports wine_get_version and Windows' own does not, so finding that export tells
// the two apart. The Linux build answers false, which keeps the rows' Wine results out of its
// checks.
bool RunningUnderWine() {
#ifdef _WIN32
    const HMODULE hNtdll = GetModuleHandleA("ntdll.dll");
    return hNtdll != nullptr && GetProcAddress(hNtdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// Sets are compared as text, so that a failed row prints the key index and modifiers of both
// sides.
std::string Describe(const HOTKEY& hk) {
    return '{' + std::to_string(hk.nKeyIndex) + ", " + std::to_string(hk.wModifiers) + "}";
}

// The mode comes after both sizes, with its copy behind the slash: 800x600, 1024x768 and mode 3
// end as "800x600,1024x768,3/3".
std::string Describe(const SELDRINHOTKEY& e) {
    return Describe(e.hk) + " " + std::to_string(e.lWidth1) + "x" + std::to_string(e.lHeight1) +
           "," + std::to_string(e.lWidth2) + "x" + std::to_string(e.lHeight2) + "," +
           std::to_string(e.lMode) + "/" + std::to_string(e.lModeCopy);
}

// The values are matched by position, so their order here must follow the fields of SELDRINHOTKEY.
SELDRINHOTKEY ToEntry(const ModeSwitchEntry& e) {
    return {e.hk, e.lWidth1, e.lHeight1, e.lMode, e.lWidth2, e.lHeight2, e.lModeCopy};
}

// Shows the line ends of a settings file.
std::string Visible(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        // A line feed adds its escape and a real line break, so a failure message shows the file
        // line by line while each CR stays visible.
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n\n";
        else if (c == '\0')
            text += "\\0";
        else
            text += c;
    }
    return text;
}

class SettingsFileTest : public testing::ModuleTest {
  protected:
    void WriteSettings(const char* lpszFile, const std::string& bytes) {
        testing::WriteFile(WindowsFile(lpszFile), bytes);
    }
    void RemoveSettings(const char* lpszFile) {
        // With an error code, remove does not throw, and a file that is absent already is no
        // error.
        std::error_code ignored;
        std::filesystem::remove(WindowsFile(lpszFile), ignored);
    }
};

TEST_F(SettingsFileTest, PanZoomSetReadsHandWrittenFiles) {
    for (const auto& c : shared::PanZoomReadCases()) {
        SCOPED_TRACE(c.lpszName);
        WriteSettings("BRIMOLAX.INI", c.file);
        HOTKEYSET set;
        // Starting from the defaults makes the kNone rows count: "PanRight" without "=" must clear
        // the default ALT+right_arrow, not leave it standing.
        DEFAULTHOTKEYSET(&set);
        READHOTKEYSET(&set);
        for (int i = 0; i < HOTKEYSET_COUNT; ++i) {
            EXPECT_EQ(Describe(set.ahk[i]), Describe(c.expected.ahk[i])) << "entry " << i + 1;
        }
    }
}

TEST_F(SettingsFileTest, ModeSwitchSetReadsHandWrittenFiles) {
    for (const auto& c : shared::ModeSwitchReadCases()) {
        SCOPED_TRACE(c.lpszName);
        WriteSettings("SELDRIN.INI", c.file);
        SELDRINHOTKEYSET set;
        // The rows expect kNoEntry in the slots beyond the file's keys, so the set has to start
        // out empty.
        EMPTYSELDRINHOTKEYSET(&set);
        EXPECT_EQ(READSELDRINHOTKEYSET(&set), 0);
        for (int i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
            EXPECT_EQ(Describe(set.aEntries[i]), Describe(ToEntry(c.expected[i])))
                << "entry " << i + 1;
        }
    }
}

// Each case fills only the set it writes. The final 0, for a value outside the enum, fails the
// caller's check for a nonzero result.
int16_t RunWriter(shared::Writer writer) {
    HOTKEYSET panZoom;
    SELDRINHOTKEYSET modeSwitch;
    switch (writer) {
        case shared::Writer::kDefaultPanZoom:
            DEFAULTHOTKEYSET(&panZoom);
            return WRITEHOTKEYSET(&panZoom);
        case shared::Writer::kLettersPanZoom:
            panZoom = shared::LettersPanZoomSet();
            return WRITEHOTKEYSET(&panZoom);
        case shared::Writer::kDefaultModeSwitch:
            DEFAULTSELDRINHOTKEYSET(&modeSwitch);
            return WRITESELDRINHOTKEYSET(&modeSwitch);
        case shared::Writer::kEmptyModeSwitch:
            EMPTYSELDRINHOTKEYSET(&modeSwitch);
            return WRITESELDRINHOTKEYSET(&modeSwitch);
    }
    return 0;
}

// What the writer wrote reads back as the set it wrote.
void ExpectReadsBack(shared::Writer writer) {
    // Needs the file just as the writer left it. The set read into starts empty, so a read that
    // did nothing could not pass for the default or letter sets; for the empty set, the check is
    // that the read adds nothing.
    switch (writer) {
        case shared::Writer::kDefaultPanZoom:
        case shared::Writer::kLettersPanZoom: {
            HOTKEYSET written, read;
            if (writer == shared::Writer::kDefaultPanZoom)
                DEFAULTHOTKEYSET(&written);
            else
                written = shared::LettersPanZoomSet();
            EMPTYHOTKEYSET(&read);
            READHOTKEYSET(&read);
            EXPECT_EQ(HOTKEYSETSEQUAL(&written, &read), 1);
            break;
        }
        case shared::Writer::kDefaultModeSwitch:
        case shared::Writer::kEmptyModeSwitch: {
            SELDRINHOTKEYSET written, read;
            if (writer == shared::Writer::kDefaultModeSwitch)
                DEFAULTSELDRINHOTKEYSET(&written);
            else
                EMPTYSELDRINHOTKEYSET(&written);
            EMPTYSELDRINHOTKEYSET(&read);
            READSELDRINHOTKEYSET(&read);
            EXPECT_EQ(SELDRINHOTKEYSETSEQUAL(&written, &read), 1);
            break;
        }
    }
}

TEST_F(SettingsFileTest, WritersLeaveTheseFiles) {
    const bool bWine = RunningUnderWine();
    for (const auto& c : shared::WriterCases()) {
        SCOPED_TRACE(c.lpszName);
        // Rows share file names: the letter-keys row, which expects no file beforehand, follows
        // two rows that leave a BRIMOLAX.INI.
        RemoveSettings(c.lpszFile);
        if (!c.before.empty()) WriteSettings(c.lpszFile, c.before);
        EXPECT_NE(RunWriter(c.writer), 0);
        std::string expected = bWine && c.lpszAfterOnWine != nullptr ? c.lpszAfterOnWine : c.after;
#if defined(_WIN32)
        // This applies under Wine too, since the Windows build runs there, and it would override
        // Wine's text; no row gives both.
        if (c.lpszAfterOnWindows != nullptr) expected = c.lpszAfterOnWindows;
#endif
        EXPECT_EQ(Visible(testing::ReadFile(WindowsFile(c.lpszFile))), Visible(expected));
        ExpectReadsBack(c.writer);
    }
}

TEST_F(SettingsFileTest, ServiceReadsHandWrittenFiles) {
    const bool bWine = RunningUnderWine();
    const std::string file = WindowsFile("BRIMOLAX.INI");
    for (const auto& c : shared::ServiceReadCases()) {
        SCOPED_TRACE(c.lpszName);
        WriteSettings("BRIMOLAX.INI", c.file);
        // The filler occurs in no expected text, so a byte the call should have written but did
        // not shows up as "#".
        std::string buffer(static_cast<std::size_t>(c.nSize), '#');
        platform::Api().BeginExportCall();
        // Named keys get "dflt", which tells a missing key from an empty value. A key list gets an
        // empty default, so a missing section yields just a zero.
        platform::Api().GetPrivateProfileString(c.lpszSection, c.lpszKey, c.lpszKey ? "dflt" : "",
                                                buffer.data(), c.nSize, file.c_str());
        // The length is passed because key lists contain zeros: without it, "alpha\0b\0" would end
        // after "alpha".
        const std::string expected = bWine && c.lpszExpectedOnWine != nullptr
                                         ? std::string(c.lpszExpectedOnWine, c.cbExpectedOnWine)
                                         : c.expected;
        // Bytes past the expected text are not compared. For the cut list of size 9, Wine's 8
        // bytes leave the last one unchecked.
        EXPECT_EQ(Visible(buffer.substr(0, expected.size())), Visible(expected));
    }
    // A default text comes without its trailing blanks.
    char szValue[100];
    // The last row's file is still in place and its section "s" has no such key, so the default is
    // used. The 7 counts "default" without its two blanks or the closing zero.
    EXPECT_EQ(platform::Api().GetPrivateProfileString("s", "missing", "default  ", szValue,
                                                      sizeof szValue, file.c_str()),
              7);
    EXPECT_STREQ(szValue, "default");
}

}  // namespace
}  // namespace varnelox
