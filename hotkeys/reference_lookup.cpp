/*
 * Resolves hotkey text by linear search over the key rows and modifier names, in settings-file or
 * display naming as nDisplay chooses. ParseHotkeyText hands each token to LookupKeyName first, and
 * only a token that names no key goes on to ModifierBitsFromToken. That order matters, since the
 * key lookup has by then rewritten the token's spaces in place.
 */
#include "hotkeys/reference_lookup.h"

#include <cstring>

#include "hotkeys/hotkey_tokens.h"
#include "hotkeys/key_name_table.h"
#include "hotkeys/key_table.h"
#include "module/module_data.h"
#include "module/text.h"
#include "platform/platform.h"

namespace varnelox::reference {

namespace {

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
    // The loop has no bound of its own: an empty row name is what ends the walk.
    for (int16_t i = 0;; ++i) {
        const char* lpszRow = KeyNameByIndex(i, nDisplay);
        if (*lpszRow == '\0') return -1;
        // Letter and digit rows are stored with a leading blank (" A"), so it is skipped before
        // comparing.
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

int16_t LookupKeyName(char* lpszName, int16_t nDisplay) {
    const std::size_t n = std::strlen(lpszName);
    SpacesToUnderscores(lpszName, n);
    // Whole names go first: in settings names "d" must give row 35 (" D"), not row 2,
    // "down_arrow", which it abbreviates.
    const int16_t nWhole = FindWholeName(lpszName, nDisplay);
    if (nWhole != -1) return nWhole;
    return FindAbbreviatedName(lpszName, n, nDisplay);
}

uint16_t ModifierBitsFromToken(const char* lpszToken, int16_t nDisplay) {
    const auto& settingsCandidates = kSettingsModifierNames;
    const ModifierCandidate displayCandidates[] = {{g_ModuleData.szDisplayCtrl, HKMOD_CTRL},
                                                   {g_ModuleData.szDisplayAlt, HKMOD_ALT},
                                                   {g_ModuleData.szDisplayShift, HKMOD_SHIFT}};
    const std::size_t n = std::strlen(lpszToken);
    // Generic because the two lists differ in element type and length; the earliest match wins.
    auto firstMatch = [&](const auto& candidates) -> uint16_t {
        for (const auto& candidate : candidates) {
            if (text::PrefixEqualsFolded(candidate.lpszName, lpszToken, n)) return candidate.wBit;
        }
        return 0;
    };
    return IsDisplayNaming(nDisplay) ? firstMatch(displayCandidates)
                                     : firstMatch(settingsCandidates);
}

HOTKEY ParseHotkeyText(char* lpszText, int16_t nDisplay) {
    return ParseHotkeyTokens(lpszText, [nDisplay](char* lpszToken) {
        const int16_t nKey = LookupKeyName(lpszToken, nDisplay);
        // A key wins over a modifier: in settings names "c" is row 34, while "ct" fits no row and
        // gives HKMOD_CTRL.
        return TokenMeaning{nKey,
                            nKey == -1 ? ModifierBitsFromToken(lpszToken, nDisplay) : uint16_t{0}};
    });
}

}  // namespace varnelox::reference
