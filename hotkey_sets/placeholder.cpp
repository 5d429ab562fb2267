// Placeholder until the hotkey sets land.
#include "hotkey_sets/mode_switch_set.h"
#include "hotkey_sets/pan_zoom_set.h"

namespace varnelox {
// Index i names the entry ahk[i] of a HOTKEYSET, so index 0 is PanLeft and index 5 is ZoomOut.
const char* const PanZoomKeyNames[HOTKEYSET_COUNT] = {"PanLeft", "PanRight", "PanUp",
                                                       "PanDown", "ZoomIn",   "ZoomOut"};
void DefaultHotkeySet(HOTKEYSET&) {}
void EmptyHotkeySet(HOTKEYSET&) {}
// 0 means different, so even a set compared with itself counts as unequal here.
int16_t HotkeySetsEqual(const HOTKEYSET&, const HOTKEYSET&) { return 0; }
void ReadHotkeySet(HOTKEYSET&) {}
int16_t WriteHotkeySet(const HOTKEYSET&) { return 0; }
void DefaultSeldrinHotkeySet(SELDRINHOTKEYSET&) {}
void EmptySeldrinHotkeySet(SELDRINHOTKEYSET&) {}
int16_t SeldrinHotkeySetsEqual(const SELDRINHOTKEYSET&, const SELDRINHOTKEYSET&) { return 0; }
// The caller's entries keep their keys and values.
int16_t ReadSeldrinHotkeySet(SELDRINHOTKEYSET&) { return 0; }
int16_t WriteSeldrinHotkeySet(const SELDRINHOTKEYSET&) { return 0; }
}  // namespace varnelox
