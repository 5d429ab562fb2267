// Hotkey text typed by a user, read by the command's rules, with a message
// that helps when it is refused.
//
// The text is read in the display names of the current language first, as a
// field reads it; when that loses part of it, in the settings-file names, so
// that what "show" prints in either column is always accepted back. White
// space at the ends and around "+" is taken away first: the library would
// make it part of a name, and the name would then name nothing.
#include "tools/varnelox/typed_hotkey.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "hotkeys/hotkey_tokens.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/forms.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

namespace {

bool HasCtrlOrAlt(HOTKEY hotkey) {
    return (hotkey.wModifiers & (HKMOD_CTRL | HKMOD_ALT)) != 0;
}

// The text without white space at its ends or on either side of a "+".
std::string Tidied(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    text = Trimmed(text);
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find(kNameSeparator, pos), text.size());
        if (pos != 0) out += kNameSeparator;
        out += Trimmed(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

bool OnlyModifiers(const HotkeyJudgement& judgement) {
    return std::all_of(judgement.tokens.begin(), judgement.tokens.end(), [](const TokenReading& t) {
        return t.kind == TokenReading::Kind::kModifier;
    });
}

// Every problem of the text, ambiguities included; empty when it reads whole.
std::vector<Problem> TypedProblems(const HotkeyJudgement& judgement) {
    std::vector<Problem> problems = judgement.Problems();
    for (Problem& ambiguity : judgement.Ambiguities()) problems.push_back(std::move(ambiguity));
    if (judgement.hotkey.nKeyIndex == HKKEY_NONE && problems.empty())
        problems.push_back({code::kNoKey, "no key"});
    return problems;
}

}  // namespace

std::string TypedHotkey::Refusal() const {
    if (problems.empty()) return "";
    return Quoted(text) + (reading.empty() ? ": " : " reads as " + Quoted(reading) + ", but ") +
           ProblemText(problems);
}

TypedHotkey JudgeTypedHotkey(const std::string& typed, const TypedHotkeyRules& rules) {
    const Exports& lib = LinkedLibrary();
    TypedHotkey result;
    const auto converted = FromTerminal(typed);
    if (!converted) {
        result.text = EchoText(typed);
        result.problems.push_back(
            {code::kNotInCodePage,
             "a character that Windows-1252, the suite's code page, cannot hold"});
        return result;
    }
    result.text = Tidied(*converted);
    const std::string& text = result.text;
    if (text.size() > kFieldTextLimit) {
        result.problems.push_back({code::kTooLong, "longer than the " +
                                                       std::to_string(kFieldTextLimit) +
                                                       " characters a hotkey field reads"});
        return result;
    }
    HotkeyJudgement judgement = JudgeHotkeyText(lib, text, HKNAMES_DISPLAY);
    if (!judgement.NamesAnything()) {
        result.bAccepted = true;
        return result;
    }
    std::vector<Problem> problems = TypedProblems(judgement);
    if (!problems.empty()) {
        HotkeyJudgement settings = JudgeHotkeyText(lib, text, HKNAMES_SETTINGS);
        if (TypedProblems(settings).empty()) {
            judgement = settings;
            problems.clear();
            result.notes.push_back(
                {code::kSettingsNames, Quoted(text) + " read in settings-file names as " +
                                           Quoted(FieldText(lib, settings.hotkey))});
        }
    }
    // Failing both namings, a toolkit's spelling, as a desktop's shortcut
    // settings give it.
    if (!problems.empty()) {
        if (const std::optional<ToolkitHotkey> toolkit = ReadToolkitHotkey(text)) {
            judgement = HotkeyJudgement{};
            judgement.hotkey = toolkit->hotkey;
            problems.clear();
            result.notes.push_back(toolkit->note);
        }
    }
    const HOTKEY hotkey = judgement.hotkey;
    result.hotkey = hotkey;
    if (hotkey.nKeyIndex != HKKEY_NONE) result.reading = FieldText(lib, hotkey);
    if (!problems.empty()) {
        if (hotkey.nKeyIndex == HKKEY_NONE && OnlyModifiers(judgement)) {
            result.problems.push_back({code::kNoKey,
                                       "no key, only modifiers; add a key, "
                                       "e.g. " +
                                           Quoted(text + "+Home")});
        } else {
            result.problems = problems;
        }
        return result;
    }
    if (lib.KEYNAMEINDEXTOVIRTUALKEY(hotkey.nKeyIndex) == 0 && !rules.bAllowUndefined)
        result.problems.push_back({code::kUndefinedKey,
                                   "its key has no key code, so no key press ever matches it; give "
                                   "--allow-undefined to use it anyway"});
    if (!HasCtrlOrAlt(hotkey) && !rules.bAllowNoCtrlAlt)
        result.problems.push_back({code::kNoCtrlAlt,
                                   "it has neither CTRL nor ALT, which the suite's hotkey fields "
                                   "refuse; give --allow-no-ctrl-alt to use it anyway"});
    // The library never shows the system's Ctrl+Alt+Delete: its field text is
    // empty, so a dialog would show and then store no hotkey.
    if (result.reading.empty())
        result.problems.push_back(
            {code::kReservedHotkey,
             "it is the system's Ctrl+Alt+Delete, which the suite's fields never show"});
    for (Problem& expansion : judgement.Expansions()) result.notes.push_back(std::move(expansion));
    result.bAccepted = result.problems.empty();
    return result;
}

void AddTypedHotkeyFlags(CLI::App* command, TypedHotkeyRules& rules) {
    command->add_flag("--allow-no-ctrl-alt", rules.bAllowNoCtrlAlt,
                      "Accept a hotkey without CTRL or ALT");
    command->add_flag("--allow-undefined", rules.bAllowUndefined,
                      "Accept the key \"undefined\", which has no key code");
}

std::optional<HOTKEY> ReadTypedHotkey(const std::string& typed, const TypedHotkeyRules& rules) {
    const TypedHotkey result = JudgeTypedHotkey(typed, rules);
    if (!result.bAccepted) {
        Fail(result.Refusal());
        return std::nullopt;
    }
    for (const Problem& note : result.notes) Note(note.message);
    return result.hotkey;
}

}  // namespace varnelox::cli
