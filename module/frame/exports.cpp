// The exported functions. Each one opens an ExportCall and hands its work to
// the subsystem that owns it. A null pointer where a record or text belongs
// gets the answer for "nothing": no key, not equal, nothing written. So does a
// call that fails inside (memory ran out): no exception leaves an export, and
// a record or buffer the caller gave gets the empty value.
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

// The "nothing" results of the exports that fill a record or a buffer.
void EmptyIfGiven(HOTKEYSET* lpSet) {
    // The two overloads let the failure handlers of both set types read alike, and the null check
    // lets them run whatever the caller passed.
    if (lpSet != nullptr) EmptyHotkeySet(*lpSet);
}
void EmptyIfGiven(SELDRINHOTKEYSET* lpSet) {
    if (lpSet != nullptr) EmptySeldrinHotkeySet(*lpSet);
}

}  // namespace

extern "C" {

int16_t VARNELOXAPI WEP(int16_t nExitType) {
    // Guarded takes its return type from the failure lambda, hence the explicit int16_t. Unlike
    // RunExitRoutine, which gives up when another thread holds the module lock, this waits for it.
    return Guarded([&] { return Wep(nExitType); }, [] { return int16_t{1}; });
}

int16_t VARNELOXAPI HOTKEYSEQUAL(const HOTKEY* lpFirst, const HOTKEY* lpSecond) {
    return Guarded(
        [&]() -> int16_t {
            // Two null pointers are not equal either: the answer is 0 before any record is read.
            if (lpFirst == nullptr || lpSecond == nullptr) return 0;
            return HotkeysEqual(*lpFirst, *lpSecond);
        },
        [] { return int16_t{0}; });
}

void VARNELOXAPI DEFAULTSELDRINHOTKEYSET(SELDRINHOTKEYSET* lpSet) {
    // A throw may come after part of the set was written, so the failure handler empties it rather
    // than leave a mix of defaults and old entries.
    Guarded(
        [&] {
            if (lpSet != nullptr) DefaultSeldrinHotkeySet(*lpSet);
        },
        [&] { EmptyIfGiven(lpSet); });
}

void VARNELOXAPI HKFIELDKILLFOCUS(HWND hDlg, int16_t nItem) {
    // The empty failure lambda makes the return type void, so the body is a statement without a
    // return; a failure goes unreported.
    Guarded([&] { HkFieldKillFocus(hDlg, nItem); }, [] {});
}

char* VARNELOXAPI HOTKEYTOSTRING(const HOTKEY* lpHotkey, int16_t nDisplay, char* lpszBuffer) {
    return Guarded(
        [&]() -> char* {
            // Without a buffer there is nowhere to write, so the formatting is skipped. A null
            // hotkey is not refused: it is formatted as kNoHotkey.
            if (lpszBuffer == nullptr) return nullptr;
            return HotkeyToString(lpHotkey != nullptr ? *lpHotkey : kNoHotkey, nDisplay,
                                  lpszBuffer);
        },
        [&] {
            // The buffer may hold half a text by now; a zero in its first byte makes it an empty
            // one. The caller gets its own pointer back, as null if it gave null.
            if (lpszBuffer != nullptr) lpszBuffer[0] = '\0';
            return lpszBuffer;
        });
}

void VARNELOXAPI EMPTYSELDRINHOTKEYSET(SELDRINHOTKEYSET* lpSet) {
    // The same work serves as body and as failure handler, so the set is emptied even when opening
    // the ExportCall throws. Failure handlers run after the ExportCall has closed, without the
    // module lock, and inside a noexcept function: an exception from one would end the program.
    Guarded([&] { EmptyIfGiven(lpSet); }, [&] { EmptyIfGiven(lpSet); });
}

int16_t VARNELOXAPI READHOTKEYFROMDLG(HWND hDlg, int16_t nItem, HOTKEY* lpHotkey) {
    return Guarded(
        [&] {
            // Stands in for a missing record, so that the field is still read and the caller gets
            // the result code without the hotkey.
            HOTKEY ignored;
            return ReadHotkeyFromDlg(hDlg, nItem, lpHotkey != nullptr ? *lpHotkey : ignored);
        },
        [&] {
            // The record and the result code must agree: no key in the one, HKFIELD_NOKEY in the
            // other.
            if (lpHotkey != nullptr) *lpHotkey = kNoHotkey;
            return int16_t{HKFIELD_NOKEY};
        });
}

int16_t VARNELOXAPI SELDRINHOTKEYSETSEQUAL(const SELDRINHOTKEYSET* lpFirst,
                                           const SELDRINHOTKEYSET* lpSecond) {
    return Guarded(
        [&]() -> int16_t {
            if (lpFirst == nullptr || lpSecond == nullptr) return 0;
            return SeldrinHotkeySetsEqual(*lpFirst, *lpSecond);
        },
        [] { return int16_t{0}; });
}

int16_t VARNELOXAPI KEYNAMEINDEXTOVIRTUALKEY(int16_t nKeyIndex) {
    return Guarded([&] { return KeyNameIndexToVirtualKey(nKeyIndex); }, [] { return int16_t{0}; });
}

int16_t VARNELOXAPI VIRTUALKEYTOKEYNAMEINDEX(uint16_t wVirtKey) {
    // Key indexes start at 0, so a failure cannot be reported as 0 here; HKKEY_NONE keeps it apart
    // from a real key.
    return Guarded([&] { return VirtualKeyToKeyNameIndex(wVirtKey); },
                   [] { return int16_t{HKKEY_NONE}; });
}

int16_t VARNELOXAPI LOOKUPKEYNAME(char* lpszName, int16_t nDisplay) {
    return Guarded(
        [&]() -> int16_t {
            if (lpszName == nullptr) return HKKEY_NONE;
            return LookupKeyName(lpszName, nDisplay);
        },
        [] { return int16_t{HKKEY_NONE}; });
}

HOTKEY VARNELOXAPI STRINGTOHOTKEY(char* lpszText, int16_t nDisplay) {
    return Guarded(
        [&] {
            // Null text gives the same kNoHotkey as a failed call, so the caller cannot tell the
            // two apart.
            if (lpszText == nullptr) return kNoHotkey;
            return StringToHotkey(lpszText, nDisplay);
        },
        [] { return kNoHotkey; });
}

void VARNELOXAPI SENDHOTKEYTODLG(HWND hDlg, int16_t nItem, const HOTKEY* lpHotkey) {
    // A null hotkey still reaches the dialog item, as kNoHotkey, instead of leaving the item
    // untouched.
    Guarded([&] { SendHotkeyToDlg(hDlg, nItem, lpHotkey != nullptr ? *lpHotkey : kNoHotkey); },
            [] {});
}

void VARNELOXAPI EMPTYHOTKEYSET(HOTKEYSET* lpSet) {
    Guarded([&] { EmptyIfGiven(lpSet); }, [&] { EmptyIfGiven(lpSet); });
}

void VARNELOXAPI READHOTKEYSET(HOTKEYSET* lpSet) {
    // There is no result to report a failure with: after a throw the caller simply finds an empty
    // set.
    Guarded(
        [&] {
            if (lpSet != nullptr) ReadHotkeySet(*lpSet);
        },
        [&] { EmptyIfGiven(lpSet); });
}

int16_t VARNELOXAPI HOTKEYSETSEQUAL(const HOTKEYSET* lpFirst, const HOTKEYSET* lpSecond) {
    return Guarded(
        [&]() -> int16_t {
            if (lpFirst == nullptr || lpSecond == nullptr) return 0;
            return HotkeySetsEqual(*lpFirst, *lpSecond);
        },
        [] { return int16_t{0}; });
}

int16_t VARNELOXAPI WRITEHOTKEYSET(const HOTKEYSET* lpSet) {
    return Guarded(
        [&]() -> int16_t {
            // Null returns before WriteHotkeySet is reached, so the settings are left as they
            // were.
            if (lpSet == nullptr) return 0;
            return WriteHotkeySet(*lpSet);
        },
        [] { return int16_t{0}; });
}

void VARNELOXAPI DEFAULTHOTKEYSET(HOTKEYSET* lpSet) {
    Guarded(
        [&] {
            if (lpSet != nullptr) DefaultHotkeySet(*lpSet);
        },
        [&] { EmptyIfGiven(lpSet); });
}

int16_t VARNELOXAPI READSELDRINHOTKEYSET(SELDRINHOTKEYSET* lpSet) {
    return Guarded(
        [&]() -> int16_t {
            if (lpSet == nullptr) return 0;
            return ReadSeldrinHotkeySet(*lpSet);
        },
        [&] {
            // A failure shows twice, as an emptied set and as 0, so entries read before the throw
            // are not taken for a complete result.
            EmptyIfGiven(lpSet);
            return int16_t{0};
        });
}

int16_t VARNELOXAPI WRITESELDRINHOTKEYSET(const SELDRINHOTKEYSET* lpSet) {
    return Guarded(
        [&]() -> int16_t {
            if (lpSet == nullptr) return 0;
            return WriteSeldrinHotkeySet(*lpSet);
        },
        [] { return int16_t{0}; });
}

}  // extern "C"
