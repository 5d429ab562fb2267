// The text form of a hotkey ("CTRL+SHIFT+F5") in the two namings, and key
// lookup by name.
#ifndef VARNELOX_HOTKEYS_HOTKEY_TEXT_H
#define VARNELOX_HOTKEYS_HOTKEY_TEXT_H

#include <cstdint>
#include <string_view>

#include "hotkeys/hotkey_tokens.h"
#include "varnelox.h"

namespace varnelox {

// Bytes that hold any hotkey text, terminating zero included: three modifier
// names and a key name of at most 19 characters each, and three separators.
constexpr int kHotkeyTextBufferSize = 3 * (KEYNAME_BUFSIZE - 1) + (KEYNAME_BUFSIZE - 1) + 3 + 1;
static_assert(kHotkeyTextBufferSize == HOTKEYTEXT_BUFSIZE);

// Bytes that hold any hotkey text in the settings-file naming
// ("CTRL+SHIFT+ALT+right_arrow" and its zero).
constexpr int kSettingsHotkeyTextBufferSize = 27;

// The name of a modifier bit in the chosen naming, copied into szNameResult;
// empty text for any value but the three bits.
const char* ModifierNameByBit(uint16_t wBit, int16_t nDisplay);
// The same, with the length of the text copied.
std::string_view ModifierNameTextByBit(uint16_t wBit, int16_t nDisplay);

// The modifier bit that a token names or abbreviates, or 0.
uint16_t ModifierBitsFromToken(const char* lpszToken, int16_t nDisplay);

// The row whose name equals lpszName, else the first row that it
// abbreviates, else -1. Spaces in lpszName become "_" in place.
int16_t LookupKeyName(char* lpszName, int16_t nDisplay);

// Writes the hotkey's text into lpszBuffer (kHotkeyTextBufferSize bytes
// suffice) and returns lpszBuffer. Refreshes the display names first.
char* HotkeyToString(const HOTKEY& hotkey, int16_t nDisplay, char* lpszBuffer);

// The same with the display names as they stand: the settings-file naming
// needs no refresh, and a caller that has refreshed once needs no second.
char* WriteHotkeyText(const HOTKEY& hotkey, int16_t nDisplay, char* lpszBuffer);

// The hotkey that the text names. Tokens are cut and restored in place;
// spaces within and after each token become "_". Refreshes the display names
// first.
HOTKEY StringToHotkey(char* lpszText, int16_t nDisplay);

// The same with the display names as they stand: for a caller that reads
// several texts in one call and has refreshed them once already.
HOTKEY ParseHotkeyText(char* lpszText, int16_t nDisplay);

}  // namespace varnelox

#endif  // VARNELOX_HOTKEYS_HOTKEY_TEXT_H
