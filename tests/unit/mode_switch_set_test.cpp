// The mode-switch set through the exports, against real SELDRIN.INI files.
#include <gtest/gtest.h>

#include <cstring>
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
using testing::ScopedServices;
using testing::WriteFile;

// Runs the exported functions that fill, compare, write and read a set of four mode-switch
// hotkeys. Sets built with Emptied, Defaults and Entry are written to the [AssignableKeys] section
// of the settings file, whose lines are then checked, and read back into a set. Describe turns a
// set into text, so one comparison covers its fields and a failure shows them. The write returns
// nonzero on success and 0 on failure, while the read returns 0 throughout these tests, even when
// it runs out of memory. The last tests replace platform services or make single steps fail.
constexpr char kFile[] = "SELDRIN.INI";
// Indexes into the key name table, where F1 is 8, so Fn is n + 7.
constexpr int16_t kF9 = 16, kF10 = 17, kF11 = 18, kF12 = 19;

// Gives key, modifiers, first size, second size and both mode fields. ALT+F9 with mode 2 reads
// "{16,2 640x480,640x480,2/2}", and a mode that differs from its copy shows after the slash.
std::string Describe(const SELDRINHOTKEY& e) {
    return '{' + std::to_string(e.hk.nKeyIndex) + "," + std::to_string(e.hk.wModifiers) + " " +
           std::to_string(e.lWidth1) + "x" + std::to_string(e.lHeight1) + "," +
           std::to_string(e.lWidth2) + "x" + std::to_string(e.lHeight2) + "," +
           std::to_string(e.lMode) + "/" + std::to_string(e.lModeCopy) + "}";
}

std::string Describe(const SELDRINHOTKEYSET& set) {
    std::string text;
    for (const SELDRINHOTKEY& e : set.aEntries) text += Describe(e);
    return text;
}

// The struct holds one mode field behind the first size and the other behind the second, which is
// why the mode is passed twice and not in the order of the parameters.
SELDRINHOTKEY Entry(HOTKEY hk, int32_t w1, int32_t h1, int32_t w2, int32_t h2, int32_t mode) {
    return SELDRINHOTKEY{hk, w1, h1, mode, w2, h2, mode};
}

// The set is handed over uninitialised, so the function has to fill in each field that a test then
// looks at.
SELDRINHOTKEYSET Emptied() {
    SELDRINHOTKEYSET set;
    EMPTYSELDRINHOTKEYSET(&set);
    return set;
}

SELDRINHOTKEYSET Defaults() {
    SELDRINHOTKEYSET set;
    DEFAULTSELDRINHOTKEYSET(&set);
    return set;
}

class ModeSwitchSetTest : public ModuleTest {
  protected:
    std::string FileText() const { return ReadFile(WindowsFile(kFile)); }
    void WriteSettings(const std::string& text) const { WriteFile(WindowsFile(kFile), text); }

    // Reads into an emptied set.
    SELDRINHOTKEYSET Read() const {
        // Reading leaves the other fields of unfilled entries as they were, so without this the
        // result would depend on earlier contents.
        SELDRINHOTKEYSET set = Emptied();
        EXPECT_EQ(READSELDRINHOTKEYSET(&set), 0);
        return set;
    }
};

TEST_F(ModeSwitchSetTest, DefaultAndEmptySets) {
    EXPECT_EQ(Describe(Defaults()),
              "{16,2 640x480,640x480,2/2}{17,2 640x480,640x480,5/5}"
              "{18,2 640x480,640x480,6/6}{19,2 640x480,640x480,9/9}");
    EXPECT_EQ(Describe(Emptied()),
              "{-1,0 0x0,0x0,0/0}{-1,0 0x0,0x0,0/0}"
              "{-1,0 0x0,0x0,0/0}{-1,0 0x0,0x0,0/0}");
}

