// The mode-switch hotkey set: up to four hotkeys with two width-by-height
// pairs and a mode each, in section "AssignableKeys" of SELDRIN.INI.
#ifndef VARNELOX_HOTKEY_SETS_MODE_SWITCH_SET_H
#define VARNELOX_HOTKEY_SETS_MODE_SWITCH_SET_H

#include <cstdint>

#include "hotkey_sets/assignable_value.h"
#include "hotkey_sets/section_enum.h"
#include "hotkey_sets/set_rules.h"
#include "varnelox.h"

namespace varnelox {

void DefaultSeldrinHotkeySet(SELDRINHOTKEYSET& set);
void EmptySeldrinHotkeySet(SELDRINHOTKEYSET& set);
int16_t SeldrinHotkeySetsEqual(const SELDRINHOTKEYSET& first, const SELDRINHOTKEYSET& second);
int16_t ReadSeldrinHotkeySet(SELDRINHOTKEYSET& set);
int16_t WriteSeldrinHotkeySet(const SELDRINHOTKEYSET& set);

// What one read carries through the section walk: the caller's set, how many
// entries the walk has filled, and the numbers of the value last parsed.
// Kept with the call, not the module, so a read is self-contained.
struct ASSIGNABLEREADSTATE {
    SELDRINHOTKEYSET* lpSet;
    int16_t AssignableFillIndex;
    ASSIGNABLEVALUES ParsedAssignableValue;
};

// The walk's callback for a read: fills the next entry of the set from one
// key line. pUserData is an ASSIGNABLEREADSTATE. Returns non-zero once the
// last entry is filled, which ends the walk.
int16_t ReadAssignableKey(SECTIONENUMBLOCK* pBlock, char* lpszKey, char* lpszValue,
                          void* pUserData);

}  // namespace varnelox

#endif  // VARNELOX_HOTKEY_SETS_MODE_SWITCH_SET_H
