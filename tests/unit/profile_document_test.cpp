// The settings-file document: how a file's bytes read, and what a change
// leaves of them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formats/ini_document.h"
#include "tests/support/document_lines.h"

namespace varnelox::profile {
namespace {

using testing::LinesOf;

// Drives the settings-file document purely in memory: bytes enter through Parse, are looked up or
// edited, and leave through Serialize. Two tables hold the single reads and single edits, and a
// parameterised test runs once for each row. The plain tests cover what one row cannot: sequences
// of edits, revision numbers and refused input. Table edits are judged on the whole serialized
// text, so a line end or space altered elsewhere fails as surely as a wrong value.
struct ReadCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    std::optional<std::string> expected;  // nullopt: reads as missing
};

class ProfileDocumentRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileDocumentRead, FindsWhatWindowsFinds) {
    const ReadCase& c = GetParam();
    // Kept in a named variable because FindValue returns a string_view, which owns no bytes, and
    // the checks below still read through it.
    const IniDocument document = IniDocument::Parse(c.file);
    const std::optional<std::string_view> value = document.FindValue(c.section, c.key);
    if (c.expected) {
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(std::string(*value), *c.expected);
    } else {
        EXPECT_FALSE(value.has_value()) << std::string(value.value_or(""));
    }
}

