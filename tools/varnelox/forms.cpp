#include "tools/varnelox/forms.h"

#include <cstdio>

#include "tools/varnelox/messages.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

std::optional<DesktopForm> DesktopFormByName(const std::string& name) {
    if (EqualFolded(name, "gtk")) return DesktopForm::kGtk;
    if (EqualFolded(name, "qt")) return DesktopForm::kQt;
    if (EqualFolded(name, "trigger")) return DesktopForm::kTrigger;
    if (EqualFolded(name, "keysym")) return DesktopForm::kKeysym;
    return std::nullopt;
}

std::string DesktopFormText(HOTKEY hotkey, DesktopForm form) {
    if (form == DesktopForm::kKeysym) {
        unsigned long keysym = 0;
        unsigned mask = 0;
        if (VarneloxHotkeyToKeysym(&hotkey, &keysym, &mask) == 0) return {};
        return Format("0x%04lx 0x%02x", keysym, mask);
    }
    const int nForm = form == DesktopForm::kGtk  ? VARNELOX_FORM_GTK
                      : form == DesktopForm::kQt ? VARNELOX_FORM_QT
                                                 : VARNELOX_FORM_TRIGGER;
    char szText[VARNELOX_FORM_BUFSIZE];
    VarneloxFormatHotkey(&hotkey, nForm, szText, sizeof szText);
    return szText;
}

std::optional<HOTKEY> ReadToolkitHotkey(const std::string& text) {
    for (const int nForm : {VARNELOX_FORM_GTK, VARNELOX_FORM_TRIGGER}) {
        HOTKEY hotkey{HKKEY_NONE, 0};
        if (VarneloxParseHotkey(text.c_str(), nForm, &hotkey) != 0) return hotkey;
    }
    return std::nullopt;
}

}  // namespace varnelox::cli
