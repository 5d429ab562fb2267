/*
 * Turns a hotkey into text in one of the forms that kHotkeyForms lists, and reads two toolkit
 * notations back into a hotkey. HotkeyFormText gets the settings, display and field forms from the
 * library access helpers, the GTK, Qt and trigger forms from VarneloxFormatHotkey, and the keysym
 * form from KeysymOf. The name list, the lookup by name and the --form help all walk kHotkeyForms,
 * so a new row reaches them at once, while HotkeyFormText needs a case of its own.
 */
#include "tools/varnelox/forms.h"

#include <CLI/CLI.hpp>

#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

namespace {

std::string DesktopFormText(HOTKEY hotkey, int nForm) {
    char szText[VARNELOX_FORM_BUFSIZE];
    VarneloxFormatHotkey(&hotkey, nForm, szText, sizeof szText);
    return szText;
}

}  // namespace

std::vector<std::string> HotkeyFormNames() {
    std::vector<std::string> names;
    for (const HotkeyFormName& form : kHotkeyForms) names.emplace_back(form.lpszName);
    return names;
}

std::optional<HotkeyForm> HotkeyFormByName(const std::string& name) {
    for (const HotkeyFormName& form : kHotkeyForms)
        if (EqualFolded(name, form.lpszName)) return form.form;
    return std::nullopt;
}

// Works by exclusion: a form added to the enum counts as a desktop form until it is named here.
bool IsDesktopForm(HotkeyForm form) {
    return form != HotkeyForm::kSettings && form != HotkeyForm::kDisplay &&
           form != HotkeyForm::kField;
}

std::string HotkeyFormText(HOTKEY hotkey, HotkeyForm form) {
    const Exports& lib = LinkedLibrary();
    switch (form) {
        case HotkeyForm::kSettings:
            return HotkeyText(lib, hotkey, HKNAMES_SETTINGS);
        case HotkeyForm::kDisplay:
            return HotkeyText(lib, hotkey, HKNAMES_DISPLAY);
        case HotkeyForm::kField:
            return FieldText(lib, hotkey);
        case HotkeyForm::kGtk:
            return DesktopFormText(hotkey, VARNELOX_FORM_GTK);
        case HotkeyForm::kQt:
            return DesktopFormText(hotkey, VARNELOX_FORM_QT);
        case HotkeyForm::kTrigger:
            return DesktopFormText(hotkey, VARNELOX_FORM_TRIGGER);
        case HotkeyForm::kKeysym:
            break;
    }
    const std::optional<KeysymAndMask> keysym = KeysymOf(hotkey);
    if (!keysym) return {};
    // Zeros pad the keysym to four digits and the mask to two: 0x61 with mask 4 gives "0x0061
    // 0x04".
    return Format("0x%04lx 0x%02x", keysym->keysym, keysym->mask);
}

std::optional<KeysymAndMask> KeysymOf(HOTKEY hotkey) {
    KeysymAndMask keysym;
    if (VarneloxHotkeyToKeysym(&hotkey, &keysym.keysym, &keysym.mask) == 0) return std::nullopt;
    return keysym;
}

void AddFormOption(CLI::App* command, std::string& form, const std::string& help) {
    std::string choices;
    for (const HotkeyFormName& name : kHotkeyForms)
        choices += std::string(choices.empty() ? "" : "; ") + name.lpszName + ": " + name.lpszWhat;
    // The option keeps a reference to form, which must live until parsing is done. The transform
    // stores the list's own spelling, so "GTK" arrives as "gtk".
    command->add_option("--form", form, help + " (" + choices + ")")
        ->transform(CLI::IsMember(HotkeyFormNames(), CLI::ignore_case));
}

std::optional<ToolkitHotkey> ReadToolkitHotkey(const std::string& text) {
    // The first reader that accepts the text wins, so text that both forms allow is reported as a
    // GTK accelerator.
    for (const int nForm : {VARNELOX_FORM_GTK, VARNELOX_FORM_TRIGGER}) {
        HOTKEY hotkey{HKKEY_NONE, 0};
        if (VarneloxParseHotkey(text.c_str(), nForm, &hotkey) == 0) continue;
        const std::string form =
            nForm == VARNELOX_FORM_GTK ? "a GTK accelerator" : "a shortcut trigger";
        return ToolkitHotkey{hotkey,
                             {code::kToolkitForm, Quoted(text) + " read as " + form + ": " +
                                                      Quoted(FieldText(LinkedLibrary(), hotkey))}};
    }
    return std::nullopt;
}

}  // namespace varnelox::cli