// An entry without a key equals another such entry whatever else the two hold. Once a key is
// present, one differing field is enough to make the sets unequal.
TEST_F(ModeSwitchSetTest, ComparesEntriesWithKeysByHotkeyAndAllSixValues) {
    SELDRINHOTKEYSET noKeysWithJunk = Emptied();
    noKeysWithJunk.aEntries[0] = Entry({HKKEY_NONE, HKMOD_CTRL}, 1, 2, 3, 4, 5);
    noKeysWithJunk.aEntries[3].lModeCopy = 77;
    SELDRINHOTKEYSET modeCopy = Defaults();
    modeCopy.aEntries[2].lModeCopy = 7;
    SELDRINHOTKEYSET oneKeyLess = Defaults();
    // Only the key goes and the sizes and modes stay, so the difference has to be found from the
    // key alone. The table tries this pair in both orders.
    oneKeyLess.aEntries[3].hk.nKeyIndex = HKKEY_NONE;
    SELDRINHOTKEYSET modifiers = Defaults();
    // Adds a bit to the ALT modifier, so the whole word has to be compared and not just the known
    // modifier.
    modifiers.aEntries[1].hk.wModifiers = HKMOD_ALT | 0x0100;
    SELDRINHOTKEYSET height2 = Defaults();
    height2.aEntries[0].lHeight2 = 481;
    struct Case {
        const char* name;
        SELDRINHOTKEYSET first, second;
        int16_t expected;
    } cases[] = {
        {"two emptied", Emptied(), Emptied(), 1},
        {"keyless entries with other contents", Emptied(), noKeysWithJunk, 1},
        {"two default", Defaults(), Defaults(), 1},
        {"lModeCopy differs", Defaults(), modeCopy, 0},
        {"key against none", Defaults(), oneKeyLess, 0},
        {"none against key", oneKeyLess, Defaults(), 0},
        {"modifier word differs", Defaults(), modifiers, 0},
        {"a height differs", Defaults(), height2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SELDRINHOTKEYSETSEQUAL(&c.first, &c.second), c.expected) << c.name;
    }
}

TEST_F(ModeSwitchSetTest, DefaultSetWritesFourLinesAndReadsBack) {
    const SELDRINHOTKEYSET defaults = Defaults();
    // Success is any nonzero value, so the test does not ask for a particular one.
    EXPECT_NE(WRITESELDRINHOTKEYSET(&defaults), 0);
    const std::vector<std::string> expected = {
        "[AssignableKeys]", "ALT+F9=640x480,640x480,2", "ALT+F10=640x480,640x480,5",
        "ALT+F11=640x480,640x480,6", "ALT+F12=640x480,640x480,9"};
    EXPECT_EQ(FileLines(FileText()), expected);

    const SELDRINHOTKEYSET read = Read();
    EXPECT_EQ(SELDRINHOTKEYSETSEQUAL(&read, &defaults), 1) << Describe(read);
}

TEST_F(ModeSwitchSetTest, WriteReplacesTheSectionAndLeavesTheRestOfTheFile) {
    WriteSettings(
        "; mode-switch settings\r\n[General]\r\nEnabled=1\r\n[AssignableKeys]\r\n"
        "CTRL+F1=1x1,1x1,1\r\n; old comment\r\nSHIFT+F2=2x2\r\n[Window]\r\nTop=5\r\n");
    SELDRINHOTKEYSET set = Emptied();
    // The only entry with a key, so the new section has one line. The values -5 and 0 are written
    // as they are, without a check of their range.
    set.aEntries[1] = Entry({kF9, HKMOD_CTRL | HKMOD_SHIFT}, 1024, 768, -5, 0, 3);
    EXPECT_NE(WRITESELDRINHOTKEYSET(&set), 0);

    const std::vector<std::string> lines = FileLines(FileText());
    // Sorting the lines into two lists leaves open where in the file the new section stands. A
    // header line goes with its own section, because the flag changes before the line is stored.
    std::vector<std::string> outside, inside;
    bool inSection = false;
    for (const std::string& line : lines) {
        if (!line.empty() && line.front() == '[') inSection = (line == "[AssignableKeys]");
        (inSection ? inside : outside).push_back(line);
    }
    const std::vector<std::string> expectedOutside = {"; mode-switch settings", "[General]",
                                                      "Enabled=1", "[Window]", "Top=5"};
    EXPECT_EQ(outside, expectedOutside);
    const std::vector<std::string> expectedInside = {"[AssignableKeys]",
                                                     "CTRL+SHIFT+F9=1024x768,-5x0,3"};
    EXPECT_EQ(inside, expectedInside);
}

