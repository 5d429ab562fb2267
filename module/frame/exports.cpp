// The exported functions. Each one opens an ExportCall and hands its work to
// the subsystem that owns it. A null pointer where a record or text belongs
// gets the answer for "nothing": no key, not equal, nothing written.
#include "dialog/hotkey_field.h"
#include "display_names/display_names.h"
#include "hotkey_sets/mode_switch_set.h"
#include "hotkey_sets/pan_zoom_set.h"
#include "hotkeys/hotkey_text.h"
#include "hotkeys/key_name_table.h"
#include "module/frame/export_call.h"
#include "varnelox.h"

using namespace varnelox;

namespace {
constexpr HOTKEY kNoHotkey = {HKKEY_NONE, 0};
}  // namespace

extern "C" {

int16_t VARNELOXAPI WEP(int16_t nExitType) {
    ExportCall call;
    return Wep(nExitType);
}

int16_t VARNELOXAPI HOTKEYSEQUAL(const HOTKEY* lpFirst, const HOTKEY* lpSecond) {
    ExportCall call;
    if (lpFirst == nullptr || lpSecond == nullptr) return 0;
    return HotkeysEqual(*lpFirst, *lpSecond);
}

void VARNELOXAPI DEFAULTSELDRINHOTKEYSET(SELDRINHOTKEYSET* lpSet) {
    ExportCall call;
    if (lpSet != nullptr) DefaultSeldrinHotkeySet(*lpSet);
}

void VARNELOXAPI HKFIELDKILLFOCUS(HWND hDlg, int16_t nItem) {
    ExportCall call;
    HkFieldKillFocus(hDlg, nItem);
}

char* VARNELOXAPI HOTKEYTOSTRING(const HOTKEY* lpHotkey, int16_t nDisplay, char* lpszBuffer) {
    ExportCall call;
    if (lpszBuffer == nullptr) return nullptr;
    return HotkeyToString(lpHotkey != nullptr ? *lpHotkey : kNoHotkey, nDisplay, lpszBuffer);
}

void VARNELOXAPI EMPTYSELDRINHOTKEYSET(SELDRINHOTKEYSET* lpSet) {
    ExportCall call;
    if (lpSet != nullptr) EmptySeldrinHotkeySet(*lpSet);
}

int16_t VARNELOXAPI READHOTKEYFROMDLG(HWND hDlg, int16_t nItem, HOTKEY* lpHotkey) {
    ExportCall call;
    HOTKEY ignored;
    return ReadHotkeyFromDlg(hDlg, nItem, lpHotkey != nullptr ? *lpHotkey : ignored);
}

int16_t VARNELOXAPI SELDRINHOTKEYSETSEQUAL(const SELDRINHOTKEYSET* lpFirst,
                                           const SELDRINHOTKEYSET* lpSecond) {
    ExportCall call;
    if (lpFirst == nullptr || lpSecond == nullptr) return 0;
    return SeldrinHotkeySetsEqual(*lpFirst, *lpSecond);
}

int16_t VARNELOXAPI KEYNAMEINDEXTOVIRTUALKEY(int16_t nKeyIndex) {
    ExportCall call;
    return KeyNameIndexToVirtualKey(nKeyIndex);
}

int16_t VARNELOXAPI VIRTUALKEYTOKEYNAMEINDEX(uint16_t wVirtKey) {
    ExportCall call;
    return VirtualKeyToKeyNameIndex(wVirtKey);
}

int16_t VARNELOXAPI LOOKUPKEYNAME(char* lpszName, int16_t nDisplay) {
    ExportCall call;
    if (lpszName == nullptr) return -1;
    return LookupKeyName(lpszName, nDisplay);
}

HOTKEY VARNELOXAPI STRINGTOHOTKEY(char* lpszText, int16_t nDisplay) {
    ExportCall call;
    if (lpszText == nullptr) return kNoHotkey;
    return StringToHotkey(lpszText, nDisplay);
}

void VARNELOXAPI SENDHOTKEYTODLG(HWND hDlg, int16_t nItem, const HOTKEY* lpHotkey) {
    ExportCall call;
    SendHotkeyToDlg(hDlg, nItem, lpHotkey != nullptr ? *lpHotkey : kNoHotkey);
}

void VARNELOXAPI EMPTYHOTKEYSET(HOTKEYSET* lpSet) {
    ExportCall call;
    if (lpSet != nullptr) EmptyHotkeySet(*lpSet);
}

void VARNELOXAPI READHOTKEYSET(HOTKEYSET* lpSet) {
    ExportCall call;
    if (lpSet != nullptr) ReadHotkeySet(*lpSet);
}

int16_t VARNELOXAPI HOTKEYSETSEQUAL(const HOTKEYSET* lpFirst, const HOTKEYSET* lpSecond) {
    ExportCall call;
    if (lpFirst == nullptr || lpSecond == nullptr) return 0;
    return HotkeySetsEqual(*lpFirst, *lpSecond);
}

int16_t VARNELOXAPI WRITEHOTKEYSET(const HOTKEYSET* lpSet) {
    ExportCall call;
    if (lpSet == nullptr) return 0;
    return WriteHotkeySet(*lpSet);
}

void VARNELOXAPI DEFAULTHOTKEYSET(HOTKEYSET* lpSet) {
    ExportCall call;
    if (lpSet != nullptr) DefaultHotkeySet(*lpSet);
}

int16_t VARNELOXAPI READSELDRINHOTKEYSET(SELDRINHOTKEYSET* lpSet) {
    ExportCall call;
    if (lpSet == nullptr) return 0;
    return ReadSeldrinHotkeySet(*lpSet);
}

int16_t VARNELOXAPI WRITESELDRINHOTKEYSET(const SELDRINHOTKEYSET* lpSet) {
    ExportCall call;
    if (lpSet == nullptr) return 0;
    return WriteSeldrinHotkeySet(*lpSet);
}

}  // extern "C"
