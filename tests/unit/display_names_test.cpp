// The choice of the resource module and the path rules, with a platform that
// counts what the refresh asks of it and fails where a test needs it to.
#include "display_names/display_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "display_names/module_path.h"
#include "module/module_data.h"
#include "tests/support/fake_platform.h"
#include "tests/support/module_fixture.h"
#include "tests/support/temp_dir.h"
#include "varnelox.h"

namespace varnelox {
namespace {

using testing::ModuleTest;
using testing::ScopedServices;

// The fakes below are installed as plain function addresses and cannot carry state of their own,
// so they count in this global record and take their answers from the globals after it. A test
// sets those answers, calls Refresh and compares the counts. The counts add up over all refreshes
// of a test until the record is assigned afresh.
struct Counts {
    int fileExists = 0;
    int loadLibrary = 0;
    int freeLibrary = 0;
    int windowsDirectory = 0;
    std::string lastLoaded;
    // Set by FakeLoadString as soon as one string is read while a resource module is marked as
    // loaded. It stays set, so it can be checked after the refresh has let the module go.
    bool heldDuringLoadString = false;
};
Counts g_counts;

// This has to be a value that the refresh takes for a loaded module. A small number such as the 31
// in the failure cases counts as an error code.
constexpr platform::ModuleHandle kFakeModule = 0x5000;
constexpr const char* kLibraryPath = "/opt/suite/bin/VARNELOX.DLL";
const std::string kDefaultResourceDir = ".";
// FakeProfileString hands this out as the setting. Changing it between two refreshes stands for an
// edit of the settings file.
std::string g_resourceDir = kDefaultResourceDir;
bool g_moduleFileNameFails = false;
platform::ModuleHandle g_loadResult = kFakeModule;

// Answers with g_resourceDir for the key ResourceDir in a section other than "Languages", and with
// the caller's default for the rest. The section name is not checked further, so the tests need
// not choose a language first.
int16_t FakeProfileString(const char* lpszSection, const char* lpszKey, const char* lpszDefault,
                          char* lpszBuffer, int16_t nSize, const char*) {
    // The null test has to come before strcmp, which may not be given a null key.
    const bool bResourceDir = std::strcmp(lpszSection, "Languages") != 0 && lpszKey != nullptr &&
                              std::strcmp(lpszKey, "ResourceDir") == 0;
    const std::string value = bResourceDir ? g_resourceDir : lpszDefault;
    // strncpy writes no terminator when the value fills the space, so the next line sets one. A
    // longer value, such as the 300 characters of the "too long" case, arrives cut to nSize - 1.
    std::strncpy(lpszBuffer, value.c_str(), static_cast<std::size_t>(nSize) - 1);
    lpszBuffer[nSize - 1] = '\0';
    return static_cast<int16_t>(std::strlen(lpszBuffer));
}
// Ignores the size it is given: the caller's buffer must hold the 26 characters and the
// terminator.
uint16_t FakeWindowsDirectory(char* lpszBuffer, uint16_t) {
    ++g_counts.windowsDirectory;
    std::strcpy(lpszBuffer, "/home/user/.config/gorvane");
    return static_cast<uint16_t>(std::strlen(lpszBuffer));
}
int16_t FakeModuleFileName(platform::ModuleHandle, char* lpszBuffer, int16_t) {
    // A return of 0 reports the failure and leaves the buffer unwritten.
    if (g_moduleFileNameFails) return 0;
    std::strcpy(lpszBuffer, kLibraryPath);
    return static_cast<int16_t>(std::strlen(lpszBuffer));
}
// Says yes to whatever path is asked for, so a missing file is not what keeps a module from
// loading in these tests. Only the count tells whether the refresh asked at all.
int16_t FakeFileExists(const char*) {
    ++g_counts.fileExists;
    return 1;
}
platform::ModuleHandle FakeLoadLibrary(const char* lpszPath) {
    // Counted before the result is known, so a load that returns an error code counts too.
    ++g_counts.loadLibrary;
    g_counts.lastLoaded = lpszPath;
    return g_loadResult;
}
void FakeFreeLibrary(platform::ModuleHandle) {
    ++g_counts.freeLibrary;
}
int16_t FakeLoadString(platform::ModuleHandle hModule, uint16_t wId, char* lpszBuffer,
                       int16_t nSize) {
    if (g_ModuleData.ResourceModuleLoaded) g_counts.heldDuringLoadString = true;
    // The text names both the module and the string number: "fake101" comes from kFakeModule,
    // "own101" from any other handle. The expected strings thereby show which module served the
    // refresh.
    const std::string text = (hModule == kFakeModule ? "fake" : "own") + std::to_string(wId);
    std::strncpy(lpszBuffer, text.c_str(), static_cast<std::size_t>(nSize) - 1);
    lpszBuffer[nSize - 1] = '\0';
    return static_cast<int16_t>(std::strlen(lpszBuffer));
}

class ResourceModuleTest : public ModuleTest {
  protected:
    ResourceModuleTest() {
        // The globals outlive a single test, so they are put back before each one; otherwise a
        // test would inherit the setting and counts of the one before.
        g_counts = {};
        g_resourceDir = kDefaultResourceDir;
        g_moduleFileNameFails = false;
        g_loadResult = kFakeModule;
        m_services->GetPrivateProfileString = &FakeProfileString;
        m_services->GetWindowsDirectory = &FakeWindowsDirectory;
        m_services->GetModuleFileName = &FakeModuleFileName;
        m_services->FileExists = &FakeFileExists;
        m_services->LoadLibrary = &FakeLoadLibrary;
        m_services->FreeLibrary = &FakeFreeLibrary;
        m_services->LoadString = &FakeLoadString;
    }