TEST_F(ModeSwitchSetTest, EntriesWithoutKeysLeaveNoLineAndReadBackLast) {
    SELDRINHOTKEYSET set = Emptied();
    // Entries 0 and 2 have keys. The file records no positions, so they come back as entries 0 and
    // 1 and the gap is closed.
    set.aEntries[0] = Entry({kF10, HKMOD_ALT}, 800, 600, 1024, 768, 4);
    // The text of key 32 is " A" with its leading space, which is why the line reads "CTRL+ A".
    set.aEntries[2] = Entry({32, HKMOD_CTRL}, 1280, 1024, 640, 480, 0);
    EXPECT_NE(WRITESELDRINHOTKEYSET(&set), 0);
    const std::vector<std::string> expected = {"[AssignableKeys]", "ALT+F10=800x600,1024x768,4",
                                               "CTRL+ A=1280x1024,640x480,0"};
    EXPECT_EQ(FileLines(FileText()), expected);

    EXPECT_EQ(Describe(Read()),
              "{17,2 800x600,1024x768,4/4}{32,1 1280x1024,640x480,0/0}"
              "{-1,0 0x0,0x0,0/0}{-1,0 0x0,0x0,0/0}");
}

// A key index outside the table has no key text: without modifiers the
// entry has no line to write and is passed over like an entry without a
// key, and the others are saved; with a modifier its text is the modifier's
// ("CTRL+"), written as it stands and read back as an entry without a key.
TEST_F(ModeSwitchSetTest, EntriesWhoseKeyLiesOutsideTheTableDoNotStopTheOthers) {
    SELDRINHOTKEYSET set = Emptied();
    set.aEntries[0] = Entry({100, 0}, 1, 1, 1, 1, 1);
    set.aEntries[1] = Entry({kF10, HKMOD_ALT}, 800, 600, 1024, 768, 4);
    set.aEntries[2] = Entry({-7, 0}, 2, 2, 2, 2, 2);
    // KEYNAME_COUNT is the first index past the end of the table. The CTRL modifier gives this
    // entry a text, unlike the two without modifiers.
    set.aEntries[3] = Entry({KEYNAME_COUNT, HKMOD_CTRL}, 1280, 1024, 640, 480, 0);
    EXPECT_NE(WRITESELDRINHOTKEYSET(&set), 0);
    const std::vector<std::string> expected = {"[AssignableKeys]", "ALT+F10=800x600,1024x768,4",
                                               "CTRL+=1280x1024,640x480,0"};
    EXPECT_EQ(FileLines(FileText()), expected);
    EXPECT_EQ(Describe(Read()),
              "{17,2 800x600,1024x768,4/4}{-1,0 1280x1024,640x480,0/0}"
              "{-1,0 0x0,0x0,0/0}{-1,0 0x0,0x0,0/0}");

    // Alone, it leaves the section empty, as a set without keys does.
    set = Emptied();
    set.aEntries[2] = Entry({100, 0}, 1, 1, 1, 1, 1);
    EXPECT_NE(WRITESELDRINHOTKEYSET(&set), 0);
    // The earlier write left two lines, so this also shows that they are gone, together with the
    // section's header.
    EXPECT_EQ(FileLines(FileText()), std::vector<std::string>{});
}

