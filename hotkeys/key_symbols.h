// The keys of the key table in the terms of the X Window System, the Linux
// desktop's counterpart of the virtual-key codes: each row's keysym (the
// unshifted one) and its name, from which the GTK accelerator, the Qt
// portable text and the freedesktop shortcut trigger are spelled. Pure data
// and pure functions: no module state, no lock, no system header (keysyms are
// numbers here, with their X names in the comments).
#ifndef VARNELOX_HOTKEYS_KEY_SYMBOLS_H
#define VARNELOX_HOTKEYS_KEY_SYMBOLS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "varnelox.h"

namespace varnelox {

// The core X modifier masks.
namespace xmask {
constexpr unsigned kShift = 0x01;
constexpr unsigned kLock = 0x02;  // CapsLock
constexpr unsigned kControl = 0x04;
constexpr unsigned kMod1 = 0x08;  // Alt
constexpr unsigned kMod2 = 0x10;  // NumLock, as keymaps usually bind it
constexpr unsigned kMod3 = 0x20;  // ScrollLock, where a keymap binds it
constexpr unsigned kMod4 = 0x40;  // Super
constexpr unsigned kMod5 = 0x80;  // ScrollLock or AltGr, as the keymap has it
// The eight modifiers; higher bits of a key event's state are pointer
// buttons and toolkits' own bits.
constexpr unsigned kModifiers = 0xFF;
// Ignored when a key event is read without the keymap's modifier map.
constexpr unsigned kUsualLocks = kLock | kMod2 | kMod3 | kMod5;
}  // namespace xmask

struct KeySymbolRow {
    uint32_t keysym;     // the key's unshifted keysym; 0 (NoSymbol): none
    const char* name;    // the keysym's X name, as GTK and triggers spell it
    const char* qtName;  // the Qt portable name; null: name with a capital first letter
};

// clang-format off
inline constexpr KeySymbolRow kKeySymbolRows[] = {
    {0xff51, "Left", nullptr},          // left_arrow: XK_Left
    {0xff53, "Right", nullptr},         // right_arrow: XK_Right
    {0xff54, "Down", nullptr},          // down_arrow: XK_Down
    {0xff52, "Up", nullptr},            // up_arrow: XK_Up
    {0xff57, "End", nullptr},           // end: XK_End
    {0xff50, "Home", nullptr},          // home: XK_Home
    {0xff55, "Page_Up", "PgUp"},        // page_up: XK_Prior (XK_Page_Up)
    {0xff56, "Page_Down", "PgDown"},    // page_down: XK_Next (XK_Page_Down)
    {0xffbe, "F1", nullptr},            // XK_F1 ... XK_F24 follow one another
    {0xffbf, "F2", nullptr},
    {0xffc0, "F3", nullptr},
    {0xffc1, "F4", nullptr},
    {0xffc2, "F5", nullptr},
    {0xffc3, "F6", nullptr},
    {0xffc4, "F7", nullptr},
    {0xffc5, "F8", nullptr},
    {0xffc6, "F9", nullptr},
    {0xffc7, "F10", nullptr},
    {0xffc8, "F11", nullptr},
    {0xffc9, "F12", nullptr},
    {0xffca, "F13", nullptr},
    {0xffcb, "F14", nullptr},
    {0xffcc, "F15", nullptr},
    {0xffcd, "F16", nullptr},
    {0xffce, "F17", nullptr},
    {0xffcf, "F18", nullptr},
    {0xffd0, "F19", nullptr},
    {0xffd1, "F20", nullptr},
    {0xffd2, "F21", nullptr},
    {0xffd3, "F22", nullptr},
    {0xffd4, "F23", nullptr},
    {0xffd5, "F24", nullptr},
    {0x0061, "a", nullptr},             // XK_a ... XK_z: the letters' ASCII codes
    {0x0062, "b", nullptr},
    {0x0063, "c", nullptr},
    {0x0064, "d", nullptr},
    {0x0065, "e", nullptr},
    {0x0066, "f", nullptr},
    {0x0067, "g", nullptr},
    {0x0068, "h", nullptr},
    {0x0069, "i", nullptr},
    {0x006a, "j", nullptr},
    {0x006b, "k", nullptr},
    {0x006c, "l", nullptr},
    {0x006d, "m", nullptr},
    {0x006e, "n", nullptr},
    {0x006f, "o", nullptr},
    {0x0070, "p", nullptr},
    {0x0071, "q", nullptr},
    {0x0072, "r", nullptr},
    {0x0073, "s", nullptr},
    {0x0074, "t", nullptr},
    {0x0075, "u", nullptr},
    {0x0076, "v", nullptr},
    {0x0077, "w", nullptr},
    {0x0078, "x", nullptr},
    {0x0079, "y", nullptr},
    {0x007a, "z", nullptr},
    {0x0030, "0", nullptr},             // XK_0 ... XK_9: the digits' ASCII codes
    {0x0031, "1", nullptr},
    {0x0032, "2", nullptr},
    {0x0033, "3", nullptr},
    {0x0034, "4", nullptr},
    {0x0035, "5", nullptr},
    {0x0036, "6", nullptr},
    {0x0037, "7", nullptr},
    {0x0038, "8", nullptr},
    {0x0039, "9", nullptr},
    {0x0020, "space", nullptr},         // space: XK_space
    {0xffff, "Delete", "Del"},          // del: XK_Delete
    {0xff63, "Insert", "Ins"},          // ins: XK_Insert
    {0, nullptr, nullptr},              // undefined: no key of a keyboard
};
// clang-format on
static_assert(sizeof kKeySymbolRows / sizeof kKeySymbolRows[0] == KEYNAME_COUNT,
              "one keysym row for every row of the key table");

// Keysyms that a keyboard reports for the table's keys besides their own:
// the capital letters, the keypad with and without NumLock, the digit row
// with Shift (as the US layout has it), and the keysyms' other names.
struct KeySymbolAlias {
    uint32_t keysym;
    int16_t nKeyIndex;
};
// clang-format off
inline constexpr KeySymbolAlias kKeySymbolAliases[] = {
    {0xff96, 0},   // XK_KP_Left
    {0xff98, 1},   // XK_KP_Right
    {0xff99, 2},   // XK_KP_Down
    {0xff97, 3},   // XK_KP_Up
    {0xff9c, 4},   // XK_KP_End
    {0xff95, 5},   // XK_KP_Home
    {0xff9a, 6},   // XK_KP_Prior
    {0xff9b, 7},   // XK_KP_Next
    {0xffb0, 58},  // XK_KP_0 ... XK_KP_9
    {0xffb1, 59},
    {0xffb2, 60},
    {0xffb3, 61},
    {0xffb4, 62},
    {0xffb5, 63},
    {0xffb6, 64},
    {0xffb7, 65},
    {0xffb8, 66},
    {0xffb9, 67},
    {0x0029, 58},  // XK_parenright: Shift+0
    {0x0021, 59},  // XK_exclam: Shift+1
    {0x0040, 60},  // XK_at: Shift+2
    {0x0023, 61},  // XK_numbersign: Shift+3
    {0x0024, 62},  // XK_dollar: Shift+4
    {0x0025, 63},  // XK_percent: Shift+5
    {0x005e, 64},  // XK_asciicircum: Shift+6
    {0x0026, 65},  // XK_ampersand: Shift+7
    {0x002a, 66},  // XK_asterisk: Shift+8
    {0x0028, 67},  // XK_parenleft: Shift+9
    {0xff80, 68},  // XK_KP_Space
    {0xff9f, 69},  // XK_KP_Delete
    {0xff9e, 70},  // XK_KP_Insert
};
// clang-format on

// Other names of the rows' keysyms, read back wherever a keysym name is read.
struct KeySymbolName {
    const char* name;
    int16_t nKeyIndex;
};
inline constexpr KeySymbolName kKeySymbolNameAliases[] = {{"Prior", 6}, {"Next", 7}};

// 1 and the keysym with ShiftMask, ControlMask and Mod1Mask for a hotkey whose
// key has a keysym; false otherwise. Other modifier bits are not carried.
bool KeysymOfHotkey(const HOTKEY& hotkey, uint32_t& keysym, unsigned& modifierMask);

// The hotkey of a key event: the keysym of one of the table's keys (or one of
// its aliases) with Shift, Control and Mod1. The lock modifiers
// (xmask::kUsualLocks) and the bits above the eight modifiers are ignored;
// Mod4 (Super) names no hotkey of the table. False and {HKKEY_NONE, 0} for
// what is not a hotkey.
bool HotkeyOfKeysym(uint32_t keysym, unsigned modifierMask, HOTKEY& hotkey);

// The hotkey in a toolkit's form (VARNELOX_FORM_GTK, _QT, _TRIGGER); empty
// for a hotkey without a key, a key without a keysym, or another form.
std::string ToolkitHotkeyText(const HOTKEY& hotkey, int nForm);

// Reads a toolkit's form: true for a text that names exactly one key of the
// table with modifiers among CTRL, ALT and SHIFT, each spelled as that form
// spells them.
bool ParseToolkitHotkeyText(std::string_view text, int nForm, HOTKEY& hotkey);

}  // namespace varnelox

#endif  // VARNELOX_HOTKEYS_KEY_SYMBOLS_H
