#include "hotkeys/key_name_index.h"

#include <array>
#include <cstring>
#include <type_traits>

#include "hotkeys/key_name_table.h"
#include "hotkeys/key_table.h"
#include "module/module_data.h"
#include "module/text.h"
#include "platform/platform.h"

namespace varnelox {

namespace {

// FNV-1a over the folded bytes.
constexpr uint32_t kHashBasis = 2166136261u;
constexpr uint32_t kHashPrime = 16777619u;
constexpr uint32_t HashStep(uint32_t dwHash, char c) {
    return (dwHash ^ static_cast<unsigned char>(c)) * kHashPrime;
}

struct ModifierName {
    const char* lpszName;
    uint16_t wBit;
};

// The modifier names a token is tried against, in the order they are tried.
// The display naming has three; the settings-file naming also takes "CNTRL".
std::array<ModifierName, 4> ModifierNames(bool bDisplay) {
    const ModuleData& m = g_ModuleData;
    if (bDisplay)
        return {{{m.szDisplayCtrl, HKMOD_CTRL},
                 {m.szDisplayAlt, HKMOD_ALT},
                 {m.szDisplayShift, HKMOD_SHIFT},
                 {nullptr, 0}}};
    std::array<ModifierName, 4> names{};
    static_assert(std::size(kSettingsModifierNames) == names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = {kSettingsModifierNames[i].lpszName, kSettingsModifierNames[i].wBit};
    return names;
}

// The fifteen display-name buffers lie together in the module data, the
// modifiers' first: one comparison of the block tells whether any changed.
const char* DisplayNameBlock() {
    return g_ModuleData.szDisplayAlt;
}

KeyNameIndex g_displayIndex;

}  // namespace

template <typename Char>
KeyNameIndex::FoldedToken KeyNameIndex::FoldToken(Char* lpszToken) {
    FoldedToken token;
    uint32_t dwHash = kHashBasis;
    std::size_t n = 0;
    for (Char* p = lpszToken; *p != '\0'; ++p, ++n) {
        if constexpr (!std::is_const_v<Char>) {
            if (*p == ' ') *p = '_';
        }
        if (n < kLongestName) {
            token.achText[n] = text::FoldAscii(*p);
            dwHash = HashStep(dwHash, token.achText[n]);
            if (static_cast<unsigned char>(*p) > 0x7F) token.bBeyondAscii = true;
        }
    }
    token.cbLength = n;
    token.dwHash = dwHash;
    return token;
}

bool KeyNameIndex::Holds(const Slot& slot, const char* lpszText, std::size_t cbLength,
                         uint32_t dwHash) const {
    if (slot.cbLength != cbLength || slot.byHash != HashTag(dwHash)) return false;
    const char* lpszHeld = m_aszFolded[slot.nName];
    for (std::size_t i = 0; i < cbLength; ++i)
        if (lpszHeld[i] != lpszText[i]) return false;
    return true;
}

KeyNameIndex::Slot& KeyNameIndex::SlotFor(int nName, std::size_t cbLength, uint32_t dwHash) {
    const char* lpszText = m_aszFolded[nName];
    for (std::size_t i = dwHash % kSlots;; i = (i + 1) % kSlots) {
        Slot& slot = m_aSlots[i];
        if (slot.cbLength == kNoText) {
            slot = Slot{static_cast<uint8_t>(cbLength),
                        HashTag(dwHash),
                        static_cast<uint8_t>(nName),
                        -1,
                        -1,
                        0};
            return slot;
        }
        if (Holds(slot, lpszText, cbLength, dwHash)) return slot;
    }
}

const KeyNameIndex::Slot* KeyNameIndex::FindSlot(const FoldedToken& token) const {
    if (token.cbLength > kLongestName) return nullptr;
    for (std::size_t i = token.dwHash % kSlots;; i = (i + 1) % kSlots) {
        const Slot& slot = m_aSlots[i];
        if (slot.cbLength == kNoText) return nullptr;
        if (Holds(slot, token.achText, token.cbLength, token.dwHash)) return &slot;
    }
}

// Names are added in the order they are tried, so the first to claim a
// prefix is the one the walk would find.
void KeyNameIndex::AddName(int nName, const char* lpszName, int8_t nRow, uint16_t wModifier) {
    char* lpszFolded = m_aszFolded[nName];
    const std::size_t cbName = text::BoundedLength(lpszName, kLongestName);
    uint32_t dwHash = kHashBasis;
    for (std::size_t cbPrefix = 0;; ++cbPrefix) {
        Slot& slot = SlotFor(nName, cbPrefix, dwHash);
        if (nRow >= 0 && slot.nAbbreviated == -1) slot.nAbbreviated = nRow;
        if (nRow >= 0 && cbPrefix == cbName && slot.nWhole == -1) slot.nWhole = nRow;
        if (wModifier != 0 && slot.wModifier == 0) slot.wModifier = static_cast<uint8_t>(wModifier);
        if (cbPrefix == cbName) break;
        lpszFolded[cbPrefix] = text::FoldAscii(lpszName[cbPrefix]);
        dwHash = HashStep(dwHash, lpszFolded[cbPrefix]);
    }
    lpszFolded[cbName] = '\0';
}

// A name with a byte above 0x7F, folded by the Windows-1252 pairs; the
// first row to claim a folded name keeps it, as the walk finds it first.
void KeyNameIndex::AddWholeName(int8_t nRow) {
    const char* lpszName = m_aszNames[nRow];
    char* lpszFolded = m_aszWholeFolded[nRow];
    bool bBeyondAscii = false;
    uint32_t dwHash = kHashBasis;
    std::size_t cbName = 0;
    for (; lpszName[cbName] != '\0'; ++cbName) {
        bBeyondAscii = bBeyondAscii || static_cast<unsigned char>(lpszName[cbName]) > 0x7F;
        lpszFolded[cbName] = text::FoldWindows1252(lpszName[cbName]);
        dwHash = HashStep(dwHash, lpszFolded[cbName]);
    }
    lpszFolded[cbName] = '\0';
    if (!bBeyondAscii) return;
    for (std::size_t i = dwHash % kWholeSlots;; i = (i + 1) % kWholeSlots) {
        WholeSlot& slot = m_aWholeSlots[i];
        if (slot.nRow == -1) {
            slot = WholeSlot{static_cast<uint8_t>(cbName), HashTag(dwHash), nRow};
            return;
        }
        if (slot.cbLength == cbName && slot.byHash == HashTag(dwHash) &&
            std::memcmp(m_aszWholeFolded[slot.nRow], lpszFolded, cbName) == 0)
            return;
    }
}

void KeyNameIndex::Build(int16_t nDisplay) {
    m_bDisplay = IsDisplayNaming(nDisplay);
    // Only the free mark counts in a free slot; a claimed slot is set whole.
    std::memset(m_aSlots, kNoText, sizeof m_aSlots);
    for (WholeSlot& slot : m_aWholeSlots) slot.nRow = -1;
    m_nSearchedRows = KEYNAME_COUNT;
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        const KEYNAMEENTRY& row = KeyNameTable[i];
        const char* lpszRow =
            (m_bDisplay && row.lpszDisplayName != nullptr) ? row.lpszDisplayName : row.lpszName;
        if (*lpszRow == '\0') {
            m_nSearchedRows = i;
            break;
        }
        // Cut as the name accessor cuts, then without leading white space.
        const std::size_t cbRow = text::BoundedLength(lpszRow, kLongestName);
        std::size_t cbSkipped = 0;
        while (cbSkipped < cbRow && text::IsWhiteSpace(lpszRow[cbSkipped])) ++cbSkipped;
        std::memcpy(m_aszNames[i], lpszRow + cbSkipped, cbRow - cbSkipped);
        m_aszNames[i][cbRow - cbSkipped] = '\0';
        AddName(i, m_aszNames[i], static_cast<int8_t>(i), 0);
        AddWholeName(static_cast<int8_t>(i));
    }
    int nName = KEYNAME_COUNT;
    for (const ModifierName& modifier : ModifierNames(m_bDisplay)) {
        if (modifier.lpszName == nullptr) break;
        AddName(nName++, modifier.lpszName, -1, modifier.wBit);
    }
    if (m_bDisplay) std::memcpy(m_achDisplayNames, DisplayNameBlock(), kDisplayNameBlockSize);
    m_bBuilt = true;
}

bool KeyNameIndex::MatchesDisplayNames() const {
    if (!m_bBuilt || !m_bDisplay) return false;
    return std::memcmp(m_achDisplayNames, DisplayNameBlock(), kDisplayNameBlockSize) == 0;
}

int16_t KeyNameIndex::FirstWholeNameComparedBySystem(const char* lpszToken) const {
    const platform::Services& api = platform::Api();
    for (int16_t i = 0; i < m_nSearchedRows; ++i)
        if (api.lstrcmpi(lpszToken, m_aszNames[i]) == 0) return i;
    return -1;
}

int16_t KeyNameIndex::FirstWholeNameBeyondAscii(const FoldedToken& token) const {
    if (token.cbLength > kLongestName) return -1;
    char achFolded[kLongestName];
    uint32_t dwHash = kHashBasis;
    for (std::size_t i = 0; i < token.cbLength; ++i) {
        achFolded[i] = text::FoldWindows1252(token.achText[i]);
        dwHash = HashStep(dwHash, achFolded[i]);
    }
    for (std::size_t i = dwHash % kWholeSlots;; i = (i + 1) % kWholeSlots) {
        const WholeSlot& slot = m_aWholeSlots[i];
        if (slot.nRow == -1) return -1;
        if (slot.cbLength == token.cbLength && slot.byHash == HashTag(dwHash) &&
            std::memcmp(m_aszWholeFolded[slot.nRow], achFolded, token.cbLength) == 0)
            return slot.nRow;
    }
}

TokenMeaning KeyNameIndex::Find(char* lpszToken, bool bCompareFoldsWindows1252) const {
    const FoldedToken token = FoldToken(lpszToken);
    const Slot* pSlot = FindSlot(token);
    int16_t nKey = -1;
    if (!bCompareFoldsWindows1252)
        nKey = FirstWholeNameComparedBySystem(lpszToken);
    else if (token.bBeyondAscii)
        nKey = FirstWholeNameBeyondAscii(token);
    else
        nKey = pSlot != nullptr ? pSlot->nWhole : -1;
    if (nKey == -1 && pSlot != nullptr) nKey = pSlot->nAbbreviated;
    return TokenMeaning{nKey, pSlot != nullptr ? uint16_t{pSlot->wModifier} : uint16_t{0}};
}

uint16_t KeyNameIndex::ModifierOf(const char* lpszToken) const {
    const Slot* pSlot = FindSlot(FoldToken(lpszToken));
    return pSlot != nullptr ? pSlot->wModifier : 0;
}

const KeyNameIndex& KeyNameIndexFor(int16_t nDisplay) {
    if (!IsDisplayNaming(nDisplay)) {
        static const KeyNameIndex settingsIndex(HKNAMES_SETTINGS);
        return settingsIndex;
    }
    if (!g_displayIndex.MatchesDisplayNames()) RebuildDisplayNameIndex();
    return g_displayIndex;
}

void RebuildDisplayNameIndex() {
    g_displayIndex.Build(HKNAMES_DISPLAY);
}

}  // namespace varnelox
