// Hotkey text typed by a user, judged as the suite's edit fields judge it,
// with a message that helps when it is refused.
//
// The text is read in the display names of the current language first, as a
// field reads it; when that loses part of it, in the settings-file names, so
// that what "show" prints in either column is always accepted back.
#include <algorithm>

#include "tools/varnelox/cli.h"
#include "tools/varnelox/forms.h"

namespace varnelox::cli {

namespace {

bool HasCtrlOrAlt(HOTKEY hotkey) {
    return (hotkey.wModifiers & (HKMOD_CTRL | HKMOD_ALT)) != 0;
}

void RefuseJudgement(const std::string& text, const HotkeyJudgement& judgement) {
    const bool bOnlyModifiers =
        std::all_of(judgement.tokens.begin(), judgement.tokens.end(),
                    [](const TokenReading& t) { return t.kind == TokenReading::Kind::kModifier; });
    if (judgement.hotkey.nKeyIndex == HKKEY_NONE && bOnlyModifiers) {
        Fail(Quoted(text) + " names no key, only modifiers; add a key, e.g. " +
             Quoted(text + "+Home"));
        return;
    }
    Fail(Quoted(text) +
         (judgement.hotkey.nKeyIndex == HKKEY_NONE
              ? " names no key: "
              : " reads as " + Quoted(FieldText(LinkedLibrary(), judgement.hotkey)) +
                    ", but part of it is lost: ") +
         JoinList(judgement.Problems(), "; "));
}

}  // namespace

std::optional<HOTKEY> ReadTypedHotkey(const std::string& typed, bool bAllowNoCtrlAlt) {
    const Exports& lib = LinkedLibrary();
    const auto converted = ArgumentText(typed);
    if (!converted) return std::nullopt;
    const std::string& text = *converted;
    if (text.size() > kFieldTextLimit) {
        Fail(Quoted(text) + " is longer than the " + std::to_string(kFieldTextLimit) +
             " characters a hotkey field reads");
        return std::nullopt;
    }
    HotkeyJudgement judgement = JudgeHotkeyText(lib, text, HKNAMES_DISPLAY);
    if (!judgement.NamesAnything()) return HOTKEY{HKKEY_NONE, 0};
    bool bSettingsNames = false;
    if (!judgement.Clean() || judgement.hotkey.nKeyIndex == HKKEY_NONE) {
        HotkeyJudgement settings = JudgeHotkeyText(lib, text, HKNAMES_SETTINGS);
        if (settings.Clean() && settings.hotkey.nKeyIndex != HKKEY_NONE) {
            judgement = settings;
            bSettingsNames = true;
        }
    }
    // A toolkit's spelling, as a desktop's shortcut settings give it.
    const std::optional<HOTKEY> toolkit =
        judgement.Clean() && judgement.hotkey.nKeyIndex != HKKEY_NONE ? std::nullopt
                                                                      : ReadToolkitHotkey(typed);
    if (!toolkit && (!judgement.Clean() || judgement.hotkey.nKeyIndex == HKKEY_NONE)) {
        RefuseJudgement(text, judgement);
        return std::nullopt;
    }
    const HOTKEY hotkey = toolkit ? *toolkit : judgement.hotkey;
    if (!HasCtrlOrAlt(hotkey) && !bAllowNoCtrlAlt) {
        Fail(Quoted(text) + " reads as " + Quoted(FieldText(lib, hotkey)) +
             ", without CTRL or ALT, which the suite's hotkey fields refuse; give "
             "--allow-no-ctrl-alt to use it anyway");
        return std::nullopt;
    }
    // The library never shows the system's Ctrl+Alt+Delete: its field text is
    // empty, so a dialog would show and then store no hotkey.
    if (FieldText(lib, hotkey).empty()) {
        Fail(Quoted(text) +
             " is the system's Ctrl+Alt+Delete, which the suite's fields never show");
        return std::nullopt;
    }
    if (toolkit)
        Note(Quoted(text) +
             " read as a GTK accelerator or shortcut trigger: " + Quoted(FieldText(lib, hotkey)));
    else
        for (const std::string& expansion : judgement.Expansions()) Note(expansion);
    if (bSettingsNames && !toolkit)
        Note(Quoted(text) + " read in settings-file names as " + Quoted(FieldText(lib, hotkey)));
    return hotkey;
}

}  // namespace varnelox::cli
