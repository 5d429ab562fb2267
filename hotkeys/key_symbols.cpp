#include "hotkeys/key_symbols.h"

#include "module/text.h"

namespace varnelox {

namespace {

struct ModifierSpelling {
    const char* name;
    uint16_t wBit;
};

// Each form's modifiers in the order it writes them; a form reads its other
// spellings too (after the written ones). Names compare without regard to
// case, as the toolkits read them.
constexpr ModifierSpelling kGtkModifiers[] = {
    {"Shift", HKMOD_SHIFT}, {"Control", HKMOD_CTRL}, {"Alt", HKMOD_ALT},    {"Primary", HKMOD_CTRL},
    {"Ctrl", HKMOD_CTRL},   {"Ctl", HKMOD_CTRL},     {"Shft", HKMOD_SHIFT}, {"Mod1", HKMOD_ALT}};
constexpr int kGtkWrittenModifiers = 3;
constexpr ModifierSpelling kQtModifiers[] = {
    {"Ctrl", HKMOD_CTRL}, {"Alt", HKMOD_ALT}, {"Shift", HKMOD_SHIFT}};
constexpr ModifierSpelling kTriggerModifiers[] = {
    {"CTRL", HKMOD_CTRL}, {"ALT", HKMOD_ALT}, {"SHIFT", HKMOD_SHIFT}};

constexpr char kTokenSeparator = '+';

bool IsTableIndex(int16_t nKeyIndex) {
    return nKeyIndex >= 0 && nKeyIndex < KEYNAME_COUNT;
}

std::string_view TrimmedView(std::string_view text) {
    while (!text.empty() && text::IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && text::IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The row's Qt name: its own, or the keysym name with a capital first letter.
std::string QtKeyName(const KeySymbolRow& row) {
    if (row.qtName != nullptr) return row.qtName;
    std::string name = row.name;
    if (!name.empty() && text::IsLower(name[0])) name[0] = static_cast<char>(name[0] - 0x20);
    return name;
}

// The row that a key name names in the form, or HKKEY_NONE. Keysym names
// (GTK, trigger) are matched as X matches them, exactly, and a letter also in
// capitals; Qt names without regard to case.
int16_t KeyIndexByName(std::string_view name, int nForm) {
    if (name.empty()) return HKKEY_NONE;
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        const KeySymbolRow& row = kKeySymbolRows[i];
        if (row.name == nullptr) continue;
        if (nForm == VARNELOX_FORM_QT) {
            if (text::EqualsFolded(name, QtKeyName(row))) return i;
            continue;
        }
        const std::string_view rowName = row.name;
        if (name == rowName) return i;
        const bool bLetter = rowName.size() == 1 && text::IsLower(rowName[0]);
        if (bLetter && name.size() == 1 && name[0] == rowName[0] - 0x20) return i;
    }
    if (nForm == VARNELOX_FORM_QT) return HKKEY_NONE;
    for (const KeySymbolName& alias : kKeySymbolNameAliases)
        if (name == alias.name) return alias.nKeyIndex;
    return HKKEY_NONE;
}

template <std::size_t N>
uint16_t ModifierByName(std::string_view name, const ModifierSpelling (&spellings)[N]) {
    for (const ModifierSpelling& spelling : spellings)
        if (text::EqualsFolded(name, spelling.name)) return spelling.wBit;
    return 0;
}

// "<Shift><Control><Alt>Left", as gtk_accelerator_name orders the modifiers.
bool ParseGtk(std::string_view text, HOTKEY& hotkey) {
    uint16_t wModifiers = 0;
    while (!text.empty() && text.front() == '<') {
        const std::size_t nClose = text.find('>');
        if (nClose == std::string_view::npos) return false;
        const uint16_t wBit = ModifierByName(text.substr(1, nClose - 1), kGtkModifiers);
        if (wBit == 0) return false;
        wModifiers |= wBit;
        text.remove_prefix(nClose + 1);
    }
    const int16_t nKey = KeyIndexByName(text, VARNELOX_FORM_GTK);
    if (nKey == HKKEY_NONE) return false;
    hotkey = {nKey, wModifiers};
    return true;
}

// "Ctrl+Alt+Left" and "CTRL+ALT+Left": modifiers, then the key, joined by "+".
template <std::size_t N>
bool ParseJoined(std::string_view text, int nForm, const ModifierSpelling (&spellings)[N],
                 HOTKEY& hotkey) {
    uint16_t wModifiers = 0;
    for (;;) {
        const std::size_t nSeparator = text.find(kTokenSeparator);
        const std::string_view token = TrimmedView(text.substr(0, nSeparator));
        if (nSeparator == std::string_view::npos) {
            const int16_t nKey = KeyIndexByName(token, nForm);
            if (nKey == HKKEY_NONE) return false;
            hotkey = {nKey, wModifiers};
            return true;
        }
        const uint16_t wBit = ModifierByName(token, spellings);
        if (wBit == 0) return false;
        wModifiers |= wBit;
        text.remove_prefix(nSeparator + 1);
    }
}

}  // namespace

bool KeysymOfHotkey(const HOTKEY& hotkey, uint32_t& keysym, unsigned& modifierMask) {
    keysym = 0;
    modifierMask = 0;
    if (!IsTableIndex(hotkey.nKeyIndex) || kKeySymbolRows[hotkey.nKeyIndex].keysym == 0)
        return false;
    keysym = kKeySymbolRows[hotkey.nKeyIndex].keysym;
    if ((hotkey.wModifiers & HKMOD_SHIFT) != 0) modifierMask |= xmask::kShift;
    if ((hotkey.wModifiers & HKMOD_CTRL) != 0) modifierMask |= xmask::kControl;
    if ((hotkey.wModifiers & HKMOD_ALT) != 0) modifierMask |= xmask::kMod1;
    return true;
}

bool HotkeyOfKeysym(uint32_t keysym, unsigned modifierMask, HOTKEY& hotkey) {
    hotkey = {HKKEY_NONE, 0};
    const unsigned mask = modifierMask & xmask::kModifiers & ~xmask::kUsualLocks;
    if ((mask & xmask::kMod4) != 0 || keysym == 0) return false;
    int16_t nKey = HKKEY_NONE;
    for (int16_t i = 0; i < KEYNAME_COUNT && nKey == HKKEY_NONE; ++i)
        if (kKeySymbolRows[i].keysym == keysym) nKey = i;
    // The capital letters' keysyms are their ASCII codes, 0x20 below the small ones.
    for (int16_t i = 0; i < KEYNAME_COUNT && nKey == HKKEY_NONE; ++i) {
        const uint32_t small = kKeySymbolRows[i].keysym;
        if (small >= 'a' && small <= 'z' && keysym == small - 0x20) nKey = i;
    }
    for (const KeySymbolAlias& alias : kKeySymbolAliases)
        if (nKey == HKKEY_NONE && alias.keysym == keysym) nKey = alias.nKeyIndex;
    if (nKey == HKKEY_NONE) return false;
    uint16_t wModifiers = 0;
    if ((mask & xmask::kShift) != 0) wModifiers |= HKMOD_SHIFT;
    if ((mask & xmask::kControl) != 0) wModifiers |= HKMOD_CTRL;
    if ((mask & xmask::kMod1) != 0) wModifiers |= HKMOD_ALT;
    hotkey = {nKey, wModifiers};
    return true;
}

std::string ToolkitHotkeyText(const HOTKEY& hotkey, int nForm) {
    if (!IsTableIndex(hotkey.nKeyIndex)) return {};
    const KeySymbolRow& row = kKeySymbolRows[hotkey.nKeyIndex];
    if (row.name == nullptr) return {};
    std::string out;
    const auto append = [&](const ModifierSpelling* spellings, int nCount, const char* before,
                            const char* after) {
        for (int i = 0; i < nCount; ++i) {
            if ((hotkey.wModifiers & spellings[i].wBit) == 0) continue;
            out += before;
            out += spellings[i].name;
            out += after;
        }
    };
    switch (nForm) {
        case VARNELOX_FORM_GTK:
            append(kGtkModifiers, kGtkWrittenModifiers, "<", ">");
            return out + row.name;
        case VARNELOX_FORM_QT:
            append(kQtModifiers, 3, "", "+");
            return out + QtKeyName(row);
        case VARNELOX_FORM_TRIGGER:
            append(kTriggerModifiers, 3, "", "+");
            return out + row.name;
        default:
            return {};
    }
}

bool ParseToolkitHotkeyText(std::string_view text, int nForm, HOTKEY& hotkey) {
    hotkey = {HKKEY_NONE, 0};
    text = TrimmedView(text);
    switch (nForm) {
        case VARNELOX_FORM_GTK:
            return ParseGtk(text, hotkey);
        case VARNELOX_FORM_QT:
            return ParseJoined(text, nForm, kQtModifiers, hotkey);
        case VARNELOX_FORM_TRIGGER:
            return ParseJoined(text, nForm, kTriggerModifiers, hotkey);
        default:
            return false;
    }
}

}  // namespace varnelox
