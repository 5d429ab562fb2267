// The hotkey record's key table: 72 keys, each with its settings-file name,
// virtual-key code and, for twelve of them, a display name.
#ifndef VARNELOX_HOTKEYS_KEY_NAME_TABLE_H
#define VARNELOX_HOTKEYS_KEY_NAME_TABLE_H

#include <array>
#include <cstdint>
#include <string_view>

#include "varnelox.h"

namespace varnelox {

struct KEYNAMEENTRY {
    const char* lpszName;    // settings-file name, exactly as stored
    int16_t nVirtKey;        // virtual-key code; 0 in the last row
    uint16_t idDisplayName;  // string id of the display name; 0 = none
    char* lpszDisplayName;   // KEYNAME_BUFSIZE-byte display-name buffer, or null
};

// The rows of key_table.h with the module's display-name buffers.
extern const std::array<KEYNAMEENTRY, KEYNAME_COUNT> KeyNameTable;

// Display flag values: 0 is the settings-file naming, anything else the display naming.
inline bool IsDisplayNaming(int16_t nDisplay) {
    return nDisplay != HKNAMES_SETTINGS;
}

// Compares two hotkeys: same key, and for a key the same modifier word.
int16_t HotkeysEqual(const HOTKEY& first, const HOTKEY& second);
int16_t KeyNameIndexToVirtualKey(int16_t nKeyIndex);
int16_t VirtualKeyToKeyNameIndex(uint16_t wVirtKey);

// The name of a row in the chosen naming, copied into szNameResult; empty
// text outside the table. The text lasts until the next accessor call.
const char* KeyNameByIndex(int16_t nKeyIndex, int16_t nDisplay);
// The same, with the length of the text copied.
std::string_view KeyNameTextByIndex(int16_t nKeyIndex, int16_t nDisplay);

}  // namespace varnelox

#endif  // VARNELOX_HOTKEYS_KEY_NAME_TABLE_H
