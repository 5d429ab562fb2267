// Key lookup by name in one probe instead of two walks over the 72 rows.
//
// An index of one naming holds every prefix of every searched key name and
// of every modifier name, folded (A to Z onto a to z), with what that text
// names: the first row whose whole name it is, the first row that it
// abbreviates, and the first modifier that it names or abbreviates. Rows
// are searched up to the first empty name, as the walk does; key names are
// indexed without their leading white space, modifier names as they are.
//
// Whole names are compared with the system's case-blind compare. Where that
// compare folds the case pairs of Windows-1252 and nothing else
// (platform::Services::bCompareFoldsWindows1252) the index answers it too:
// a token of ASCII bytes equals a name under those pairs exactly when it
// equals it under A-to-Z folding (no pair joins a byte below 0x80 with one
// above it), so the prefix slots answer it; a token with a byte above 0x7F
// is looked up among the names that have one, folded by the pairs.
// Elsewhere the whole names are compared one by one with the system's
// compare, and only the abbreviations and modifiers come from the index.
//
// The settings-file index is built once; the display-name index is rebuilt
// when the refresh loads new display names, and also whenever the display
// names no longer read as they did when it was built.
#ifndef VARNELOX_HOTKEYS_KEY_NAME_INDEX_H
#define VARNELOX_HOTKEYS_KEY_NAME_INDEX_H

#include <cstddef>
#include <cstdint>

#include "hotkeys/hotkey_tokens.h"
#include "module/module_data.h"
#include "varnelox.h"

namespace varnelox {

// The bytes of the fifteen display-name buffers of the module data, which
// lie together from szDisplayAlt to the end of aszKeyDisplayNames.
constexpr std::size_t kDisplayNameBlockSize = offsetof(ModuleData, aszKeyDisplayNames) +
                                              sizeof ModuleData::aszKeyDisplayNames -
                                              offsetof(ModuleData, szDisplayAlt);
static_assert(kDisplayNameBlockSize == (3 + kKeyDisplayNameCount) * KEYNAME_BUFSIZE);

class KeyNameIndex {
  public:
    KeyNameIndex() = default;
    explicit KeyNameIndex(int16_t nDisplay) { Build(nDisplay); }

    // Indexes the names of the naming as they stand now.
    void Build(int16_t nDisplay);

    // Whether the index was built from the display names as they read now.
    bool MatchesDisplayNames() const;

    // What the token names. Spaces in it become "_" in place first, as the
    // lookup's callers rely on. bCompareFoldsWindows1252: as the platform's.
    TokenMeaning Find(char* lpszToken, bool bCompareFoldsWindows1252) const;

    // The modifier bit that the token, taken as it is, names or abbreviates.
    uint16_t ModifierOf(const char* lpszToken) const;

  private:
    static constexpr std::size_t kLongestName = KEYNAME_BUFSIZE - 1;
    static constexpr int kModifierNames = 4;  // "CNTRL", "CTRL", "ALT", "SHIFT"
    static constexpr int kDisplayNames = 15;  // three modifiers and twelve keys
    static constexpr int kNames = KEYNAME_COUNT + kModifierNames;
    // Every prefix of every name, the empty one included, leaves the table at
    // most three quarters full, so a probe always ends at a free slot.
    static constexpr std::size_t kSlots = 2048;
    static_assert(4 * (1 + kNames * kLongestName) <= 3 * kSlots);

    // Plain bytes, so that a build frees every slot with one memset.
    struct Slot {
        uint8_t cbLength;     // length of the folded text; kNoText: free
        uint8_t byHash;       // the text's hash, top byte: most probes end here
        uint8_t nName;        // a name that begins with the text
        int8_t nWhole;        // first row whose whole name the text is, or -1
        int8_t nAbbreviated;  // first row whose name begins with the text, or -1
        uint8_t wModifier;    // first modifier whose name begins with it, or 0
    };
    static constexpr uint8_t kNoText = 0xFF;

    // The whole names with a byte above 0x7F, folded by the Windows-1252
    // pairs: at most one per row, so the table stays under a third full.
    static constexpr std::size_t kWholeSlots = 256;
    static_assert(3 * KEYNAME_COUNT <= kWholeSlots);
    struct WholeSlot {
        uint8_t cbLength;
        uint8_t byHash;
        int8_t nRow;  // the first row of that whole name; -1: free
    };

    struct FoldedToken {
        char achText[kLongestName];
        std::size_t cbLength = 0;  // the whole token's length
        uint32_t dwHash = 0;
        bool bBeyondAscii = false;  // a byte above 0x7F
    };
    template <typename Char>
    static FoldedToken FoldToken(Char* lpszToken);

    static constexpr uint8_t HashTag(uint32_t dwHash) { return static_cast<uint8_t>(dwHash >> 24); }
    bool Holds(const Slot& slot, const char* lpszText, std::size_t cbLength, uint32_t dwHash) const;
    Slot& SlotFor(int nName, std::size_t cbLength, uint32_t dwHash);
    const Slot* FindSlot(const FoldedToken& token) const;
    void AddName(int nName, const char* lpszName, int8_t nRow, uint16_t wModifier);
    void AddWholeName(int8_t nRow);
    int16_t FirstWholeNameBeyondAscii(const FoldedToken& token) const;
    int16_t FirstWholeNameComparedBySystem(const char* lpszToken) const;

    bool m_bBuilt = false;
    bool m_bDisplay = false;
    int16_t m_nSearchedRows = 0;  // rows before the first empty name
    // Key names without leading white space, cut as the name accessor cuts.
    char m_aszNames[KEYNAME_COUNT][KEYNAME_BUFSIZE] = {};
    char m_aszFolded[kNames][KEYNAME_BUFSIZE] = {};
    // Key names folded by the Windows-1252 pairs (rows in m_aWholeSlots only).
    char m_aszWholeFolded[KEYNAME_COUNT][KEYNAME_BUFSIZE] = {};
    // The display-name buffers as they read at the build (see
    // kDisplayNameBlockSize).
    char m_achDisplayNames[kDisplayNameBlockSize] = {};
    Slot m_aSlots[kSlots];
    WholeSlot m_aWholeSlots[kWholeSlots];
};

// The index of the naming, up to date with the display names.
const KeyNameIndex& KeyNameIndexFor(int16_t nDisplay);

// Rebuilds the display-name index; the refresh calls it after loading names.
void RebuildDisplayNameIndex();

}  // namespace varnelox

#endif  // VARNELOX_HOTKEYS_KEY_NAME_INDEX_H
