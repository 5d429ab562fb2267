// Damaged and hostile language modules beside a copy of the real library,
// and "ResourceDir" settings that point anywhere. A module that cannot be
// read whole is no module: the library's own English names serve, and
// nothing is read outside the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/module_layout.h"
#include "formats/module_writer.h"
#include "formats/resource_strings.h"
#include "tests/support/language_suite.h"
#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"

namespace varnelox::testing {
namespace {

using namespace langmodule;

constexpr int16_t kDisplay = HKNAMES_DISPLAY;

// Ids 100 to 102 are the modifiers and 103 to 114 the keys. A HOTKEY with key 0 and CTRL+SHIFT is
// expected below as "CTRL+SHIFT+left", which is ids 101, 102 and 103. The map is both the expected
// fallback and, in one test, the content of a decoy module.
StringMap EnglishNames() {
    return {{100, "ALT"},     {101, "CTRL"},      {102, "SHIFT"},  {103, "left"},
            {104, "right"},   {105, "down"},      {106, "up"},     {107, "end"},
            {108, "home"},    {109, "space"},     {110, "delete"}, {111, "undefined"},
            {112, "page_up"}, {113, "page_down"}, {114, "insert"}};
}

// A module image with little-endian field access.
struct Image {
    std::vector<std::uint8_t> bytes;

