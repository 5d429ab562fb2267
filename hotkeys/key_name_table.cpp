#include "hotkeys/key_name_table.h"

#include "hotkeys/key_table.h"
#include "module/module_data.h"
#include "module/text.h"

namespace varnelox {

namespace {

static_assert(CountDisplayNameRows() == kKeyDisplayNameCount);

// The fixed columns, each row with a display name given the next of the
// module's display-name buffers.
constexpr std::array<KEYNAMEENTRY, KEYNAME_COUNT> BuildKeyNameTable() {
    std::array<KEYNAMEENTRY, KEYNAME_COUNT> table{};
    int nBuffer = 0;
    for (int i = 0; i < KEYNAME_COUNT; ++i) {
        const KeyRow& row = kKeyRows[i];
        char* lpszBuffer =
            row.idDisplayName != 0 ? g_ModuleData.aszKeyDisplayNames[nBuffer++] : nullptr;
        table[i] = {row.lpszName, row.nVirtKey, row.idDisplayName, lpszBuffer};
    }
    return table;
}

}  // namespace

constinit const std::array<KEYNAMEENTRY, KEYNAME_COUNT> KeyNameTable = BuildKeyNameTable();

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
    return KeyNameTextByIndex(nKeyIndex, nDisplay).data();
}

std::string_view KeyNameTextByIndex(int16_t nKeyIndex, int16_t nDisplay) {
    const char* lpszName = "";
    if (IsTableIndex(nKeyIndex)) {
        const KEYNAMEENTRY& row = KeyNameTable[nKeyIndex];
        lpszName = (IsDisplayNaming(nDisplay) && row.lpszDisplayName != nullptr)
                       ? row.lpszDisplayName
                       : row.lpszName;
    }
    return text::CopyTextOf(g_ModuleData.szNameResult, sizeof g_ModuleData.szNameResult, lpszName);
}

}  // namespace varnelox
