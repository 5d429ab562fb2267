// Windows-1252 text through VARNELOX.DLL, where the system's lstrcmpi
// compares whole names: the rows of the shared table (German, French and
// Swedish modules as NE and PE files, fields in real EDIT controls, typed
// names) and every letter of the code page against every other byte. The
// system's own compare is held against the one the Linux build uses, on
// every pair of bytes; where they differ on bytes that are no letters, the
// test says so and passes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "module/text.h"
#include "tests/shared/windows1252_cases.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/host_window.h"
#include "tests/windows/varnelox_dll.h"
#include "varnelox.h"

namespace varnelox::testing {
namespace {

using langmodule::ModuleFormat;
using shared::Hex;

// A copy of the DLL in a directory of its own, with language modules below
// it; GORVANE.INI in the Windows directory selects one.
class DllWithModules {
  public:
    DllWithModules() {
        std::filesystem::create_directories(LibraryDir());
        std::filesystem::copy_file(BuiltDll(), LibraryDir() / "VARNELOX.DLL");
        m_dll = std::make_unique<VarneloxDll>(LibraryDir() / "VARNELOX.DLL");
    }

    std::filesystem::path LibraryDir() const { return m_root.Path() / "lib"; }
    const VarneloxDll& Dll() const { return *m_dll; }

    void PlaceModule(const std::string& dir, ModuleFormat format,
                     const langmodule::StringMap& names) const {
        const std::filesystem::path path = LibraryDir() / dir / "VARNELO_.DLL";
        std::filesystem::create_directories(path.parent_path());
        std::string error;
        ASSERT_TRUE(langmodule::WriteModuleFile(path.string(), format, names, &error)) << error;
    }

    // Written through the system, whose profile functions keep what they read.
    void Select(const std::string& resourceDir) const {
        WritePrivateProfileStringA("Languages", "Current", "Test", "GORVANE.INI");
        WritePrivateProfileStringA("Test", "ResourceDir", resourceDir.c_str(), "GORVANE.INI");
    }

  private:
    ScopedWindowsDir m_windowsDir{{}};
    TempDir m_root;
    std::unique_ptr<VarneloxDll> m_dll;
};

// The DLL with one EDIT control of a real window, for the shared rows.
class DllUnderTest {
  public:
    DllUnderTest() {
        const VarneloxDll* pDll = &m_suite.Dll();
        m_library.place = [this](const std::string& dir, ModuleFormat format,
                                 const langmodule::StringMap& names) {
            m_suite.PlaceModule(dir, format, names);
        };
        m_library.select = [this, pDll](const std::string& dir) {
            m_suite.Select(dir);
            const HOTKEY none{HKKEY_NONE, 0};
            char szText[HOTKEYTEXT_BUFSIZE];
            VARNELOX_DLL_EXPORT(*pDll, HOTKEYTOSTRING)(&none, HKNAMES_DISPLAY, szText);
        };
        m_library.show = [this, pDll](const HOTKEY& hotkey) {
            VARNELOX_DLL_EXPORT(*pDll, SENDHOTKEYTODLG)(m_window.Handle(), kFirstFieldId, &hotkey);
            return m_window.Text(kFirstFieldId);
        };
        m_library.read = [this, pDll](HOTKEY* pHotkey) {
            return VARNELOX_DLL_EXPORT(*pDll, READHOTKEYFROMDLG)(m_window.Handle(), kFirstFieldId,
                                                                 pHotkey);
        };
        m_library.lookUp = VARNELOX_DLL_EXPORT(*pDll, LOOKUPKEYNAME);
        m_library.parse = VARNELOX_DLL_EXPORT(*pDll, STRINGTOHOTKEY);
    }
    DllUnderTest(const DllUnderTest&) = delete;
    DllUnderTest& operator=(const DllUnderTest&) = delete;

    // Whether the DLL and the window are there; the reason when not.
    ::testing::AssertionResult Ready() const {
        if (m_suite.Dll().Handle() == nullptr) return ::testing::AssertionFailure() << "no DLL";
        if (m_window.Handle() == nullptr)
            return ::testing::AssertionFailure() << "CreateWindowEx: error " << m_window.Error();
        return ::testing::AssertionSuccess();
    }
    const shared::LibraryUnderTest& Library() const { return m_library; }

  private:
    DllWithModules m_suite;
    HostWindow m_window;
    shared::LibraryUnderTest m_library;
};

class Windows1252DllTest : public ::testing::TestWithParam<ModuleFormat> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dll.Ready());
        shared::PlaceLanguages(m_dll.Library(), GetParam());
    }

    DllUnderTest m_dll;
};

TEST_P(Windows1252DllTest, FieldsShowAndReadNamesOfThreeLanguages) {
    shared::CheckFields(m_dll.Library());
}

TEST_P(Windows1252DllTest, TypedNamesAreFoundWithoutRegardToTheCaseOfTheirLetters) {
    shared::CheckTypedNames(m_dll.Library());
}

INSTANTIATE_TEST_SUITE_P(Formats, Windows1252DllTest,
                         ::testing::Values(ModuleFormat::kNe, ModuleFormat::kPe),
                         [](const auto& info) {
                             return info.param == ModuleFormat::kNe ? "NE" : "PE";
                         });

// A pair on which two compares differ, and which of them takes it as equal.
struct Difference {
    unsigned char first, second;
    bool bSystemEqual;
};

// Text with its bytes above 0x7F written as \xHH, for the console.
std::string Escaped(const char* lpszText) {
    std::string text;
    for (; *lpszText != '\0'; ++lpszText) {
        const auto c = static_cast<unsigned char>(*lpszText);
        if (c > 0x7F)
            text.append("\\x").append(Hex(c));
        else
            text += *lpszText;
    }
    return text;
}

