// Placeholder until the edit fields land.
#include "dialog/hotkey_field.h"

namespace varnelox {
void SendHotkeyToDlg(HWND, int16_t, const HOTKEY&) {}
int16_t ReadHotkeyFromDlg(HWND, int16_t, HOTKEY&) { return 0; }
void HkFieldKillFocus(HWND, int16_t) {}
}  // namespace varnelox
