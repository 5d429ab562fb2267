// The forms the command prints a hotkey in, one list for "text --form",
// "get --form" and the completion: the library's own three (settings-file
// names, display names, a field's text) and the desktop's four (GTK
// accelerator, Qt portable text, shortcut trigger, X keysym), the latter from
// the library's desktop services.
#ifndef VARNELOX_TOOLS_VARNELOX_FORMS_H
#define VARNELOX_TOOLS_VARNELOX_FORMS_H

#include <optional>
#include <string>
#include <vector>

#include "tools/varnelox/problems.h"
#include "varnelox.h"

namespace CLI {
class App;
}

namespace varnelox::cli {

enum class HotkeyForm { kSettings, kDisplay, kField, kGtk, kQt, kTrigger, kKeysym };

struct HotkeyFormName {
    const char* lpszName;  // as --form takes it
    HotkeyForm form;
    const char* lpszWhat;  // for the help
};
inline constexpr HotkeyFormName kHotkeyForms[] = {
    {"settings", HotkeyForm::kSettings, "settings-file names"},
    {"display", HotkeyForm::kDisplay, "display names"},
    {"field", HotkeyForm::kField, "as a hotkey field shows it"},
    {"gtk", HotkeyForm::kGtk, "a GTK accelerator"},
    {"qt", HotkeyForm::kQt, "Qt portable text"},
    {"trigger", HotkeyForm::kTrigger, "a shortcut trigger"},
    {"keysym", HotkeyForm::kKeysym, "X keysym and modifier mask"},
};

std::vector<std::string> HotkeyFormNames();
// The form of that name, in any letter case; nullopt for another name.
std::optional<HotkeyForm> HotkeyFormByName(const std::string& name);
// Whether the form comes from the desktop services (it needs an X keysym).
bool IsDesktopForm(HotkeyForm form);

// The hotkey in that form: "CTRL+ALT+left_arrow", "CTRL+ALT+left",
// "Ctrl+Alt+Left", "<Control><Alt>Left", "Ctrl+Alt+Left", "CTRL+ALT+Left", or
// "0xff51 0x0c" (keysym and X modifier mask); Windows-1252 for the library's
// forms. Empty when the hotkey has none there (no key; "undefined", which has
// no keysym, in the desktop forms; the system's Ctrl+Alt+Delete as a field).
std::string HotkeyFormText(HOTKEY hotkey, HotkeyForm form);

// The X keysym and modifier mask of the hotkey; nullopt without a keysym.
struct KeysymAndMask {
    unsigned long keysym = 0;
    unsigned mask = 0;
};
std::optional<KeysymAndMask> KeysymOf(HOTKEY hotkey);

// Gives a command "--form NAME", one of the list's names in any letter case.
void AddFormOption(CLI::App* command, std::string& form, const std::string& help);

// A hotkey given as a GTK accelerator ("<Control><Alt>Left") or a shortcut
// trigger ("CTRL+ALT+Prior"), as the library reads them, with the note that
// says so; text in Windows-1252. Tried where the suite's names read no
// hotkey, by the command's reading of a typed hotkey and by "text" alike.
struct ToolkitHotkey {
    HOTKEY hotkey{HKKEY_NONE, 0};
    Problem note;
};
std::optional<ToolkitHotkey> ReadToolkitHotkey(const std::string& text);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_FORMS_H
