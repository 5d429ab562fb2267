// The language-module reader against modules from the module writer, from
// the real Windows resource toolchain, and against damaged and hostile files.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "formats/byte_view.h"
#include "formats/module_writer.h"
#include "formats/resource_strings.h"
#include "tests/support/language_modules.h"
#include "tests/support/temp_dir.h"

namespace varnelox::langmodule {
namespace {

using testing::EnglishStrings;
using testing::StringMap;
using Image = std::vector<std::uint8_t>;

// Builds language modules in memory as NE, PE32 and PE32+ images, reads them with ResourceStrings
// and compares the strings by id. Build supplies the images. The damage tests first locate fields
// with NeLayout or PeLayout, overwrite a few bytes and hand the image to the reader again. The
// layouts trust the image they are given, so they have to be taken before the fields they depend
// on are changed. Text conversion is checked against fixed samples and against iconv, and the last
// tests compare with windres, wrestool and objdump.
const std::string kTwentyFive = "abcdefghijklmnopqrstuvwxy";

// The kind matters for PE only. A failed build is recorded with EXPECT, since ASSERT needs a
// function returning void, and the caller then gets an empty image.
Image Build(ModuleFormat format, const StringMap& strings, PeKind kind = PeKind::kPe32Plus) {
    std::string error;
    std::optional<Image> image = format == ModuleFormat::kNe ? BuildNeModule(strings, &error)
                                                             : BuildPeModule(strings, kind, &error);
    EXPECT_TRUE(image) << error;
    return image.value_or(Image{});
}

// Takes the map by value, so the erasing touches a copy and the caller can still build from the
// full one. {100 "ALT", 101 "", 102 "SHIFT"} comes back with 100 and 102.
StringMap WithoutEmpty(StringMap strings) {
    std::erase_if(strings, [](const auto& entry) { return entry.second.empty(); });
    return strings;
}

// --- Modules from the writer read back ----------------------------------------

struct Flavour {
    const char* name;
    ModuleFormat format;
    // Passed to Build for each row but without effect on the NE one, whose value is only a filler.
    PeKind kind;
};
const Flavour kFlavours[] = {
    {"NE", ModuleFormat::kNe, PeKind::kPe32Plus},
    {"PE32+", ModuleFormat::kPe, PeKind::kPe32Plus},
    {"PE32", ModuleFormat::kPe, PeKind::kPe32},
};

TEST(LanguageModuleReader, ReadsBackWhatTheWriterWrote) {
    // An id lies in block id / 16 + 1 at place id % 16. So 0 and 15 are the ends of block 1, 16
    // opens block 2, and 65535 is place 15 of block 4096. The string of 255 characters is the
    // longest an NE length byte can count.
    const StringMap cases[] = {
        EnglishStrings(),
        // Both ends of the id range and of a block, a 25-character name read
        // whole (cutting it to 19 is the caller's job), bytes above 0x7F.
        {{0, "zero"}, {15, "fifteen"}, {16, "sixteen"}, {100, kTwentyFive}, {65535, "last"}},
        {{100, "Entf\xe9\x80\x9f"}, {101, std::string(255, 'x')}},
        // An empty entry is an id the module lacks.
        {{100, "ALT"}, {101, ""}, {102, "SHIFT"}},
    };
    for (const Flavour& flavour : kFlavours) {
        for (const StringMap& strings : cases) {
            // The image is a temporary that is gone after this statement, so the module has to
            // keep by itself whatever Find and All need later.
            std::optional<ResourceStrings> module =
                ResourceStrings::FromImage(Build(flavour.format, strings, flavour.kind));
            // ASSERT, because the lines below dereference the optional. It leaves the whole test,
            // so later flavours are not tried after a failure.
            ASSERT_TRUE(module) << flavour.name;
            EXPECT_EQ(module->Format(), flavour.format);
            // Comparing whole maps also catches an id the reader made up, which looking up the
            // written ids one by one would miss.
            EXPECT_EQ(module->All(), WithoutEmpty(strings)) << flavour.name;
        }
    }
}

// The three absent ids take different ways to null. 101 and 102 share block 7 with 100, where
// their places have length zero, while 200 = 12 * 16 + 8 belongs to block 13, which was not
// written.
TEST(LanguageModuleReader, FindGivesNullForAbsentAndEmptyIds) {
    for (const Flavour& flavour : kFlavours) {
        std::optional<ResourceStrings> module = ResourceStrings::FromImage(
            Build(flavour.format, {{100, "ALT"}, {101, ""}}, flavour.kind));
        ASSERT_TRUE(module) << flavour.name;
        // Has to stop the test on null, since the next line dereferences the pointer.
        ASSERT_NE(module->Find(100), nullptr);
        EXPECT_EQ(*module->Find(100), "ALT");
        EXPECT_EQ(module->Find(101), nullptr) << "empty entry";
        EXPECT_EQ(module->Find(102), nullptr) << "entry never written, same block";
        EXPECT_EQ(module->Find(200), nullptr) << "block not in the module";
    }
}

TEST(LanguageModuleReader, ReadsFiles) {
    testing::TempDir dir;
    testing::WriteLanguageModule(dir / "LANG/VARNELO_.DLL", ModuleFormat::kPe, EnglishStrings());
    std::optional<ResourceStrings> module = ResourceStrings::FromFile(dir / "LANG/VARNELO_.DLL");
    ASSERT_TRUE(module);
    EXPECT_EQ(module->All(), EnglishStrings());

    EXPECT_FALSE(ResourceStrings::FromFile(dir / "missing.dll"));
    EXPECT_FALSE(ResourceStrings::FromFile(dir.Path().string())) << "a directory";
    // A file of zero bytes exists and opens, so it takes another path than the missing one above.
    testing::WriteFile(dir / "empty.dll", "");
    EXPECT_FALSE(ResourceStrings::FromFile(dir / "empty.dll"));

    // A valid module padded past the size cap is refused without being read.
    const std::filesystem::path huge = dir / "huge.dll";
    std::filesystem::copy_file(dir / "LANG/VARNELO_.DLL", huge);
    // Growing the copy adds zeros behind an intact module, so its length, 67108865 bytes, is what
    // is wrong with it. The cap itself is 64 MiB, one byte less.
    std::filesystem::resize_file(huge, 64ull * 1024 * 1024 + 1);
    EXPECT_FALSE(ResourceStrings::FromFile(huge.string()));
}

TEST(LanguageModuleWriter, RefusesWhatTheFormatCannotHold) {
    std::string error;
    // A map without strings gives no block to write, and both writers report that as failure
    // instead of returning a module without strings.
    EXPECT_FALSE(BuildNeModule({}, &error));
    EXPECT_FALSE(BuildPeModule({}, PeKind::kPe32Plus, &error));
    // One character more than the length byte of an NE string can count.
    EXPECT_FALSE(BuildNeModule({{100, std::string(256, 'x')}}, &error));
    // The message has to name the id of the string that did not fit, so that it can be found among
    // many.
    EXPECT_NE(error.find("100"), std::string::npos) << error;
    // 0x81, which Windows-1252 leaves free, is written as U+0081 and read back.
    const auto pe = BuildPeModule({{101, "a\x81"}}, PeKind::kPe32Plus, &error);
    ASSERT_TRUE(pe) << error;
    EXPECT_EQ(*ResourceStrings::FromImage(*pe)->Find(101), "a\x81");
    // NE text is stored as single bytes, so this byte needs no Unicode counterpart to be written.
    EXPECT_TRUE(BuildNeModule({{101, "a\x81"}}, &error));
}

// --- UTF-16 to Windows-1252 ----------------------------------------------------

// Replaces the UTF-16 units of a placeholder string in a PE image by others
// of the same count, giving a module with text the writer cannot produce.
Image PeWithUtf16(const std::u16string& text) {
    // Counts UTF-16 units, not characters: "a", U+1F600 and "b" are four units, so the placeholder
    // is "QQQQ".
    const std::string placeholder(text.size(), 'Q');
    Image image = Build(ModuleFormat::kPe, {{100, placeholder}, {101, "after"}});
    Image pattern;
    // Each character becomes the byte pair it has in the image, low byte first: 'Q' then 0.
    for (char c : placeholder) pattern.insert(pattern.end(), {static_cast<std::uint8_t>(c), 0});
    // Takes the first match, so the pattern must not occur earlier in the image. The shorter the
    // text, the less there is to tell it from other bytes.
    auto at = std::search(image.begin(), image.end(), pattern.begin(), pattern.end());
    EXPECT_NE(at, image.end());
    // Writes each unit low byte first through the same iterator, so U+20AC goes in as AC 20.
    for (char16_t unit : text) {
        *at++ = static_cast<std::uint8_t>(unit);
        *at++ = static_cast<std::uint8_t>(unit >> 8);
    }
    return image;
}

TEST(LanguageModuleReader, ConvertsPeTextToWindows1252) {
    struct Case {
        std::u16string utf16;
        std::string expected;
    };
    const Case cases[] = {
        {u"\u20AC\u00E9", "\x80\xE9"},
        {u"\u201A\u2122\u0178\u017E", "\x82\x99\x9F\x9E"},
        {u"A\u00A0\u00FF", "A\xA0\xFF"},
        {u"\u0100\u4E2D", "??"},  // outside the code page
        // The five bytes the code page leaves free stand for the C1 controls of
        // their value, as Windows maps them; the other C1 controls have no place.
        {u"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},
        {u"\u0080\u0085\u009F", "???"},
        {u"a\U0001F600b", "a?b"},  // a surrogate pair is one character
        {u"\xD800x", "?x"},        // lone high surrogate
        {u"x\xDC00", "x?"},        // lone low surrogate
        {u"\xD800", "?"},          // high surrogate at the string's end
    };
    for (const Case& c : cases) {
        std::optional<ResourceStrings> module = ResourceStrings::FromImage(PeWithUtf16(c.utf16));
        ASSERT_TRUE(module);
        ASSERT_NE(module->Find(100), nullptr);
        EXPECT_EQ(*module->Find(100), c.expected);
        // The length word counts units, while the converted text may be shorter. In "a?b" four
        // units give three bytes, and a reader advancing by the converted length would start this
        // string one unit early.
        EXPECT_EQ(*module->Find(101), "after") << "the next string starts where it should";
    }
}

// The code-page table against glibc's, for every character outside the
// surrogate range.
TEST(LanguageModuleReader, CodePageAgreesWithIconv) {
    // The target comes first, the source second. Naming the byte order matters: with plain UTF-16,
    // iconv would take U+FEFF as a byte order mark and not as a character to convert.
    iconv_t converter = iconv_open("WINDOWS-1252", "UTF-16LE");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    // The counter is wider than 16 bits, since a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        // Half a surrogate pair is no character of its own, so there is no mapping to compare.
        // Lone halves are covered by the string cases above.
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        // Low byte first, to match the UTF-16LE converter: 0x20AC becomes AC 20.
        char in[2] = {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
        char out[4] = {};
        char* pIn = in;
        char* pOut = out;
        // iconv moves both pointers and lowers both counts, so these are set afresh for each
        // character.
        std::size_t inLeft = sizeof in, outLeft = sizeof out;
        // A call without input puts the converter back in its initial state, so a character that
        // failed leaves nothing behind for the next one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // Mapped means that iconv reported no error and wrote exactly one byte, which takes
        // outLeft from 4 to 3.
        const bool bMapped =
            iconv(converter, &pIn, &inLeft, &pOut, &outLeft) != static_cast<std::size_t>(-1) &&
            outLeft == sizeof out - 1;
        std::optional<std::uint8_t> ours = Windows1252FromUnicode(static_cast<std::uint16_t>(code));
        // glibc leaves the code page's five free bytes undefined; Windows, and
        // the reader, map them to the C1 controls of their value.
        const bool bFree =
            code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
        // Here the two tables are meant to differ, so the general comparison below would fail and
        // the loop goes on without it.
        if (bFree) {
            ASSERT_FALSE(bMapped) << std::hex << code;
            // An empty optional compares unequal to a value, so this also makes sure that the next
            // line has something to dereference.
            ASSERT_EQ(ours, static_cast<std::uint8_t>(code)) << std::hex << code;
            ASSERT_EQ(UnicodeFromWindows1252(*ours), code) << std::hex << code;
            continue;
        }
        // Holds in both directions: the reader may neither lose a character that iconv maps nor
        // give a byte to one that iconv refuses.
        ASSERT_EQ(ours.has_value(), bMapped) << std::hex << code;
        if (bMapped) {
            // The cast matters where char is signed, since a byte such as 0x80 would otherwise
            // compare as -128.
            ASSERT_EQ(*ours, static_cast<std::uint8_t>(out[0])) << std::hex << code;
            // Going back from the byte has to reach the same code, so the two conversion functions
            // are held to each other as well as to iconv.
            ASSERT_EQ(UnicodeFromWindows1252(*ours), code) << std::hex << code;
        }
    }
    iconv_close(converter);
}

// --- Hostile and damaged modules ----------------------------------------------

std::uint16_t Get16(const Image& image, std::size_t at) {
    return static_cast<std::uint16_t>(image.at(at) | (image.at(at + 1) << 8));
}
std::uint32_t Get32(const Image& image, std::size_t at) {
    // The upper half is widened before the shift; left as a 16-bit value it would be promoted to
    // int and could be shifted into the sign bit.
    return Get16(image, at) | (std::uint32_t{Get16(image, at + 2)} << 16);
}
// Stores in the byte order Get16 reads and throws outside the image in the same way.
void Set16(Image& image, std::size_t at, std::uint16_t value) {
    image.at(at) = static_cast<std::uint8_t>(value);
    image.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}
void Set32(Image& image, std::size_t at, std::uint32_t value) {
    Set16(image, at, static_cast<std::uint16_t>(value));
    Set16(image, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// Where the structures of a module lie, read from its own fields.
struct NeLayout {
    explicit NeLayout(const Image& image)
        : ne(Get32(image, 0x3C)),
          table(ne + Get16(image, ne + 0x24)),
          firstType(table + 2),
          firstRecord(firstType + 8),
          secondRecord(firstRecord + 12) {}
    // The order of declaration is the order of initialisation, and each offset is computed from
    // earlier ones, so it must not be changed.
    std::size_t ne, table, firstType, firstRecord, secondRecord;
};

// The optional header follows the 4-byte signature and the 20-byte file header. Its data
// directories start at 112 in PE32+ (magic 0x20B) and at 96 in PE32, and the resource entry is the
// third, 16 bytes on. The first section is taken to hold the resource tree, and the first entry is
// followed on each level. Offsets in the tree count from its root, with the top bit marking a
// subdirectory, hence the mask.
struct PeLayout {
    explicit PeLayout(const Image& image)
        : pe(Get32(image, 0x3C)),
          optional(pe + 24),
          resourceDirectory(optional + (Get16(image, optional) == 0x20B ? 112 : 96) + 16),
          section(optional + Get16(image, pe + 20)),
          tree(Get32(image, section + 20)),
          typeEntry(tree + 16),
          names(tree + (Get32(image, typeEntry + 4) & 0x7FFFFFFF)),
          firstName(names + 16),
          languages(tree + (Get32(image, firstName + 4) & 0x7FFFFFFF)),
          dataEntry(tree + Get32(image, languages + 16 + 4)) {}
    // Declared in the order in which the offsets build on each other, which the initialisers rely
    // on.
    std::size_t pe, optional, resourceDirectory, section, tree, typeEntry, names, firstName,
        languages, dataEntry;
};

// Two blocks (ids 100-111 in block 7, 112-114 in block 8).
const StringMap& TwoBlocks() {
    // Built on the first call and kept, so the returned reference stays valid. Block 7 covers ids
    // 96 to 111 and block 8 covers 112 to 127, which is why the strings split after 111.
    static const StringMap strings = EnglishStrings();
    return strings;
}

struct HostileCase {
    const char* name;
    ModuleFormat format;
    // Changes a sound image in place, and has to leave one that the reader refuses as a whole.
    std::function<void(Image&)> damage;
};

// Each row spoils one rule of the format and leaves the rest of the module sound, so the refusal
// can be put down to that rule. Offsets come from the image itself, so the rows do not depend on
// where the writer places things. In a row with several writes, a later layout is read from the
// image as already changed.
const HostileCase kHostileCases[] = {
    // Both formats.
    {"no MZ", ModuleFormat::kPe, [](Image& m) { m[0] = 'X'; }},
    {"new header past the end", ModuleFormat::kPe,
     [](Image& m) { Set32(m, 0x3C, static_cast<std::uint32_t>(m.size())); }},
    {"new header offset wraps", ModuleFormat::kNe, [](Image& m) { Set32(m, 0x3C, 0xFFFFFFFE); }},
    {"unknown new header", ModuleFormat::kNe, [](Image& m) { m[NeLayout(m).ne] = 'L'; }},
    // NE.
    {"NE resource table past the end", ModuleFormat::kNe,
     [](Image& m) { Set16(m, NeLayout(m).ne + 0x24, 0xFFF0); }},
    {"NE resource table inside the header", ModuleFormat::kNe,
     [](Image& m) { Set16(m, NeLayout(m).ne + 0x24, 0x10); }},
    {"NE resource table ends before it starts", ModuleFormat::kNe,
     [](Image& m) { Set16(m, NeLayout(m).ne + 0x26, Get16(m, NeLayout(m).ne + 0x24)); }},
    {"NE table without end of types", ModuleFormat::kNe,
     [](Image& m) {
         // The table ends right after the two records of the string type.
         const std::size_t ne = NeLayout(m).ne;
         // The resource table ends where the next table, whose offset is at 0x26, begins. Shift
         // count, type header and two records make 2 + 8 + 24 = 34 bytes, so the zero word that
         // closes the list of types falls outside.
         Set16(m, ne + 0x26, static_cast<std::uint16_t>(Get16(m, ne + 0x24) + 2 + 8 + 2 * 12));
     }},
    {"NE shift count absurd", ModuleFormat::kNe,
     [](Image& m) { Set16(m, NeLayout(m).table, 0xFFFF); }},
    {"NE shift count 16", ModuleFormat::kNe, [](Image& m) { Set16(m, NeLayout(m).table, 16); }},
    {"NE shift count 15 puts blocks outside", ModuleFormat::kNe,
     [](Image& m) { Set16(m, NeLayout(m).table, 15); }},
    {"NE type count past the table", ModuleFormat::kNe,
     [](Image& m) { Set16(m, NeLayout(m).firstType + 2, 0xFFFF); }},
    {"NE no string table", ModuleFormat::kNe,
     [](Image& m) { Set16(m, NeLayout(m).firstType, 0x8003); }},
    {"NE only named string tables", ModuleFormat::kNe,
     [](Image& m) {
         // A record's id is a number only with the top bit set. Without it, 7 is the offset of a
         // name, and once both records are changed no numbered block remains.
         Set16(m, NeLayout(m).firstRecord + 6, 0x0007);
         Set16(m, NeLayout(m).secondRecord + 6, 0x0008);
     }},
    {"NE block outside the file", ModuleFormat::kNe,
     [](Image& m) { Set16(m, NeLayout(m).firstRecord, 0xFFFF); }},
    {"NE block length past the end", ModuleFormat::kNe,
     [](Image& m) { Set16(m, NeLayout(m).firstRecord + 2, 0xFFFF); }},
    {"NE string length past the block", ModuleFormat::kNe,
     [](Image& m) {
         NeLayout layout(m);
         // Offsets and lengths in the records count units of 1 << 4 = 16 bytes, so this cuts the
         // block to 16 bytes.
         Set16(m, layout.firstRecord + 2, 1);  // one 16-byte unit
         // The first string becomes empty, and the second then claims 255 characters where 14
         // bytes of the block are left.
         m[std::size_t{Get16(m, layout.firstRecord)} << 4] = 0;
         m[(std::size_t{Get16(m, layout.firstRecord)} << 4) + 1] = 0xFF;
     }},
    {"NE blocks share their data", ModuleFormat::kNe,
     [](Image& m) {
         const NeLayout layout(m);
         // Each record on its own still describes a valid block. What is refused is that both name
         // the same bytes.
         Set16(m, layout.secondRecord, Get16(m, layout.firstRecord));
         Set16(m, layout.secondRecord + 2, Get16(m, layout.firstRecord + 2));
     }},
    {"PE blocks share their data", ModuleFormat::kPe,
     [](Image& m) {
         const PeLayout layout(m);
         // Data entries have 16 bytes, and the one for the second block is expected right behind
         // the first.
         const std::size_t second = layout.dataEntry + 16;
         // The first field of a data entry is the RVA and the second, 4 bytes on, the size.
         Set32(m, second, Get32(m, layout.dataEntry));
         Set32(m, second + 4, Get32(m, layout.dataEntry + 4));
     }},
    {"NE block overlaps the resource table", ModuleFormat::kNe,
     [](Image& m) {
         // Shifting down rounds to a whole unit, so the block starts at the table or up to 15
         // bytes before it. A table at 0xC8 would give unit 0xC, that is offset 0xC0.
         Set16(m, NeLayout(m).firstRecord, static_cast<std::uint16_t>(NeLayout(m).table >> 4));
     }},
    // PE.
    {"PE bad magic", ModuleFormat::kPe, [](Image& m) { Set16(m, PeLayout(m).optional, 0x107); }},
    {"PE optional header too small", ModuleFormat::kPe,
     [](Image& m) { Set16(m, PeLayout(m).pe + 20, 96); }},
    {"PE no resource directory entry", ModuleFormat::kPe,
     [](Image& m) { Set32(m, PeLayout(m).optional + 108, 2); }},
    {"PE resource RVA 0", ModuleFormat::kPe,
     [](Image& m) { Set32(m, PeLayout(m).resourceDirectory, 0); }},
    {"PE resource RVA outside every section", ModuleFormat::kPe,
     [](Image& m) { Set32(m, PeLayout(m).resourceDirectory, 0x7FFFF000); }},
    {"PE section count past the end", ModuleFormat::kPe,
     [](Image& m) { Set16(m, PeLayout(m).pe + 6, 0xFFFF); }},
    {"PE section data outside the file", ModuleFormat::kPe,
     [](Image& m) { Set32(m, PeLayout(m).section + 20, 0xFFFFFF00); }},
    {"PE section size past the end", ModuleFormat::kPe,
     [](Image& m) {
         // Virtual size at 8 and raw size at 16 are both raised, so neither can serve as a sound
         // limit in place of the other.
         Set32(m, PeLayout(m).section + 8, 0xFFFFFFFF);
         Set32(m, PeLayout(m).section + 16, 0xFFFFFFFF);
     }},
    {"PE root entry count past the section", ModuleFormat::kPe,
     [](Image& m) { Set16(m, PeLayout(m).tree + 14, 0xFFFF); }},
    {"PE root points to itself", ModuleFormat::kPe,
     [](Image& m) { Set32(m, PeLayout(m).typeEntry + 4, 0x80000000); }},
    {"PE name directory points to itself", ModuleFormat::kPe,
     [](Image& m) {
         PeLayout layout(m);
         // The top bit keeps the entry a subdirectory, now the very directory it stands in. A walk
         // that followed subdirectories without limiting the depth would go round for good.
         Set32(m, layout.firstName + 4,
               static_cast<std::uint32_t>(0x80000000 | (layout.names - layout.tree)));
     }},
    {"PE language directory points to the root", ModuleFormat::kPe,
     [](Image& m) { Set32(m, PeLayout(m).languages + 20, 0x80000000); }},
    {"PE string type is a data entry", ModuleFormat::kPe,
     [](Image& m) {
         // Only the top bit is cleared, so the offset is still good but announces a data entry on
         // a level where a directory has to follow.
         Set32(m, PeLayout(m).typeEntry + 4, Get32(m, PeLayout(m).typeEntry + 4) & 0x7FFFFFFF);
     }},
    {"PE block is a data entry", ModuleFormat::kPe,
     [](Image& m) {
         // The same change one level down, where the block's entry should lead to its languages.
         Set32(m, PeLayout(m).firstName + 4, Get32(m, PeLayout(m).firstName + 4) & 0x7FFFFFFF);
     }},
    {"PE block without a language", ModuleFormat::kPe,
     [](Image& m) { Set16(m, PeLayout(m).languages + 14, 0); }},
    {"PE blocks share a language directory", ModuleFormat::kPe,
     [](Image& m) { Set32(m, PeLayout(m).firstName + 12, Get32(m, PeLayout(m).firstName + 4)); }},
    {"PE data entry outside the tree", ModuleFormat::kPe,
     [](Image& m) { Set32(m, PeLayout(m).languages + 20, 0x7FFFFFF0); }},
    {"PE data RVA outside the file", ModuleFormat::kPe,
     [](Image& m) { Set32(m, PeLayout(m).dataEntry, 0x00FFFFF0); }},
    {"PE data size past the section", ModuleFormat::kPe,
     [](Image& m) { Set32(m, PeLayout(m).dataEntry + 4, 0xFFFFFFFF); }},
    {"PE data size zero", ModuleFormat::kPe,
     [](Image& m) { Set32(m, PeLayout(m).dataEntry + 4, 0); }},
    {"PE string length past the block", ModuleFormat::kPe,
     [](Image& m) {
         // Takes 0x1000 as the RVA of the section, so data at RVA 0x1120 would lie 0x120 into the
         // tree. The word there is the length of the block's first string, now 65535 units.
         Set16(m, PeLayout(m).tree + (Get32(m, PeLayout(m).dataEntry) - 0x1000), 0xFFFF);
     }},
    {"PE block too short for 16 strings", ModuleFormat::kPe,
     [](Image& m) { Set32(m, PeLayout(m).dataEntry + 4, 4); }},
    {"PE data overlaps the tree", ModuleFormat::kPe,
     [](Image& m) { Set32(m, PeLayout(m).dataEntry, 0x1000); }},
    {"PE no string table", ModuleFormat::kPe, [](Image& m) { Set32(m, PeLayout(m).typeEntry, 3); }},
    {"PE only named blocks", ModuleFormat::kPe,
     [](Image& m) {
         // With the top bit set, the id field is the offset of a name. Entries have 8 bytes, so
         // the next line turns the second block into a named one too and no numbered block is
         // left.
         Set32(m, PeLayout(m).firstName, 0x80000000);
         Set32(m, PeLayout(m).firstName + 8, 0x80000000);
     }},
};

TEST(LanguageModuleReader, RefusesHostileModules) {
    for (const HostileCase& c : kHostileCases) {
        Image image = Build(c.format, TwoBlocks());
        // The undamaged image must be readable; otherwise the refusal below would prove nothing
        // about the damage.
        ASSERT_TRUE(ResourceStrings::FromImage(image)) << "fixture for " << c.name;
        c.damage(image);
        // EXPECT lets the remaining cases run, and the name tells which one was accepted.
        EXPECT_FALSE(ResourceStrings::FromImage(image)) << c.name;
    }
}

TEST(LanguageModuleReader, IgnoresBlocksThatHoldNoId) {
    // Block numbers 0 and above 4096 cannot hold a string id; a second block
    // of the same number is never reached. The other blocks still serve.
    struct Case {
        const char* name;
        ModuleFormat format;
        std::function<void(Image&)> change;
    };
    // Each change renumbers the second block and leaves the first alone. Block n starts at id (n -
    // 1) * 16, so block 4097 would start at 65536, beyond a 16-bit id, and block 0 below zero. In
    // NE records the top bit marks a number, so 0x8007 is block 7 again.
    const Case cases[] = {
        {"NE block 0", ModuleFormat::kNe,
         [](Image& m) { Set16(m, NeLayout(m).secondRecord + 6, 0x8000); }},
        {"NE duplicate block", ModuleFormat::kNe,
         [](Image& m) { Set16(m, NeLayout(m).secondRecord + 6, 0x8007); }},
        {"PE block 0", ModuleFormat::kPe, [](Image& m) { Set32(m, PeLayout(m).firstName + 8, 0); }},
        {"PE block 4097", ModuleFormat::kPe,
         [](Image& m) { Set32(m, PeLayout(m).firstName + 8, 4097); }},
        {"PE duplicate block", ModuleFormat::kPe,
         [](Image& m) { Set32(m, PeLayout(m).firstName + 8, 7); }},
    };
    for (const Case& c : cases) {
        Image image = Build(c.format, TwoBlocks());
        c.change(image);
        std::optional<ResourceStrings> module = ResourceStrings::FromImage(image);
        ASSERT_TRUE(module) << c.name;
        ASSERT_NE(module->Find(100), nullptr) << c.name;
        // 111 is the last id of block 7, so the untouched block has been read to its end.
        EXPECT_EQ(*module->Find(111), "undefined") << c.name;
        // 112 was the first string of the renumbered block, and must not turn up under its old id
        // or by way of the duplicate.
        EXPECT_EQ(module->Find(112), nullptr) << c.name;
    }
}

TEST(LanguageModuleReader, EveryTruncationIsRefusedOrReadWhole) {
    for (const Flavour& flavour : kFlavours) {
        const Image image = Build(flavour.format, TwoBlocks(), flavour.kind);
        for (std::size_t length = 0; length < image.size(); ++length) {
            // A copy of exactly that length, so the sanitizers see any read past it.
            const Image prefix(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length));
            std::optional<ResourceStrings> module = ResourceStrings::FromImage(prefix);
            // A cut may take away only bytes that no string needs, so success is allowed. What is
            // ruled out is a module with some strings missing or shortened.
            if (module) {
                EXPECT_EQ(module->All(), TwoBlocks()) << flavour.name << " cut to " << length;
            }
        }
    }
}

TEST(LanguageModuleReader, SurvivesEveryByteChanged) {
    // Each byte inverted in turn: the module is refused or read, and a module
    // that is read gives each of its strings the same way by id as in the
    // whole table. (What the library then shows is tested against the real
    // library: HostileModuleTest.EveryChangedByteGivesTheModulesNamesOrTheEnglishOnes.)
    for (const Flavour& flavour : kFlavours) {
        const Image image = Build(flavour.format, TwoBlocks(), flavour.kind);
        for (std::size_t at = 0; at < image.size(); ++at) {
            // Starts from the intact image each time, so exactly one byte differs.
            Image damaged = image;
            // The operator works on int, so the result is cut back to a byte: 0x41 becomes 0xBE.
            damaged[at] = static_cast<std::uint8_t>(~damaged[at]);
            const std::optional<ResourceStrings> module = ResourceStrings::FromImage(damaged);
            if (!module) continue;
            for (const auto& [id, text] : module->All()) {
                const std::string* found = module->Find(id);
                // A null from Find counts as an empty string, so it fails only when All has text
                // for the same id.
                EXPECT_EQ(found != nullptr ? *found : std::string(), text)
                    << flavour.name << ", byte " << at << ", id " << id;
            }
        }
    }
}

// --- Second opinions from real tools ------------------------------------------

TEST(LanguageModuleReader, ReadsModulesBuiltByWindres) {
    std::optional<testing::MingwToolchain> tools = testing::FindMingwToolchain();
    if (!tools) GTEST_SKIP() << "mingw-w64 toolchain not installed";
    testing::TempDir dir;
    // UTF-8 source text: windres stores UTF-16, the reader gives Windows-1252.
    const std::string script =
        "#pragma code_page(65001)\n"
        "STRINGTABLE\nBEGIN\n"
        "  100, \"abcdefghijklmnopqrstuvwxy\"\n"
        "  101, \"\xE2\x82\xAC \xC3\xA9\"\n"      // € é
        "  102, \"\xC4\x80\xF0\x9F\x98\x80!\"\n"  // U+0100, U+1F600
        "  103, \"\"\n"
        "  4000, \"far\"\n"
        "END\n";
    ASSERT_TRUE(testing::BuildWindresModule(*tools, script, dir / "VARNELO_.DLL"));
    std::optional<ResourceStrings> module = ResourceStrings::FromFile(dir / "VARNELO_.DLL");
    ASSERT_TRUE(module);
    EXPECT_EQ(module->Format(), ModuleFormat::kPe);
    const StringMap expected = {{100, kTwentyFive},
                                {101, "\x80 \xE9"},
                                {102,
                                 "?"
                                 "?!"},
                                {4000, "far"}};
    EXPECT_EQ(module->All(), expected);
}

TEST(LanguageModuleWriter, ToolsAcceptItsModules) {
    std::optional<std::string> wrestool = testing::FindProgram("wrestool");
    std::optional<std::string> objdump = testing::FindProgram("x86_64-w64-mingw32-objdump");
    // Either tool alone is enough to run the test; each check below is made only if its tool was
    // found.
    if (!wrestool && !objdump) GTEST_SKIP() << "neither icoutils nor mingw-w64 binutils installed";
    testing::TempDir dir;
    for (ModuleFormat format : {ModuleFormat::kNe, ModuleFormat::kPe}) {
        const std::string path = dir / (format == ModuleFormat::kNe ? "ne.dll" : "pe.dll");
        testing::WriteLanguageModule(path, format, TwoBlocks());
        std::string output;
        if (wrestool) {
            ASSERT_EQ(testing::RunCommand(*wrestool + " -l " + path, &output), 0) << output;
            // Type 6 is the resource type of string tables, and the names are the block numbers:
            // 100 / 16 + 1 = 7 and 112 / 16 + 1 = 8.
            EXPECT_NE(output.find("--type=6 --name=7"), std::string::npos) << output;
            EXPECT_NE(output.find("--type=6 --name=8"), std::string::npos) << output;
            // The raw block as the tool extracts it: "ALT" first, as in our reading.
            ASSERT_EQ(
                testing::RunCommand(*wrestool + " -x --raw --type=6 --name=7 " + path, &output), 0);
            // NE has a length byte and single bytes, PE a 16-bit length and 16-bit units. The NE
            // literal is split because A is a hex digit and "\x03A" would be one character. The
            // explicit lengths keep the zero bytes, at which a plain C string would end. Ids 96 to
            // 99 come first in the block as empty strings, so the text is searched for and not
            // expected at the start.
            const std::string alt = format == ModuleFormat::kNe ? std::string(
                                                                      "\x03"
                                                                      "ALT",
                                                                      4)
                                                                : std::string("\x03\0A\0L\0T\0", 8);
            EXPECT_NE(output.find(alt), std::string::npos);
        }
        // The tool looked up is the one for x86-64 Windows, so only the PE module is given to it.
        if (objdump && format == ModuleFormat::kPe) {
            ASSERT_EQ(testing::RunCommand(*objdump + " -p " + path, &output), 0) << output;
            EXPECT_NE(output.find("pei-x86-64"), std::string::npos) << output;
            EXPECT_NE(output.find("DLL"), std::string::npos) << output;
            EXPECT_NE(output.find("Type Table"), std::string::npos) << output;
            // Leaving out the first letter matches both "Error" and "error".
            EXPECT_EQ(output.find("rror"), std::string::npos) << output;
        }
    }
}

}  // namespace
}  // namespace varnelox::langmodule
