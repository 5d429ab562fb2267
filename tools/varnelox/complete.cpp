// "varnelox __complete WORD...": what may come next on a command line whose
// last word is being typed, for the shells' completion scripts. The
// candidates come from the command's own tree (commands, options) and from
// the library (roles, key names, stored hotkeys, languages), so no script
// carries a copy. The first line says how the shell completes: "words",
// "nospace" (words that go on, like "Ctrl+"), "files" or "dirs"; a candidate
// follows on each line. Nothing typed is run: the words are only compared.
#include <CLI/CLI.hpp>
#include <cstdlib>

#include "platform/posix/settings_directory.h"
#include "tools/varnelox/commands.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/forms.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/set_state.h"
#include "tools/varnelox/settings.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

namespace {

constexpr char kSeparator = '+';

// One answer to the shell: the kind line and its candidates. The kinds "files" and "dirs" leave
// words empty, since the shell lists paths itself.
struct Candidates {
    std::string kind = "words";
    std::vector<std::string> words;  // in Windows-1252
};

// CLI11 hides a command whose group is empty. The name test keeps the completion command out
// whatever its group.
bool IsVisible(const CLI::App* app) {
    return !app->get_group().empty() && app->get_name() != kCompleteCommand;
}

std::vector<CLI::App*> Subcommands(CLI::App* app) {
    std::vector<CLI::App*> visible;
    // The filter that accepts everything is needed: without one, CLI11 lists only the subcommands
    // it has parsed, not those defined.
    for (CLI::App* sub : app->get_subcommands([](CLI::App*) { return true; }))
        if (IsVisible(sub)) visible.push_back(sub);
    return visible;
}

CLI::App* Subcommand(CLI::App* app, const std::string& name) {
    for (CLI::App* sub : Subcommands(app))
        if (sub->get_name() == name) return sub;
    return nullptr;
}

// Cuts a "=value" tail before the lookup, so "--lang=x" is found as "--lang", then climbs through
// the parents. The nearest level that knows the name wins.
const CLI::Option* OptionNamed(CLI::App* app, const std::string& word) {
    const std::string name = word.substr(0, word.find('='));
    for (CLI::App* at = app; at != nullptr; at = at->get_parent())
        for (const CLI::Option* option : at->get_options())
            if (!option->get_positional() && option->check_name(name)) return option;
    return nullptr;
}

// A flag has a maximum of 0 here, so the word after it is not taken for its value.
bool TakesValue(const CLI::Option* option) {
    return option->get_type_size_max() > 0 && option->get_expected_max() > 0;
}

void AddMatching(Candidates& out, const std::string& typed, const std::string& word) {
    if (StartsFolded(word, typed)) out.words.push_back(word);
}

std::vector<std::string> LanguageNames() {
    std::vector<std::string> names;
    const SettingsFile suite = SettingsFile::Open(kSuiteIniName);
    // Every section of the suite's file except the one holding the language setting counts as a
    // language.
    for (const std::string& name : suite.SectionNames())
        if (!EqualFolded(name, kLanguagesSection)) names.push_back(name);
    return names;
}

// A hotkey being typed: what stands before its last "+" is kept, and the
// last name is completed with the modifiers and keys as fields show them.
void AddHotkeyNames(Candidates& out, const std::string& typed) {
    const Exports& lib = LinkedLibrary();
    const std::size_t plus = typed.rfind(kSeparator);
    // For "Ctrl+Al", kept is "Ctrl+" and name is "Al"; without a "+", kept is empty and name is
    // the whole text. Each candidate repeats kept, so it stands for the whole word typed.
    const std::string kept = plus == std::string::npos ? "" : typed.substr(0, plus + 1);
    const std::string name = typed.substr(kept.size());
    bool bGoesOn = false;
    for (const uint16_t wBit : {HKMOD_CTRL, HKMOD_ALT, HKMOD_SHIFT}) {
        std::string modifier = FieldText(lib, HOTKEY{HKKEY_NONE, wBit});
        if (StartsFolded(modifier, name)) {
            out.words.push_back(kept + modifier);
            bGoesOn = true;
        }
    }
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        const std::string key = FieldText(lib, HOTKEY{i, 0});
        // A row without field text is skipped; with nothing typed after the "+", it would match
        // and offer kept alone.
        if (!key.empty() && StartsFolded(key, name)) out.words.push_back(kept + key);
    }
    // The kind holds for the whole list, so one matching modifier makes the keys beside it
    // "nospace" too.
    if (bGoesOn) out.kind = "nospace";
}

void AddStoredEntries(Candidates& out, const std::string& typed, bool bHotkeys) {
    SELDRINHOTKEYSET set{};
    EMPTYSELDRINHOTKEYSET(&set);
    READSELDRINHOTKEYSET(&set);
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        // Unused entries are skipped but keep their number: with entries 1 and 3 in use, "1" and
        // "3" are offered.
        if (set.aEntries[i].hk.nKeyIndex == HKKEY_NONE) continue;
        AddMatching(out, typed, std::to_string(i + 1));
        if (bHotkeys) AddMatching(out, typed, FieldText(LinkedLibrary(), set.aEntries[i].hk));
    }
}

void AddRoles(Candidates& out, const std::string& typed) {
    for (const char* lpszRole : PanZoomKeyNames) AddMatching(out, typed, lpszRole);
}

