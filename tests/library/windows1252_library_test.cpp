// Windows-1252 text through a copy of the real library: the German, French
// and Swedish modules of the shared table as NE and PE files, what fields
// show with them and what typed names find, and every letter of the code
// page against every other byte in whole-name lookups and in fields. The
// Windows DLL runs the same rows under Wine (tests/windows).
#include <gtest/gtest.h>

#include <string>

#include "tests/shared/windows1252_cases.h"
#include "tests/support/fake_dialog.h"
#include "tests/support/language_suite.h"

namespace varnelox::testing {
namespace {

constexpr int16_t kItem = 3;

// A copy of the library in a suite of its own, with one field of a dialog.
class SuiteUnderTest {
  public:
    SuiteUnderTest() : m_dialog((*m_suite.Library()).VarneloxSetDialogItems) {
        const Exports* pLibrary = &*m_suite.Library();
        m_library.place = [this](const std::string& dir, ModuleFormat format,
                                 const StringMap& names) {
            m_suite.PlaceModule(dir + "/VARNELO_.DLL", format, names);
        };
        m_library.select = [this](const std::string& dir) {
            m_suite.SelectResourceDir(dir);
            DisplayText(m_suite.Library(), {HKKEY_NONE, 0});
        };
        m_library.show = [this, pLibrary](const HOTKEY& hotkey) {
            pLibrary->SENDHOTKEYTODLG(m_dialog.Handle(), kItem, &hotkey);
            return m_dialog.Text(kItem);
        };
        m_library.read = [this, pLibrary](HOTKEY* pHotkey) {
            return pLibrary->READHOTKEYFROMDLG(m_dialog.Handle(), kItem, pHotkey);
        };
        m_library.lookUp = pLibrary->LOOKUPKEYNAME;
        m_library.parse = pLibrary->STRINGTOHOTKEY;
    }
    SuiteUnderTest(const SuiteUnderTest&) = delete;
    SuiteUnderTest& operator=(const SuiteUnderTest&) = delete;

    const shared::LibraryUnderTest& Library() const { return m_library; }

  private:
    LanguageSuite m_suite;
    FakeDialog m_dialog;
    shared::LibraryUnderTest m_library;
};

class Windows1252Test : public ::testing::TestWithParam<ModuleFormat> {
  protected:
    void SetUp() override { shared::PlaceLanguages(m_suite.Library(), GetParam()); }

    SuiteUnderTest m_suite;
};

TEST_P(Windows1252Test, FieldsShowAndReadNamesOfThreeLanguages) {
    shared::CheckFields(m_suite.Library());
}

TEST_P(Windows1252Test, TypedNamesAreFoundWithoutRegardToTheCaseOfTheirLetters) {
    shared::CheckTypedNames(m_suite.Library());
}

INSTANTIATE_TEST_SUITE_P(Formats, Windows1252Test,
                         ::testing::Values(ModuleFormat::kNe, ModuleFormat::kPe),
                         [](const auto& info) {
                             return info.param == ModuleFormat::kNe ? "NE" : "PE";
                         });

// Every other byte's name finds a byte's exactly when the two are a case
// pair, both ways, and its field shows it capitalised as a letter or left as
// it is.
TEST(Windows1252Letters, EveryByteAgainstEveryOtherAsTheLinuxCompareTakesThem) {
    SuiteUnderTest suite;
    int nFaults = 0;
    shared::CheckEveryByte(
        suite.Library(), [&](unsigned char named, unsigned char typed, bool bFound) {
            ADD_FAILURE() << shared::Hex(typed) << " against " << shared::Hex(named)
                          << (bFound ? ": equal" : ": not equal");
            if (++nFaults == 20) FAIL() << "and more";
        });
}

}  // namespace
}  // namespace varnelox::testing
