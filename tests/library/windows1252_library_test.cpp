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

using shared::Language;
using shared::Languages;

constexpr int16_t kItem = 3;

class Windows1252Test : public ::testing::TestWithParam<ModuleFormat> {
  protected:
    Windows1252Test() {
        for (const Language& language : Languages())
            m_suite.PlaceModule(std::string(language.lpszName) + "/VARNELO_.DLL", GetParam(),
                                language.names);
    }

    // The language's names loaded by the next refreshing export.
    void Select(const std::string& resourceDir) {
        m_suite.SelectResourceDir(resourceDir);
        DisplayText(m_suite.Library(), {HKKEY_NONE, 0});
    }

    const Exports& Library() { return *m_suite.Library(); }

    std::string Field(const HOTKEY& hotkey) {
        Library().SENDHOTKEYTODLG(m_dialog.Handle(), kItem, &hotkey);
        return m_dialog.Text(kItem);
    }

    LanguageSuite m_suite;
    FakeDialog m_dialog{Library().VarneloxSetDialogItems};
};

TEST_P(Windows1252Test, FieldsShowAndReadNamesOfThreeLanguages) {
    for (const shared::FieldCase& c : shared::FieldCases()) {
        Select(c.lpszLanguage);
        EXPECT_EQ(Field(c.hotkey), c.lpszField) << c.lpszLanguage;
        HOTKEY read{HKKEY_NONE, 0};
        EXPECT_EQ(Library().READHOTKEYFROMDLG(m_dialog.Handle(), kItem, &read), HKFIELD_OK)
            << c.lpszField;
        EXPECT_EQ(read.nKeyIndex, c.hotkey.nKeyIndex) << c.lpszField;
        EXPECT_EQ(read.wModifiers, c.hotkey.wModifiers) << c.lpszField;
    }
}

TEST_P(Windows1252Test, TypedNamesAreFoundWithoutRegardToTheCaseOfTheirLetters) {
    for (const shared::LookupCase& c : shared::LookupCases()) {
        Select(c.lpszLanguage);
        std::string name = c.lpszText;
        EXPECT_EQ(Library().LOOKUPKEYNAME(name.data(), HKNAMES_DISPLAY), c.nKey) << c.lpszText;
    }
    for (const shared::TextCase& c : shared::TextCases()) {
        Select(c.lpszLanguage);
        std::string text = c.lpszText;
        const HOTKEY hotkey = Library().STRINGTOHOTKEY(text.data(), HKNAMES_DISPLAY);
        EXPECT_EQ(hotkey.nKeyIndex, c.hotkey.nKeyIndex) << c.lpszText;
        EXPECT_EQ(hotkey.wModifiers, c.hotkey.wModifiers) << c.lpszText;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Windows1252Test,
                         ::testing::Values(ModuleFormat::kNe, ModuleFormat::kPe),
                         [](const auto& info) {
                             return info.param == ModuleFormat::kNe ? "NE" : "PE";
                         });

// Each byte in a module of its own (NE and PE by turns): every other byte's
// name finds it exactly when the two are a case pair, both ways, and its
// field shows it capitalised as a letter or left as it is.
TEST(Windows1252Letters, EveryByteAgainstEveryOtherAsTheLinuxCompareTakesThem) {
    LanguageSuite suite;
    const std::vector<unsigned char> bytes = shared::CheckedBytes();
    for (unsigned char c : bytes)
        suite.PlaceModule(shared::ByteModuleDir(c) + "/VARNELO_.DLL",
                          c % 2 == 0 ? ModuleFormat::kNe : ModuleFormat::kPe,
                          shared::ByteModule(c));
    const Exports& library = *suite.Library();
    FakeDialog dialog(library.VarneloxSetDialogItems);
    int nFaults = 0;
    for (unsigned char named : bytes) {
        suite.SelectResourceDir(shared::ByteModuleDir(named));
        const HOTKEY row0{0, 0};
        library.SENDHOTKEYTODLG(dialog.Handle(), kItem, &row0);
        EXPECT_EQ(dialog.Text(kItem), shared::ExpectedByteField(named)) << int{named};
        for (unsigned char typed : bytes) {
            std::string name = shared::ByteName(typed);
            const bool bFound = library.LOOKUPKEYNAME(name.data(), HKNAMES_DISPLAY) == 0;
            if (bFound == shared::ExpectedEqual(named, typed)) continue;
            ADD_FAILURE() << std::hex << "0x" << int{typed} << " against 0x" << int{named}
                          << (bFound ? ": equal" : ": not equal");
            ASSERT_LT(++nFaults, 20);
        }
    }
}

}  // namespace
}  // namespace varnelox::testing
