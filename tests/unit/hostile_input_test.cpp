// Damaged and hostile settings files read through the set readers: zero
// bytes, a 1 MiB line, bytes of 0x80 and above, 10,000 sections, a key list
// longer than the walk's 1024-byte buffer, and section headers without
// "]". Each case gives the set that the file must read as; none may crash,
// read out of bounds or write outside the caller's set.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/module_fixture.h"
#include "varnelox.h"

namespace varnelox::testing {
namespace {

constexpr HOTKEY kNone = {HKKEY_NONE, 0};
constexpr int16_t kRowA = 32;
constexpr int16_t kRowF9 = 16;
constexpr int16_t kRowF10 = 17;
constexpr int16_t kRowF11 = 18;
constexpr std::size_t kOneMiB = 1024 * 1024;

// The bytes of a literal, zero bytes inside it included.
template <std::size_t N>
std::string Bytes(const char (&achText)[N]) {
    return std::string(achText, N - 1);
}

std::string ManySections(int nCount) {
    std::string bytes;
    for (int i = 0; i < nCount; ++i)
        bytes += "[S" + std::to_string(i) + "]\r\nPanLeft=ALT+ Z\r\nALT+F12=1x1,1x1,1\r\n";
    return bytes;
}

struct PanZoomCase {
    const char* lpszName;
    std::string file;
    std::array<HOTKEY, HOTKEYSET_COUNT> expected;  // PanLeft to ZoomOut
};

std::vector<PanZoomCase> PanZoomCases() {
    return {
        {"zero bytes in a value, a line of zeros and a section name",
         Bytes("[Keys]\r\nPanLeft=CTRL+\0 A\r\nPanRight=ALT+ B\r\n\0\0\0\r\n"
               "PanUp=SHIFT+ C\r\n[Ke\0ys]\r\nPanDown= D\r\n"),
         {kNone, HOTKEY{kRowA + 1, HKMOD_ALT}, HOTKEY{kRowA + 2, HKMOD_SHIFT}, kNone, kNone,
          kNone}},
        {"a 1 MiB comment, a 1 MiB key name and a 1 MiB value",
         "[Keys]\r\nPanLeft=CTRL+ A\r\n;" + std::string(kOneMiB, 'c') + "\r\n" +
             std::string(kOneMiB, 'k') +
             "=CTRL+ Q\r\nPanRight=ALT+ B\r\nPanUp=" + std::string(kOneMiB, '+') +
             "\r\nPanDown=SHIFT+ D" + std::string(kOneMiB, ' ') + "\r\n",
         // PanUp is cut to its 99 characters of "+": empty tokens, and an
         // empty token abbreviates left_arrow.
         {HOTKEY{kRowA, HKMOD_CTRL}, HOTKEY{kRowA + 1, HKMOD_ALT}, HOTKEY{0, 0},
          HOTKEY{kRowA + 3, HKMOD_SHIFT}, kNone, kNone}},
        {"bytes of 0x80 and above in names, values and section names",
         "[Keys]\r\nPanLeft=CTRL+\xe9\r\nPanRight=\x80\xff+ C\r\n\xa0PanUp= D\r\n"
         "ZoomIn=\xc4LT+ E\r\n[Keys\xe9]\r\nPanDown= F\r\n",
         {kNone, HOTKEY{kRowA + 2, 0}, kNone, kNone, HOTKEY{kRowA + 4, 0}, kNone}},
        {"10,000 sections before the one that is read",
         ManySections(10000) + "[keys]\r\nPanLeft=CTRL+ A\r\nZoomOut=SHIFT+ B\r\n",
         {HOTKEY{kRowA, HKMOD_CTRL}, kNone, kNone, kNone, kNone, HOTKEY{kRowA + 1, HKMOD_SHIFT}}},
        {"a section header without \"]\" opens no section",
         "[Keys\r\nPanLeft=CTRL+ A\r\n",
         {kNone, kNone, kNone, kNone, kNone, kNone}},
        {"a header without \"]\" inside the section leaves the keys after it there",
         "[Keys]\r\nPanLeft=CTRL+ A\r\n[Other\r\nPanRight=ALT+ B\r\n",
         {HOTKEY{kRowA, HKMOD_CTRL}, HOTKEY{kRowA + 1, HKMOD_ALT}, kNone, kNone, kNone, kNone}},
    };
}

class HostileSettingsTest : public ModuleTest {};

TEST_F(HostileSettingsTest, PanZoomFiles) {
    for (const PanZoomCase& c : PanZoomCases()) {
        SCOPED_TRACE(c.lpszName);
        WriteFile(WindowsFile("BRIMOLAX.INI"), c.file);
        HOTKEYSET set;
        DEFAULTHOTKEYSET(&set);
        READHOTKEYSET(&set);
        for (int i = 0; i < HOTKEYSET_COUNT; ++i) {
            EXPECT_EQ(set.ahk[i].nKeyIndex, c.expected[i].nKeyIndex) << "entry " << i;
            EXPECT_EQ(set.ahk[i].wModifiers, c.expected[i].wModifiers) << "entry " << i;
        }
    }
}

// --- The mode-switch set: the walk over the section's key list ------------

struct Entry {
    HOTKEY hk;
    std::array<int32_t, 6> values;  // lWidth1, lHeight1, lMode, lWidth2, lHeight2, lModeCopy
};

constexpr std::array<int32_t, 6> kCallersValues = {11, 12, 13, 14, 15, 16};

struct SeldrinCase {
    const char* lpszName;
    std::string file;
    std::array<Entry, SELDRINHOTKEYSET_COUNT> expected;
};

Entry Unfilled() {
    return Entry{kNone, kCallersValues};
}

int32_t WrappedSevens(int nDigits) {
    uint32_t value = 0;
    for (int i = 0; i < nDigits; ++i) value = value * 10u + 7u;
    return static_cast<int32_t>(value);
}

std::vector<SeldrinCase> SeldrinCases() {
    const std::string p400(400, 'p'), q400(400, 'q'), r400(400, 'r');
    return {
        {"a key list longer than the walk's 1024-byte buffer",
         // The list holds ALT+F9 (7 bytes), two names of 400 and the first
         // 213 characters of the third; the last line is never seen.
         "[AssignableKeys]\r\nALT+F9=800x600,1024x768,3\r\n" + p400 + "=1x1,1x1,1\r\n" + q400 +
             "=2x2,2x2,2\r\n" + r400 + "=3x3,3x3,3\r\nALT+F10=640x480,640x480,5\r\n",
         {Entry{HOTKEY{kRowF9, HKMOD_ALT}, {800, 600, 3, 1024, 768, 3}},
          Entry{kNone, {1, 1, 1, 1, 1, 1}}, Entry{kNone, {2, 2, 2, 2, 2, 2}},
          // The cut name is no key of the file: its value is empty.
          Entry{kNone, {0, 0, 2, 0, 0, 2}}}},
        {"a zero byte in a value and a line of zeros",
         Bytes("[AssignableKeys]\r\nALT+F9=800x600\0,1x1,9\r\n\0\0\r\n"
               "ALT+F10=640x480,640x480,5\r\n"),
         {Entry{HOTKEY{kRowF9, HKMOD_ALT}, {800, 600, 2, 800, 600, 2}},
          Entry{HOTKEY{kRowF10, HKMOD_ALT}, {640, 480, 5, 640, 480, 5}}, Unfilled(), Unfilled()}},
        {"bytes of 0x80 and above in key texts and values",
         "[AssignableKeys]\r\n\xe9\xff+F9=640x480\r\nALT+F10=\xb2x\xb3,\x80,7\r\n",
         {Entry{HOTKEY{kRowF9, 0}, {640, 480, 2, 640, 480, 2}},
          Entry{HOTKEY{kRowF10, HKMOD_ALT}, {0, 0, 7, 0, 0, 7}}, Unfilled(), Unfilled()}},
        {"10,000 sections before the one that is read",
         ManySections(10000) + "[AssignableKeys]\r\nALT+F11=640x480,640x480,6\r\n",
         {Entry{HOTKEY{kRowF11, HKMOD_ALT}, {640, 480, 6, 640, 480, 6}}, Unfilled(), Unfilled(),
          Unfilled()}},
        {"a section header without \"]\"",
         "[AssignableKeys\r\nALT+F9=640x480,640x480,2\r\n",
         {Unfilled(), Unfilled(), Unfilled(), Unfilled()}},
        {"a 1 MiB value arrives cut to 255 characters",
         "[AssignableKeys]\r\nALT+F9=640x480,800x600," + std::string(kOneMiB, '7') + "\r\n",
         // 255 characters: "640x480,800x600," and 239 sevens, which wrap in 32 bits.
         {Entry{HOTKEY{kRowF9, HKMOD_ALT},
                {640, 480, WrappedSevens(239), 800, 600, WrappedSevens(239)}},
          Unfilled(), Unfilled(), Unfilled()}},
    };
}

// The caller's set with guard words on both sides.
struct GuardedSet {
    std::array<uint32_t, 8> before;
    SELDRINHOTKEYSET set;
    std::array<uint32_t, 8> after;
};
constexpr uint32_t kGuard = 0xDEADBEEF;

void FillWithCallersValues(SELDRINHOTKEYSET& set) {
    for (SELDRINHOTKEY& entry : set.aEntries) {
        entry.hk = HOTKEY{kRowA, HKMOD_CTRL};
        entry.lWidth1 = kCallersValues[0];
        entry.lHeight1 = kCallersValues[1];
        entry.lMode = kCallersValues[2];
        entry.lWidth2 = kCallersValues[3];
        entry.lHeight2 = kCallersValues[4];
        entry.lModeCopy = kCallersValues[5];
    }
}

void ExpectEntries(const SELDRINHOTKEYSET& set,
                   const std::array<Entry, SELDRINHOTKEYSET_COUNT>& expected) {
    for (int i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        const SELDRINHOTKEY& e = set.aEntries[i];
        EXPECT_EQ(e.hk.nKeyIndex, expected[i].hk.nKeyIndex);
        // An entry without a key keeps whatever modifier word it had.
        if (expected[i].hk.nKeyIndex != HKKEY_NONE) {
            EXPECT_EQ(e.hk.wModifiers, expected[i].hk.wModifiers);
        }
        const std::array<int32_t, 6> values = {e.lWidth1, e.lHeight1, e.lMode,
                                               e.lWidth2, e.lHeight2, e.lModeCopy};
        EXPECT_EQ(values, expected[i].values);
    }
}

TEST_F(HostileSettingsTest, ModeSwitchFiles) {
    for (const SeldrinCase& c : SeldrinCases()) {
        SCOPED_TRACE(c.lpszName);
        WriteFile(WindowsFile("SELDRIN.INI"), c.file);
        GuardedSet guarded;
        guarded.before.fill(kGuard);
        guarded.after.fill(kGuard);
        FillWithCallersValues(guarded.set);
        EXPECT_EQ(READSELDRINHOTKEYSET(&guarded.set), 0);
        ExpectEntries(guarded.set, c.expected);
        for (uint32_t word : guarded.before) EXPECT_EQ(word, kGuard);
        for (uint32_t word : guarded.after) EXPECT_EQ(word, kGuard);
    }
}

// A key name that holds a zero byte cannot be handed out as text: listed as
// it stands, the walk would see two names, or the empty name that ends the
// list, and lose every key after it. The list passes over such a name.
TEST_F(HostileSettingsTest, KeyNameWithZeroByteHidesNoLaterKey) {
    WriteFile(WindowsFile("SELDRIN.INI"),
              Bytes("[AssignableKeys]\r\nALT+F9=640x480,640x480,2\r\n\0ALT+F10=1x2\r\n"
                    "ALT+F11=800x600,800x600,6\r\n"));
    SELDRINHOTKEYSET set;
    FillWithCallersValues(set);
    READSELDRINHOTKEYSET(&set);
    ExpectEntries(set, {Entry{HOTKEY{kRowF9, HKMOD_ALT}, {640, 480, 2, 640, 480, 2}},
                        Entry{HOTKEY{kRowF11, HKMOD_ALT}, {800, 600, 6, 800, 600, 6}}, Unfilled(),
                        Unfilled()});
}

}  // namespace
}  // namespace varnelox::testing
