// The two hotkey sets through a copy of the real shared library, against
// settings files written by hand as a user or an older program leaves them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/library_copy.h"
#include "tests/support/temp_dir.h"

namespace varnelox::testing {
namespace {

// Reads hand-written BRIMOLAX.INI and SELDRIN.INI files through the library's exports and checks
// how loosely spelled entries are parsed. Each test writes its file, empties a set, reads into it
// and compares the fields. The first two then save the defaults over the same file, compare its
// exact lines and read it back, so writer and reader must agree.
class SetsLibraryTest : public ::testing::Test {
  protected:
    // The Windows directory is set before the library is opened: the library
    // reads it once.
    SetsLibraryTest() : m_scopedWindowsDir(m_windowsDir.Path()), m_library(m_libraryDir.Path()) {}

    std::string WindowsFile(const std::string& name) const { return m_windowsDir / name; }

    // Destroyed in reverse order: the library goes first, while both directories still exist.
    TempDir m_windowsDir;
    TempDir m_libraryDir;
    ScopedWindowsDir m_scopedWindowsDir;
    LibraryCopy m_library;
};

TEST_F(SetsLibraryTest, PanZoomSetReadsAHandWrittenFileAndWritesTheDefaults) {
    WriteFile(WindowsFile("BRIMOLAX.INI"),
              "[Keys]\r\nPanLeft=alt+HOME\r\nPanRight=home+alt\r\nPanUp=cntrl+pa\r\n"
              "PanDown=A\r\nZoomIn=CTRL+ A\r\nZoomOut=ALT+\r\n[Other]\r\nkeep=1\r\n");
    HOTKEYSET set;
    m_library->EMPTYHOTKEYSET(&set);
    m_library->READHOTKEYSET(&set);
    // HOME is index 5 and ALT is 2, on either side of the plus. "cntrl" counts as CTRL (1) and
    // "pa" is enough for index 6. "ALT+" names no key and gives {-1, 0}, so its modifier is
    // dropped too.
    const HOTKEY expected[HOTKEYSET_COUNT] = {{5, 2}, {5, 2}, {6, 1}, {32, 0}, {32, 1}, {-1, 0}};
    for (int i = 0; i < HOTKEYSET_COUNT; ++i) {
        EXPECT_EQ(set.ahk[i].nKeyIndex, expected[i].nKeyIndex) << i;
        EXPECT_EQ(set.ahk[i].wModifiers, expected[i].wModifiers) << i;
    }

    HOTKEYSET defaults;
    m_library->DEFAULTHOTKEYSET(&defaults);
    EXPECT_EQ(m_library->HOTKEYSETSEQUAL(&set, &defaults), 0);
    EXPECT_NE(m_library->WRITEHOTKEYSET(&defaults), 0);
    const std::vector<std::string> lines = {"[Keys]",
                                            "PanLeft=ALT+left_arrow",
                                            "PanRight=ALT+right_arrow",
                                            "PanUp=ALT+up_arrow",
                                            "PanDown=ALT+down_arrow",
                                            "ZoomIn=ALT+home",
                                            "ZoomOut=ALT+end",
                                            "[Other]",
                                            "keep=1"};
    EXPECT_EQ(FileLines(ReadFile(WindowsFile("BRIMOLAX.INI"))), lines);

    // The set is not emptied first, so the read itself must replace the hand-written values.
    m_library->READHOTKEYSET(&set);
    EXPECT_EQ(m_library->HOTKEYSETSEQUAL(&set, &defaults), 1);
}

TEST_F(SetsLibraryTest, ModeSwitchSetReadsAHandWrittenFileAndWritesTheDefaults) {
    WriteFile(WindowsFile("SELDRIN.INI"),
              "[AssignableKeys]\r\nXYZZY=800x600\r\nalt+f9=640 x 480,1024X768,3\r\n"
              "f10+ALT=640x480,,7\r\nSHIFT+ 5=-1x-1,1600x1200, 4\r\nF1=1x1\r\nF2=2x2\r\n");
    SELDRINHOTKEYSET set;
    m_library->EMPTYSELDRINHOTKEYSET(&set);
    EXPECT_EQ(m_library->READSELDRINHOTKEYSET(&set), 0);
    // Slots fill in file order, and an unknown name still takes one, with index -1. A missing
    // second size copies the first; a missing mode becomes 2. The empty field in the f10 line
    // holds no place: 7 is read as the second width, while height 480 and mode 2 stay. A first
    // size of -1x-1 takes on the second, 1600x1200. F1 and F2 come after the four slots are full.
    const SELDRINHOTKEY expected[SELDRINHOTKEYSET_COUNT] = {
        {{-1, 0}, 800, 600, 2, 800, 600, 2},
        {{16, 2}, 640, 480, 3, 1024, 768, 3},
        {{17, 2}, 640, 480, 2, 7, 480, 2},
        {{63, 4}, 1600, 1200, 0, 1600, 1200, 0},
    };
    for (int i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        const SELDRINHOTKEY& got = set.aEntries[i];
        const SELDRINHOTKEY& want = expected[i];
        EXPECT_EQ(got.hk.nKeyIndex, want.hk.nKeyIndex) << i;
        EXPECT_EQ(got.hk.wModifiers, want.hk.wModifiers) << i;
        EXPECT_EQ(got.lWidth1, want.lWidth1) << i;
        EXPECT_EQ(got.lHeight1, want.lHeight1) << i;
        EXPECT_EQ(got.lMode, want.lMode) << i;
        EXPECT_EQ(got.lWidth2, want.lWidth2) << i;
        EXPECT_EQ(got.lHeight2, want.lHeight2) << i;
        EXPECT_EQ(got.lModeCopy, want.lModeCopy) << i;
    }

    SELDRINHOTKEYSET defaults;
    m_library->DEFAULTSELDRINHOTKEYSET(&defaults);
    EXPECT_NE(m_library->WRITESELDRINHOTKEYSET(&defaults), 0);
    // None of the section's former keys survive this save; a leftover such as XYZZY would take a
    // slot in the next read.
    const std::vector<std::string> lines = {
        "[AssignableKeys]", "ALT+F9=640x480,640x480,2", "ALT+F10=640x480,640x480,5",
        "ALT+F11=640x480,640x480,6", "ALT+F12=640x480,640x480,9"};
    EXPECT_EQ(FileLines(ReadFile(WindowsFile("SELDRIN.INI"))), lines);

    m_library->EMPTYSELDRINHOTKEYSET(&set);
    m_library->READSELDRINHOTKEYSET(&set);
    EXPECT_EQ(m_library->SELDRINHOTKEYSETSEQUAL(&set, &defaults), 1);
}

// A first key name of 1022 characters fills the 1024-byte key list to its
// last byte but one; the next name has no room at all and must not be copied
// past the list.
TEST_F(SetsLibraryTest, ModeSwitchSetReadsAKeyListThatEndsAtTheBuffersEnd) {
    // 4 + 1016 + 2 = 1022 characters, or 1023 bytes with the terminating zero. The spaces after
    // the plus are skipped in parsing, so this is still ALT+F9.
    const std::string longAltF9 = "ALT+" + std::string(1016, ' ') + "F9";
    WriteFile(WindowsFile("SELDRIN.INI"), "[AssignableKeys]\r\n" + longAltF9 + "=1x2,3x4,5\r\n" +
                                              std::string(24, 'B') +
                                              "=6x6,6x6,6\r\nALT+F10=7x7,7x7,7\r\n");
    SELDRINHOTKEYSET set;
    m_library->EMPTYSELDRINHOTKEYSET(&set);
    m_library->READSELDRINHOTKEYSET(&set);
    const SELDRINHOTKEY& first = set.aEntries[0];
    EXPECT_EQ(first.hk.nKeyIndex, 16);
    EXPECT_EQ(first.hk.wModifiers, HKMOD_ALT);
    EXPECT_EQ(first.lWidth1, 1);
    EXPECT_EQ(first.lHeight2, 4);
    EXPECT_EQ(first.lMode, 5);
    // The index alone would not reveal the name made of B's, since an unknown key gives -1 anyway;
    // a width of 6 would.
    for (int i = 1; i < SELDRINHOTKEYSET_COUNT; ++i) {
        EXPECT_EQ(set.aEntries[i].hk.nKeyIndex, HKKEY_NONE) << i;
        EXPECT_EQ(set.aEntries[i].lWidth1, 0) << i;
    }
}

}  // namespace
}  // namespace varnelox::testing