std::string Describe(const std::vector<Difference>& differences) {
    std::string text;
    for (const Difference& d : differences)
        text.append(" ")
            .append(Hex(d.first))
            .append(d.bSystemEqual ? "=" : "!=")
            .append(Hex(d.second));
    return text.empty() ? " none" : text;
}

bool EitherIsLetter(unsigned char first, unsigned char second) {
    return shared::IsLetter(first) || shared::IsLetter(second);
}

// Another byte's name finds a byte's in a whole-name lookup exactly when the
// system's compare takes the two as equal, and a field shows it as the
// library's own capitalising does.
TEST(Windows1252DllLetters, EveryLetterAgainstEveryOtherByteThroughTheDll) {
    DllUnderTest dll;
    ASSERT_TRUE(dll.Ready());
    std::vector<Difference> others;
    shared::CheckEveryByte(dll.Library(),
                           [&](unsigned char named, unsigned char typed, bool bFound) {
                               if (EitherIsLetter(named, typed))
                                   ADD_FAILURE() << Hex(typed) << " against " << Hex(named)
                                                 << (bFound ? ": equal" : ": not equal");
                               else
                                   others.push_back({typed, named, bFound});
                           });
    std::printf(
        "whole-name lookups through the DLL, unlike the Linux compare, on bytes that are "
        "no letters:%s\n",
        Describe(others).c_str());
}

// The system's lstrcmpiA on every pair of single bytes, against the Linux
// build's compare: equal on every pair that holds a letter. The pairs the
// system takes as equal, and where the two differ, are printed.
TEST(Windows1252SystemCompare, AgreesWithTheLinuxCompareOnEveryPairWithALetter) {
    ASSERT_EQ(GetACP(), 1252u) << "the system's code page is not Windows-1252";
    std::string equalPairs;
    int nEqualPairs = 0;
    std::vector<Difference> others;
    for (int a = 1; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            const char szFirst[2] = {static_cast<char>(a), '\0'};
            const char szSecond[2] = {static_cast<char>(b), '\0'};
            const bool bSystem = lstrcmpiA(szFirst, szSecond) == 0;
            const bool bLinux = text::CompareFoldedWindows1252(szFirst, szSecond) == 0;
            const auto first = static_cast<unsigned char>(a);
            const auto second = static_cast<unsigned char>(b);
            if (bSystem && a < b) {
                equalPairs.append(" ").append(Hex(first)).append("=").append(Hex(second));
                ++nEqualPairs;
            }
            EXPECT_EQ(bLinux, shared::ExpectedEqual(first, second)) << Hex(first) << Hex(second);
            if (bSystem == bLinux) continue;
            if (EitherIsLetter(first, second))
                ADD_FAILURE() << Hex(first) << " against " << Hex(second)
                              << (bSystem ? ": the system's equal" : ": the system's unequal");
            else if (a < b)
                others.push_back({first, second, bSystem});
        }
    }
    std::printf("the system's lstrcmpiA takes %d pairs of single bytes as equal:%s\n", nEqualPairs,
                equalPairs.c_str());
    std::printf("it differs from the Linux compare, on bytes that are no letters:%s\n",
                Describe(others).c_str());
    // Texts of different lengths that a locale's compare may take as equal;
    // the Linux compare never does.
    const std::pair<const char*, const char*> longer[] = {
        {"Stra\xDF"
         "e",
         "STRASSE"},
        {"\xC6", "AE"},
        {"A\xAD"
         "B",
         "AB"},
        {"\x8C", "OE"},
    };
    for (auto [lpszFirst, lpszSecond] : longer) {
        EXPECT_NE(text::CompareFoldedWindows1252(lpszFirst, lpszSecond), 0) << lpszSecond;
        std::printf("lstrcmpiA(\"%s\", \"%s\"): %s\n", Escaped(lpszFirst).c_str(),
                    Escaped(lpszSecond).c_str(),
                    lstrcmpiA(lpszFirst, lpszSecond) == 0 ? "equal" : "unequal");
    }
}

// A "ResourceDir" with a drive is taken as it stands.
TEST(Windows1252DllSettings, AResourceDirWithADriveIsTakenAsItStands) {
    DllWithModules suite;
    ASSERT_NE(suite.Dll().Handle(), nullptr);
    TempDir elsewhere;
    const std::string german = (elsewhere.Path() / "de").string();
    ASSERT_GE(german.size(), 3u);
    ASSERT_EQ(german[1], ':') << german;
    std::string error;
    std::filesystem::create_directories(german);
    ASSERT_TRUE(langmodule::WriteModuleFile(german + "\\VARNELO_.DLL", ModuleFormat::kPe,
                                            shared::Languages()[0].names, &error))
        << error;
    const auto show = VARNELOX_DLL_EXPORT(suite.Dll(), HOTKEYTOSTRING);
    const HOTKEY hotkey{70, HKMOD_CTRL};
    char szText[HOTKEYTEXT_BUFSIZE];
    for (const std::string& setting : {german, german + "\\", german + "\\sub\\.."}) {
        suite.Select(setting);
        EXPECT_STREQ(show(&hotkey, HKNAMES_DISPLAY, szText), "Strg+Einf\xFCgen") << setting;
        suite.Select(".");
        EXPECT_STREQ(show(&hotkey, HKNAMES_DISPLAY, szText), "CTRL+insert");
    }
}

}  // namespace
}  // namespace varnelox::testing
