// The library as the suite's programs see it: its exports, edit fields lent to
// it through the host services, and the display names it holds.
#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "tools/varnelox/cli.h"

namespace varnelox::cli {

namespace {

// An edit field of a dialog that does not exist: the library's dialog-item
// services read and set this text. The field is the HWND itself.
struct EditField {
    std::string text;
};

// The item id the command uses for its one field.
constexpr int16_t kFieldItem = 100;

void GetFieldText(HWND hDlg, int16_t, char* lpszBuffer, int16_t nSize) {
    if (lpszBuffer == nullptr || nSize <= 0) return;
    const std::string& text = static_cast<const EditField*>(hDlg)->text;
    const std::size_t nCopy = std::min(text.size(), static_cast<std::size_t>(nSize - 1));
    std::memcpy(lpszBuffer, text.data(), nCopy);
    lpszBuffer[nCopy] = '\0';
}

void SetFieldText(HWND hDlg, int16_t, const char* lpszText) {
    static_cast<EditField*>(hDlg)->text = lpszText != nullptr ? lpszText : "";
}

constexpr VARNELOXDIALOGITEMS kFieldServices = {&GetFieldText, &SetFieldText};

// Room for the longest text in either naming, with the terminating zero.
constexpr std::size_t kHotkeyTextBuffer = 80;

}  // namespace

const std::array<DisplayNameUse, kDisplayNameCount> kDisplayNameUses = {{
    {100, "ALT", HKMOD_ALT, HKKEY_NONE},
    {101, "CTRL", HKMOD_CTRL, HKKEY_NONE},
    {102, "SHIFT", HKMOD_SHIFT, HKKEY_NONE},
    {103, "left_arrow", 0, 0},
    {104, "right_arrow", 0, 1},
    {105, "down_arrow", 0, 2},
    {106, "up_arrow", 0, 3},
    {107, "end", 0, 4},
    {108, "home", 0, 5},
    {109, "space", 0, 68},
    {110, "del", 0, 69},
    {111, "undefined", 0, 71},
    {112, "page_up", 0, 6},
    {113, "page_down", 0, 7},
    {114, "ins", 0, 70},
}};

const Exports& LinkedLibrary() {
    static const Exports exports = {
        &HOTKEYTOSTRING,  &STRINGTOHOTKEY,    &LOOKUPKEYNAME,          &KEYNAMEINDEXTOVIRTUALKEY,
        &SENDHOTKEYTODLG, &READHOTKEYFROMDLG, &VarneloxSetDialogItems,
    };
    return exports;
}

std::string LinkedLibraryFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&HOTKEYTOSTRING), &info) == 0 || info.dli_fname == nullptr)
        return {};
    char szResolved[PATH_MAX];
    if (realpath(info.dli_fname, szResolved) == nullptr) return {};
    return szResolved;
}

std::string HotkeyText(const Exports& lib, HOTKEY hotkey, int16_t nDisplay) {
    char szBuffer[kHotkeyTextBuffer];
    return lib.HOTKEYTOSTRING(&hotkey, nDisplay, szBuffer);
}

std::string FieldText(const Exports& lib, HOTKEY hotkey) {
    EditField field;
    lib.VarneloxSetDialogItems(&kFieldServices);
    lib.SENDHOTKEYTODLG(&field, kFieldItem, &hotkey);
    return field.text;
}

FieldReading ReadFieldText(const Exports& lib, const std::string& text) {
    EditField field{text};
    lib.VarneloxSetDialogItems(&kFieldServices);
    FieldReading reading;
    reading.nStatus = lib.READHOTKEYFROMDLG(&field, kFieldItem, &reading.hotkey);
    return reading;
}

DisplayNames CurrentDisplayNames(const Exports& lib) {
    DisplayNames names;
    for (std::size_t i = 0; i < names.modifiers.size(); ++i) {
        // A modifier alone is written as its name and "+"; an empty name adds nothing.
        std::string text = HotkeyText(
            lib, HOTKEY{HKKEY_NONE, static_cast<uint16_t>(kModifierBits[i])}, HKNAMES_DISPLAY);
        if (!text.empty() && text.back() == '+') text.pop_back();
        names.modifiers[i] = text;
    }
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i)
        names.keys[static_cast<std::size_t>(i)] = HotkeyText(lib, HOTKEY{i, 0}, HKNAMES_DISPLAY);
    return names;
}

}  // namespace varnelox::cli