    // Low byte first: the bytes 34 12 read as 0x1234. at() throws on an offset outside the image,
    // so a wrong layout walk ends the test instead of reading stray memory.
    std::uint16_t U16(std::size_t at) const {
        return static_cast<std::uint16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
    }
    std::uint32_t U32(std::size_t at) const {
        // Both halves are widened before they are combined. A 16-bit value is promoted to int, so
        // shifting one of 0x8000 or more by 16 without the cast would run into the sign bit.
        return static_cast<std::uint32_t>(U16(at)) |
               (static_cast<std::uint32_t>(U16(at + 2)) << 16);
    }
    // Overwrites in place and throws when the field does not lie inside the image; it never makes
    // the image longer.
    void Put16(std::size_t at, std::uint16_t value) {
        bytes.at(at) = static_cast<std::uint8_t>(value);
        bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
    }
    void Put32(std::size_t at, std::uint32_t value) {
        Put16(at, static_cast<std::uint16_t>(value));
        Put16(at + 2, static_cast<std::uint16_t>(value >> 16));
    }
};

Image Build(ModuleFormat format, const StringMap& strings) {
    std::string error;
    auto image = BuildModule(format, strings, &error);
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed build is
    // recorded and an empty image goes back. The layout finders then throw at their first read.
    EXPECT_TRUE(image.has_value()) << error;
    return Image{image.value_or(std::vector<std::uint8_t>{})};
}

// --- Where the writer put things, found the way a reader finds them -----

struct NeLayout {
    std::size_t header;
    // Block offsets in the resource table are stored shifted right by this many bits.
    std::uint16_t shift;
    std::vector<std::size_t> stringRecords;  // file offsets of the records
};

// Follows the DOS header to the NE header, then to the resource table, whose offset counts from
// the NE header and not from the start of the file. The table starts with the shift, then type
// records follow, each with its resource records directly behind it, up to the end marker.
NeLayout FindNe(const Image& image) {
    NeLayout layout{};
    layout.header = image.U32(kDosNewHeaderField);
    const std::size_t table = layout.header + image.U16(layout.header + kNeResourceTableField);
    layout.shift = image.U16(table);
    std::size_t pos = table + kNeAlignmentShiftSize;
    while (image.U16(pos) != kNeEndOfTypes) {
        const std::uint16_t wType = image.U16(pos);
        const std::uint16_t nCount = image.U16(pos + kNeTypeCountField);
        pos += kNeTypeRecordSize;
        // pos moves on for resources of other types too, so that after the loop it stands at the
        // next type record.
        for (std::uint16_t i = 0; i < nCount; ++i, pos += kNeResourceRecordSize)
            if (wType == (kNeIntegerId | kRtString)) layout.stringRecords.push_back(pos);
    }
    return layout;
}

std::size_t NeBlockData(const Image& image, const NeLayout& layout, std::size_t record) {
    // Widened before the shift, because the result can exceed 16 bits: with a shift of 4, a field
    // of 0x0020 gives 0x200 and one of 0xFFFF gives 0xFFFF0.
    return std::size_t{image.U16(record + kNeResourceOffsetField)} << layout.shift;
}

struct PeLayout {
    std::size_t root;                      // file offset of the resource tree
    std::size_t stringTypeEntry;           // the root's entry for string tables
    std::vector<std::size_t> nameEntries;  // one per string block
    // Same index as nameEntries; the entry of the block's first language only.
    std::vector<std::size_t> dataEntries;
    // File offset of each block's first string, translated from the RVA in the data entry of the
    // same index.
    std::vector<std::size_t> blockData;
};

// Walks the resource tree of a PE32+ image: type, then string block, then language, then data
// entry. Offsets inside the tree count from its root, while the tree itself and the string data
// are given as RVAs and need the section table to become file offsets.
PeLayout FindPe(const Image& image) {
    const std::size_t fileHeader = image.U32(kDosNewHeaderField) + sizeof kPeSignature;
    const std::size_t optionalHeader = fileHeader + kCoffFileHeaderSize;
    const std::size_t sections =
        optionalHeader + image.U16(fileHeader + kCoffOptionalHeaderSizeField);
    const std::uint16_t nSections = image.U16(fileHeader + kCoffSectionCountField);
    // Example: in a section with address 0x1000, raw size 0x200 and raw offset 0x400, RVA 0x1010
    // becomes file offset 0x410.
    auto fileOffset = [&](std::uint32_t rva) -> std::size_t {
        for (std::uint16_t i = 0; i < nSections; ++i) {
            const std::size_t header = sections + std::size_t{i} * kSectionHeaderSize;
            const std::uint32_t va = image.U32(header + kSectionVirtualAddressField);
            // The first comparison keeps the unsigned subtraction from wrapping. The raw size is
            // the bound because only those bytes exist in the file.
            if (rva >= va && rva - va < image.U32(header + kSectionRawSizeField))
                return image.U32(header + kSectionRawOffsetField) + (rva - va);
        }
        ADD_FAILURE() << "RVA outside every section";
        return 0;
    };
    const std::uint32_t treeRva = image.U32(optionalHeader + kPe32PlusDirectoriesField +
                                            kResourceDirectoryIndex * kDataDirectorySize);
    PeLayout layout{};
    layout.root = fileOffset(treeRva);
    auto entries = [&](std::size_t directory) {
        std::vector<std::size_t> result;
        // Named entries and numbered entries stand in one run behind the directory header, so the
        // sum of both counts covers them.
        const unsigned nCount = image.U16(directory + kDirectoryNamedCountField) +
                                image.U16(directory + kDirectoryIdCountField);
        for (unsigned i = 0; i < nCount; ++i)
            result.push_back(directory + kDirectoryHeaderSize + i * kDirectoryEntrySize);
        return result;
    };
    auto target = [&](std::size_t entry) {
        // The high bit says that the entry leads to a directory rather than to a data entry. It is
        // no part of the offset, so it is masked off for both kinds.
        return layout.root + (image.U32(entry + 4) & ~kHighBit);
    };
    for (std::size_t entry : entries(layout.root))
        if (image.U32(entry) == kRtString) layout.stringTypeEntry = entry;
    for (std::size_t name : entries(target(layout.stringTypeEntry))) {
        layout.nameEntries.push_back(name);
        // front() needs at least one language entry below the block.
        const std::size_t dataEntry = target(entries(target(name)).front());
        layout.dataEntries.push_back(dataEntry);
        layout.blockData.push_back(fileOffset(image.U32(dataEntry + kDataEntryRvaField)));
    }
    return layout;
}

// --- The fixture ----------------------------------------------------------

class HostileModuleTest : public ::testing::Test {
  protected:
    void SelectResourceDir(const std::string& resourceDir) {
        m_suite.SelectResourceDir(resourceDir);
    }

