// varnelox panzoom: set, clear or reset the pan-and-zoom hotkeys in
// BRIMOLAX.INI through the library's WRITEHOTKEYSET.
//
// A role that the file does not hold runs on its default. Changing one role
// writes all six lines (that is what WRITEHOTKEYSET does), so every role that
// was not set is written with its default and keeps working as before.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "tools/varnelox/cli.h"

namespace varnelox::cli {

namespace {

struct PanZoomOptions {
    std::string role;
    std::string hotkey;
    bool bAllowNoCtrlAlt = false;
};

std::optional<std::size_t> RoleIndex(const std::string& role) {
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        const std::string name = kPanZoomRoles[i];
        if (name.size() != role.size()) continue;
        bool bEqual = true;
        for (std::size_t j = 0; j < name.size() && bEqual; ++j)
            bEqual = std::tolower(static_cast<unsigned char>(name[j])) ==
                     std::tolower(static_cast<unsigned char>(role[j]));
        if (bEqual) return i;
    }
    return std::nullopt;
}

std::string RoleList() {
    std::string out;
    for (const char* role : kPanZoomRoles) out += (out.empty() ? "" : ", ") + std::string(role);
    return out;
}

// Writes the set and reads it back; the library reports only the last line's write.
int WriteAndVerify(const HOTKEYSET& set, const std::string& done) {
    const std::string path = SettingsFilePath(kPanZoomIni);
    const int16_t nWritten = WRITEHOTKEYSET(&set);
    HOTKEYSET readBack{};
    READHOTKEYSET(&readBack);
    if (nWritten == 0 || HOTKEYSETSEQUAL(&set, &readBack) == 0)
        return Fail("could not write the pan-and-zoom hotkeys to " + path);
    std::printf("%s (%s)\n", done.c_str(), path.c_str());
    return kExitDone;
}

void NoteDefaultsWritten(const PanZoomState& state, std::size_t changed) {
    std::string roles;
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
        if (i != changed && !state.stored[i])
            roles += (roles.empty() ? "" : ", ") + std::string(kPanZoomRoles[i]);
    if (!roles.empty()) Note("roles that were not set are written with their defaults: " + roles);
}

std::string Describe(HOTKEY hk) {
    const Exports& lib = LinkedLibrary();
    return Quoted(FieldText(lib, hk)) + ", stored as " +
           Quoted(HotkeyText(lib, hk, HKNAMES_SETTINGS));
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
    PanZoomState state = ReadPanZoomState();
    state.set.ahk[*role] = hotkey;
    NoteDefaultsWritten(state, *role);
    const std::string name = kPanZoomRoles[*role];
    return WriteAndVerify(state.set, hotkey.nKeyIndex == HKKEY_NONE
                                         ? name + " cleared: no hotkey"
                                         : name + " set to " + Describe(hotkey));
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
        "set", "Give ROLE the HOTKEY, typed as in the suite's hotkey fields");
    set->add_option("ROLE", options->role, roleHelp)->required();
    set->add_option("HOTKEY", options->hotkey, "e.g. \"Ctrl+Alt+Left\"; empty text clears the role")
        ->required();
    set->add_flag("--allow-no-ctrl-alt", options->bAllowNoCtrlAlt,
                  "Accept a hotkey without CTRL or ALT");
    set->callback([options, &nExitCode] { nExitCode = RunSet(*options, false); });

    CLI::App* clear = panzoom->add_subcommand("clear", "Leave ROLE without a hotkey");
    clear->add_option("ROLE", options->role, roleHelp)->required();
    clear->callback([options, &nExitCode] { nExitCode = RunSet(*options, true); });

    CLI::App* reset =
        panzoom->add_subcommand("reset", "Write the default hotkeys for all six roles");
    reset->callback([&nExitCode] { nExitCode = RunReset(); });
}

}  // namespace varnelox::cli
