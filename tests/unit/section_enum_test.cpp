// The settings-section walk, against real settings files.
#include "hotkey_sets/section_enum.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/fake_platform.h"
#include "tests/support/module_fixture.h"

namespace varnelox {
namespace {

using testing::ModuleTest;
using testing::ScopedServices;
using testing::WriteFile;

// Shared between a test and the callback through the untyped user pointer: the callback appends to
// lines and reads nStopAfter, which counts visited keys from 1.
struct Walk {
    std::vector<std::pair<std::string, std::string>> lines;
    int16_t nStopAfter = 0;  // 0: never stop
};

// Copies key and value into the Walk before the value is blanked, so the recorded text survives.
// The stop code is 100 plus the count, so a walk stopped at its second key returns 102, which
// can't be confused with the 0 that means go on.
int16_t RecordLine(SECTIONENUMBLOCK*, char* lpszKey, char* lpszValue, void* pUserData) {
    auto& walk = *static_cast<Walk*>(pUserData);
    walk.lines.emplace_back(lpszKey, lpszValue);
    // Changing the value text in place is allowed and must not disturb the walk.
    lpszValue[0] = '\0';
    const auto nSeen = static_cast<int16_t>(walk.lines.size());
    return (walk.nStopAfter != 0 && nSeen == walk.nStopAfter) ? static_cast<int16_t>(100 + nSeen)
                                                              : int16_t{0};
}

class SectionEnumTest : public ModuleTest {
  protected:
    // Runs one whole allocate, enumerate, free cycle. The name is given in lower case although the
    // tests write WALK.INI, so finding the file relies on the block upper-casing it. If allocation
    // fails, *pnResult keeps the caller's value and the walk is empty.
    Walk WalkSection(const char* lpszSection, int16_t nStopAfter, int16_t* pnResult) {
        Walk walk;
        walk.nStopAfter = nStopAfter;
        SECTIONENUMBLOCK* pBlock = AllocSectionEnumBlock("walk.ini", lpszSection);
        EXPECT_NE(pBlock, nullptr);
        if (pBlock == nullptr) return walk;
        *pnResult = EnumSectionKeys(pBlock, &RecordLine, &walk);
        EXPECT_EQ(FreeSectionEnumBlock(pBlock), 0);
        return walk;
    }
};

TEST_F(SectionEnumTest, BlockIsZeroFilledWithUpperCasedFileName) {
    SECTIONENUMBLOCK* pBlock = AllocSectionEnumBlock("seldrin.Ini", "AssignableKeys");
    ASSERT_NE(pBlock, nullptr);
    EXPECT_STREQ(pBlock->szFile, "SELDRIN.INI");
    EXPECT_STREQ(pBlock->szSection, "AssignableKeys");
    // ASSERT rather than EXPECT, so a dirty buffer stops at its first non-zero byte instead of
    // reporting each one.
    for (char c : pBlock->achKeyList) ASSERT_EQ(c, '\0');
    EXPECT_EQ(FreeSectionEnumBlock(pBlock), 0);
    EXPECT_EQ(FreeSectionEnumBlock(nullptr), 0);
}

TEST_F(SectionEnumTest, NamesTooLongForTheBlockAreCut) {
    // Both names exceed their fields, and each must keep size - 1 characters plus the terminator.
    // Only the file name changes case.
    const std::string file(300, 'f');
    const std::string section(80, 's');
    SECTIONENUMBLOCK* pBlock = AllocSectionEnumBlock(file.c_str(), section.c_str());
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(std::string(pBlock->szFile), std::string(kSectionFileSize - 1, 'F'));
    EXPECT_EQ(std::string(pBlock->szSection), std::string(kSectionNameSize - 1, 's'));
    FreeSectionEnumBlock(pBlock);
}

TEST_F(SectionEnumTest, VisitsEveryKeyInFileOrderWithItsValue) {
    // Sections before and after the wanted one catch a walk that starts early or runs on. The
    // comment line must be skipped, an empty value still counts as a key, and the space inside
    // "CTRL+ A" must survive.
    WriteFile(WindowsFile("WALK.INI"),
              "[Other]\r\nb=no\r\n[Walk]\r\nzeta=1\r\n; a comment\r\nalpha=two words\r\n"
              "empty=\r\nCTRL+ A=3\r\n[After]\r\nc=no\r\n");
    int16_t nResult = -1;
    const Walk walk = WalkSection("Walk", 0, &nResult);
    EXPECT_EQ(nResult, 0);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"zeta", "1"}, {"alpha", "two words"}, {"empty", ""}, {"CTRL+ A", "3"}};
    EXPECT_EQ(walk.lines, expected);
}

TEST_F(SectionEnumTest, ANonZeroCallbackResultEndsTheWalk) {
    WriteFile(WindowsFile("WALK.INI"), "[Walk]\r\na=1\r\nb=2\r\nc=3\r\n");
    int16_t nResult = -1;
    const Walk walk = WalkSection("Walk", 2, &nResult);
    EXPECT_EQ(nResult, 102);
    EXPECT_EQ(walk.lines.size(), 2u);
}

TEST_F(SectionEnumTest, MissingFileOrSectionCallsNothing) {
    // Starts at -1 so that the 0 expected below must come from the enumeration itself.
    int16_t nResult = -1;
    EXPECT_TRUE(WalkSection("Walk", 0, &nResult).lines.empty());
    EXPECT_EQ(nResult, 0);
    WriteFile(WindowsFile("WALK.INI"), "[Other]\r\na=1\r\n[Walk]\r\n");
    EXPECT_TRUE(WalkSection("Walk", 0, &nResult).lines.empty());
    EXPECT_TRUE(WalkSection("Nowhere", 0, &nResult).lines.empty());
}

TEST_F(SectionEnumTest, KeyListLongerThanTheBlockEndsInsideIt) {
    // 40 keys of 39 characters: far more than the key list holds.
    std::string file = "[Walk]\r\n";
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) {
        // 37 letters plus a two-digit number from 10 to 49 keep each key at 39 characters and
        // distinct, even when the letters repeat after 26 keys.
        keys.push_back(std::string(37, static_cast<char>('a' + i % 26)) + std::to_string(10 + i));
        file += keys.back() + "=" + std::to_string(i) + "\r\n";
    }
    WriteFile(WindowsFile("WALK.INI"), file);
    int16_t nResult = -1;
    const Walk walk = WalkSection("Walk", 0, &nResult);
    // Each key takes 40 bytes with its terminator. The bounds below allow one key either way,
    // since the cut may fall inside a key.
    const size_t nWhole = kSectionKeyListSize / (keys[0].size() + 1);
    ASSERT_GE(walk.lines.size(), nWhole - 1);
    ASSERT_LE(walk.lines.size(), nWhole + 1);
    // The last visited key is left out because it may be truncated. Writing i + 1 < size also
    // avoids unsigned wraparound when nothing was visited.
    for (size_t i = 0; i + 1 < walk.lines.size(); ++i) {
        EXPECT_EQ(walk.lines[i].first, keys[i]);
        EXPECT_EQ(walk.lines[i].second, std::to_string(i));
    }
}

TEST_F(SectionEnumTest, MemoryShortGivesNoBlock) {
    ScopedServices services;
    services->LocalAlloc = [](uint16_t, std::size_t) -> platform::LocalHandleValue { return 0; };
    EXPECT_EQ(AllocSectionEnumBlock("SELDRIN.INI", "AssignableKeys"), nullptr);
}

}  // namespace
}  // namespace varnelox
