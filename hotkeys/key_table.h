// The fixed columns of the key table: each of the 72 keys with its
// settings-file name, virtual-key code and the string id of its display name.
// Pure data, without the module's display-name buffers: the library builds
// its KeyNameTable from it, and the varnelox command reads it.
#ifndef VARNELOX_HOTKEYS_KEY_TABLE_H
#define VARNELOX_HOTKEYS_KEY_TABLE_H

#include <cstdint>

#include "varnelox.h"

namespace varnelox {

// String ids of the modifier display names; the key rows' follow them.
constexpr uint16_t IDS_DISPLAY_ALT = 100;
constexpr uint16_t IDS_DISPLAY_CTRL = 101;
constexpr uint16_t IDS_DISPLAY_SHIFT = 102;
constexpr uint16_t IDS_FIRST_DISPLAY_NAME = 100;
constexpr uint16_t IDS_LAST_DISPLAY_NAME = 114;

// Virtual-key codes of the windowing system (named apart from the system
// headers' macros).
namespace vk {
constexpr int16_t kSpace = 0x20;
constexpr int16_t kPrior = 0x21;
constexpr int16_t kNext = 0x22;
constexpr int16_t kEnd = 0x23;
constexpr int16_t kHome = 0x24;
constexpr int16_t kLeft = 0x25;
constexpr int16_t kUp = 0x26;
constexpr int16_t kRight = 0x27;
constexpr int16_t kDown = 0x28;
constexpr int16_t kInsert = 0x2D;
constexpr int16_t kDelete = 0x2E;
constexpr int16_t kF1 = 0x70;
constexpr int16_t k0 = '0';
constexpr int16_t kA = 'A';

}  // namespace vk

struct KeyRow {
    const char* lpszName;    // settings-file name, exactly as stored
    int16_t nVirtKey;        // virtual-key code; 0 in the last row
    uint16_t idDisplayName;  // string id of the display name; 0 = none
};

// The string ids follow the string table, not the row order: rows 6 and 7
// take 112 and 113, row 70 takes 114 and row 71 takes 111.
// clang-format off
inline constexpr KeyRow kKeyRows[KEYNAME_COUNT] = {
    {"left_arrow", vk::kLeft, 103},
    {"right_arrow", vk::kRight, 104},
    {"down_arrow", vk::kDown, 105},
    {"up_arrow", vk::kUp, 106},
    {"end", vk::kEnd, 107},
    {"home", vk::kHome, 108},
    {"page_up", vk::kPrior, 112},
    {"page_down", vk::kNext, 113},
    {"F1", vk::kF1 + 0, 0},
    {"F2", vk::kF1 + 1, 0},
    {"F3", vk::kF1 + 2, 0},
    {"F4", vk::kF1 + 3, 0},
    {"F5", vk::kF1 + 4, 0},
    {"F6", vk::kF1 + 5, 0},
    {"F7", vk::kF1 + 6, 0},
    {"F8", vk::kF1 + 7, 0},
    {"F9", vk::kF1 + 8, 0},
    {"F10", vk::kF1 + 9, 0},
    {"F11", vk::kF1 + 10, 0},
    {"F12", vk::kF1 + 11, 0},
    {"F13", vk::kF1 + 12, 0},
    {"F14", vk::kF1 + 13, 0},
    {"F15", vk::kF1 + 14, 0},
    {"F16", vk::kF1 + 15, 0},
    {"F17", vk::kF1 + 16, 0},
    {"F18", vk::kF1 + 17, 0},
    {"F19", vk::kF1 + 18, 0},
    {"F20", vk::kF1 + 19, 0},
    {"F21", vk::kF1 + 20, 0},
    {"F22", vk::kF1 + 21, 0},
    {"F23", vk::kF1 + 22, 0},
    {"F24", vk::kF1 + 23, 0},
    {" A", vk::kA + 0, 0},
    {" B", vk::kA + 1, 0},
    {" C", vk::kA + 2, 0},
    {" D", vk::kA + 3, 0},
    {" E", vk::kA + 4, 0},
    {" F", vk::kA + 5, 0},
    {" G", vk::kA + 6, 0},
    {" H", vk::kA + 7, 0},
    {" I", vk::kA + 8, 0},
    {" J", vk::kA + 9, 0},
    {" K", vk::kA + 10, 0},
    {" L", vk::kA + 11, 0},
    {" M", vk::kA + 12, 0},
    {" N", vk::kA + 13, 0},
    {" O", vk::kA + 14, 0},
    {" P", vk::kA + 15, 0},
    {" Q", vk::kA + 16, 0},
    {" R", vk::kA + 17, 0},
    {" S", vk::kA + 18, 0},
    {" T", vk::kA + 19, 0},
    {" U", vk::kA + 20, 0},
    {" V", vk::kA + 21, 0},
    {" W", vk::kA + 22, 0},
    {" X", vk::kA + 23, 0},
    {" Y", vk::kA + 24, 0},
    {" Z", vk::kA + 25, 0},
    {" 0", vk::k0 + 0, 0},
    {" 1", vk::k0 + 1, 0},
    {" 2", vk::k0 + 2, 0},
    {" 3", vk::k0 + 3, 0},
    {" 4", vk::k0 + 4, 0},
    {" 5", vk::k0 + 5, 0},
    {" 6", vk::k0 + 6, 0},
    {" 7", vk::k0 + 7, 0},
    {" 8", vk::k0 + 8, 0},
    {" 9", vk::k0 + 9, 0},
    {"space", vk::kSpace, 109},
    {"del", vk::kDelete, 110},
    {"ins", vk::kInsert, 114},
    {"undefined", 0, 111},
};
// clang-format on

// The settings-file names of the modifiers, in the order a token is tried
// against them; "CNTRL" is an older spelling of CTRL.
struct ModifierNameRow {
    const char* lpszName;
    uint16_t wBit;
};
inline constexpr ModifierNameRow kSettingsModifierNames[] = {
    {"CNTRL", HKMOD_CTRL}, {"CTRL", HKMOD_CTRL}, {"ALT", HKMOD_ALT}, {"SHIFT", HKMOD_SHIFT}};

// Rows that have a display name.
constexpr int CountDisplayNameRows() {
    int n = 0;
    for (const KeyRow& row : kKeyRows) n += row.idDisplayName != 0 ? 1 : 0;
    return n;
}

}  // namespace varnelox

#endif  // VARNELOX_HOTKEYS_KEY_TABLE_H
