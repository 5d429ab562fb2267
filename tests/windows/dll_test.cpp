// VARNELOX.DLL as the system loads it: the exports by name and by ordinal,
// the reserved ordinal, the library's own strings and its version block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/windows/varnelox_dll.h"
#include "varnelox.h"

namespace varnelox::testing {
namespace {

// Checks the loaded library from outside. DllTest loads it as a member, and SetUp ends a test
// whose load failed, so the test bodies use the handle unchecked. The ordinal rows drive the
// comparison of lookup by name with lookup by number, and two exports are then run by number. The
// last two tests read resources: strings through the module handle, the version block through the
// file's path.
struct OrdinalRow {
    WORD wOrdinal;
    const char* lpszName;
};

const OrdinalRow kOrdinals[] = {
    {1, "WEP"},
    {2, "HOTKEYSEQUAL"},
    {3, "DEFAULTSELDRINHOTKEYSET"},
    {4, "HKFIELDKILLFOCUS"},
    {5, "HOTKEYTOSTRING"},
    {6, "EMPTYSELDRINHOTKEYSET"},
    {7, "READHOTKEYFROMDLG"},
    {8, "SELDRINHOTKEYSETSEQUAL"},
    {9, "KEYNAMEINDEXTOVIRTUALKEY"},
    {10, "VIRTUALKEYTOKEYNAMEINDEX"},
    {12, "LOOKUPKEYNAME"},
    {13, "STRINGTOHOTKEY"},
    {14, "SENDHOTKEYTODLG"},
    {15, "EMPTYHOTKEYSET"},
    {16, "READHOTKEYSET"},
    {17, "HOTKEYSETSEQUAL"},
    {18, "WRITEHOTKEYSET"},
    {19, "DEFAULTHOTKEYSET"},
    {20, "READSELDRINHOTKEYSET"},
    {21, "WRITESELDRINHOTKEYSET"},
};

// Left out of kOrdinals because it has no name to look up; its own test covers it.
constexpr WORD kReservedOrdinal = 11;

class DllTest : public ::testing::Test {
  protected:
    VarneloxDll m_dll{BuiltDll()};
    void SetUp() override { ASSERT_NE(m_dll.Handle(), nullptr) << m_dll.Path().string(); }
};

TEST_F(DllTest, EveryExportIsReachableByNameAndByItsOrdinal) {
    for (const OrdinalRow& row : kOrdinals) {
        const FARPROC byName = m_dll.Proc(row.lpszName);
        // Needed beside the comparison below, where two failed lookups would both be null and so
        // count as equal.
        EXPECT_NE(byName, nullptr) << row.lpszName;
        EXPECT_EQ(byName, m_dll.Proc(row.wOrdinal)) << row.lpszName << " @" << row.wOrdinal;
    }
    // One past the last row. The WORD type picks the Proc overload that looks up by number.
    EXPECT_EQ(m_dll.Proc(WORD{22}), nullptr);
}

TEST_F(DllTest, ReservedOrdinalHasAnEntryWithoutANameThatReturnsZero) {
    // The step through void* avoids compiler warnings about casts between unlike function pointer
    // types.
    const auto pfnReserved = reinterpret_cast<int16_t(VARNELOXAPI*)()>(
        reinterpret_cast<void*>(m_dll.Proc(kReservedOrdinal)));
    ASSERT_NE(pfnReserved, nullptr);
    EXPECT_EQ(m_dll.Proc("VarneloxReservedOrdinal"), nullptr);

    // It changes nothing: the hotkey text before and after is the same.
    const auto pfnToString = VARNELOX_DLL_EXPORT(m_dll, HOTKEYTOSTRING);
    const HOTKEY hotkey = {0, HKMOD_CTRL};
    char szBefore[50], szAfter[50];
    pfnToString(&hotkey, HKNAMES_DISPLAY, szBefore);
    EXPECT_EQ(pfnReserved(), 0);
    pfnToString(&hotkey, HKNAMES_DISPLAY, szAfter);
    EXPECT_STREQ(szBefore, szAfter);
}

TEST_F(DllTest, AnExportCalledByOrdinalBehavesAsByName) {
    using ToString = decltype(HOTKEYTOSTRING);
    using ToHotkey = decltype(STRINGTOHOTKEY);
    auto* pfnToStringByOrdinal =
        reinterpret_cast<ToString*>(reinterpret_cast<void*>(m_dll.Proc(WORD{5})));
    auto* pfnToHotkeyByOrdinal =
        reinterpret_cast<ToHotkey*>(reinterpret_cast<void*>(m_dll.Proc(WORD{13})));
    const HOTKEY hotkey = {32, HKMOD_CTRL | HKMOD_SHIFT};
    char szText[50];
    EXPECT_STREQ(pfnToStringByOrdinal(&hotkey, HKNAMES_SETTINGS, szText), "CTRL+SHIFT+ A");
    // Relies on the call above having filled szText, so the text goes out and back by ordinal:
    // index 32 gives " A" with its leading space, and that must parse to 32 again.
    const HOTKEY back = pfnToHotkeyByOrdinal(szText, HKNAMES_SETTINGS);
    EXPECT_EQ(back.nKeyIndex, 32);
    EXPECT_EQ(back.wModifiers, HKMOD_CTRL | HKMOD_SHIFT);
}

TEST_F(DllTest, OwnStringTableHoldsTheFifteenEnglishNames) {
    const char* const kEnglish[] = {"ALT",    "CTRL",      "SHIFT",   "left",      "right",
                                    "down",   "up",        "end",     "home",      "space",
                                    "delete", "undefined", "page_up", "page_down", "insert"};
    // Ids follow the array's order: "ALT" is 100, "left" 103, "insert" 114. Moving an entry
    // changes the id it is checked against.
    UINT wId = 100;
    for (const char* expected : kEnglish) {
        char szText[64];
        // With the buffer full of x, the terminator that ends the comparison must come from the
        // load itself.
        std::memset(szText, 'x', sizeof szText);
        EXPECT_GT(LoadStringA(m_dll.Handle(), wId, szText, sizeof szText), 0) << wId;
        EXPECT_STREQ(szText, expected) << wId;
        ++wId;
    }
    char szText[64] = "unchanged";
    // 100 plus fifteen names makes 115 the first id past the table.
    EXPECT_EQ(LoadStringA(m_dll.Handle(), 115, szText, sizeof szText), 0);
}

// Looks up one string under the language and code page key 040904E4: language 0x0409 and code page
// 0x04E4, which is 1252, the pair the Translation entry must also hold. The value found lies
// inside block and is copied into the result. A failed lookup gives "<missing>", which then shows
// in the failed comparison.
std::string VersionText(const std::vector<char>& block, const char* lpszName) {
    void* pValue = nullptr;
    UINT cbValue = 0;
    const std::string path = std::string("\\StringFileInfo\\040904E4\\") + lpszName;
    if (!VerQueryValueA(block.data(), path.c_str(), &pValue, &cbValue) || pValue == nullptr)
        return "<missing>";
    return static_cast<const char*>(pValue);
}

TEST_F(DllTest, VersionBlock) {
    const std::string path = m_dll.Path().string();
    DWORD dwHandle = 0;
    const DWORD cbBlock = GetFileVersionInfoSizeA(path.c_str(), &dwHandle);
    // A size of zero means no version data could be found, so nothing below could run.
    ASSERT_GT(cbBlock, 0u);
    std::vector<char> block(cbBlock);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, cbBlock, block.data()));

