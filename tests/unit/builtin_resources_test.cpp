// The library's own resources: the English display names and the version
// block compiled in from resources/varnelox.rc, and the same script as the
// real resource compiler sees it.
#include "resources/builtin_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "formats/rc_script.h"
#include "formats/resource_strings.h"
#include "tests/support/language_modules.h"
#include "tests/support/temp_dir.h"

namespace varnelox::resources {
namespace {

using testing::StringMap;

// Checks the compiled-in display names and version data against fixed expectations, and then
// against two other readings of the same script: the module builder's parser and a DLL built with
// windres. This table is the common reference for the strings in all three readings, so a changed
// name must be changed here too. The version values are fixed in one test, and the DLL test
// compares the image with what the build took from the script.
const StringMap kEnglish = {
    {100, "ALT"},    {101, "CTRL"},      {102, "SHIFT"},   {103, "left"},      {104, "right"},
    {105, "down"},   {106, "up"},        {107, "end"},     {108, "home"},      {109, "space"},
    {110, "delete"}, {111, "undefined"}, {112, "page_up"}, {113, "page_down"}, {114, "insert"},
};

std::string ScriptPath() {
    return (testing::SourceRoot() / "resources" / "varnelox.rc").string();
}

TEST(BuiltinResources, HoldTheFifteenEnglishNamesInIdOrder) {
    StringMap strings;
    // Starting at 0 and demanding a strict rise rules out id 0 and duplicates, which emplace would
    // otherwise drop without a sign.
    std::uint16_t wPrevious = 0;
    for (const BuiltinString& entry : BuiltinStrings()) {
        EXPECT_GT(entry.wId, wPrevious);
        wPrevious = entry.wId;
        strings.emplace(entry.wId, entry.lpszText);
    }
    EXPECT_EQ(strings, kEnglish);
    EXPECT_EQ(testing::EnglishStrings(), kEnglish);
    for (const auto& [wId, text] : kEnglish) {
        ASSERT_NE(FindBuiltinString(wId), nullptr);
        EXPECT_STREQ(FindBuiltinString(wId), text.c_str());
    }
    // 99 and 115 lie directly outside the range 100 to 114, so a lookup that is off by one at
    // either end is caught.
    EXPECT_EQ(FindBuiltinString(99), nullptr);
    EXPECT_EQ(FindBuiltinString(115), nullptr);
}

TEST(BuiltinResources, VersionBlock) {
    const VersionInfo& version = BuiltinVersionInfo();
    // The list's backing array lives until the end of the full expression, so begin() stays valid
    // while std::equal runs.
    EXPECT_TRUE(std::equal(version.awFileVersion, version.awFileVersion + 4,
                           std::initializer_list<std::uint16_t>{2, 1, 0, 0}.begin()));
    EXPECT_TRUE(std::equal(version.awProductVersion, version.awProductVersion + 4,
                           std::initializer_list<std::uint16_t>{2, 1, 0, 0}.begin()));
    EXPECT_EQ(version.wLanguage, 0x0409);
    EXPECT_EQ(version.wCodePage, 1252);
    EXPECT_STREQ(version.lpszFileVersion, "3.0.0");
    EXPECT_STREQ(version.lpszProductVersion, "3.0");
    EXPECT_STREQ(version.lpszInternalName, "varnelox.dll");
    EXPECT_STREQ(version.lpszOriginalFilename, "varnelox.dll");
}

// The build's reading of the script and the language-module builder's
// reading of it agree.
TEST(BuiltinResources, MatchTheScriptAsTheModuleBuilderReadsIt) {
    langmodule::RcError error;
    std::optional<StringMap> strings = langmodule::ReadRcStringTables(ScriptPath(), &error);
    // Stops here on a failed read, because the next line dereferences the optional.
    ASSERT_TRUE(strings) << error.nLine << ": " << error.message;
    EXPECT_EQ(*strings, kEnglish);
}

// Searches by length and not up to a zero, so needles may hold zero bytes, as UTF-16 text does.
// Gives npos when nothing matches.
std::size_t FindBytes(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle);
}

// Widens each character to two bytes, low byte first, which is right for ASCII only: "3.0" becomes
// '3' 0 '.' 0 '0' 0. No terminator is added.
std::string Utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

// Copies the bytes because the offset need not be aligned for a 32-bit read. The caller must make
// sure that four bytes follow it.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);  // the test host is little-endian
    return value;
}

// The script compiled by windres into a real DLL: the strings read back, and
// the version resource holds what the build took from it.
TEST(BuiltinResources, ScriptCompilesWithWindres) {
    std::optional<testing::MingwToolchain> tools = testing::FindMingwToolchain();
    // A machine without the toolchain skips the test and does not fail it.
    if (!tools) GTEST_SKIP() << "mingw-w64 toolchain not installed";
    testing::TempDir dir;
    const std::filesystem::path dll = dir.Path() / "VARNELOX.DLL";
    ASSERT_TRUE(testing::BuildWindresModule(*tools, testing::ReadFile(ScriptPath()), dll));

    std::optional<langmodule::ResourceStrings> module =
        langmodule::ResourceStrings::FromFile(dll.string());
    ASSERT_TRUE(module);
    EXPECT_EQ(module->All(), kEnglish);

    const std::string image = testing::ReadFile(dll);
    // Finds the fixed version block by its signature 0xFEEF04BD, stored low byte first. The
    // offsets below count from this signature.
    const std::size_t fixed = FindBytes(image, std::string("\xBD\x04\xEF\xFE", 4));
    ASSERT_NE(fixed, std::string::npos) << "no fixed version block";
    const VersionInfo& version = BuiltinVersionInfo();
    // Two 16-bit parts share one 32-bit field, the first in the high half: {2, 1, 0, 0} gives
    // 0x00020001 at offset 8 and 0 at offset 12.
    auto packed = [](const std::uint16_t* aw, int i) {
        return (std::uint32_t{aw[i]} << 16) | aw[i + 1];
    };
    EXPECT_EQ(U32At(image, fixed + 8), packed(version.awFileVersion, 0));
    EXPECT_EQ(U32At(image, fixed + 12), packed(version.awFileVersion, 2));
    EXPECT_EQ(U32At(image, fixed + 16), packed(version.awProductVersion, 0));
    EXPECT_EQ(U32At(image, fixed + 20), packed(version.awProductVersion, 2));
    EXPECT_EQ(U32At(image, fixed + 32), 0x1u) << "FILEOS: 16-bit Windows";
    EXPECT_EQ(U32At(image, fixed + 36), 0x2u) << "FILETYPE: DLL";
    // Version resources store their text as UTF-16. "040904E4" names the string table by language
    // 0x0409 and code page 0x04E4, which is 1252.
    for (const char* text : {"040904E4", version.lpszFileVersion, version.lpszProductVersion,
                             version.lpszInternalName, version.lpszOriginalFilename})
        EXPECT_NE(FindBytes(image, Utf16(text)), std::string::npos) << text;
    // The same language and code page as binary words, low byte first: 09 04 E4 04.
    const std::string translation{
        static_cast<char>(version.wLanguage & 0xFF), static_cast<char>(version.wLanguage >> 8),
        static_cast<char>(version.wCodePage & 0xFF), static_cast<char>(version.wCodePage >> 8)};
    // The two extra zero bytes are the key's UTF-16 terminator, so a longer word that merely
    // begins with "Translation" does not match.
    EXPECT_NE(FindBytes(image, Utf16("Translation") + std::string(2, '\0')), std::string::npos);
    EXPECT_NE(FindBytes(image, translation), std::string::npos);
}

}  // namespace
}  // namespace varnelox::resources
