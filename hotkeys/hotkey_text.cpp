#include "hotkeys/hotkey_text.h"

#include "display_names/display_names.h"
#include "hotkeys/key_name_index.h"
#include "hotkeys/key_name_table.h"
#include "module/module_data.h"
#include "module/text.h"
#include "platform/platform.h"

namespace varnelox {

namespace {

// The text that is never shown as a hotkey: the system's own reboot keys.
constexpr const char* kRebootKeysText = "Ctrl+Alt+Delete";

// Written order of the modifiers.
constexpr uint16_t kWrittenModifierOrder[] = {HKMOD_CTRL, HKMOD_SHIFT, HKMOD_ALT};

bool NamesEqualIgnoringCase(const char* lpszFirst, const char* lpszSecond) {
    return platform::Api().lstrcmpi(lpszFirst, lpszSecond) == 0;
}

}  // namespace

const char* ModifierNameByBit(uint16_t wBit, int16_t nDisplay) {
    const bool bDisplay = IsDisplayNaming(nDisplay);
    const char* lpszName = "";
    switch (wBit) {
        case HKMOD_CTRL:
            lpszName = bDisplay ? g_ModuleData.szDisplayCtrl : "CTRL";
            break;
        case HKMOD_ALT:
            lpszName = bDisplay ? g_ModuleData.szDisplayAlt : "ALT";
            break;
        case HKMOD_SHIFT:
            lpszName = bDisplay ? g_ModuleData.szDisplayShift : "SHIFT";
            break;
        default:
            break;
    }
    text::CopyText(g_ModuleData.szNameResult, sizeof g_ModuleData.szNameResult, lpszName);
    return g_ModuleData.szNameResult;
}

uint16_t ModifierBitsFromToken(const char* lpszToken, int16_t nDisplay) {
    return KeyNameIndexFor(nDisplay).ModifierOf(lpszToken);
}

int16_t LookupKeyName(char* lpszName, int16_t nDisplay) {
    return KeyNameIndexFor(nDisplay).Find(lpszName, platform::Api().bCompareFoldsWindows1252).nKey;
}

char* HotkeyToString(const HOTKEY& hotkey, int16_t nDisplay, char* lpszBuffer) {
    RefreshDisplayNames();
    return WriteHotkeyText(hotkey, nDisplay, lpszBuffer);
}

char* WriteHotkeyText(const HOTKEY& hotkey, int16_t nDisplay, char* lpszBuffer) {
    constexpr std::size_t cbBuffer = kHotkeyTextBufferSize;
    lpszBuffer[0] = '\0';
    for (uint16_t wBit : kWrittenModifierOrder) {
        if ((hotkey.wModifiers & wBit) == 0) continue;
        const char* lpszModifier = ModifierNameByBit(wBit, nDisplay);
        if (*lpszModifier == '\0') continue;
        text::AppendText(lpszBuffer, cbBuffer, lpszModifier);
        text::AppendText(lpszBuffer, cbBuffer, "+");
    }
    if (hotkey.nKeyIndex != HKKEY_NONE) {
        const char* lpszKey = KeyNameByIndex(hotkey.nKeyIndex, nDisplay);
        if (IsDisplayNaming(nDisplay)) lpszKey = text::SkipWhiteSpace(lpszKey);
        text::AppendText(lpszBuffer, cbBuffer, lpszKey);
    }
    if (NamesEqualIgnoringCase(lpszBuffer, kRebootKeysText)) lpszBuffer[0] = '\0';
    return lpszBuffer;
}

HOTKEY StringToHotkey(char* lpszText, int16_t nDisplay) {
    RefreshDisplayNames();
    return ParseHotkeyText(lpszText, nDisplay);
}

HOTKEY ParseHotkeyText(char* lpszText, int16_t nDisplay) {
    // One index and one reading of the platform's compare serve every token.
    const KeyNameIndex& index = KeyNameIndexFor(nDisplay);
    const bool bCompareFoldsWindows1252 = platform::Api().bCompareFoldsWindows1252;
    return ParseHotkeyTokens(
        lpszText, [&](char* lpszToken) { return index.Find(lpszToken, bCompareFoldsWindows1252); });
}

}  // namespace varnelox
