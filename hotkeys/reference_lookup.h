// Key lookup by name as a walk over the rows: for each token, a pass over
// the names for a whole-name match with the system's case-blind compare, then
// a pass for the first name that the token abbreviates, each name fetched
// through KeyNameByIndex. The library answers from an index instead
// (key_name_index.h); this walk stays as the plain statement of what the
// index must give, and the differential test and fuzz target hold the two
// together.
#ifndef VARNELOX_HOTKEYS_REFERENCE_LOOKUP_H
#define VARNELOX_HOTKEYS_REFERENCE_LOOKUP_H

#include <cstdint>

#include "varnelox.h"

namespace varnelox::reference {

// The row whose name equals lpszName, else the first row that it
// abbreviates, else -1. Spaces in lpszName become "_" in place.
int16_t LookupKeyName(char* lpszName, int16_t nDisplay);

// The modifier bit that a token names or abbreviates, or 0.
uint16_t ModifierBitsFromToken(const char* lpszToken, int16_t nDisplay);

// The hotkey that the text names, with the display names as they stand (no
// refresh). Tokens are cut and restored in place; spaces in them become "_".
HOTKEY ParseHotkeyText(char* lpszText, int16_t nDisplay);

}  // namespace varnelox::reference

#endif  // VARNELOX_HOTKEYS_REFERENCE_LOOKUP_H
