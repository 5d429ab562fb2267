// The pan-and-zoom hotkey set: six hotkeys in section "Keys" of BRIMOLAX.INI.
#ifndef VARNELOX_HOTKEY_SETS_PAN_ZOOM_SET_H
#define VARNELOX_HOTKEY_SETS_PAN_ZOOM_SET_H

#include <cstdint>

#include "hotkey_sets/set_rules.h"
#include "varnelox.h"

namespace varnelox {

void DefaultHotkeySet(HOTKEYSET& set);
void EmptyHotkeySet(HOTKEYSET& set);
int16_t HotkeySetsEqual(const HOTKEYSET& first, const HOTKEYSET& second);
void ReadHotkeySet(HOTKEYSET& set);
int16_t WriteHotkeySet(const HOTKEYSET& set);

}  // namespace varnelox

#endif  // VARNELOX_HOTKEY_SETS_PAN_ZOOM_SET_H
