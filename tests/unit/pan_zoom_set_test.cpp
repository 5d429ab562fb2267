// The pan-and-zoom set through the exports, against real BRIMOLAX.INI files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/failing_steps.h"
#include "tests/support/module_fixture.h"
#include "varnelox.h"

namespace varnelox {
namespace {

using testing::FileLines;
using testing::ModuleTest;
using testing::ReadFile;
using testing::WriteFile;

constexpr char kFile[] = "BRIMOLAX.INI";

std::string Describe(const HOTKEYSET& set) {
    std::string text;
    for (const HOTKEY& hk : set.ahk)
        text += '{' + std::to_string(hk.nKeyIndex) + "," + std::to_string(hk.wModifiers) + "}";
    return text;
}

HOTKEYSET Set(std::initializer_list<HOTKEY> entries) {
    HOTKEYSET set;
    EMPTYHOTKEYSET(&set);
    int i = 0;
    for (const HOTKEY& hk : entries) set.ahk[i++] = hk;
    return set;
}

class PanZoomSetTest : public ModuleTest {
  protected:
    std::string FileText() const { return ReadFile(WindowsFile(kFile)); }
    void WriteSettings(const std::string& text) const { WriteFile(WindowsFile(kFile), text); }

    HOTKEYSET Read() const {
        HOTKEYSET set;
        for (HOTKEY& hk : set.ahk) hk = HOTKEY{33, 0x7777};  // overwritten by the read
        READHOTKEYSET(&set);
        return set;
    }
};

TEST_F(PanZoomSetTest, DefaultAndEmptySets) {
    HOTKEYSET set;
    DEFAULTHOTKEYSET(&set);
    EXPECT_EQ(Describe(set), "{0,2}{1,2}{3,2}{2,2}{5,2}{4,2}");
    EMPTYHOTKEYSET(&set);
    EXPECT_EQ(Describe(set), "{-1,0}{-1,0}{-1,0}{-1,0}{-1,0}{-1,0}");
}

TEST_F(PanZoomSetTest, ComparesEntriesAsHotkeys) {
    HOTKEYSET defaults, zoomOut, empty;
    DEFAULTHOTKEYSET(&defaults);
    DEFAULTHOTKEYSET(&zoomOut);
    zoomOut.ahk[5].wModifiers = HKMOD_CTRL;
    EMPTYHOTKEYSET(&empty);
    struct Case {
        HOTKEYSET first, second;
        int16_t expected;
    } cases[] = {
        {empty, Set({}), 1},
        {defaults, defaults, 1},
        {defaults, zoomOut, 0},
        {defaults, empty, 0},
        // Modifiers do not count without a key.
        {Set({{-1, HKMOD_ALT}}), empty, 1},
        {Set({{7, 1}}), Set({{7, 5}}), 0},
        {Set({{12, 0x0009}}), Set({{12, 1}}), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HOTKEYSETSEQUAL(&c.first, &c.second), c.expected)
            << Describe(c.first) << " vs " << Describe(c.second);
    }
}

TEST_F(PanZoomSetTest, DefaultSetWritesSixLinesAndReadsBack) {
    HOTKEYSET defaults;
    DEFAULTHOTKEYSET(&defaults);
    EXPECT_NE(WRITEHOTKEYSET(&defaults), 0);
    const std::vector<std::string> expected = {"[Keys]",
                                               "PanLeft=ALT+left_arrow",
                                               "PanRight=ALT+right_arrow",
                                               "PanUp=ALT+up_arrow",
                                               "PanDown=ALT+down_arrow",
                                               "ZoomIn=ALT+home",
                                               "ZoomOut=ALT+end"};
    EXPECT_EQ(FileLines(FileText()), expected);

    HOTKEYSET read;
    EMPTYHOTKEYSET(&read);
    READHOTKEYSET(&read);
    EXPECT_EQ(HOTKEYSETSEQUAL(&read, &defaults), 1) << Describe(read);
}

TEST_F(PanZoomSetTest, MissingFileSectionOrKeyReadsAsNoKey) {
    EXPECT_EQ(Describe(Read()), "{-1,0}{-1,0}{-1,0}{-1,0}{-1,0}{-1,0}");
    WriteSettings("[Other]\r\nPanLeft=ALT+home\r\n");
    EXPECT_EQ(Describe(Read()), "{-1,0}{-1,0}{-1,0}{-1,0}{-1,0}{-1,0}");
    WriteSettings("[Keys]\r\nZoomIn=ALT+home\r\n");
    EXPECT_EQ(Describe(Read()), "{-1,0}{-1,0}{-1,0}{-1,0}{5,2}{-1,0}");
}

TEST_F(PanZoomSetTest, UnusualEntriesWriteTheirTextAndReadBack) {
    const HOTKEYSET set = Set({{-1, HKMOD_ALT},
                               {-1, 0},
                               {32, 0},
                               {32, HKMOD_CTRL},
                               {12, 0x0009},
                               {69, HKMOD_CTRL | HKMOD_ALT}});
    EXPECT_NE(WRITEHOTKEYSET(&set), 0);
    const std::vector<std::string> lines = FileLines(FileText());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "PanLeft=ALT+");
    EXPECT_EQ(lines[2], "PanRight=") << "an entry without anything keeps its key";
    // " A": the settings service may keep or drop a value's leading space.
    EXPECT_TRUE(lines[3] == "PanUp= A" || lines[3] == "PanUp=A") << lines[3];
    EXPECT_EQ(lines[4], "PanDown=CTRL+ A");
    EXPECT_EQ(lines[5], "ZoomIn=CTRL+F5") << "bits beyond the modifiers are not stored";
    EXPECT_EQ(lines[6], "ZoomOut=CTRL+ALT+del");

