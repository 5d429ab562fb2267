// The library as the suite's programs see it: its exports as a table (the
// linked library or a private copy), edit fields lent to it, and the
// display names it holds.
#ifndef VARNELOX_TOOLS_VARNELOX_LIBRARY_ACCESS_H
#define VARNELOX_TOOLS_VARNELOX_LIBRARY_ACCESS_H

#include <array>
#include <cstdint>
#include <string>

#include "hotkeys/key_table.h"
#include "varnelox.h"

namespace varnelox::cli {

struct Exports {
    char*(VARNELOXAPI* HOTKEYTOSTRING)(const HOTKEY*, int16_t, char*);
    HOTKEY(VARNELOXAPI* STRINGTOHOTKEY)(char*, int16_t);
    int16_t(VARNELOXAPI* LOOKUPKEYNAME)(char*, int16_t);
    int16_t(VARNELOXAPI* KEYNAMEINDEXTOVIRTUALKEY)(int16_t);
    void(VARNELOXAPI* SENDHOTKEYTODLG)(HWND, int16_t, const HOTKEY*);
    int16_t(VARNELOXAPI* READHOTKEYFROMDLG)(HWND, int16_t, HOTKEY*);
    void (*VarneloxSetDialogItems)(const VARNELOXDIALOGITEMS*);
};

// The exports of the library this command is linked with.
const Exports& LinkedLibrary();

// The real path of the linked library's file (links resolved), or empty: the
// file whose directory the library takes a relative "ResourceDir" from.
std::string LinkedLibraryFile();

// Text of a hotkey in one naming: 0 settings-file names, 1 display names.
std::string HotkeyText(const Exports& lib, HOTKEY hotkey, int16_t nDisplay);

// What an edit field of the suite shows for the hotkey (SENDHOTKEYTODLG).
std::string FieldText(const Exports& lib, HOTKEY hotkey);

// A text read as the suite's edit fields read it (READHOTKEYFROMDLG).
struct FieldReading {
    HOTKEY hotkey{HKKEY_NONE, 0};
    int16_t nStatus = HKFIELD_OK;
};
FieldReading ReadFieldText(const Exports& lib, const std::string& text);

// The fifteen display names as the library holds them after a refresh:
// modifiers in string-id order (ALT, CTRL, SHIFT), then every key row's
// display-naming name (settings-file name where the row has none).
struct DisplayNames {
    std::array<std::string, 3> modifiers;
    std::array<std::string, KEYNAME_COUNT> keys;
};
DisplayNames CurrentDisplayNames(const Exports& lib);

constexpr int16_t kModifierBits[3] = {HKMOD_ALT, HKMOD_CTRL, HKMOD_SHIFT};

// ---- Display-name string ids ----------------------------------------------

constexpr std::uint16_t kFirstDisplayNameId = IDS_FIRST_DISPLAY_NAME;
constexpr std::uint16_t kLastDisplayNameId = IDS_LAST_DISPLAY_NAME;
constexpr std::size_t kDisplayNameCount = kLastDisplayNameId - kFirstDisplayNameId + 1;
constexpr std::size_t kDisplayNameLimit = KEYNAME_BUFSIZE - 1;  // characters kept by a load

// What a display-name string names: a modifier bit or a key row.
struct DisplayNameUse {
    std::uint16_t wId;
    const char* lpszWhat;  // "ALT", "left_arrow", ...
    int16_t nModifierBit;  // 0 for a key
    int16_t nKeyIndex;     // HKKEY_NONE for a modifier
};
extern const std::array<DisplayNameUse, kDisplayNameCount> kDisplayNameUses;

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_LIBRARY_ACCESS_H
