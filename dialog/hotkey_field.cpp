#include "dialog/hotkey_field.h"

#include "hotkeys/hotkey_text.h"
#include "module/text.h"
#include "platform/platform.h"

namespace varnelox {

namespace {

// Bytes read from a field: 99 characters and the terminating zero. Anything
// longer is judged by its first 99 characters.
constexpr int16_t kFieldReadBufferSize = 100;

// Bytes of the text shown in a field: large enough for the longest display
// text, so that long names from a language module are never cut.
constexpr int kFieldShowBufferSize = kHotkeyTextBufferSize;

bool HasCtrlOrAlt(const HOTKEY& hotkey) {
    return (hotkey.wModifiers & (HKMOD_CTRL | HKMOD_ALT)) != 0;
}

int16_t FieldStatus(const char* lpszText, const HOTKEY& hotkey) {
    if (*text::SkipWhiteSpace(lpszText) == '\0') return HKFIELD_OK;
    if (hotkey.nKeyIndex == HKKEY_NONE) return HKFIELD_NOKEY;
    if (!HasCtrlOrAlt(hotkey)) return HKFIELD_NOCTRLALT;
    return HKFIELD_OK;
}

}  // namespace

char* UnderscoresToSpaces(char* lpszText) {
    for (char* p = lpszText; *p != '\0'; ++p) {
        if (*p == '_') *p = ' ';
    }
    return lpszText;
}

char* CapitaliseWords(char* lpszText) {
    // Words run on through the letters of Windows-1252, so that "einfügen"
    // shows as "Einfügen", not "EinfüGen".
    return text::CapitaliseWords(lpszText);
}

char* FieldTextOfHotkey(const HOTKEY& hotkey, char* lpszBuffer) {
    HotkeyToString(hotkey, HKNAMES_DISPLAY, lpszBuffer);
    return CapitaliseWords(UnderscoresToSpaces(lpszBuffer));
}

void SendHotkeyToDlg(HWND hDlg, int16_t nItem, const HOTKEY& hotkey) {
    char szText[kFieldShowBufferSize];
    FieldTextOfHotkey(hotkey, szText);
    // The host may call back into the library from here; the text is
    // complete in this call's own buffer by now.
    platform::Api().SetDlgItemText(hDlg, nItem, szText);
}

int16_t ReadHotkeyFromDlg(HWND hDlg, int16_t nItem, HOTKEY& hotkey) {
    char szText[kFieldReadBufferSize];
    platform::Api().GetDlgItemText(hDlg, nItem, szText, kFieldReadBufferSize);
    // The hotkey is stored whatever the status turns out to be.
    hotkey = StringToHotkey(szText, HKNAMES_DISPLAY);
    return FieldStatus(szText, hotkey);
}

void HkFieldKillFocus(HWND hDlg, int16_t nItem) {
    HOTKEY hotkey;
    const int16_t nStatus = ReadHotkeyFromDlg(hDlg, nItem, hotkey);
    // Text that names no key stays as the user left it.
    if (nStatus == HKFIELD_NOKEY) return;
    SendHotkeyToDlg(hDlg, nItem, hotkey);
}

}  // namespace varnelox
