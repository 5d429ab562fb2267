// varnelox panzoom: set, clear or reset the pan-and-zoom hotkeys in
// BRIMOLAX.INI through the library's WRITEHOTKEYSET.
//
// WRITEHOTKEYSET writes all six lines, so a change of one role writes the
// other five as the library reads them: a role that the file does not hold
// reads as no key and is written empty, which reads the same. A stored line
// that would not come back as it stands is listed and refused unless --force.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "tools/varnelox/commands.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/set_state.h"
#include "tools/varnelox/settings.h"
#include "tools/varnelox/text_helpers.h"
#include "tools/varnelox/typed_hotkey.h"

namespace varnelox::cli {

namespace {

struct PanZoomOptions {
    std::string role;
    std::string hotkey;
    bool bAllowNoCtrlAlt = false;
    bool bAllowConflict = false;
    bool bForce = false;
};

std::optional<std::size_t> RoleIndex(const std::string& role) {
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
        if (EqualFolded(PanZoomKeyNames[i], role)) return i;
    return std::nullopt;
}

std::string RoleList() {
    return JoinList(
        std::vector<std::string>(std::begin(PanZoomKeyNames), std::end(PanZoomKeyNames)));
}

// Writes the set (all six lines or none; the result says which) and reads it
// back, so that a hotkey whose stored form reads back otherwise is caught.
int WriteAndVerify(const HOTKEYSET& set, const std::string& done) {
    const std::string path = SettingsFilePath(kPanZoomFile);
    const int16_t nWritten = WRITEHOTKEYSET(&set);
    HOTKEYSET readBack{};
    READHOTKEYSET(&readBack);
    if (nWritten == 0 || HOTKEYSETSEQUAL(&set, &readBack) == 0)
        return Fail("could not write the pan-and-zoom hotkeys to " + PathText(path) + ": " +
                    WriteFailureReason(path));
    Print(done + " (" + PathText(path) + ")\n");
    return kExitDone;
}

void NoteUnstoredRoles(const PanZoomState& state, std::size_t changed) {
    std::vector<std::string> roles;
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
        if (i != changed && !state.stored[i]) roles.emplace_back(PanZoomKeyNames[i]);
    if (!roles.empty())
        Note("roles that were not stored are written empty and read as no key, as before: " +
             JoinList(roles) + "; \"varnelox panzoom reset\" writes the six defaults");
}

std::string Describe(HOTKEY hk) {
    const Exports& lib = LinkedLibrary();
    return Quoted(FieldText(lib, hk)) + ", stored as " +
           Quoted(HotkeyText(lib, hk, HKNAMES_SETTINGS));
}

// The places other than the role that already use the hotkey.
std::vector<std::string> OtherUses(const HOTKEYSET& panZoom, std::size_t nRole, HOTKEY hotkey) {
    std::vector<std::string> places;
    if (hotkey.nKeyIndex == HKKEY_NONE) return places;
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
        if (i != nRole && HOTKEYSEQUAL(&panZoom.ahk[i], &hotkey) != 0)
            places.push_back(PanZoomPlace(i));
    const ModeSwitchState modeSwitch = ReadModeSwitchState();
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i)
        if (modeSwitch.set.aEntries[i].hk.nKeyIndex != HKKEY_NONE &&
            HOTKEYSEQUAL(&modeSwitch.set.aEntries[i].hk, &hotkey) != 0)
            places.push_back(ModeSwitchPlace(i));
    return places;
}

int RunSet(const PanZoomOptions& options, bool bClear) {
    const auto role = RoleIndex(options.role);
    if (!role)
        return UsageError(Quoted(options.role) + " is no pan-and-zoom role; the roles are " +
                          RoleList());
    HOTKEY hotkey{HKKEY_NONE, 0};
    if (!bClear) {
        const auto typed = ReadTypedHotkey(options.hotkey, options.bAllowNoCtrlAlt);
        if (!typed) return kExitFailed;
        hotkey = *typed;
    }
    // The other roles are written back as they are now: read, change and write are one
    // step under the file's write lock.
    return UpdateSettingsFile(kPanZoomFile, [&] {
        PanZoomState state = ReadPanZoomState();
        if (const auto uses = OtherUses(state.set, *role, hotkey);
            !uses.empty() && !options.bAllowConflict)
            return Fail(Describe(hotkey) + " is already the hotkey of " + JoinList(uses) +
                        "; give --allow-conflict to use it twice");
        if (const auto refused = GuardLosses(LossesBeyond(state.losses, {static_cast<int>(*role)}),
                                             state.path, options.bForce))
            return *refused;
        state.set.ahk[*role] = hotkey;
        NoteUnstoredRoles(state, *role);
        const std::string name = PanZoomKeyNames[*role];
        return WriteAndVerify(state.set, hotkey.nKeyIndex == HKKEY_NONE
                                             ? name + " cleared: no hotkey"
                                             : name + " set to " + Describe(hotkey));
    });
}

int RunReset() {
    HOTKEYSET set{};
    DEFAULTHOTKEYSET(&set);
    return WriteAndVerify(set, "pan-and-zoom hotkeys reset to their defaults");
}

}  // namespace

void AddPanZoomCommand(CLI::App& app, int& nExitCode) {
    auto options = std::make_shared<PanZoomOptions>();
    CLI::App* panzoom =
        app.add_subcommand("panzoom", "Change the six pan-and-zoom hotkeys (BRIMOLAX.INI)");
    panzoom->require_subcommand(1);
    const std::string roleHelp = "One of " + RoleList() + " (any case)";

    CLI::App* set = panzoom->add_subcommand(
        "set",
        "Give ROLE the HOTKEY, typed as in the suite's hotkey fields (display names of the "
        "current language, or settings-file names)");
    set->add_option("ROLE", options->role, roleHelp)->required();
    set->add_option("HOTKEY", options->hotkey, "e.g. \"Ctrl+Alt+Left\"; empty text clears the role")
        ->required();
    set->add_flag("--allow-no-ctrl-alt", options->bAllowNoCtrlAlt,
                  "Accept a hotkey without CTRL or ALT");
    set->add_flag("--allow-conflict", options->bAllowConflict,
                  "Accept a hotkey that another role or a mode-switch entry already has");
    AddForceFlag(set, options->bForce);
    set->callback([options, &nExitCode] { nExitCode = RunSet(*options, false); });

    CLI::App* clear = panzoom->add_subcommand("clear", "Leave ROLE without a hotkey");
    clear->add_option("ROLE", options->role, roleHelp)->required();
    AddForceFlag(clear, options->bForce);
    clear->callback([options, &nExitCode] { nExitCode = RunSet(*options, true); });

    CLI::App* reset = panzoom->add_subcommand(
        "reset",
        "Write the default hotkeys for all six roles: ALT with left_arrow, right_arrow, "
        "up_arrow, down_arrow, home, end");
    reset->callback([&nExitCode] { nExitCode = RunReset(); });
}

}  // namespace varnelox::cli
