// The desktop's forms of a hotkey in the command: the toolkits' spellings
// (GTK accelerator, Qt portable text, shortcut trigger) and the X keysym,
// all from the library's desktop services.
#ifndef VARNELOX_TOOLS_VARNELOX_FORMS_H
#define VARNELOX_TOOLS_VARNELOX_FORMS_H

#include <optional>
#include <string>

#include "varnelox.h"

namespace varnelox::cli {

// The forms "text --form" prints, by name.
constexpr const char* kFormNames = "gtk, qt, trigger or keysym";
enum class DesktopForm { kGtk, kQt, kTrigger, kKeysym };
std::optional<DesktopForm> DesktopFormByName(const std::string& name);

// The hotkey in that form: "<Control><Alt>Left", "Ctrl+Alt+Left",
// "CTRL+ALT+Left", or "0xff51 0x0c" (keysym and X modifier mask); empty when
// the hotkey has none (no key, or "undefined", which has no keysym).
std::string DesktopFormText(HOTKEY hotkey, DesktopForm form);

// A hotkey given as a GTK accelerator ("<Control><Alt>Left") or a shortcut
// trigger ("CTRL+ALT+Prior"), as the library reads them.
std::optional<HOTKEY> ReadToolkitHotkey(const std::string& text);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_FORMS_H
