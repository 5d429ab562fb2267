// The Linux build's desktop services: a hotkey as an X keysym with its
// modifier mask, and its text in the settings file's, the user's and the
// toolkits' forms. The keysyms and the toolkits' forms come from the fixed
// table alone and take no lock; the settings-file and display forms go
// through the library's own text conversions, under the module lock like any
// export. No exception leaves these calls: a failure reads as "no hotkey".
#include <cstring>
#include <string>

#include "dialog/hotkey_field.h"
#include "display_names/display_names.h"
#include "formats/byte_view.h"
#include "hotkeys/hotkey_text.h"
#include "hotkeys/hotkey_tokens.h"
#include "hotkeys/key_name_index.h"
#include "hotkeys/key_symbols.h"
#include "module/frame/export_call.h"
#include "platform/platform.h"
#include "varnelox.h"

namespace {

using namespace varnelox;

constexpr HOTKEY kNoHotkey = {HKKEY_NONE, 0};

// A text longer than any form's is no hotkey: read no further.
constexpr std::size_t kLongestParsedText = 1024;

// A hotkey's text in the library's own naming, under the module lock.
std::string LibraryText(const HOTKEY& hotkey, int nForm) {
    ExportCall call;
    char szText[HOTKEYTEXT_BUFSIZE];
    if (nForm == VARNELOX_FORM_SETTINGS) {
        // The fixed names: nothing to refresh.
        WriteHotkeyText(hotkey, HKNAMES_SETTINGS, szText);
        return szText;
    }
    FieldTextOfHotkey(hotkey, szText);
    return langmodule::Windows1252AsUtf8(szText);
}

// The text in the library's naming, read strictly: every token names a key
// or a modifier, and exactly one names a key.
bool ParseLibraryText(std::string text, int16_t nDisplay, HOTKEY& hotkey) {
    ExportCall call;
    if (nDisplay != HKNAMES_SETTINGS) RefreshDisplayNames();
    const KeyNameIndex& index = KeyNameIndexFor(nDisplay);
    const bool bCompareFoldsWindows1252 = platform::Api().bCompareFoldsWindows1252;
    int nKeys = 0;
    bool bClean = true;
    hotkey = ParseHotkeyTokens(text.data(), [&](char* lpszToken) {
        const bool bEmpty = *lpszToken == '\0';
        const TokenMeaning meaning = index.Find(lpszToken, bCompareFoldsWindows1252);
        if (bEmpty || (meaning.nKey == -1 && meaning.wModifier == 0)) bClean = false;
        if (meaning.nKey != -1) ++nKeys;
        return meaning;
    });
    return bClean && nKeys == 1;
}

bool ParseFormText(const char* lpszText, int nForm, HOTKEY& hotkey) {
    const std::size_t cbText = std::strlen(lpszText);
    if (cbText == 0 || cbText > kLongestParsedText) return false;
    switch (nForm) {
        case VARNELOX_FORM_SETTINGS:
            return ParseLibraryText(lpszText, HKNAMES_SETTINGS, hotkey);
        case VARNELOX_FORM_DISPLAY_UTF8: {
            const auto text = langmodule::Utf8AsWindows1252(lpszText);
            return text && text->find('\0') == std::string::npos &&
                   ParseLibraryText(*text, HKNAMES_DISPLAY, hotkey);
        }
        default:
            return ParseToolkitHotkeyText(lpszText, nForm, hotkey);
    }
}

}  // namespace

extern "C" {

int VarneloxHotkeyToKeysym(const HOTKEY* lpHotkey, unsigned long* pKeysym,
                           unsigned* pModifierMask) {
    uint32_t keysym = 0;
    unsigned mask = 0;
    const bool bFound = lpHotkey != nullptr && KeysymOfHotkey(*lpHotkey, keysym, mask);
    if (pKeysym != nullptr) *pKeysym = keysym;
    if (pModifierMask != nullptr) *pModifierMask = mask;
    return bFound && pKeysym != nullptr && pModifierMask != nullptr ? 1 : 0;
}

int VarneloxKeysymToHotkey(unsigned long keysym, unsigned modifierMask, HOTKEY* lpHotkey) {
    HOTKEY hotkey = kNoHotkey;
    const bool bFound =
        keysym <= UINT32_MAX && HotkeyOfKeysym(static_cast<uint32_t>(keysym), modifierMask, hotkey);
    if (lpHotkey != nullptr) *lpHotkey = hotkey;
    return bFound && lpHotkey != nullptr ? 1 : 0;
}

int VarneloxFormatHotkey(const HOTKEY* lpHotkey, int form, char* lpszBuffer, int cbBuffer) {
    if (lpszBuffer == nullptr || cbBuffer <= 0) return 0;
    lpszBuffer[0] = '\0';
    if (lpHotkey == nullptr || lpHotkey->nKeyIndex < 0 || lpHotkey->nKeyIndex >= KEYNAME_COUNT)
        return 0;
    const HOTKEY hotkey = *lpHotkey;
    return NoThrow(
        [&] {
            const std::string text =
                form == VARNELOX_FORM_SETTINGS || form == VARNELOX_FORM_DISPLAY_UTF8
                    ? LibraryText(hotkey, form)
                    : ToolkitHotkeyText(hotkey, form);
            if (text.size() >= static_cast<std::size_t>(cbBuffer)) return 0;
            std::memcpy(lpszBuffer, text.c_str(), text.size() + 1);
            return static_cast<int>(text.size());
        },
        [] { return 0; });
}

int VarneloxParseHotkey(const char* lpszText, int form, HOTKEY* lpHotkey) {
    HOTKEY hotkey = kNoHotkey;
    const bool bParsed =
        lpszText != nullptr &&
        NoThrow([&] { return ParseFormText(lpszText, form, hotkey); }, [] { return false; });
    if (!bParsed) hotkey = kNoHotkey;
    if (lpHotkey != nullptr) *lpHotkey = hotkey;
    return bParsed ? 1 : 0;
}

}  // extern "C"
