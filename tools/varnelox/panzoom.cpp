// varnelox panzoom: set, clear or reset the pan-and-zoom hotkeys in
// BRIMOLAX.INI through the library's WRITEHOTKEYSET.
//
// WRITEHOTKEYSET writes all six lines, so a change of one role writes the
// other five as the library reads them: a role that the file does not hold
// reads as no key and is written empty, which reads the same. A stored line
// that would not come back as it stands is listed and refused unless --force.
#include <CLI/CLI.hpp>
#include <iterator>

#include "tools/varnelox/commands.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/set_change.h"
#include "tools/varnelox/settings.h"
#include "tools/varnelox/text_helpers.h"
#include "tools/varnelox/typed_hotkey.h"

namespace varnelox::cli {

namespace {

// Holds the parsed arguments of all three subcommands in one object: set and clear fill role, only
// reset fills roles, and an empty roles stands for all six. Only set reads hotkey and rules.
struct PanZoomOptions {
    std::string role;
    std::vector<std::string> roles;
    std::string hotkey;
    TypedHotkeyRules rules;
    WriteOptions write;
};

// Reports an unknown name itself, so a caller that gets nullopt only has to return kExitUsage.
std::optional<std::size_t> Role(const std::string& typed) {
    const auto role = RoleIndex(typed);
    if (!role)
        UsageError(Quoted(EchoText(typed)) + " is no pan-and-zoom role; the roles are " +
                   RoleList() + " (in any case, or as the dialog names them: \"Pan left\")");
    return role;
}

// Gives both spellings, since the text of a hotkey field and the settings-file name of the same
// key can differ.
std::string Describe(HOTKEY hk) {
    const Exports& lib = LinkedLibrary();
    return Quoted(FieldText(lib, hk)) + ", stored as " +
           Quoted(HotkeyText(lib, hk, HKNAMES_SETTINGS));
}

// Tells roles the file lacks from roles it holds by the optional in state.stored, because the set
// alone shows both as no key. The roles in changed are left out, as the done line already speaks
// of them.
void NoteUnstoredRoles(SetsChange& change, const std::vector<int>& changed) {
    const PanZoomState& state = change.panZoom;
    std::vector<std::string> roles;
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
        if (std::find(changed.begin(), changed.end(), static_cast<int>(i)) == changed.end() &&
            !state.stored[i])
            roles.emplace_back(PanZoomKeyNames[i]);
    if (!roles.empty())
        change.notes.push_back(
            "roles that were not stored are written empty and read as no key, as before: " +
            JoinList(roles) + "; \"varnelox panzoom reset\" writes the six defaults");
}

// Resolves the role and the typed hotkey before ChangeSets takes a lock, so a typing mistake ends
// the command without touching either file.
int RunSet(const PanZoomOptions& options, bool bClear) {
    const auto role = Role(options.role);
    if (!role) return kExitUsage;
    // For clear this value stays as it is and is written as the role's hotkey.
    HOTKEY hotkey{HKKEY_NONE, 0};
    if (!bClear) {
        const auto typed = ReadTypedHotkey(options.hotkey, options.rules);
        if (!typed) return kExitFailed;
        hotkey = *typed;
    }
    return ChangeSets(
        [&](SetsChange& change) -> std::optional<int> {
            change.panZoomSet.ahk[*role] = hotkey;
            change.bWritePanZoom = true;
            change.askedRoles = {static_cast<int>(*role)};
            NoteUnstoredRoles(change, change.askedRoles);
            const std::string name = PanZoomKeyNames[*role];
            // Tests the hotkey rather than bClear, so a set whose text reads as no key is also
            // reported as cleared.
            change.done.push_back((hotkey.nKeyIndex == HKKEY_NONE
                                       ? name + " cleared: no hotkey"
                                       : name + " set to " + Describe(hotkey)) +
                                  " (" + PathText(change.panZoom.path) + ")");
            // Here nullopt means "go on": the conflict and loss checks and the write still follow,
            // and the done line is said only once they have succeeded.
            return std::nullopt;
        },
        options.write);
}

// Looks up every typed role before any lock is taken, so one unknown name among several stops the
// whole reset and no role is written.
int RunReset(const PanZoomOptions& options) {
    std::vector<int> roles;
    for (const std::string& typed : options.roles) {
        const auto role = Role(typed);
        if (!role) return kExitUsage;
        roles.push_back(static_cast<int>(*role));
    }
    // Must be taken before the loop below fills roles, because after it the vector is never empty.
    const bool bAll = roles.empty();
    if (bAll)
        for (int i = 0; i < HOTKEYSET_COUNT; ++i) roles.push_back(i);
    return ChangeSets(
        [&](SetsChange& change) -> std::optional<int> {
            std::vector<std::string> names;
            for (const int i : roles) {
                // The defaults come with the state read under the locks. A default that a
                // mode-switch entry already uses counts as a new conflict and is refused without
                // --allow-conflict.
                change.panZoomSet.ahk[i] = change.panZoom.defaults.ahk[i];
                names.emplace_back(PanZoomKeyNames[i]);
            }
            change.bWritePanZoom = true;
            // Losses on these roles' own lines are not held against the write, since replacing
            // them is what was asked.
            change.askedRoles = roles;
            // With all six roles changed there is no other role to note.
            if (!bAll) NoteUnstoredRoles(change, roles);
            change.done.push_back((bAll
                                       ? std::string("pan-and-zoom hotkeys reset to their defaults")
                                       : JoinList(names) + " reset to " +
                                             (roles.size() == 1 ? "its" : "their") + " default") +
                                  " (" + PathText(change.panZoom.path) + ")");
            return std::nullopt;
        },
        options.write);
}

// Only the keys follow the table; "ALT with" is fixed text that has to agree with the modifiers of
// the defaults.
std::string DefaultsHelp() {
    std::vector<std::string> keys(std::begin(kDefaultPanZoomKeys), std::end(kDefaultPanZoomKeys));
    return "ALT with " + JoinList(keys);
}

}  // namespace

// The callbacks run while CLI11 parses, after this function has returned. They therefore share
// ownership of the options, while nExitCode is held by reference and must outlive the parse.
void AddPanZoomCommand(CLI::App& app, int& nExitCode) {
    auto options = std::make_shared<PanZoomOptions>();
    CLI::App* panzoom = app.add_subcommand(
        "panzoom", "Change the six pan-and-zoom hotkeys (" + std::string(kPanZoomFile) + ")");
    // Exactly one of set, clear and reset must follow; a bare "panzoom" is a parse error.
    panzoom->require_subcommand(1);
    const std::string roleHelp = "One of " + RoleList() + " (any case, or as the dialog names it)";

    CLI::App* set = panzoom->add_subcommand(
        "set",
        "Give ROLE the HOTKEY, typed as in the suite's hotkey fields (display names of the "
        "current language, or settings-file names)");
    set->add_option("ROLE", options->role, roleHelp)->required();
    set->add_option("HOTKEY", options->hotkey, "e.g. \"Ctrl+Alt+Left\"; empty text clears the role")
        ->required();
    AddTypedHotkeyFlags(set, options->rules);
    AddWriteFlags(set, options->write, true);
    set->callback([options, &nExitCode] { nExitCode = RunSet(*options, false); });

    CLI::App* clear = panzoom->add_subcommand("clear", "Leave ROLE without a hotkey");
    clear->add_option("ROLE", options->role, roleHelp)->required();
    // No --allow-conflict here: taking a hotkey away cannot raise the number of places that hold
    // one.
    AddWriteFlags(clear, options->write, false);
    clear->callback([options, &nExitCode] { nExitCode = RunSet(*options, true); });

    CLI::App* reset = panzoom->add_subcommand(
        "reset", "Write the default hotkey of each ROLE, or of all six roles: " + DefaultsHelp());
    // Not required, unlike in set and clear: leaving ROLE out is how all six are reset.
    reset->add_option("ROLE", options->roles, roleHelp);
    AddWriteFlags(reset, options->write, true);
    reset->callback([options, &nExitCode] { nExitCode = RunReset(*options); });
}

}  // namespace varnelox::cli