    // Formats one Ctrl hotkey, which takes two of the loaded strings joined by "+", hence results
    // such as "own101+own103". Returning a std::string copies the text before szBuffer goes out of
    // scope.
    std::string Refresh() {
        HOTKEY hotkey{0, HKMOD_CTRL};
        char szBuffer[80];
        return HOTKEYTOSTRING(&hotkey, HKNAMES_DISPLAY, szBuffer);
    }

    ScopedServices m_services;
};

// The default "." leads back to the library's own directory, so the candidate is the library
// itself and there is nothing to look for or load.
TEST_F(ResourceModuleTest, OwnDirectorySettingLooksForNoFile) {
    EXPECT_EQ(Refresh(), "own101+own103");
    EXPECT_EQ(g_counts.fileExists, 0);
    EXPECT_EQ(g_counts.loadLibrary, 0);
    EXPECT_EQ(Refresh(), "own101+own103");
    EXPECT_EQ(g_counts.windowsDirectory, 1) << "the Windows directory is asked for once";
}

// An empty setting equals the empty record of the last loaded setting; the
// first refresh loads the names all the same, from the library's own module.
TEST_F(ResourceModuleTest, EmptySettingLoadsTheOwnNamesAtTheFirstRefresh) {
    g_resourceDir = "";
    EXPECT_EQ(Refresh(), "own101+own103");
    EXPECT_EQ(g_counts.fileExists, 0);
    EXPECT_EQ(g_counts.loadLibrary, 0);
    g_resourceDir = "LANG";
    EXPECT_EQ(Refresh(), "fake101+fake103");
    g_resourceDir = "";
    // Going back to the empty setting restores the library's own names without another load, so
    // the count stays at the one made for "LANG".
    EXPECT_EQ(Refresh(), "own101+own103");
    EXPECT_EQ(g_counts.loadLibrary, 1);
}

TEST_F(ResourceModuleTest, LanguageModuleIsLoadedAndFreedWithinTheRefresh) {
    g_resourceDir = "LANG";
    EXPECT_EQ(Refresh(), "fake101+fake103");
    // The file loaded ends in VARNELO_.DLL, whereas the candidates that BuildResourceModulePath
    // forms in the path tests end in VARNELOX.DLL.
    EXPECT_EQ(g_counts.lastLoaded, "/opt/suite/bin/LANG/VARNELO_.DLL");
    EXPECT_EQ(g_counts.loadLibrary, 1) << "one load serves all fifteen strings";
    EXPECT_EQ(g_counts.freeLibrary, 1);
    EXPECT_TRUE(g_counts.heldDuringLoadString);
    EXPECT_EQ(g_ModuleData.ResourceModule, 0u) << "nothing is held between calls";
    EXPECT_EQ(g_ModuleData.ResourceModuleLoaded, 0);

    Refresh();
    EXPECT_EQ(g_counts.loadLibrary, 1) << "an unchanged setting loads nothing";
    g_resourceDir = "lang";
    Refresh();
    EXPECT_EQ(g_counts.loadLibrary, 1) << "a change of letter case is no change";
    g_resourceDir = "OTHER";
    Refresh();
    // The count runs on from the first load: one for "LANG", none for the repeat or for "lang",
    // one for "OTHER".
    EXPECT_EQ(g_counts.loadLibrary, 2);
    EXPECT_EQ(WEP(0), 1);
    EXPECT_EQ(g_counts.freeLibrary, 2) << "nothing left for the exit routine to free";
}

// With the Linux settings service, a refresh skips its two reads while the
// service reports the suite settings unchanged, and still sees every change.
TEST_F(ResourceModuleTest, UnchangedSettingsAreNotReadAgainYetChangesAreSeen) {
    EXPECT_EQ(platform::Api().GetProfileRevision(kSuiteIniName), 0u)
        << "a table that reads settings otherwise learns nothing";
    // With the fake reader in the table the revision is 0, which gives the refresh nothing to go
    // by. The native reader brings a real revision, and the native directory makes the library
    // read the file that the lambda below writes.
    m_services->GetPrivateProfileString = platform::NativeServices().GetPrivateProfileString;
    m_services->GetWindowsDirectory = platform::NativeServices().GetWindowsDirectory;
    // Rewrites the whole file. The setting is found in two steps: Current in [Languages] names the
    // section "de", and ResourceDir is read from there.
    auto setting = [&](const std::string& resourceDir) {
        testing::WriteFile(
            WindowsFile(kSuiteIniName),
            "[Languages]\r\nCurrent=de\r\n[de]\r\nResourceDir=" + resourceDir + "\r\n");
    };
    setting("LANG");
    EXPECT_EQ(Refresh(), "fake101+fake103");
    EXPECT_NE(g_ModuleData.SuiteIniRevision, 0u);
    Refresh();
    setting("lang");
    Refresh();
    EXPECT_EQ(g_counts.loadLibrary, 1) << "unchanged, then changed only in letter case";
    setting("OTHER");
    Refresh();
    EXPECT_EQ(g_counts.lastLoaded, "/opt/suite/bin/OTHER/VARNELO_.DLL");
    // The record of the loaded setting changed behind the refresh's back: the
    // unchanged file does not hide that.
    g_ModuleData.LoadedResourceDir[0] = '\0';
    Refresh();
    // The three loads are "LANG", "OTHER", and "OTHER" once more because its record was emptied.
    EXPECT_EQ(g_counts.loadLibrary, 3);
    // A removed file is a change as well: without a ResourceDir entry the refresh returns to the
    // library's own names.
    std::filesystem::remove(WindowsFile(kSuiteIniName));
    EXPECT_EQ(Refresh(), "own101+own103");
}

// Each row stops the choice at another point: no library path to start from, a handle that is an
// error code, "sub/.." leading back to the library's own directory, and a directory name too long
// for a path.
TEST_F(ResourceModuleTest, FailuresLeaveTheLibrarysOwnModule) {
    struct Case {
        const char* name;
        bool moduleFileNameFails;
        platform::ModuleHandle loadResult;
        const char* resourceDir;
    } cases[] = {
        {"no module path", true, kFakeModule, "LANG"},
        {"load error code", false, 31, "LANG"},
        {"candidate is the library", false, kFakeModule, "sub/.."},
        {"too long", false, kFakeModule, "x/../"},
    };
    for (const Case& c : cases) {
        // The first two rows both use "LANG". Without fresh module data the second could pass for
        // an unchanged setting and not reach the load.
        ResetModuleData();
        g_moduleFileNameFails = c.moduleFileNameFails;
        g_loadResult = c.loadResult;
        g_resourceDir = c.resourceDir;
        // Replaces the row's own text with 300 characters. The row is found by its name, so
        // renaming it in the table would silently drop this case.
        if (std::string(c.name) == "too long") g_resourceDir = std::string(300, 'd');
        g_counts = {};
        EXPECT_EQ(Refresh(), "own101+own103") << c.name;
        EXPECT_EQ(g_ModuleData.ResourceModule, 0u) << c.name;
        EXPECT_EQ(g_counts.freeLibrary, 0) << c.name << ": only a loaded module is freed";
    }
}

TEST_F(ResourceModuleTest, ExitRoutineIsSafeWhenNothingIsHeld) {
    EXPECT_EQ(WEP(0), 1);
    // A repeated call, with the other argument, also returns 1 and frees nothing.
    EXPECT_EQ(WEP(1), 1);
    EXPECT_EQ(g_counts.freeLibrary, 0);
}

class PathTest : public ModuleTest {};

// Both separators come out as "/", letter case is kept, and a closing separator goes unless it
// belongs to the root. A ".." takes away the directory before it: in "/opt/../../etc" the first
// removes "opt", the second finds nothing left, and the path is refused.
TEST_F(PathTest, NormalizePathMakesPathsCanonical) {
    struct Case {
        const char* in;
        const char* out;  // null: cannot be normalised
    } cases[] = {
        {"/opt/suite/./bin/../lib/VARNELOX.DLL", "/opt/suite/lib/VARNELOX.DLL"},
        {"\\opt\\suite\\LANG\\VARNELOX.DLL", "/opt/suite/LANG/VARNELOX.DLL"},
        {"/opt//suite///x", "/opt/suite/x"},
        {"/opt/suite/..", "/opt"},
        {"/opt/..", "/"},
        {"/..", nullptr},
        {"/opt/../../etc", nullptr},
        {"C:\\WINDOWS\\..\\SUITE\\VARNELOX.DLL", "C:/SUITE/VARNELOX.DLL"},
        {"C:\\", "C:/"},
        {"/Mixed/Case/", "/Mixed/Case"},
    };
    for (const Case& c : cases) {
        // The path is rewritten in place, so the literal is copied to a writable buffer first.
        char szPath[platform::kPathBufferSize];
        std::strcpy(szPath, c.in);
        EXPECT_EQ(NormalizePath(szPath), c.out != nullptr) << c.in;
        // A refused path must be left exactly as it came in.
        EXPECT_STREQ(szPath, c.out != nullptr ? c.out : c.in);
    }
}

TEST_F(PathTest, CandidateIsFormedBesideTheLibrary) {
    ScopedServices services;
    services->GetPrivateProfileString = &FakeProfileString;
    // The setting is joined to the library's directory and then normalised: "..\\LANG" below
    // /opt/suite/bin gives /opt/suite/LANG. Five ".." are more than the three directories there,
    // so no candidate is formed. The 240 characters would make a path of 268 with directory and
    // file name, and are refused as well.
    struct Case {
        std::string resourceDir;
        const char* candidate;  // null: none can be formed
    } cases[] = {
        {"LANG", "/opt/suite/bin/LANG/VARNELOX.DLL"},
        {"..\\LANG", "/opt/suite/LANG/VARNELOX.DLL"},
        {".", "/opt/suite/bin/VARNELOX.DLL"},
        {"", "/opt/suite/bin/VARNELOX.DLL"},
        // A directory from the root is taken as it stands.
        {"/abs/dir", "/abs/dir/VARNELOX.DLL"},
        {"/abs/./dir/../lang/", "/abs/lang/VARNELOX.DLL"},
        {"/opt/suite/bin", "/opt/suite/bin/VARNELOX.DLL"},
        {"/..", nullptr},
        // A Windows drive or network path is no root where "/" separates.
        {"C:\\lang", "/opt/suite/bin/C:/lang/VARNELOX.DLL"},
        {"\\\\server\\lang", "/opt/suite/bin/server/lang/VARNELOX.DLL"},
        {"..\\..\\..\\..\\..", nullptr},
        {std::string(240, 'd'), nullptr},
    };
    for (const Case& c : cases) {
        // This form of BuildResourceModulePath gets the setting through the profile service, so it
        // is passed by way of the global. PathTest does not reset that global; each row sets it
        // before the call.
        g_resourceDir = c.resourceDir;
        // The preset text shows that a refused setting leaves the caller's buffer alone.
        char szCandidate[platform::kPathBufferSize] = "unchanged";
        EXPECT_EQ(BuildResourceModulePath(kLibraryPath, szCandidate), c.candidate != nullptr)
            << c.resourceDir;
        EXPECT_STREQ(szCandidate, c.candidate != nullptr ? c.candidate : "unchanged");
    }
}

// Where "\\" separates, a drive or a network path is absolute; a path from
// the root of the current drive is not, and stays below the library's.
TEST_F(PathTest, WindowsCandidatesFromADriveOrANetworkPathAreTakenAsTheyStand) {
    constexpr const char* kWindowsLibrary = "C:\\SUITE\\VARNELOX.DLL";
    // "d:/lang/../fr" loses "lang" and is written out with "\\" throughout. "D:LANG" has no
    // separator after the colon, so it counts as relative and lands below C:\\SUITE.
    struct Case {
        const char* resourceDir;
        const char* candidate;
    } cases[] = {
        {"LANG", "C:\\SUITE\\LANG\\VARNELOX.DLL"},
        {"D:\\Lang\\DE", "D:\\Lang\\DE\\VARNELOX.DLL"},
        {"d:/lang/../fr", "d:\\fr\\VARNELOX.DLL"},
        {"\\\\server\\share\\de", "\\\\server\\share\\de\\VARNELOX.DLL"},
        {"//server/share", "\\\\server\\share\\VARNELOX.DLL"},
        {"\\LANG", "C:\\SUITE\\LANG\\VARNELOX.DLL"},
        {"D:LANG", "C:\\SUITE\\D:LANG\\VARNELOX.DLL"},
        {"/LANG", "C:\\SUITE\\LANG\\VARNELOX.DLL"},
    };
    for (const Case& c : cases) {
        char szCandidate[platform::kPathBufferSize] = "";
        // This form takes the setting and the separator as arguments, so the Windows rules can be
        // tested on any platform without a fake service.
        EXPECT_TRUE(BuildResourceModulePath(kWindowsLibrary, c.resourceDir, '\\', szCandidate))
            << c.resourceDir;
        EXPECT_STREQ(szCandidate, c.candidate) << c.resourceDir;
    }
}

TEST_F(PathTest, SuiteSettingsLieBesideWinIni) {
    ScopedServices services;
    services->GetWindowsDirectory = &FakeWindowsDirectory;
    char szPath[platform::kPathBufferSize];
    GetSuiteIniPath(szPath);
    EXPECT_STREQ(GetWinIniPath(), "/home/user/.config/gorvane/WIN.INI");
    EXPECT_STREQ(szPath, "/home/user/.config/gorvane/GORVANE.INI");
}

}  // namespace
}  // namespace varnelox
