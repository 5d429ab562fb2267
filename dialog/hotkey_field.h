// Hotkey edit fields in dialogs: show a hotkey in display names, read it back
// with a status, and normalise the field when it loses the focus.
#ifndef VARNELOX_DIALOG_HOTKEY_FIELD_H
#define VARNELOX_DIALOG_HOTKEY_FIELD_H

#include <cstdint>

#include "varnelox.h"

namespace varnelox {

// The text a field shows for the hotkey: its display text (refreshed), "_"
// as a blank, words capitalised. lpszBuffer holds HOTKEYTEXT_BUFSIZE bytes.
char* FieldTextOfHotkey(const HOTKEY& hotkey, char* lpszBuffer);

void SendHotkeyToDlg(HWND hDlg, int16_t nItem, const HOTKEY& hotkey);
int16_t ReadHotkeyFromDlg(HWND hDlg, int16_t nItem, HOTKEY& hotkey);
void HkFieldKillFocus(HWND hDlg, int16_t nItem);

// Every "_" becomes a space, in place.
char* UnderscoresToSpaces(char* lpszText);
// Every word (a run of Windows-1252 letters) capitalised, in place.
char* CapitaliseWords(char* lpszText);

}  // namespace varnelox

#endif  // VARNELOX_DIALOG_HOTKEY_FIELD_H
