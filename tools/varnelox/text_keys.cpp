// varnelox text and varnelox keys: a hotkey text read back, and the key table.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "tools/varnelox/cli.h"
#include "tools/varnelox/forms.h"

namespace varnelox::cli {

namespace {

struct TextOptions {
    std::string text;
    bool bDisplay = false;
    bool bJson = false;
    std::string form;  // --form: print only this desktop form
};

// "text --form": the one form, on a line of its own or as {"text":...,"form":...}.
int PrintDesktopForm(const std::string& typed, HOTKEY hotkey, DesktopForm form, bool bJson) {
    const std::string text = DesktopFormText(hotkey, form);
    if (hotkey.nKeyIndex == HKKEY_NONE) return Fail(Quoted(typed) + " names no key");
    if (bJson) {
        JsonWriter json;
        json.BeginObject().Key("text").String(typed).Key("form").String(text).EndObject();
        PrintUtf8(json.Text());
    } else if (!text.empty()) {
        Print(text + "\n");
    }
    if (text.empty()) return Fail(Quoted(typed) + " has a key without an X keysym: no such form");
    return kExitDone;
}

int RunText(const TextOptions& options) {
    const Exports& lib = LinkedLibrary();
    const int16_t nDisplay = options.bDisplay ? HKNAMES_DISPLAY : HKNAMES_SETTINGS;
    const auto converted = ArgumentText(options.text);
    if (!converted) return kExitFailed;
    const std::string& typed = *converted;
    const auto form = options.form.empty() ? std::nullopt : DesktopFormByName(options.form);
    if (!options.form.empty() && !form)
        return UsageError(Quoted(options.form) + " is no form; the forms are " + kFormNames);
    HotkeyJudgement judgement = JudgeHotkeyText(lib, typed, nDisplay);
    // A text that names no key in the naming may be a toolkit's spelling.
    if (judgement.hotkey.nKeyIndex == HKKEY_NONE)
        if (const auto toolkit = ReadToolkitHotkey(options.text)) {
            judgement = HotkeyJudgement{};
            judgement.hotkey = *toolkit;
        }
    const HOTKEY hotkey = judgement.hotkey;
    if (form) return PrintDesktopForm(typed, hotkey, *form, options.bJson);
    const std::string settings = HotkeyText(lib, hotkey, HKNAMES_SETTINGS);
    const std::string display = HotkeyText(lib, hotkey, HKNAMES_DISPLAY);
    const std::string field = FieldText(lib, hotkey);
    const std::vector<std::string> problems = judgement.Problems();
    const std::vector<std::string> expansions = judgement.Expansions();
    if (options.bJson) {
        JsonWriter json;
        json.BeginObject();
        json.Key("text").String(typed);
        json.Key("naming").String(options.bDisplay ? "display" : "settings");
        json.Key("key_index").Number(hotkey.nKeyIndex);
        json.Key("modifiers").Number(hotkey.wModifiers);
        json.Key("settings").String(settings);
        json.Key("display").String(display);
        json.Key("field").String(field);
        json.Key("problems").BeginArray();
        for (const std::string& problem : problems) json.String(problem);
        json.EndArray().Key("abbreviations").BeginArray();
        for (const std::string& expansion : expansions) json.String(expansion);
        json.EndArray();
        json.EndObject();
        PrintUtf8(json.Text());
    } else {
        char szNumbers[64];
        std::snprintf(szNumbers, sizeof szNumbers, "key index:      %d\nmodifiers:      0x%04x\n",
                      hotkey.nKeyIndex, hotkey.wModifiers);
        Print(szNumbers + std::string("settings names: ") + settings +
              "\ndisplay names:  " + display + "\nfield shows:    " + field + "\n");
    }
    for (const std::string& problem : problems) Warn(Quoted(typed) + ": " + problem);
    for (const std::string& expansion : expansions) Note(expansion);
    if (hotkey.nKeyIndex == HKKEY_NONE)
        return Fail(Quoted(typed) + " names no key" +
                    (options.bDisplay ? ""
                                      : " in settings-file names (give --display to read "
                                        "display names)"));
    return kExitDone;
}

int RunKeys(bool bJson) {
    const Exports& lib = LinkedLibrary();
    JsonWriter json;
    if (bJson)
        json.BeginArray();
    else
        Print(Format("%-5s  %-14s  %-6s  %s\n", "index", "settings", "vkey", "display"));
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        const HOTKEY hotkey{i, 0};
        const std::string settings = HotkeyText(lib, hotkey, HKNAMES_SETTINGS);
        const std::string display = HotkeyText(lib, hotkey, HKNAMES_DISPLAY);
        const auto wVirtualKey = static_cast<uint16_t>(lib.KEYNAMEINDEXTOVIRTUALKEY(i));
        if (bJson) {
            json.BeginObject();
            json.Key("index").Number(i).Key("settings").String(settings);
            json.Key("virtual_key").Number(wVirtualKey).Key("display").String(display);
            json.Key("field").String(FieldText(lib, hotkey));
            json.EndObject();
        } else {
            Print(Format("%5d  %-14s  0x%02x    %s\n", i, Quoted(settings).c_str(), wVirtualKey,
                         display.c_str()));
        }
    }
    if (bJson) PrintUtf8(json.EndArray().Text());
    return kExitDone;
}

}  // namespace

void AddTextCommand(CLI::App& app, int& nExitCode) {
    auto options = std::make_shared<TextOptions>();
    CLI::App* text =
        app.add_subcommand("text", "Read TEXT as a hotkey and show it in both namings");
    text->add_flag("--display", options->bDisplay,
                   "Read TEXT in display names (default: settings-file names)");
    text->add_flag("--json", options->bJson, "Print one JSON object (text as UTF-8)");
    text->add_option("--form", options->form,
                     "Print only the hotkey's desktop form: gtk (an accelerator), qt (portable "
                     "text), trigger (a shortcut trigger) or keysym (X keysym and modifier mask)");
    text->add_option("TEXT", options->text,
                     "Hotkey text, e.g. \"CTRL+ALT+left_arrow\"; also a GTK accelerator or a "
                     "shortcut trigger")
        ->required();
    text->callback([options, &nExitCode] { nExitCode = RunText(*options); });
}

void AddKeysCommand(CLI::App& app, int& nExitCode) {
    auto bJson = std::make_shared<bool>(false);
    CLI::App* keys = app.add_subcommand(
        "keys",
        "List the key table: settings-file name, virtual-key code and display name of each key");
    keys->add_flag("--json", *bJson, "Print one JSON array (text as UTF-8)");
    keys->callback([bJson, &nExitCode] { nExitCode = RunKeys(*bJson); });
}

}  // namespace varnelox::cli