    VS_FIXEDFILEINFO* pFixed = nullptr;
    UINT cbFixed = 0;
    // The pointer returned points into block, so block must outlive its use.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&pFixed), &cbFixed));
    // MAKELONG takes the low word first: (1, 2) is 0x00020001, major 2 in the high word and minor
    // 1 in the low.
    EXPECT_EQ(pFixed->dwFileVersionMS, MAKELONG(1, 2));  // 2.1
    EXPECT_EQ(pFixed->dwFileVersionLS, 0u);              // .0.0
    EXPECT_EQ(pFixed->dwProductVersionMS, MAKELONG(1, 2));
    EXPECT_EQ(pFixed->dwProductVersionLS, 0u);
    EXPECT_EQ(pFixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(pFixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS16));

    WORD* pTranslation = nullptr;
    UINT cbTranslation = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&pTranslation), &cbTranslation));
    // Two WORDs, language then code page, must be there before both are read.
    ASSERT_GE(cbTranslation, 4u);
    EXPECT_EQ(pTranslation[0], 0x0409);
    EXPECT_EQ(pTranslation[1], 1252);

    // The text versions are separate resource data from the numbers above: "3.0.0" here, 2.1
    // there. A change to one does not carry over to the other.
    EXPECT_EQ(VersionText(block, "FileVersion"), "3.0.0");
    EXPECT_EQ(VersionText(block, "ProductVersion"), "3.0");
    EXPECT_EQ(VersionText(block, "InternalName"), "varnelox.dll");
    EXPECT_EQ(VersionText(block, "OriginalFilename"), "varnelox.dll");
}

}  // namespace
}  // namespace varnelox::testing