    // The library's file is <root>/lib/VARNELOX.DLL unless a test moves it.
    LibraryCopy& Library() { return m_suite.Library(); }

    void PlaceImage(const std::filesystem::path& relative, const Image& image) {
        // Built from iterators, so that zero bytes in the image are kept. The path counts from the
        // suite's root, hence the "lib/" in the callers' paths.
        WriteFile(m_suite.Root() / relative, std::string(image.bytes.begin(), image.bytes.end()));
    }

    std::string Text(HOTKEY hotkey) { return DisplayText(Library(), hotkey); }
    // The qualified name is needed: inside the class, the member hides the namespace function of
    // the same name.
    StringMap ShownNames() { return testing::ShownNames(Library()); }

    LanguageSuite m_suite;
};

struct BrokenModule {
    const char* lpszName;
    ModuleFormat format;
    // Changes a freshly built image in place. The layout is looked up before the first write,
    // since the finders follow the very fields that get damaged.
    std::function<void(Image&)> damage;
};

// Each entry spoils one field of an otherwise whole module, so a failure points to one check in
// the reader. Entries that index block 1 need two string blocks: a block holds 16 ids, so 100 to
// 111 share one and 112 to 114 fall in the next.
std::vector<BrokenModule> BrokenModules() {
    return {
        {"NE resource table past the end of the file", ModuleFormat::kNe,
         [](Image& image) {
             const NeLayout layout = FindNe(image);
             image.Put16(layout.header + kNeResourceTableField, 0xFFF0);
         }},
        {"NE string block past the end of the file", ModuleFormat::kNe,
         [](Image& image) {
             const NeLayout layout = FindNe(image);
             image.Put16(layout.stringRecords.back() + kNeResourceOffsetField, 0xFFFF);
         }},
        {"NE string blocks that overlap", ModuleFormat::kNe,
         [](Image& image) {
             const NeLayout layout = FindNe(image);
             image.Put16(layout.stringRecords[1] + kNeResourceOffsetField,
                         image.U16(layout.stringRecords[0] + kNeResourceOffsetField));
         }},
        {"NE type record counting past its table", ModuleFormat::kNe,
         [](Image& image) {
             const NeLayout layout = FindNe(image);
             // The type record lies directly before its first resource record, so one step back
             // from the first string record reaches its count.
             image.Put16(layout.stringRecords[0] - kNeTypeRecordSize + kNeTypeCountField, 0xFFFF);
         }},
        {"NE string length past its block", ModuleFormat::kNe,
         [](Image& image) {
             const NeLayout layout = FindNe(image);
             // An NE string starts with a one-byte length, so the first byte of a block is the
             // length of its first string, here made 255.
             image.bytes.at(NeBlockData(image, layout, layout.stringRecords.back())) = 0xFF;
         }},
        {"PE string data outside every section", ModuleFormat::kPe,
         [](Image& image) {
             const PeLayout layout = FindPe(image);
             image.Put32(layout.dataEntries[0] + kDataEntryRvaField, 0x7FFFFFF0);
         }},
        {"PE string data larger than the file", ModuleFormat::kPe,
         [](Image& image) {
             const PeLayout layout = FindPe(image);
             // A size this near to 2^32 also tests for overflow: offset 0x400 plus 0xFFFFFFF0 is
             // 0x3F0 in 32 bits, which would pass a plain "end within the file" comparison.
             image.Put32(layout.dataEntries[0] + kDataEntrySizeField, 0xFFFFFFF0);
         }},
        {"PE string blocks that share their data", ModuleFormat::kPe,
         [](Image& image) {
             const PeLayout layout = FindPe(image);
             image.Put32(layout.dataEntries[1] + kDataEntryRvaField,
                         image.U32(layout.dataEntries[0] + kDataEntryRvaField));
         }},
        {"PE string directory that points back at the root", ModuleFormat::kPe,
         [](Image& image) {
             const PeLayout layout = FindPe(image);
             // The high bit alone means a directory at offset 0 of the tree, which is the root, so
             // a reader that follows it without a limit goes round in a circle.
             image.Put32(layout.stringTypeEntry + 4, kHighBit);
         }},
        {"PE block directory that points back at its parent", ModuleFormat::kPe,
         [](Image& image) {
             const PeLayout layout = FindPe(image);
             // The block's entry now leads to the directory that contains it, so where a language
             // directory is due the reader meets the block list again.
             image.Put32(layout.nameEntries[0] + 4, image.U32(layout.stringTypeEntry + 4));
         }},
        {"PE string length past its block", ModuleFormat::kPe,
         [](Image& image) {
             const PeLayout layout = FindPe(image);
             // PE strings carry a 16-bit count of UTF-16 units, so the damage is a whole word:
             // 65535 units.
             image.Put16(layout.blockData.back(), 0xFFFF);
         }},
        {"PE resource tree past the end of the file", ModuleFormat::kPe,
         [](Image& image) { image.bytes.resize(FindPe(image).root + kDirectoryHeaderSize / 2); }},
    };
}

TEST_F(HostileModuleTest, BrokenModulesLeaveTheEnglishNames) {
    for (const BrokenModule& broken : BrokenModules()) {
        SCOPED_TRACE(broken.lpszName);
        // A suite for each entry, so that no module or setting from the entry before can influence
        // the result.
        LanguageSuite suite;
        suite.SelectResourceDir("LANG");
        Image image = Build(broken.format, GermanNames());
        broken.damage(image);
        WriteFile(suite.LibraryDir() / "LANG" / "VARNELO_.DLL",
                  std::string(image.bytes.begin(), image.bytes.end()));
        const LibraryCopy& library = suite.Library();
        // Needs only ids 101 to 103. Damage to a block that holds none of them must still give
        // English text, which shows that the module is refused as a whole and not string by
        // string.
        HOTKEY hotkey{0, HKMOD_CTRL | HKMOD_SHIFT};
        char szBuffer[HOTKEYTEXT_BUFSIZE];
        EXPECT_STREQ(library->HOTKEYTOSTRING(&hotkey, kDisplay, szBuffer), "CTRL+SHIFT+left");
    }
}

TEST_F(HostileModuleTest, UnbrokenModulesOfTheSameKindServe) {
    // The damage above is what makes those modules fail, not their making.
    for (ModuleFormat format : {ModuleFormat::kNe, ModuleFormat::kPe}) {
        LanguageSuite suite;
        suite.SelectResourceDir("LANG");
        const Image image = Build(format, GermanNames());
        WriteFile(suite.LibraryDir() / "LANG" / "VARNELO_.DLL",
                  std::string(image.bytes.begin(), image.bytes.end()));
        const LibraryCopy& library = suite.Library();
        HOTKEY hotkey{0, HKMOD_CTRL | HKMOD_SHIFT};
        char szBuffer[HOTKEYTEXT_BUFSIZE];
        EXPECT_STREQ(library->HOTKEYTOSTRING(&hotkey, kDisplay, szBuffer), "STRG+UMSCH+links");
    }
}

TEST_F(HostileModuleTest, PeTextOutsideWindows1252BecomesQuestionMarks) {
    // Seven placeholder characters of the CTRL name are replaced by UTF-16
    // units: Cyrillic, CJK, a surrogate pair (one character), a lone low
    // surrogate, the euro sign (0x80 in Windows-1252) and e acute.
    constexpr std::uint16_t kUnits[] = {0x0416, 0x4E2D, 0xD83D, 0xDE00, 0xDC00, 0x20AC, 0x00E9};
    StringMap names = GermanNames();
    // One Q for each of the seven units, so that the string's length prefix stays right when the
    // units are written over them.
    names[101] = "QQQQQQQ";
    Image image = Build(ModuleFormat::kPe, names);
    // The seven Qs as little-endian UTF-16, 14 bytes.
    const std::vector<std::uint8_t> placeholder = {'Q', 0,   'Q', 0,   'Q', 0,   'Q',
                                                   0,   'Q', 0,   'Q', 0,   'Q', 0};
    const auto at =
        std::search(image.bytes.begin(), image.bytes.end(), placeholder.begin(), placeholder.end());
    ASSERT_NE(at, image.bytes.end());
    const std::size_t start = static_cast<std::size_t>(at - image.bytes.begin());
    for (std::size_t i = 0; i < std::size(kUnits); ++i) image.Put16(start + 2 * i, kUnits[i]);
    SelectResourceDir("LANG");
    PlaceImage("lib/LANG/VARNELO_.DLL", image);
    // Seven units become six bytes: four question marks, as the surrogate pair counts once, then
    // 0x80 and 0xE9. The plus sign is no hex digit, so it ends the last escape.
    EXPECT_EQ(Text({0, HKMOD_CTRL}), "????\x80\xe9+links");
}

// Each byte of a module inverted in turn: every call returns, and each name
// shown is the module's as a reader takes it from the damaged file (cut to
// what a name buffer holds, leading blanks of a key name skipped), or, where
// the damage makes it no module, the library's own English name.
StringMap NamesShownFrom(const Image& image) {
    // The project's own reader decides whether the damaged bytes are still a module, so the test
    // compares the library with that reader and needs no list of which bytes matter.
    const std::optional<ResourceStrings> module = ResourceStrings::FromImage(image.bytes);
    if (!module) return EnglishNames();
    StringMap names;
    for (uint16_t id = 100; id <= 114; ++id) {
        const std::string* text = module->Find(id);
        // Cut at the first zero character. Without one, find gives npos and substr takes the whole
        // text; an id that is missing gives an empty name.
        std::string name = text != nullptr ? text->substr(0, text->find('\0')) : "";
        // One place of the buffer is for the terminating zero. The cut comes before blanks are
        // skipped, so leading blanks use up room.
        name = name.substr(0, KEYNAME_BUFSIZE - 1);
        // Modifier names, 100 to 102, keep their blanks. For a name of blanks only, the search
        // gives npos and erase removes everything.
        if (id > 102) name.erase(0, name.find_first_not_of(" \t\n\v\f\r"));
        names[id] = name;
    }
    return names;
}

TEST_F(HostileModuleTest, EveryChangedByteGivesTheModulesNamesOrTheEnglishOnes) {
    // Not reset between the formats, so the directory also changes from the last NE image to the
    // first PE image, whatever the number of bytes.
    int nModule = 0;
    for (ModuleFormat format : {ModuleFormat::kNe, ModuleFormat::kPe}) {
        const Image image = Build(format, GermanNames());
        for (std::size_t at = 0; at < image.bytes.size(); ++at, ++nModule) {
            // Copied afresh from the whole image, so exactly one byte differs each time.
            Image damaged = image;
            damaged.bytes[at] = static_cast<std::uint8_t>(~damaged.bytes[at]);
            // Two places in turn, so that each setting is a change and the
            // module is read afresh.
            const std::string dir = nModule % 2 == 0 ? "A" : "B";
            PlaceImage("lib/" + dir + "/VARNELO_.DLL", damaged);
            SelectResourceDir(dir);
            ASSERT_EQ(ShownNames(), NamesShownFrom(damaged))
                << (format == ModuleFormat::kNe ? "NE" : "PE") << ", byte " << at;
        }
    }
}

// --- "ResourceDir" settings that point anywhere ---------------------------

TEST_F(HostileModuleTest, ResourceDirOf300CharactersLeavesTheEnglishNames) {
    // Too long for a 260-byte path by itself, however short the library's own directory is.
    const std::string longDir(300, 'L');
    SelectResourceDir(longDir);
    // Even a module at the place the setting names is not looked for: the
    // path cannot be formed in 260 bytes.
    PlaceImage("lib/" + longDir.substr(0, 200) + "/VARNELO_.DLL",
               Build(ModuleFormat::kNe, GermanNames()));
    EXPECT_EQ(ShownNames(), EnglishNames());
}

TEST_F(HostileModuleTest, ResourceDirOfTheRootIsTheLibrarysOwnDirectory) {
    // "/" adds nothing to the library's directory: the library's own module
    // serves, and a module beside the library is not looked at.
    PlaceImage("lib/VARNELO_.DLL", Build(ModuleFormat::kNe, GermanNames()));
    for (const char* setting : {"/", "\\", "//", "./"}) {
        SelectResourceDir(setting);
        EXPECT_EQ(ShownNames(), EnglishNames()) << setting;
    }
}

TEST_F(HostileModuleTest, ResourceDirClimbingUpThreeDirectories) {
    // Three steps up from a/b/c/lib lead through a/b/c and a/b to a, where the module is placed.
    // The setting's backslashes have to work as separators for this.
    m_suite.SetLibraryDir("a/b/c/lib");
    PlaceImage("a/VARNELO_.DLL", Build(ModuleFormat::kNe, GermanNames()));
    SelectResourceDir("..\\..\\..");
    EXPECT_EQ(ShownNames(), GermanNames());
}

TEST_F(HostileModuleTest, ResourceDirClimbingAboveTheRootLeavesTheEnglishNames) {
    std::string up;
    // 60 steps of three characters and "LANG" make 184 characters, so the setting alone stays
    // below 260. The climb passes the root of the file system long before it is used up.
    for (int i = 0; i < 60; ++i) up += "..\\";
    SelectResourceDir(up + "LANG");
    EXPECT_EQ(ShownNames(), EnglishNames());
}

TEST_F(HostileModuleTest, AbsoluteResourceDirIsTakenAsItStands) {
    // A setting from the root names that place, not a directory of that name
    // below the library's directory.
    const std::filesystem::path elsewhere = m_suite.Root() / "elsewhere";
    PlaceImage("elsewhere/VARNELO_.DLL", Build(ModuleFormat::kNe, GermanNames()));
    // A decoy with English names, put where the setting would lead if it were appended to the
    // library's directory. Taking the path as relative would show these names instead of the
    // German ones.
    const Image english = Build(ModuleFormat::kPe, EnglishNames());
    // relative_path() drops the leading slash; joining with an absolute path would replace the
    // library's directory instead of extending it.
    WriteFile(m_suite.LibraryDir() / elsewhere.relative_path() / "VARNELO_.DLL",
              std::string(english.bytes.begin(), english.bytes.end()));
    // Four spellings of one place: plain, with a trailing slash, through "sub/..", and with a
    // doubled leading slash. The test creates no "sub", so that part has to be resolved in the
    // text of the path.
    for (const std::string& setting :
         {elsewhere.string(), elsewhere.string() + "/", (elsewhere / "sub" / "..").string(),
          "/" + elsewhere.string()}) {
        SelectResourceDir(setting);
        EXPECT_EQ(ShownNames(), GermanNames()) << setting;
        // Going back to the library's own directory in between makes each next setting a real
        // change, so German names cannot be left over from the spelling before.
        SelectResourceDir(".");
        EXPECT_EQ(ShownNames(), EnglishNames());
    }
    // The library's own directory, named from the root, is its own module.
    SelectResourceDir(m_suite.LibraryDir().string());
    EXPECT_EQ(ShownNames(), EnglishNames());
}

}  // namespace
}  // namespace varnelox::testing
