#include "hotkeys/key_name_table.h"

#include "module/module_data.h"
#include "module/text.h"

namespace varnelox {

namespace {

// Virtual-key codes of the windowing system.
constexpr int16_t VK_SPACE = 0x20;
constexpr int16_t VK_PRIOR = 0x21;
constexpr int16_t VK_NEXT = 0x22;
constexpr int16_t VK_END = 0x23;
constexpr int16_t VK_HOME = 0x24;
constexpr int16_t VK_LEFT = 0x25;
constexpr int16_t VK_UP = 0x26;
constexpr int16_t VK_RIGHT = 0x27;
constexpr int16_t VK_DOWN = 0x28;
constexpr int16_t VK_INSERT = 0x2D;
constexpr int16_t VK_DELETE = 0x2E;
constexpr int16_t VK_F1 = 0x70;
constexpr int16_t VK_0 = '0';
constexpr int16_t VK_A = 'A';

}  // namespace

// The string ids follow the string table, not the row order: rows 6 and 7
// take 112 and 113, row 70 takes 114 and row 71 takes 111.
const KEYNAMEENTRY KeyNameTable[KEYNAME_COUNT] = {
    {"left_arrow", VK_LEFT, 103, g_ModuleData.aszKeyDisplayNames[0]},
    {"right_arrow", VK_RIGHT, 104, g_ModuleData.aszKeyDisplayNames[1]},
    {"down_arrow", VK_DOWN, 105, g_ModuleData.aszKeyDisplayNames[2]},
    {"up_arrow", VK_UP, 106, g_ModuleData.aszKeyDisplayNames[3]},
    {"end", VK_END, 107, g_ModuleData.aszKeyDisplayNames[4]},
    {"home", VK_HOME, 108, g_ModuleData.aszKeyDisplayNames[5]},
    {"page_up", VK_PRIOR, 112, g_ModuleData.aszKeyDisplayNames[6]},
    {"page_down", VK_NEXT, 113, g_ModuleData.aszKeyDisplayNames[7]},
    {"F1", VK_F1 + 0, 0, nullptr},
    {"F2", VK_F1 + 1, 0, nullptr},
    {"F3", VK_F1 + 2, 0, nullptr},
    {"F4", VK_F1 + 3, 0, nullptr},
    {"F5", VK_F1 + 4, 0, nullptr},
    {"F6", VK_F1 + 5, 0, nullptr},
    {"F7", VK_F1 + 6, 0, nullptr},
    {"F8", VK_F1 + 7, 0, nullptr},
    {"F9", VK_F1 + 8, 0, nullptr},
    {"F10", VK_F1 + 9, 0, nullptr},
    {"F11", VK_F1 + 10, 0, nullptr},
    {"F12", VK_F1 + 11, 0, nullptr},
    {"F13", VK_F1 + 12, 0, nullptr},
    {"F14", VK_F1 + 13, 0, nullptr},
    {"F15", VK_F1 + 14, 0, nullptr},
    {"F16", VK_F1 + 15, 0, nullptr},
    {"F17", VK_F1 + 16, 0, nullptr},
    {"F18", VK_F1 + 17, 0, nullptr},
    {"F19", VK_F1 + 18, 0, nullptr},
    {"F20", VK_F1 + 19, 0, nullptr},
    {"F21", VK_F1 + 20, 0, nullptr},
    {"F22", VK_F1 + 21, 0, nullptr},
    {"F23", VK_F1 + 22, 0, nullptr},
    {"F24", VK_F1 + 23, 0, nullptr},
    {" A", VK_A + 0, 0, nullptr},
    {" B", VK_A + 1, 0, nullptr},
    {" C", VK_A + 2, 0, nullptr},
    {" D", VK_A + 3, 0, nullptr},
    {" E", VK_A + 4, 0, nullptr},
    {" F", VK_A + 5, 0, nullptr},
    {" G", VK_A + 6, 0, nullptr},
    {" H", VK_A + 7, 0, nullptr},
    {" I", VK_A + 8, 0, nullptr},
    {" J", VK_A + 9, 0, nullptr},
    {" K", VK_A + 10, 0, nullptr},
    {" L", VK_A + 11, 0, nullptr},
    {" M", VK_A + 12, 0, nullptr},
    {" N", VK_A + 13, 0, nullptr},
    {" O", VK_A + 14, 0, nullptr},
    {" P", VK_A + 15, 0, nullptr},
    {" Q", VK_A + 16, 0, nullptr},
    {" R", VK_A + 17, 0, nullptr},
    {" S", VK_A + 18, 0, nullptr},
    {" T", VK_A + 19, 0, nullptr},
    {" U", VK_A + 20, 0, nullptr},
    {" V", VK_A + 21, 0, nullptr},
    {" W", VK_A + 22, 0, nullptr},
    {" X", VK_A + 23, 0, nullptr},
    {" Y", VK_A + 24, 0, nullptr},
    {" Z", VK_A + 25, 0, nullptr},
    {" 0", VK_0 + 0, 0, nullptr},
    {" 1", VK_0 + 1, 0, nullptr},
    {" 2", VK_0 + 2, 0, nullptr},
    {" 3", VK_0 + 3, 0, nullptr},
    {" 4", VK_0 + 4, 0, nullptr},
    {" 5", VK_0 + 5, 0, nullptr},
    {" 6", VK_0 + 6, 0, nullptr},
    {" 7", VK_0 + 7, 0, nullptr},
    {" 8", VK_0 + 8, 0, nullptr},
    {" 9", VK_0 + 9, 0, nullptr},
    {"space", VK_SPACE, 109, g_ModuleData.aszKeyDisplayNames[8]},
    {"del", VK_DELETE, 110, g_ModuleData.aszKeyDisplayNames[9]},
    {"ins", VK_INSERT, 114, g_ModuleData.aszKeyDisplayNames[10]},
    {"undefined", 0, 111, g_ModuleData.aszKeyDisplayNames[11]},
};

namespace {
bool IsTableIndex(int16_t nKeyIndex) {
    return nKeyIndex >= 0 && nKeyIndex < KEYNAME_COUNT;
}
}  // namespace

int16_t HotkeysEqual(const HOTKEY& first, const HOTKEY& second) {
    if (first.nKeyIndex != second.nKeyIndex) return 0;
    if (first.nKeyIndex == HKKEY_NONE) return 1;
    return first.wModifiers == second.wModifiers ? 1 : 0;
}

int16_t KeyNameIndexToVirtualKey(int16_t nKeyIndex) {
    if (!IsTableIndex(nKeyIndex)) return -1;
    return KeyNameTable[nKeyIndex].nVirtKey;
}

int16_t VirtualKeyToKeyNameIndex(uint16_t wVirtKey) {
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        const uint16_t wRowKey = static_cast<uint16_t>(KeyNameTable[i].nVirtKey);
        if (wRowKey == 0) return -1;
        if (wRowKey == wVirtKey) return i;
    }
    return -1;
}

const char* KeyNameByIndex(int16_t nKeyIndex, int16_t nDisplay) {
    const char* lpszName = "";
    if (IsTableIndex(nKeyIndex)) {
        const KEYNAMEENTRY& row = KeyNameTable[nKeyIndex];
        lpszName = (IsDisplayNaming(nDisplay) && row.lpszDisplayName != nullptr)
                       ? row.lpszDisplayName
                       : row.lpszName;
    }
    text::CopyText(g_ModuleData.szNameResult, sizeof g_ModuleData.szNameResult, lpszName);
    return g_ModuleData.szNameResult;
}

}  // namespace varnelox