TEST_F(ModeSwitchSetTest, LetterKeyAloneReadsBackWhateverTheServiceDidWithItsSpace) {
    SELDRINHOTKEYSET set = Emptied();
    set.aEntries[0] = Entry({32, 0}, 800, 600, 800, 600, 2);
    set.aEntries[1] = Entry({60, HKMOD_SHIFT}, 640, 480, 640, 480, 3);
    EXPECT_NE(WRITESELDRINHOTKEYSET(&set), 0);
    // Compares sets and not lines, because a key text that begins with a space may lose it on the
    // way through the profile service. The read has to find the key with or without it.
    const SELDRINHOTKEYSET read = Read();
    EXPECT_EQ(SELDRINHOTKEYSETSEQUAL(&read, &set), 1) << Describe(read);
}

TEST_F(ModeSwitchSetTest, NoKeysRemovesTheSectionAndLeavesNoKeys) {
    WriteSettings("[AssignableKeys]\r\nALT+F9=1x1\r\n[Other]\r\nx=1\r\n");
    const SELDRINHOTKEYSET empty = Emptied();
    EXPECT_NE(WRITESELDRINHOTKEYSET(&empty), 0);
    // The header goes too, not only the lines below it, and the neighbouring section stays as it
    // was.
    const std::vector<std::string> expected = {"[Other]", "x=1"};
    EXPECT_EQ(FileLines(FileText()), expected);
    EXPECT_EQ(Describe(Read()), Describe(Emptied()));
}

// The hotkey's text is the key of the line, so the second write replaces the first. Of the two
// entries one comes back, and the set has one hotkey fewer than before.
TEST_F(ModeSwitchSetTest, TwoEntriesWithOneHotkeyLeaveOneLineWithTheLaterValue) {
    SELDRINHOTKEYSET set = Emptied();
    set.aEntries[0] = Entry({kF11, HKMOD_ALT}, 800, 600, 800, 600, 1);
    set.aEntries[1] = Entry({kF11, HKMOD_ALT}, 1024, 768, 640, 480, 8);
    EXPECT_NE(WRITESELDRINHOTKEYSET(&set), 0);
    const std::vector<std::string> expected = {"[AssignableKeys]", "ALT+F11=1024x768,640x480,8"};
    EXPECT_EQ(FileLines(FileText()), expected);
    EXPECT_EQ(Describe(Read()),
              "{18,2 1024x768,640x480,8/8}{-1,0 0x0,0x0,0/0}"
              "{-1,0 0x0,0x0,0/0}{-1,0 0x0,0x0,0/0}");
}

TEST_F(ModeSwitchSetTest, HandWrittenLinesInAnyCaseOrderAndAbbreviation) {
    WriteSettings(
        "[assignablekeys]\r\nalt+f9=800X600,1024x768,3\r\nF10+ALT = 640 x 480\r\n"
        "cntrl+shift+pa=,,7\r\nsh+ct+F2=-1x768,1600x1200,-4\r\n");
    // A missing second size is a copy of the first and a missing mode is 2. Empty fields do not
    // hold their place: in ",,7" the 7 becomes the first width, with height 0. The width -1 comes
    // out as 1600, the width of the second size, and the mode -4 as 0. Modifiers 5 are CTRL (1)
    // and SHIFT (4), in either order.
    EXPECT_EQ(Describe(Read()),
              "{16,2 800x600,1024x768,3/3}{17,2 640x480,640x480,2/2}"
              "{6,5 7x0,7x0,2/2}{9,5 1600x768,1600x1200,0/0}");
}

// The unknown name gives key -1 but keeps its sizes, so the next line goes to the second entry and
// not the first.
TEST_F(ModeSwitchSetTest, KeyTextNamingNoKeyStillTakesAnEntry) {
    WriteSettings("[AssignableKeys]\r\nXYZZY=800x600\r\nALT+F12=1024x768,1280x1024,9\r\n");
    EXPECT_EQ(Describe(Read()),
              "{-1,0 800x600,800x600,2/2}{19,2 1024x768,1280x1024,9/9}"
              "{-1,0 0x0,0x0,0/0}{-1,0 0x0,0x0,0/0}");
}

