// The library as the suite's programs see it: its exports, edit fields lent to
// it through the host services, and the display names it holds.
#include "tools/varnelox/library_access.h"

#include "hotkeys/key_table.h"
#include "module/text.h"
#include "platform/posix/file_names.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/set_state.h"
#include "tools/varnelox/settings.h"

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
    text::CopyCut(lpszBuffer, static_cast<std::size_t>(nSize),
                  static_cast<const EditField*>(hDlg)->text);
}

void SetFieldText(HWND hDlg, int16_t, const char* lpszText) {
    static_cast<EditField*>(hDlg)->text = lpszText != nullptr ? lpszText : "";
}

constexpr VARNELOXDIALOGITEMS kFieldServices = {&GetFieldText, &SetFieldText};

// The modifiers' string ids, then each key row's, in string-id order.
constexpr std::array<DisplayNameUse, kDisplayNameCount> BuildDisplayNameUses() {
    std::array<DisplayNameUse, kDisplayNameCount> uses{};
    uses[IDS_DISPLAY_ALT - kFirstDisplayNameId] = {IDS_DISPLAY_ALT, "ALT", HKMOD_ALT, HKKEY_NONE};
    uses[IDS_DISPLAY_CTRL - kFirstDisplayNameId] = {IDS_DISPLAY_CTRL, "CTRL", HKMOD_CTRL,
                                                    HKKEY_NONE};
    uses[IDS_DISPLAY_SHIFT - kFirstDisplayNameId] = {IDS_DISPLAY_SHIFT, "SHIFT", HKMOD_SHIFT,
                                                     HKKEY_NONE};
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        const KeyRow& row = kKeyRows[i];
        if (row.idDisplayName != 0)
            uses[row.idDisplayName - kFirstDisplayNameId] = {row.idDisplayName, row.lpszName, 0, i};
    }
    return uses;
}

}  // namespace

const std::array<DisplayNameUse, kDisplayNameCount> kDisplayNameUses = BuildDisplayNameUses();

const Exports& LinkedLibrary() {
    static const Exports exports = {
        &HOTKEYTOSTRING,  &STRINGTOHOTKEY,    &LOOKUPKEYNAME,          &KEYNAMEINDEXTOVIRTUALKEY,
        &SENDHOTKEYTODLG, &READHOTKEYFROMDLG, &VarneloxSetDialogItems,
    };
    return exports;
}

std::string LinkedLibraryFile() {
    // An entry that the library gives out lies inside it, whatever this
    // program's own build makes of the address of an imported function (a
    // program built without position-independent code would give the address
    // of its own call stub, inside the program).
    return posix::SharedObjectFileOf(
        reinterpret_cast<const void*>(VarneloxGetProcAddress("HOTKEYTOSTRING")));
}

std::string HotkeyText(const Exports& lib, HOTKEY hotkey, int16_t nDisplay) {
    char szBuffer[HOTKEYTEXT_BUFSIZE];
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

int UpdateSettingsFile(const char* lpszFile, const std::function<int()>& change) {
    struct Update {
        const std::function<int()>& change;
        int nExitCode = kExitFailed;
    } update{change};
    const auto run = [](void* pUpdate) {
        auto& self = *static_cast<Update*>(pUpdate);
        self.nExitCode = self.change();
    };
    if (VarneloxUpdateSettings(lpszFile, run, &update) == 0)
        return Fail("could not lock " + SettingsFilePath(lpszFile) +
                    " for writing: another program has held it for several seconds");
    return update.nExitCode;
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