    const HOTKEYSET read = Read();
    EXPECT_EQ(Describe(read), "{-1,0}{-1,0}{32,0}{32,1}{12,1}{69,3}");
    EXPECT_EQ(HOTKEYSETSEQUAL(&read, &set), 0) << "the lost bit 0x0008 makes them differ";
}

TEST_F(PanZoomSetTest, LetterKeysReadWithOrWithoutTheirLeadingSpace) {
    // Dropped by the service that wrote them, and kept in quotes.
    WriteSettings(
        "[Keys]\r\nPanLeft=A\r\nPanRight=CTRL+A\r\nPanUp=\" A\"\r\nPanDown=\"CTRL+ A\"\r\n"
        "ZoomIn= 7\r\nZoomOut=SHIFT+ 7\r\n");
    EXPECT_EQ(Describe(Read()), "{32,0}{32,1}{32,0}{32,1}{65,0}{65,4}");
}

TEST_F(PanZoomSetTest, ValuesReadInAnyCaseOrderAndAbbreviation) {
    WriteSettings(
        "[Keys]\r\nPanLeft=alt+HOME\r\nPanRight=home+alt\r\nPanUp=cntrl+pa\r\n"
        "PanDown=ALT+left_arrow+right_arrow\r\nZoomIn=XYZZY\r\nZoomOut=sh+ct+F2\r\n");
    EXPECT_EQ(Describe(Read()), "{5,2}{5,2}{6,1}{1,2}{-1,0}{9,5}");
}

TEST_F(PanZoomSetTest, OnlyTheFirst99CharactersOfAValueCount) {
    const std::string fits = "ALT+" + std::string(93, ' ') + "F1";  // 99 characters
    const std::string cut = "ALT+" + std::string(95, ' ') + "F1";   // F1 beyond 99
    WriteSettings("[Keys]\r\nPanLeft=" + fits + "\r\nPanRight=" + cut + "\r\n");
    EXPECT_EQ(Describe(Read()), "{8,2}{-1,0}{-1,0}{-1,0}{-1,0}{-1,0}");
}

TEST_F(PanZoomSetTest, WriteLeavesOtherSectionsKeysAndCommentsAlone) {
    WriteSettings(
        "; pan-and-zoom settings\r\n[General]\r\nSpeed=5\r\n\r\n[Keys]\r\nPanLeft=CTRL+F1\r\n"
        "; keep me\r\nStep=10\r\nZoomOut=ALT+F2\r\n[Window]\r\nLeft=20\r\n");
    HOTKEYSET defaults;
    DEFAULTHOTKEYSET(&defaults);
    EXPECT_NE(WRITEHOTKEYSET(&defaults), 0);
    const std::vector<std::string> expected = {"; pan-and-zoom settings",
                                               "[General]",
                                               "Speed=5",
                                               "",
                                               "[Keys]",
                                               "PanLeft=ALT+left_arrow",
                                               "; keep me",
                                               "Step=10",
                                               "ZoomOut=ALT+end",
                                               "PanRight=ALT+right_arrow",
                                               "PanUp=ALT+up_arrow",
                                               "PanDown=ALT+down_arrow",
                                               "ZoomIn=ALT+home",
                                               "[Window]",
                                               "Left=20"};
    EXPECT_EQ(FileLines(FileText()), expected);
}

// Begin, the six writes, store: whichever step fails, the set write returns 0
// and the stored set is the old one, whole; every line is still attempted.
TEST_F(PanZoomSetTest, SetWriteFailingAtAnyStepKeepsTheOldSet) {
    const std::string old = "; mine\r\n[Keys]\r\nPanLeft=CTRL+F1\r\nExtra=1\r\n";
    const HOTKEYSET newSet = Set({{2, HKMOD_SHIFT}, {3, HKMOD_CTRL}, {4, HKMOD_ALT}});
    const std::vector<std::string> steps = {"begin",   "PanLeft", "PanRight", "PanUp",
                                            "PanDown", "ZoomIn",  "ZoomOut",  "store"};
    for (int n = 0; n < static_cast<int>(steps.size()); ++n) {
        WriteSettings(old);
        const HOTKEYSET before = Read();
        {
            testing::FailingSteps failing(n);
            EXPECT_EQ(WRITEHOTKEYSET(&newSet), 0) << "step " << steps[n] << " failed";
            EXPECT_EQ(testing::FailingSteps::Steps(), testing::ExpectedSteps(steps, n)) << steps[n];
        }
        EXPECT_EQ(FileText(), old) << steps[n];
        const HOTKEYSET after = Read();
        EXPECT_EQ(HOTKEYSETSEQUAL(&before, &after), 1) << steps[n];
    }
    testing::FailingSteps none(-1);
    EXPECT_NE(WRITEHOTKEYSET(&newSet), 0);
    const HOTKEYSET stored = Read();
    EXPECT_EQ(HOTKEYSETSEQUAL(&stored, &newSet), 1);
}

}  // namespace
}  // namespace varnelox