// The name is a positional's placeholder or an option's long name with its dashes. A name not
// listed here gives "words" with no candidates.
Candidates ForValue(const std::string& name, const std::string& typed) {
    Candidates out;
    if (name == "ROLE") {
        AddRoles(out, typed);
    } else if (name == "ROLE|ENTRY") {
        AddRoles(out, typed);
        AddStoredEntries(out, typed, false);
    } else if (name == "HOTKEY" || name == "TEXT") {
        AddHotkeyNames(out, typed);
    } else if (name == "N|HOTKEY") {
        AddStoredEntries(out, typed, true);
    } else if (name == "N") {
        // Offers every entry number, in use or not, whereas "N|HOTKEY" offers stored entries only.
        for (int i = 1; i <= SELDRINHOTKEYSET_COUNT; ++i)
            AddMatching(out, typed, std::to_string(i));
    } else if (name == "NAME" || name == "--lang") {
        for (const std::string& language : LanguageNames()) AddMatching(out, typed, language);
    } else if (name == "--format") {
        for (const char* lpszFormat : {"ne", "pe"}) AddMatching(out, typed, lpszFormat);
    } else if (name == "--form") {
        for (const std::string& form : HotkeyFormNames()) AddMatching(out, typed, form);
    } else if (name == "--settings-dir" || name == "--resource-dir") {
        out.kind = "dirs";
    } else if (name == "FILE" || name == "PATH" || name == "SCRIPT" || name == "--output") {
        out.kind = "files";
    }
    return out;
}

// Walks the finished words to find the command reached, the positionals already given and any
// option still waiting for its value, then completes the last word from that state.
Candidates Complete(CLI::App& app, std::vector<std::string> words) {
    const std::string typed = words.empty() ? "" : words.back();
    if (!words.empty()) words.pop_back();
    CLI::App* at = &app;
    std::size_t nPositional = 0;
    const CLI::Option* pending = nullptr;  // an option whose value comes next
    for (const std::string& word : words) {
        if (pending != nullptr) {
            // Applied during the walk, before any candidates are gathered, so that languages and
            // stored hotkeys come from the directory named on the line being typed.
            if (pending->check_name("--settings-dir"))
                setenv(posix::kWindowsDirVariable, word.c_str(), 1);
            pending = nullptr;
            continue;
        }
        if (word.size() > 1 && word[0] == '-') {
            const CLI::Option* option = OptionNamed(at, word);
            // "--format pe" leaves the option pending for the next word; "--format=pe" already
            // carries its value.
            if (option != nullptr && TakesValue(option) && word.find('=') == std::string::npos)
                pending = option;
            continue;
        }
        // A word can name a subcommand only before the first positional; after that the same word
        // is an argument.
        if (CLI::App* sub = nPositional == 0 ? Subcommand(at, word) : nullptr) {
            at = sub;
            continue;
        }
        ++nPositional;
    }
    // Tested before the dash below, so a value that begins with "-" is still completed as a value.
    if (pending != nullptr) return ForValue(pending->get_name(), typed);
    Candidates out;
    if (!typed.empty() && typed[0] == '-') {
        // Options of the parent commands are offered as well, matching the climb in OptionNamed.
        // CLI11 stores long names without dashes, hence the prefix.
        for (CLI::App* level = at; level != nullptr; level = level->get_parent())
            for (const CLI::Option* option : level->get_options())
                if (!option->get_positional())
                    for (const std::string& name : option->get_lnames())
                        AddMatching(out, typed, "--" + name);
        return out;
    }
    if (at->get_name() == "help") {
        CLI::App* path = &app;
        // For "help panzoom" the loop starts at 1, past "help" itself, and offers the subcommands
        // of panzoom. Words that name no subcommand leave path where it is.
        for (std::size_t i = 1; i < words.size(); ++i)
            if (CLI::App* sub = Subcommand(path, words[i])) path = sub;
        for (CLI::App* sub : Subcommands(path)) AddMatching(out, typed, sub->get_name());
        return out;
    }
    if (nPositional == 0 && !Subcommands(at).empty()) {
        for (CLI::App* sub : Subcommands(at)) AddMatching(out, typed, sub->get_name());
        return out;
    }
    const auto positionals =
        at->get_options([](const CLI::Option* option) { return option->get_positional(); });
    if (positionals.empty()) return out;
    // The last positional serves all further words: with two defined and three given, the index is
    // min(3, 1) = 1. The empty list has to be ruled out first, or size() - 1 would wrap.
    const CLI::Option* positional = positionals[std::min(nPositional, positionals.size() - 1)];
    return ForValue(positional->get_name(), typed);
}

}  // namespace

int RunComplete(CLI::App& app, const std::vector<std::string>& terminalWords) {
    std::vector<std::string> words;
    for (const std::string& word : terminalWords) words.push_back(EchoText(word));
    const Candidates candidates = Complete(app, words);
    std::string out = candidates.kind + "\n";
    for (const std::string& word : candidates.words) out += ToTerminal(word) + "\n";
    // The words are already in the terminal's encoding, so they go out unchanged; Print would
    // convert them a second time. The kind line is written even when there are no candidates.
    PrintUtf8(out);
    return kExitDone;
}

}  // namespace varnelox::cli