TEST_F(ModeSwitchSetTest, SixKeysFillFourEntriesAndNothingBeyondTheSet) {
    WriteSettings(
        "[AssignableKeys]\r\nF1=1x1,1x1,1\r\nF2=2x2,2x2,2\r\nF3=3x3,3x3,3\r\n"
        "F4=4x4,4x4,4\r\nF5=5x5,5x5,5\r\nF6=6x6,6x6,6\r\n");
    // Puts known bytes on both sides of the set, so that a fifth or sixth entry written behind it
    // would be noticed.
    struct Guarded {
        unsigned char before[64];
        SELDRINHOTKEYSET set;
        unsigned char after[256];
    } guarded;
    // Fills the set itself as well, so a field that the read left out would show up in the
    // description.
    std::memset(&guarded, 0xA5, sizeof guarded);
    EXPECT_EQ(READSELDRINHOTKEYSET(&guarded.set), 0);
    EXPECT_EQ(Describe(guarded.set),
              "{8,0 1x1,1x1,1/1}{9,0 2x2,2x2,2/2}{10,0 3x3,3x3,3/3}{11,0 4x4,4x4,4/4}");
    // The bytes are unsigned, so they compare equal to 0xA5; as signed char they would be
    // negative.
    for (unsigned char b : guarded.before) ASSERT_EQ(b, 0xA5);
    for (unsigned char b : guarded.after) ASSERT_EQ(b, 0xA5);
}

TEST_F(ModeSwitchSetTest, UnfilledEntriesKeepTheCallersModifiersAndValues) {
    WriteSettings("[AssignableKeys]\r\nALT+F9=800x600\r\n");
    SELDRINHOTKEYSET set = Defaults();
    // An unusual modifier word, 291 in decimal, which can appear in the result only if the
    // caller's value was left alone.
    set.aEntries[3].hk.wModifiers = 0x0123;
    EXPECT_EQ(READSELDRINHOTKEYSET(&set), 0);
    // The one line fills entry 0. The others get key -1 and keep modifiers, sizes and modes, so 5,
    // 6 and 9 are still the default ones.
    EXPECT_EQ(Describe(set),
              "{16,2 800x600,800x600,2/2}{-1,2 640x480,640x480,5/5}"
              "{-1,2 640x480,640x480,6/6}{-1,291 640x480,640x480,9/9}");
}

TEST_F(ModeSwitchSetTest, MissingFileOrEmptySectionLeavesNoKeys) {
    // Starts with keys in each entry, so they must be cleared actively for the check to hold.
    SELDRINHOTKEYSET set = Defaults();
    EXPECT_EQ(READSELDRINHOTKEYSET(&set), 0);
    for (const SELDRINHOTKEY& e : set.aEntries) EXPECT_EQ(e.hk.nKeyIndex, HKKEY_NONE);
    // The section is present without lines, and the hotkey in the next section must not be taken
    // for one of its own.
    WriteSettings("[AssignableKeys]\r\n[Other]\r\nALT+F9=1x1\r\n");
    EXPECT_EQ(Describe(Read()), Describe(Emptied()));
}

// Global, because CountingRead is a plain function and has no object in which to keep the count.
int g_nReads = 0;
int16_t CountingRead(const char* lpszSection, const char* lpszKey, const char* lpszDefault,
                     char* lpszBuffer, int16_t nSize, const char* lpszFile) {
    // Counts and passes the call on unchanged, so a read that does take place gives its usual
    // result.
    ++g_nReads;
    return platform::NativeServices().GetPrivateProfileString(lpszSection, lpszKey, lpszDefault,
                                                              lpszBuffer, nSize, lpszFile);
}