// Names match without regard to ASCII case, yet the bytes C4 and E4 stay different although they
// too are 0x20 apart. One matching pair of quotes comes off the trimmed value, so ""x"" gives "x".
// A lookup settles on the first section of that name; b=3 under the second [S] is therefore
// missing. The lambda makes the first field the test's name, so it must be unique and hold nothing
// but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileDocumentRead,
    ::testing::Values(
        ReadCase{"Plain", "[s]\r\nk=v\r\n", "s", "k", "v"},
        ReadCase{"SpacesAroundNameAndValue", "[s]\r\n  k  =  v w  \r\n", "s", "k", "v w"},
        ReadCase{"SpacedSectionHeader", "[ Keys ]\r\nk=v\r\n", "Keys", "k", "v"},
        ReadCase{"CaseOfNames", "[SeCtIoN]\nNaMe1=x\n", "section", "NAME1", "x"},
        ReadCase{"LeadingSpaceOfValueGone", "[s]\nk= A\n", "s", "k", "A"},
        ReadCase{"DoubleQuotes", "[s]\nk=\"val2\"\n", "s", "k", "val2"},
        ReadCase{"SingleQuotes", "[s]\nk='val2'\n", "s", "k", "val2"},
        ReadCase{"QuotesKeepInnerSpace", "[s]\nk=\" A\"\n", "s", "k", " A"},
        ReadCase{"UnmatchedQuotesStay", "[s]\nk=\"x'\n", "s", "k", "\"x'"},
        ReadCase{"LoneQuoteStays", "[s]\nk=\"\n", "s", "k", "\""},
        ReadCase{"OnlyOnePairStripped", "[s]\nk=\"\"x\"\"\n", "s", "k", "\"x\""},
        ReadCase{"EmptyValueIsNotMissing", "[s]\nk=\n", "s", "k", ""},
        ReadCase{"ValueKeepsLaterEquals", "[s]\nk=a=b\n", "s", "k", "a=b"},
        ReadCase{"CommentLine", "[s]\n;k=v\n", "s", "k", std::nullopt},
        ReadCase{"IndentedCommentLine", "[s]\n   ; k=v\n", "s", "; k", std::nullopt},
        ReadCase{"LineWithoutEqualsIsNoKey", "[s]\nk\n", "s", "k", std::nullopt},
        ReadCase{"EmptyNameIsNoKey", "[s]\n=v\n", "s", "", std::nullopt},
        ReadCase{"CrOnlyFile", "[a]\rk=1\r[b]\rk=2\r", "b", "k", "2"},
        ReadCase{"LfOnlyFile", "[a]\nk=1\n[b]\nk=2", "b", "k", "2"},
        ReadCase{"MixedLineEnds", "[a]\r\nx=1\ry=2\nz=3", "a", "y", "2"},
        ReadCase{"FirstDuplicateKeyWins", "[s]\nk=1\nK=2\n", "s", "k", "1"},
        ReadCase{"FirstDuplicateSectionWins", "[s]\na=1\n[S]\na=2\nb=3\n", "s", "b", std::nullopt},
        ReadCase{"KeyOfOtherSectionNotFound", "[a]\nk=1\n[b]\n", "b", "k", std::nullopt},
        ReadCase{"KeyBeforeAnySectionBelongsToNone", "k=1\n[s]\n", "s", "k", std::nullopt},
        ReadCase{"HeaderWithoutCloseIsNoSection", "[s\nk=1\n", "s", "k", std::nullopt},
        ReadCase{"HeaderNameRunsToLastClose", "[a]b]\nk=1\n", "a]b", "k", "1"},
        ReadCase{"KeyHoldingPlusAndSpace", "[AssignableKeys]\nCTRL+ A=1\n", "AssignableKeys",
                 "ctrl+ a", "1"},
        ReadCase{"HighBytesAreNotLetters", "[s]\n\xC4=1\n", "s", "\xE4", std::nullopt},
        ReadCase{"MissingSection", "[s]\nk=1\n", "t", "k", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileDocumentKeyNames, ListsFileOrderWithEmptyValuesAndDuplicates) {
    const IniDocument document =
        IniDocument::Parse("[s]\r\n b = 1\r\n; c=2\r\nempty=\r\nb=3\r\nnokey\r\na=4\r\n[t]\r\nz=1");
    // The comment and the line without an equals sign give no name, the empty value does, and b
    // comes twice because the list follows the lines. z lies under [t] and stays out.
    EXPECT_EQ(document.KeyNames("S"), (std::vector<std::string_view>{"b", "empty", "b", "a"}));
    EXPECT_TRUE(document.KeyNames("missing").empty());
    EXPECT_EQ(document.SectionNames(), (std::vector<std::string_view>{"s", "t"}));
}

// Every byte of a file survives a parse and a write back, however odd.
TEST(ProfileDocumentSerialize, GivesBackTheBytesItRead) {
    for (const char* bytes : {"", "\r\n", "[s]\r\nk=v", "[s]\rk = v \r\r;comment\r",
                              "junk line\n\n  [ s ]  \nk=\"v\"\n", "\xff\xfe[s]\x00=\x01\n",
                              "[unclosed\nk=v\r\n\r\n"}) {
        EXPECT_EQ(IniDocument::Parse(bytes).Serialize(), bytes);
    }
    // The length is passed because the constructor taking a bare pointer would stop at the zero
    // byte after seven characters; all ten must come back.
    const std::string withNul("[s]\nk=a\0b\n", 10);
    EXPECT_EQ(IniDocument::Parse(withNul).Serialize(), withNul);
}

struct EditCase {
    const char* name;
    const char* before;
    // The change: a value sets it, a null value deletes the key, a null key the section.
    const char* section;
    const char* key;
    // Null and empty differ: null asks for a delete, while "" stores a key with nothing after the
    // equals sign, as the EmptyValue row does.
    const char* value;
    const char* after;
};

class ProfileDocumentEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(ProfileDocumentEdit, ChangesOnlyWhatItMust) {
    const EditCase& c = GetParam();
    IniDocument document = IniDocument::Parse(c.before);
    // The key is tested before the value because a section delete has both null; the other order
    // would pass a null key to DeleteKey.
    if (c.key == nullptr)
        document.DeleteSection(c.section);
    else if (c.value == nullptr)
        document.DeleteKey(c.section, c.key);
    else
        document.SetValue(c.section, c.key, c.value);
    EXPECT_EQ(document.Serialize(), c.after);
    // The next write reads the file as the document holds it, line for line.
    EXPECT_EQ(LinesOf(IniDocument::Parse(document.Serialize())), LinesOf(document));
}

// An existing line keeps everything up to its equals sign: "  panleft = old " becomes "  panleft
// =new". A new key goes right behind the section's last key, or behind the header if there is
// none. Deleting j=2 before a blank LF line turns the CR after k=1 into LF, so the blank line
// stays a line. Set changes the first match; deleting a key removes its duplicates within the
// section; deleting a section removes [a] and [A] alike, with their comments and blank lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileDocumentEdit,
    ::testing::Values(
        EditCase{"NewFileUsesCrLf", "", "Keys", "PanLeft", "CTRL+left_arrow",
                 "[Keys]\r\nPanLeft=CTRL+left_arrow\r\n"},
        EditCase{"ExistingKeyKeepsSpellingAndSurroundings",
                 "; top\r\n[keys]\r\n  panleft = old \r\n\r\nx=1\r\n", "Keys", "PanLeft", "new",
                 "; top\r\n[keys]\r\n  panleft =new\r\n\r\nx=1\r\n"},
        EditCase{"NewKeyAfterLastKeyNotAfterBlankOrComment", "[a]\nk=1\n\n; about b\n[b]\nz=1\n",
                 "a", "n", "2", "[a]\nk=1\nn=2\n\n; about b\n[b]\nz=1\n"},
        EditCase{"NewKeyInEmptySectionFollowsHeader", "[a]\r;c\r[b]\r", "a", "k", "v",
                 "[a]\rk=v\r;c\r[b]\r"},
        EditCase{"NewSectionAtEndWithoutBlankLine", "[a]\nk=1\n", "b", "k", "2",
                 "[a]\nk=1\n[b]\nk=2\n"},
        EditCase{"UnterminatedLastLineGetsFileLineEnd", "[a]\r\nk=1", "a", "n", "2",
                 "[a]\r\nk=1\r\nn=2\r\n"},
        EditCase{"CrOnlyFileStaysCrOnly", "[a]\rk=1\r", "b", "x", "y", "[a]\rk=1\r[b]\rx=y\r"},
        // A lone CR before a blank LF line would read as one CRLF with it.
        EditCase{"NewKeyBeforeBlankLfLineInCrFile", "[a]\rk=1\n\n[b]\r", "a", "n", "2",
                 "[a]\rk=1\nn=2\n\n[b]\r"},
        EditCase{"DeletedKeyBetweenCrLineAndBlankLfLine", "[a]\rk=1\rj=2\n\n[b]\r", "a", "j",
                 nullptr, "[a]\rk=1\n\n[b]\r"},
        EditCase{"ValueLeadingSpaceNotStored", "", "s", "k", " A", "[s]\r\nk=A\r\n"},
        EditCase{"EmptyValue", "[s]\nk=1\n", "s", "k", "", "[s]\nk=\n"},
        EditCase{"SetGoesToFirstDuplicate", "[s]\nk=1\n[s]\nk=2\n", "S", "K", "3",
                 "[s]\nk=3\n[s]\nk=2\n"},
        EditCase{"DeleteKeyRemovesItsDuplicatesToo", "[s]\nk=1\nj=2\nK=3\n[t]\nk=4\n", "s", "k",
                 nullptr, "[s]\nj=2\n[t]\nk=4\n"},
        EditCase{"DeleteSectionWithItsLines", "[a]\nk=1\n;c\n\n[b]\nk=2\n[A]\nz=3\n", "a", nullptr,
                 nullptr, "[b]\nk=2\n"},
        EditCase{"DeleteMissingChangesNothing", "[a]\nk=1", "b", nullptr, nullptr, "[a]\nk=1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes made in one document leave the bytes that the same writes give when
// the file is read again between them, as separate writes of the file do.
TEST(ProfileDocumentEdits, WritesInOneDocumentAsWhenStoredOneByOne) {
    for (const char* before : {"[s]\rCurrent=De\n\n\n\nx\r[t]\r", "[s]\ra=1\rb=2\n\n[t]\r",
                               "[s]\r\n\r\n[t]\n\n", "[s]\rk=1"}) {
        SCOPED_TRACE(before);
        IniDocument together = IniDocument::Parse(before);
        IniDocument oneByOne = IniDocument::Parse(before);
        for (const char* key : {"first", "second"}) {
            together.SetValue("s", key, "1");
            oneByOne.SetValue("s", key, "1");
            // Reading the bytes again throws away whatever the object remembered about its lines,
            // so the next edit starts from the text alone. A line end that means one thing in
            // memory and another on rereading shows up as a difference.
            oneByOne = IniDocument::Parse(oneByOne.Serialize());
        }
        together.DeleteKey("s", "b");
        oneByOne.DeleteKey("s", "b");
        oneByOne = IniDocument::Parse(oneByOne.Serialize());
        together.SetValue("s", "third", "1");
        oneByOne.SetValue("s", "third", "1");
        EXPECT_EQ(together.Serialize(), oneByOne.Serialize());
    }
}

TEST(ProfileDocumentEdits, ReportsWhetherADeleteFoundAnything) {
    IniDocument document = IniDocument::Parse("[a]\nk=1\n");
    EXPECT_FALSE(document.DeleteKey("a", "x"));
    EXPECT_FALSE(document.DeleteKey("b", "k"));
    EXPECT_FALSE(document.DeleteSection("b"));
    EXPECT_TRUE(document.DeleteKey("A", "K"));
    // Deleting the last key left the header standing, so there is still a section to find; without
    // it the text is empty.
    EXPECT_TRUE(document.DeleteSection("a"));
    EXPECT_EQ(document.Serialize(), "");
}

// A section deleted and written again lists its keys in the order written.
TEST(ProfileDocumentEdits, RewrittenSectionListsInWriteOrder) {
    IniDocument document = IniDocument::Parse("[s]\nthird=0\nfirst=0\n[t]\nx=1\n");
    // The old lines had third before first. If a trace of them outlived the delete, the new keys
    // could take up their former places. [s] itself moves to the end, behind [t].
    document.DeleteSection("s");
    for (const char* key : {"first", "second", "third"}) document.SetValue("s", key, "1");
    EXPECT_EQ(document.KeyNames("s"), (std::vector<std::string_view>{"first", "second", "third"}));
    EXPECT_EQ(document.Serialize(), "[t]\nx=1\n[s]\nfirst=1\nsecond=1\nthird=1\n");
}

TEST(ProfileDocumentRevision, MovesOnWithEveryChangeAndOnlyThen) {
    IniDocument document = IniDocument::Parse("[Keys]\nA=1\n");
    const std::uint64_t first = document.Revision();
    EXPECT_NE(first, kNoDocumentRevision);
    EXPECT_EQ(IniDocument(document).Revision(), first) << "a copy reads alike";
    // Equal text is not enough for an equal revision: a second parse gets its own number, so the
    // number cannot serve as a comparison of contents.
    EXPECT_NE(IniDocument::Parse("[Keys]\nA=1\n").Revision(), first) << "another document";
    EXPECT_NE(IniDocument().Revision(), first);
    document.FindValue("Keys", "A");
    EXPECT_FALSE(document.DeleteKey("Keys", "missing"));
    EXPECT_EQ(document.Revision(), first) << "reads and deletes of nothing change nothing";
    std::uint64_t last = first;
    // Compares with the number before the latest change and then remembers the new one, so each
    // step is measured against the one before. It asks for a difference, not a larger number.
    auto expectMovedOn = [&](const char* what) {
        EXPECT_NE(document.Revision(), last) << what;
        last = document.Revision();
    };
    document.SetValue("Keys", "A", "2");
    expectMovedOn("set");
    EXPECT_TRUE(document.DeleteKey("Keys", "A"));
    expectMovedOn("key deleted");
    EXPECT_TRUE(document.DeleteSection("Keys"));
    expectMovedOn("section deleted");
}

// The refused texts would come back as something else: a line break starts a new line, a=b with
// value v reads as key a holding b=v, a blank name trims to nothing, ;k reads as a comment and [k
// begins like a header. An empty value, or spaces and commas inside a text, are no obstacle.
TEST(ProfileDocumentCanStore, RefusesWhatWouldNotReadBack) {
    EXPECT_TRUE(IniDocument::CanStore("AssignableKeys", "CTRL+ A", "640,480,800,600,1"));
    EXPECT_TRUE(IniDocument::CanStore("s", "k", ""));
    EXPECT_FALSE(IniDocument::CanStore("s", "k", "a\r\n[other]"));
    EXPECT_FALSE(IniDocument::CanStore("s\n", "k", "v"));
    EXPECT_FALSE(IniDocument::CanStore("s", "k\r", "v"));
    EXPECT_FALSE(IniDocument::CanStore("s", "a=b", "v"));
    EXPECT_FALSE(IniDocument::CanStore("s", " ", "v"));
    EXPECT_FALSE(IniDocument::CanStore("s", ";k", "v"));
    EXPECT_FALSE(IniDocument::CanStore("s", "[k", "v"));
}

// Whatever is set reads back (trimmed and unquoted as every value reads), and
// the other lines of the file stay as they were.
TEST(ProfileDocumentEdits, WhatIsSetReadsBack) {
    const std::string before = "[a]\r\nx = 1\r\n; keep\r\n[b]\r\n";
    for (const char* value : {"plain", "  lead", "trail  ", "\"q\"", "a=b", ""}) {
        IniDocument document = IniDocument::Parse(before);
        document.SetValue("b", "k", value);
        const IniDocument reread = IniDocument::Parse(document.Serialize());
        // The parser itself works out the expected text from a minimal file, so "  lead" gives
        // lead without the trimming rules being repeated here. The view is copied into a string
        // before the temporary document is destroyed.
        const std::string expected(
            IniDocument::Parse(std::string("[s]\nk=") + value).FindValue("s", "k").value());
        EXPECT_EQ(std::string(reread.FindValue("b", "k").value()), expected) << value;
        // [b] is the last section and has no keys, so k is added behind all the old bytes and they
        // must survive as an exact prefix.
        EXPECT_EQ(document.Serialize().substr(0, before.size()), before);
    }
}

}  // namespace
}  // namespace varnelox::profile
