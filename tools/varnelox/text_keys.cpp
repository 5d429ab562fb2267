// varnelox text and varnelox keys: a hotkey text read back, and the key table.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "tools/varnelox/commands.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/forms.h"
#include "tools/varnelox/json_documents.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/text_helpers.h"
#include "tools/varnelox/typed_hotkey.h"

namespace varnelox::cli {

namespace {

// Backs two subcommands: one judges a hotkey text, the other lists the key table. Each Add
// function binds its options to shared storage and registers a callback that puts the Run
// function's result in nExitCode. RunText reads the text twice, independently: once in the single
// naming that --display selects, for what is shown, and once through JudgeTypedHotkey, for whether
// it would be accepted.
struct TextOptions {
    std::string text;
    bool bDisplay = false;
    bool bJson = false;
    bool bCheck = false;
    TypedHotkeyRules rules;
    std::string form;  // --form: print only the hotkey in this form
};

int RunText(const TextOptions& options) {
    const Exports& lib = LinkedLibrary();
    const int16_t nDisplay = options.bDisplay ? HKNAMES_DISPLAY : HKNAMES_SETTINGS;
    const auto converted = ArgumentText(options.text);
    if (!converted) return kExitFailed;
    const std::string& typed = *converted;
    HotkeyJudgement judgement = JudgeHotkeyText(lib, typed, nDisplay);
    std::vector<Problem> notes = judgement.Expansions();
    // A text that names no key in the naming may be a toolkit's spelling.
    if (judgement.hotkey.nKeyIndex == HKKEY_NONE)
        if (const std::optional<ToolkitHotkey> toolkit = ReadToolkitHotkey(typed)) {
            // The reading that failed is dropped whole, tokens and notes included. Problems() is
            // called only after this, so names that meant nothing in the first naming are not
            // reported against a text that the toolkit reading resolved.
            judgement = HotkeyJudgement{};
            judgement.hotkey = toolkit->hotkey;
            notes = {toolkit->note};
        }
    const HOTKEY hotkey = judgement.hotkey;
    const std::vector<Problem> problems = judgement.Problems();
    const std::optional<HotkeyForm> form = HotkeyFormByName(options.form);
    // Empty both when no form was asked for and when the hotkey has none in that form; the later
    // checks test form as well to tell the two apart.
    const std::string inForm = form ? HotkeyFormText(hotkey, *form) : "";
    // What "panzoom set" and "modeswitch add" make of the same text.
    const TypedHotkey asTyped = JudgeTypedHotkey(options.text, options.rules);
    // JSON takes precedence over --form: with both given, the whole document is printed and the
    // form's text goes into "in_form".
    if (options.bJson) {
        JsonWriter json;
        BeginDocument(json, "text");
        json.Key("text").String(typed);
        json.Key("naming").String(options.bDisplay ? "display" : "settings");
        json.Key("hotkey");
        WriteHotkey(json, hotkey);
        json.Key("problems");
        WriteProblems(json, problems);
        json.Key("notes");
        WriteProblems(json, notes);
        // This can disagree with "hotkey" above: a key without CTRL or ALT is shown there, yet is
        // refused here unless --allow-no-ctrl-alt is given.
        json.Key("accepted").Bool(asTyped.bAccepted);
        json.Key("accepted_hotkey");
        // A refused text can still leave a hotkey in asTyped, so bAccepted decides, not the key
        // index.
        if (asTyped.bAccepted)
            WriteHotkey(json, asTyped.hotkey);
        else
            json.Null();
        json.Key("refusals");
        WriteProblems(json, asTyped.problems);
        json.Key("form");
        WriteOptionalString(json, form ? std::optional<std::string>(options.form) : std::nullopt);
        json.Key("in_form");
        WriteOptionalString(json,
                            inForm.empty() ? std::nullopt : std::optional<std::string>(inForm));
        json.EndObject();
        PrintUtf8(json.Text());
    } else if (form) {
        // Without such a form nothing is printed here; the failure is reported at the end, after
        // the warnings and notes.
        if (!inForm.empty()) Print(inForm + "\n");
    } else {
        Print(Format("key index:      %d\nmodifiers:      0x%04x\n", hotkey.nKeyIndex,
                     hotkey.wModifiers) +
              "settings names: " + HotkeyText(lib, hotkey, HKNAMES_SETTINGS) +
              "\ndisplay names:  " + HotkeyText(lib, hotkey, HKNAMES_DISPLAY) +
              "\nfield shows:    " + FieldText(lib, hotkey) + "\n");
    }
    for (const Problem& problem : problems) Warn(Quoted(typed) + ": " + problem.message);
    for (const Problem& note : notes) Note(note.message);
    // With --check the typed rules alone set the exit code, and the two failures below are not
    // reached. A text of white space only therefore passes here, being accepted as no hotkey, but
    // fails without --check because it names no key.
    if (options.bCheck) {
        if (asTyped.bAccepted) return kExitDone;
        return Fail("set or add refuses it: " + asTyped.Refusal());
    }
    if (hotkey.nKeyIndex == HKKEY_NONE)
        return Fail(Quoted(typed) + " names no key" +
                    (options.bDisplay ? ""
                                      : " in settings-file names (give --display to read "
                                        "display names)"));
    if (form && inForm.empty())
        return Fail(Quoted(typed) + " has no " + options.form + " form" +
                    (IsDesktopForm(*form) ? ": its key has no X keysym" : ""));
    return kExitDone;
}

int RunKeys(bool bJson) {
    const Exports& lib = LinkedLibrary();
    JsonWriter json;
    std::vector<std::vector<std::string>> rows = {{"INDEX", "SETTINGS", "VKEY", "DISPLAY"}};
    if (bJson) {
        BeginDocument(json, "keys");
        json.Key("keys").BeginArray();
    }
    // Indexes run from 0 to KEYNAME_COUNT - 1, and zero modifiers make each text the key's name
    // alone.
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        const HOTKEY hotkey{i, 0};
        const std::string settings = HotkeyText(lib, hotkey, HKNAMES_SETTINGS);
        const std::string display = HotkeyText(lib, hotkey, HKNAMES_DISPLAY);
        // Held as unsigned 16 bits, so both outputs show a non-negative number. A code of 0,
        // printed as 0x00 in the table, marks a key that JudgeTypedHotkey refuses unless
        // --allow-undefined is given.
        const auto wVirtualKey = static_cast<uint16_t>(lib.KEYNAMEINDEXTOVIRTUALKEY(i));
        if (bJson) {
            json.BeginObject();
            json.Key("index").Number(i).Key("settings").String(settings);
            json.Key("virtual_key").Number(wVirtualKey).Key("display").String(display);
            // The field text appears only in JSON; the table's rows keep to the four columns of
            // the header row.
            json.Key("field").String(FieldText(lib, hotkey));
            json.EndObject();
        } else {
            rows.push_back(
                {std::to_string(i), Quoted(settings), Format("0x%02x", wVirtualKey), display});
        }
    }
    if (bJson)
        PrintUtf8(json.EndArray().EndObject().Text());
    else
        Print(TableText(rows, ""));
    return kExitDone;
}

}  // namespace

void AddTextCommand(CLI::App& app, int& nExitCode) {
    // The callback runs after this function has returned, so its copy of the pointer keeps the
    // bound options alive. nExitCode is captured by reference and must outlive parsing.
    auto options = std::make_shared<TextOptions>();
    CLI::App* text =
        app.add_subcommand("text", "Read TEXT as a hotkey and show it in both namings");
    text->add_flag("--display", options->bDisplay,
                   "Read TEXT in display names (default: settings-file names)");
    AddJsonFlag(text, options->bJson, "Print one JSON object (text as UTF-8)");
    text->add_flag("--check", options->bCheck,
                   "Exit with 1 where \"panzoom set\" and \"modeswitch add\" would refuse TEXT");
    // These flags affect acceptance and --check only, not the hotkey that is shown.
    AddTypedHotkeyFlags(text, options->rules);
    AddFormOption(text, options->form, "Print only the hotkey in this form");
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
    AddJsonFlag(keys, *bJson, "Print one JSON object (text as UTF-8)");
    keys->callback([bJson, &nExitCode] { nExitCode = RunKeys(*bJson); });
}

}  // namespace varnelox::cli
