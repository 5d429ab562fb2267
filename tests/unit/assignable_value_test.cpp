// The value text of a mode-switch line: the forgiving reader and the fixed writer.
#include "hotkey_sets/assignable_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace varnelox {
namespace {

// Feeds the mode-switch value text, two WxH pairs and a mode, through its reader and its writer,
// and also calls the reader's building blocks directly. Most tests are tables of text and expected
// numbers. Parsed values are compared as one Describe string, so a failure prints all six numbers
// together. The reader takes writable text, so literals are copied first. The last test joins both
// sides by parsing what the writer has just produced.
struct ParseCase {
    const char* value;
    ASSIGNABLEVALUES expected;  // lWidth1, lHeight1, lMode, lWidth2, lHeight2, lModeCopy
};

// Puts the mode last although the struct holds it between the pairs: {1024, 768, 9, 800, 600, 9}
// becomes "1024x768 800x600 mode 9/9".
std::string Describe(const ASSIGNABLEVALUES& v) {
    return std::to_string(v.lWidth1) + "x" + std::to_string(v.lHeight1) + " " +
           std::to_string(v.lWidth2) + "x" + std::to_string(v.lHeight2) + " mode " +
           std::to_string(v.lMode) + "/" + std::to_string(v.lModeCopy);
}

// A number that is missing or 0 is taken from the same place in the other pair, and stays 0 when
// both are 0. So in "640x480x999,800" the 999 is ignored and the second pair, 800 with no height,
// takes 480. The wrapped width in "99999999999x1" is 99999999999 - 23 * 4294967296 = 1215752191.
TEST(ParseAssignableValueTest, ReadsPairsAndModeWithTheSplittingRules) {
    const ParseCase cases[] = {
        {"640x480,640x480,2", {640, 480, 2, 640, 480, 2}},
        {"1024x768,800x600,9", {1024, 768, 9, 800, 600, 9}},
        // A missing second pair takes the first; a missing mode is 2.
        {"800x600", {800, 600, 2, 800, 600, 2}},
        {"", {0, 0, 2, 0, 0, 2}},
        // The empty field vanishes: "7" becomes the second pair.
        {"640x480,,7", {640, 480, 2, 7, 480, 2}},
        {",,640x480,,,800x600,,5", {640, 480, 5, 800, 600, 5}},
        {"640 x 480,1024X768,3", {640, 480, 3, 1024, 768, 3}},
        {"640\tx\n480", {640, 480, 2, 640, 480, 2}},
        {"640x480x999,800", {640, 480, 2, 800, 480, 2}},
        // Delimiters ahead of a pair's first number are skipped as well.
        {"x480,640x", {480, 0, 2, 640, 0, 2}},
        {"007x0480", {7, 480, 2, 7, 480, 2}},
        // Mode 0 is a mode, not a missing one.
        {"640x480,800x600,0", {640, 480, 0, 800, 600, 0}},
        // A third field that does not begin with a digit gives mode 0.
        {"640x480,800x600, 3", {640, 480, 0, 800, 600, 0}},
        {"640x480,800x600,abc", {640, 480, 0, 800, 600, 0}},
        {"640x480,800x600,3abc", {640, 480, 3, 800, 600, 3}},
        // Signs are not read: the number is 0 and is filled in from the other pair.
        {"-640x480,800x600,2", {800, 480, 2, 800, 600, 2}},
        {"640x-480,800x600,2", {640, 600, 2, 800, 600, 2}},
        {"+640x480,-800x600,2", {0, 480, 2, 0, 600, 2}},
        {"640x480,800x600,-3", {640, 480, 0, 800, 600, 0}},
        {"640x480,800x600,+3", {640, 480, 0, 800, 600, 0}},
        // A fourth field is never looked at.
        {"640x480,800x600,3,7", {640, 480, 3, 800, 600, 3}},
        {"640x480,800x600,3,junk,9", {640, 480, 3, 800, 600, 3}},
        // Digits past 2^32 wrap modulo 2^32 and read as signed.
        {"4294967936x480", {640, 480, 2, 640, 480, 2}},
        {"99999999999x1", {1215752191, 1, 2, 1215752191, 1, 2}},
        {"4294967295x2147483648", {-1, INT32_MIN, 2, -1, INT32_MIN, 2}},
        {"640x480,800x600,4294967298", {640, 480, 2, 800, 600, 2}},
        {"0x0,0x0,0", {0, 0, 0, 0, 0, 0}},
    };
    for (const ParseCase& c : cases) {
        std::string value = c.value;
        const ASSIGNABLEVALUES got = ParseAssignableValue(value.data());
        EXPECT_EQ(Describe(got), Describe(c.expected)) << '"' << c.value << '"';
    }
}

// The outputs start at -7 and -8 so that an output left alone can be told from one set to 0. "12"
// has no second piece and leaves -8, while "abc x 34" has a first piece without digits, which
// stores 0.
TEST(ParseSizePairTest, MissingPiecesLeaveTheirOutputs) {
    struct Case {
        const char* field;  // null: no field
        int32_t first, second;
    } cases[] = {
        {nullptr, -7, -8}, {"", -7, -8},      {"xX \t\n", -7, -8}, {"12", 12, -8},
        {"12x", 12, -8},   {"12x34", 12, 34}, {"abc x 34", 0, 34},
    };
    for (const Case& c : cases) {
        // A std::string cannot be built from null, so the null row gets an empty one here and the
        // call below passes the real null.
        std::string field = c.field != nullptr ? c.field : "";
        int32_t first = -7, second = -8;
        ParseSizePair(c.field != nullptr ? field.data() : nullptr, first, second);
        EXPECT_EQ(first, c.first) << (c.field ? c.field : "(none)");
        EXPECT_EQ(second, c.second) << (c.field ? c.field : "(none)");
    }
}

// Null, empty text and text without a leading digit give 0, so a caller cannot tell them from a
// written "0". The wrap also holds past 64 bits: 18446744073709551617 is 2^64 + 1 and gives 1.
TEST(ReadDecimalTest, ReadsLeadingDigitsOnly) {
    EXPECT_EQ(ReadDecimal(nullptr), 0);
    EXPECT_EQ(ReadDecimal(""), 0);
    EXPECT_EQ(ReadDecimal(" 5"), 0);
    EXPECT_EQ(ReadDecimal("-5"), 0);
    EXPECT_EQ(ReadDecimal("2147483647"), INT32_MAX);
    EXPECT_EQ(ReadDecimal("2147483648"), INT32_MIN);
    EXPECT_EQ(ReadDecimal("4294967296"), 0);
    EXPECT_EQ(ReadDecimal("18446744073709551617"), 1);
    EXPECT_EQ(ReadDecimal("12.5"), 12);
}

TEST(TextSplitterTest, RunsOfDelimitersCountAsOneAndAreCutInPlace) {
    char szText[] = ",,ab,,c,";
    TextSplitter splitter(szText);
    EXPECT_STREQ(splitter.Next(","), "ab");
    EXPECT_STREQ(splitter.Next(","), "c");
    EXPECT_EQ(splitter.Next(","), nullptr);
    // Asked again after the end, the splitter still gives null instead of starting over.
    EXPECT_EQ(splitter.Next(","), nullptr);
    // Compared as bytes, since the text now holds zeros inside. Only the comma directly after each
    // piece is overwritten, at indexes 4 and 7; the skipped ones at 0, 1 and 5 stay.
    EXPECT_EQ(std::memcmp(szText, ",,ab\0,c\0", sizeof szText), 0);

    TextSplitter none(nullptr);
    EXPECT_EQ(none.Next(","), nullptr);
}

// Follows the struct's field order, with the mode between the pairs and its copy last. The hotkey
// is left empty because it has no part in the value text.
SELDRINHOTKEY Entry(int32_t w1, int32_t h1, int32_t mode, int32_t w2, int32_t h2, int32_t copy) {
    return SELDRINHOTKEY{{HKKEY_NONE, 0}, w1, h1, mode, w2, h2, copy};
}

TEST(FormatAssignableValueTest, WritesBothPairsThenTheMode) {
    struct Case {
        SELDRINHOTKEY entry;
        const char* expected;
    } cases[] = {
        {Entry(640, 480, 2, 640, 480, 2), "640x480,640x480,2"},
        // The copy of the mode is not stored.
        {Entry(1024, 768, 5, 800, 600, 99), "1024x768,800x600,5"},
        {Entry(-1, -2, -5, -3, -4, 0), "-1x-2,-3x-4,-5"},
        {Entry(0, 0, 0, 0, 0, 0), "0x0,0x0,0"},
        {Entry(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 0),
         "-2147483648x-2147483648,-2147483648x-2147483648,-2147483648"},
    };
    for (const Case& c : cases) {
        // One byte more than the size passed on, filled with '#', so that a write beyond that size
        // shows in the last check of the loop.
        char szBuffer[kAssignableValueBufferSize + 1];
        std::memset(szBuffer, '#', sizeof szBuffer);
        EXPECT_EQ(FormatAssignableValue(c.entry, szBuffer, kAssignableValueBufferSize), szBuffer);
        EXPECT_STREQ(szBuffer, c.expected);
        EXPECT_EQ(szBuffer[kAssignableValueBufferSize], '#');
    }
    // Index 4 is the INT32_MIN row, which must keep its place in the table. Five numbers of 11
    // characters, two "x", two commas and the closing zero make 5 * 11 + 4 + 1 = 60 bytes.
    EXPECT_EQ(std::strlen(cases[4].expected) + 1, static_cast<size_t>(kAssignableValueBufferSize))
        << "the longest value fills the buffer exactly";
}

TEST(FormatAssignableValueTest, ShortBufferIsCutAndTerminated) {
    char szBuffer[9];
    std::memset(szBuffer, '#', sizeof szBuffer);
    // A size of 8 leaves room for 7 characters and the zero, so "640x480,800x600,2" ends just
    // before its first comma and the ninth byte stays '#'.
    FormatAssignableValue(Entry(640, 480, 2, 800, 600, 2), szBuffer, 8);
    EXPECT_STREQ(szBuffer, "640x480");
    EXPECT_EQ(szBuffer[8], '#');
}

// Holds only for entries the reader can reproduce: the copy equals the mode, no number is
// negative, and no size is 0 beside a non-zero partner, since the reader would fill that in. Mode
// 0 does survive.
TEST(FormatAssignableValueTest, WrittenValuesReadBackUnchanged) {
    const SELDRINHOTKEY entries[] = {Entry(1, 2, 3, 4, 5, 3), Entry(1920, 1080, 0, 640, 480, 0),
                                     Entry(INT32_MAX, 7, 12, 9, INT32_MAX, 12)};
    for (const SELDRINHOTKEY& entry : entries) {
        char szBuffer[kAssignableValueBufferSize];
        const ASSIGNABLEVALUES got =
            ParseAssignableValue(FormatAssignableValue(entry, szBuffer, sizeof szBuffer));
        const ASSIGNABLEVALUES expected{entry.lWidth1, entry.lHeight1, entry.lMode,
                                        entry.lWidth2, entry.lHeight2, entry.lModeCopy};
        EXPECT_EQ(Describe(got), Describe(expected));
    }
}

}  // namespace
}  // namespace varnelox
