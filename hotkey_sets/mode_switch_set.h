// The mode-switch hotkey set: up to four hotkeys with two width-by-height
// pairs and a mode each, in section "AssignableKeys" of SELDRIN.INI.
#ifndef VARNELOX_HOTKEY_SETS_MODE_SWITCH_SET_H
#define VARNELOX_HOTKEY_SETS_MODE_SWITCH_SET_H

#include <cstdint>

#include "varnelox.h"

namespace varnelox {

void DefaultSeldrinHotkeySet(SELDRINHOTKEYSET& set);
void EmptySeldrinHotkeySet(SELDRINHOTKEYSET& set);
int16_t SeldrinHotkeySetsEqual(const SELDRINHOTKEYSET& first, const SELDRINHOTKEYSET& second);
int16_t ReadSeldrinHotkeySet(SELDRINHOTKEYSET& set);
int16_t WriteSeldrinHotkeySet(const SELDRINHOTKEYSET& set);

}  // namespace varnelox

#endif  // VARNELOX_HOTKEY_SETS_MODE_SWITCH_SET_H