TEST_F(ModeSwitchSetTest, MemoryShortReadsNothingAndLeavesNoKeys) {
    // The file gets four valid hotkeys while allocation still works, so the missing keys below
    // come from the failed allocation and not from an empty file.
    const SELDRINHOTKEYSET defaults = Defaults();
    EXPECT_NE(WRITESELDRINHOTKEYSET(&defaults), 0);
    ScopedServices services;
    // A handle of 0 is how the allocation reports failure.
    services->LocalAlloc = [](uint16_t, std::size_t) -> platform::LocalHandleValue { return 0; };
    services->GetPrivateProfileString = &CountingRead;
    SELDRINHOTKEYSET set = Defaults();
    g_nReads = 0;
    EXPECT_EQ(READSELDRINHOTKEYSET(&set), 0);
    EXPECT_EQ(g_nReads, 0) << "nothing read from the section";
    // Just the keys are cleared; modifiers, sizes and modes stay as the caller had them. The
    // return value is the same 0 as after a normal read.
    EXPECT_EQ(Describe(set),
              "{-1,2 640x480,640x480,2/2}{-1,2 640x480,640x480,5/5}"
              "{-1,2 640x480,640x480,6/6}{-1,2 640x480,640x480,9/9}");
}

// Begin, the removal of the section, its lines, store: whichever step fails,
// the set write returns 0 and the section is the old one, whole.
TEST_F(ModeSwitchSetTest, SetWriteFailingAtAnyStepKeepsTheOldSet) {
    const std::string old = "[AssignableKeys]\r\nCTRL+F1=1x2,3x4,5\r\n[Other]\r\nx=1\r\n";
    SELDRINHOTKEYSET newSet = Emptied();
    newSet.aEntries[1] = Entry({kF9, HKMOD_ALT}, 640, 480, 640, 480, 2);
    newSet.aEntries[2] = Entry({kF12, HKMOD_ALT}, 800, 600, 800, 600, 9);
    // The new set has its keys in entries 1 and 2, and reading packs them into 0 and 1, so the
    // expected result needs a set of its own.
    SELDRINHOTKEYSET newSetRead = Emptied();
    newSetRead.aEntries[0] = newSet.aEntries[1];
    newSetRead.aEntries[1] = newSet.aEntries[2];
    struct Case {
        const char* name;
        SELDRINHOTKEYSET set;
        // The steps of a successful write in their order. The position in this list is the number
        // of the step made to fail, so for the first case 2 stands for the line of ALT+F9.
        std::vector<std::string> steps;
        SELDRINHOTKEYSET readBack;
    } cases[] = {
        {"two lines",
         newSet,
         {"begin", "(remove section)", "ALT+F9", "ALT+F12", "store"},
         newSetRead},
        {"no keys", Emptied(), {"begin", "(remove section)", "store"}, Emptied()},
    };
    for (const Case& c : cases) {
        for (int n = 0; n < static_cast<int>(c.steps.size()); ++n) {
            // Restored before each failing step, so one that did change the file cannot affect the
            // next.
            WriteSettings(old);
            {
                // Lives only inside these braces, so it is gone by the time the file is compared
                // below.
                testing::FailingSteps failing(n);
                EXPECT_EQ(WRITESELDRINHOTKEYSET(&c.set), 0) << c.name << ", step " << c.steps[n];
                EXPECT_EQ(testing::FailingSteps::Steps(), testing::ExpectedSteps(c.steps, n))
                    << c.name << ", step " << c.steps[n];
            }
            // Compares the raw text, so changes in line ends, in order or in the other section
            // would be noticed too.
            EXPECT_EQ(FileText(), old) << c.name << ", step " << c.steps[n];
        }
        // No step has the number -1, so the write goes through. The file still holds the old
        // section at this point, and reading back shows that its CTRL+F1 has been replaced.
        testing::FailingSteps none(-1);
        EXPECT_NE(WRITESELDRINHOTKEYSET(&c.set), 0) << c.name;
        EXPECT_EQ(Describe(Read()), Describe(c.readBack)) << c.name;
    }
}

}  // namespace
}  // namespace varnelox
