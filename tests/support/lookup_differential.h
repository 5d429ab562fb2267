// Key lookup through the index held against the walk over the rows, on the
// same text in the same naming: the lookup, the modifier test of a token and
// the reading of whole hotkey text, each with what it leaves in the caller's
// text. Shared by the differential test and the fuzz target.
#ifndef VARNELOX_TESTS_SUPPORT_LOOKUP_DIFFERENTIAL_H
#define VARNELOX_TESTS_SUPPORT_LOOKUP_DIFFERENTIAL_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "hotkeys/hotkey_text.h"
#include "hotkeys/key_name_table.h"
#include "hotkeys/reference_lookup.h"
#include "module/module_data.h"
#include "module/text.h"
#include "varnelox.h"

namespace varnelox::testing {

// One way of answering the three questions.
struct LookupFunctions {
    int16_t (*pfnLookupKeyName)(char* lpszName, int16_t nDisplay);
    uint16_t (*pfnModifierBitsFromToken)(const char* lpszToken, int16_t nDisplay);
    HOTKEY (*pfnParseHotkeyText)(char* lpszText, int16_t nDisplay);
};

inline LookupFunctions LibraryLookups() {
    return {&LookupKeyName, &ModifierBitsFromToken, &ParseHotkeyText};
}

inline LookupFunctions ReferenceLookups() {
    return {&reference::LookupKeyName, &reference::ModifierBitsFromToken,
            &reference::ParseHotkeyText};
}

// The first difference between tested and the walk over the rows for the
// text (cut at its first zero, as the library sees it) in the naming, or
// empty text when they agree.
inline std::string FirstLookupDifference(std::string_view text, int16_t nDisplay,
                                         const LookupFunctions& tested = LibraryLookups()) {
    const LookupFunctions walk = ReferenceLookups();
    const std::string original(text.substr(0, std::min(text.size(), text.find('\0'))));
    const std::string where = "\"" + original + "\" in naming " + std::to_string(nDisplay) + ": ";

    std::string byTested = original, byWalk = original;
    const int16_t nTested = tested.pfnLookupKeyName(byTested.data(), nDisplay);
    const int16_t nWalk = walk.pfnLookupKeyName(byWalk.data(), nDisplay);
    if (nTested != nWalk)
        return where + "lookup gives " + std::to_string(nTested) + ", the walk " +
               std::to_string(nWalk);
    if (byTested != byWalk) return where + "lookup leaves \"" + byTested + "\"";

    const uint16_t wTested = tested.pfnModifierBitsFromToken(original.c_str(), nDisplay);
    const uint16_t wWalk = walk.pfnModifierBitsFromToken(original.c_str(), nDisplay);
    if (wTested != wWalk)
        return where + "modifier " + std::to_string(wTested) + ", the walk " +
               std::to_string(wWalk);

    byTested = byWalk = original;
    const HOTKEY tested_hk = tested.pfnParseHotkeyText(byTested.data(), nDisplay);
    const HOTKEY walk_hk = walk.pfnParseHotkeyText(byWalk.data(), nDisplay);
    if (tested_hk.nKeyIndex != walk_hk.nKeyIndex || tested_hk.wModifiers != walk_hk.wModifiers)
        return where + "text gives {" + std::to_string(tested_hk.nKeyIndex) + ", " +
               std::to_string(tested_hk.wModifiers) + "}, the walk {" +
               std::to_string(walk_hk.nKeyIndex) + ", " + std::to_string(walk_hk.wModifiers) + "}";
    if (byTested != byWalk) return where + "text reading leaves \"" + byTested + "\"";
    return {};
}

// The fifteen display names: three modifiers, then the twelve keys that have
// one, in row order.
struct DisplayNames {
    std::string ctrl, alt, shift;
    std::array<std::string, 12> keys;
};

// Puts the names into the display-name buffers as a language module's strings
// arrive there: cut to 19 characters.
inline void SetDisplayNames(const DisplayNames& names) {
    auto put = [](char* lpszBuffer, const std::string& name) {
        std::memset(lpszBuffer, 0, KEYNAME_BUFSIZE);
        std::memcpy(lpszBuffer, name.data(),
                    std::min<std::size_t>(name.size(), KEYNAME_BUFSIZE - 1));
    };
    ModuleData& m = g_ModuleData;
    put(m.szDisplayCtrl, names.ctrl);
    put(m.szDisplayAlt, names.alt);
    put(m.szDisplayShift, names.shift);
    std::size_t next = 0;
    for (const KEYNAMEENTRY& row : KeyNameTable)
        if (row.lpszDisplayName != nullptr) put(row.lpszDisplayName, names.keys[next++]);
}

// A system compare that takes more texts as equal than the case pairs of
// Windows-1252, as a locale's compare does (Wine's, for one): ß as "ss", the
// modifier letter ˆ (0x88) as "^", and a soft hyphen (0xAD) as nothing.
inline int CompareFoldingMore(const char* lpszFirst, const char* lpszSecond) {
    auto folded = [](const char* lpszText) {
        std::string out;
        for (; *lpszText != '\0'; ++lpszText) {
            const char c = text::FoldWindows1252(*lpszText);
            if (c == '\xDF')
                out += "ss";
            else if (c == '\x88')
                out += '^';
            else if (c != '\xAD')
                out += c;
        }
        return out;
    };
    return folded(lpszFirst).compare(folded(lpszSecond));
}

// A plant for showing that the checks find a fault at the limits: the
// library's lookup, except that a name no row gives is then looked for as an
// abbreviation in every row, past the first empty name too.
inline int16_t LookupPastFirstEmptyName(char* lpszName, int16_t nDisplay) {
    const int16_t nFound = LookupKeyName(lpszName, nDisplay);
    if (nFound != -1) return nFound;
    const std::size_t n = std::strlen(lpszName);
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        const KEYNAMEENTRY& row = KeyNameTable[i];
        const char* lpszRow = (IsDisplayNaming(nDisplay) && row.lpszDisplayName != nullptr)
                                  ? row.lpszDisplayName
                                  : row.lpszName;
        if (*lpszRow == '\0') continue;
        while (*lpszRow == ' ' || (*lpszRow >= '\t' && *lpszRow <= '\r')) ++lpszRow;
        auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        bool bPrefix = std::strlen(lpszRow) >= n;
        for (std::size_t k = 0; bPrefix && k < n; ++k)
            bPrefix = fold(lpszRow[k]) == fold(lpszName[k]);
        if (bPrefix) return i;
    }
    return -1;
}

inline LookupFunctions PlantedLookups() {
    LookupFunctions planted = LibraryLookups();
    planted.pfnLookupKeyName = &LookupPastFirstEmptyName;
    return planted;
}

}  // namespace varnelox::testing

#endif  // VARNELOX_TESTS_SUPPORT_LOOKUP_DIFFERENTIAL_H
