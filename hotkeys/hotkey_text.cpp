#include "hotkeys/hotkey_text.h"

#include <cstring>

#include "display_names/display_names.h"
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

struct ModifierCandidate {
    const char* lpszName;
    uint16_t wBit;
};

bool NamesEqualIgnoringCase(const char* lpszFirst, const char* lpszSecond) {
    return platform::Api().lstrcmpi(lpszFirst, lpszSecond) == 0;
}

void SpacesToUnderscores(char* lpszText, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (lpszText[i] == ' ') lpszText[i] = '_';
    }
}

int16_t FindWholeName(const char* lpszName, int16_t nDisplay) {
    for (int16_t i = 0;; ++i) {
        const char* lpszRow = KeyNameByIndex(i, nDisplay);
        if (*lpszRow == '\0') return -1;
        if (NamesEqualIgnoringCase(lpszName, text::SkipWhiteSpace(lpszRow))) return i;
    }
}

int16_t FindAbbreviatedName(const char* lpszName, std::size_t n, int16_t nDisplay) {
    for (int16_t i = 0;; ++i) {
        const char* lpszRow = KeyNameByIndex(i, nDisplay);
        if (*lpszRow == '\0') return -1;
        if (text::PrefixEqualsFolded(text::SkipWhiteSpace(lpszRow), lpszName, n)) return i;
    }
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
    const ModifierCandidate settingsCandidates[] = {
        {"CNTRL", HKMOD_CTRL}, {"CTRL", HKMOD_CTRL}, {"ALT", HKMOD_ALT}, {"SHIFT", HKMOD_SHIFT}};
    const ModifierCandidate displayCandidates[] = {{g_ModuleData.szDisplayCtrl, HKMOD_CTRL},
                                                   {g_ModuleData.szDisplayAlt, HKMOD_ALT},
                                                   {g_ModuleData.szDisplayShift, HKMOD_SHIFT}};
    const std::size_t n = std::strlen(lpszToken);
    auto firstMatch = [&](const auto& candidates) -> uint16_t {
        for (const ModifierCandidate& candidate : candidates) {
            if (text::PrefixEqualsFolded(candidate.lpszName, lpszToken, n)) return candidate.wBit;
        }
        return 0;
    };
    return IsDisplayNaming(nDisplay) ? firstMatch(displayCandidates)
                                     : firstMatch(settingsCandidates);
}

int16_t LookupKeyName(char* lpszName, int16_t nDisplay) {
    const std::size_t n = std::strlen(lpszName);
    SpacesToUnderscores(lpszName, n);
    const int16_t nWhole = FindWholeName(lpszName, nDisplay);
    if (nWhole != -1) return nWhole;
    return FindAbbreviatedName(lpszName, n, nDisplay);
}

char* HotkeyToString(const HOTKEY& hotkey, int16_t nDisplay, char* lpszBuffer) {
    RefreshDisplayNames();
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
    int16_t nKey = HKKEY_NONE;
    uint16_t wModifiers = 0;
    char* p = lpszText;
    for (;;) {
        p = text::SkipWhiteSpace(p);
        if (*p == '\0') break;
        char* pEnd = p;
        while (*pEnd != '\0' && *pEnd != kNameSeparator) ++pEnd;
        const char cEnd = *pEnd;
        *pEnd = '\0';
        const int16_t nFound = LookupKeyName(p, nDisplay);
        if (nFound != -1)
            nKey = nFound;
        else
            wModifiers |= ModifierBitsFromToken(p, nDisplay);
        *pEnd = cEnd;
        if (cEnd == '\0') break;
        p = pEnd + 1;
    }
    if (nKey == HKKEY_NONE) wModifiers = 0;
    return HOTKEY{nKey, wModifiers};
}

}  // namespace varnelox
