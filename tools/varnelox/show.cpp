// varnelox show: the settings in use and both hotkey sets, as the suite's
// programs see them.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "platform/posix/settings_directory.h"
#include "tools/varnelox/cli.h"

namespace varnelox::cli {

namespace {

struct Overview {
    std::string directory;
    std::string directorySource;
    LanguageSetting language;
    std::string libraryFile;
    ResourceModuleChoice module;
    DisplayNames names;
    PanZoomState panZoom;
    ModeSwitchState modeSwitch;
    std::vector<Conflict> conflicts;
};

// Goes up when a member changes meaning or goes; new members may come without.
constexpr long long kShowJsonFormatVersion = 1;

std::string DirectorySource() {
    switch (posix::WindowsDirectoryPathSource()) {
        case posix::WindowsDirectorySource::kWindowsDir:
            return "$VARNELOX_WINDOWS_DIR";
        case posix::WindowsDirectorySource::kConfigHome:
            return "$XDG_CONFIG_HOME/gorvane";
        case posix::WindowsDirectorySource::kHome:
        case posix::WindowsDirectorySource::kNone:
            break;
    }
    return "~/.config/gorvane";
}

Overview Gather() {
    Overview o;
    o.directory = SettingsDirectory();
    o.directorySource = DirectorySource();
    o.language = ReadLanguageSetting();
    o.libraryFile = LinkedLibraryFile();
    o.module = ChooseResourceModule(o.libraryFile, o.language.resourceDir);
    o.panZoom = ReadPanZoomState();
    o.modeSwitch = ReadModeSwitchState();
    o.conflicts = FindConflicts(o.panZoom.set, o.modeSwitch.set);
    // Paths are the terminal's text; what is printed is built in Windows-1252.
    for (std::string* path : {&o.directory, &o.libraryFile, &o.module.candidate, &o.module.why,
                              &o.panZoom.path, &o.modeSwitch.path})
        *path = PathText(*path);
    // After the reads above, which refresh the display names.
    o.names = CurrentDisplayNames(LinkedLibrary());
    return o;
}

std::string ModuleDescription(const Overview& o) {
    if (o.module.kind == ResourceModuleChoice::Kind::kLanguageModule) return o.module.candidate;
    return "built-in English names (" + OwnModulePath(o.libraryFile) + ")";
}

bool NoDisplayNames(const DisplayNames& names) {
    return names.keys[0].empty();
}

std::string DisplayNameList(const DisplayNames& names) {
    std::string out;
    for (const DisplayNameUse& use : kDisplayNameUses) {
        const std::string& name =
            use.nKeyIndex == HKKEY_NONE
                ? names.modifiers[static_cast<std::size_t>(use.wId - kFirstDisplayNameId)]
                : names.keys[static_cast<std::size_t>(use.nKeyIndex)];
        out += (out.empty() ? "" : ", ") + Quoted(name);
    }
    return out;
}

std::string SettingOrDefault(const std::string& value, bool bSet) {
    return bSet ? value : value + " (not set; default)";
}

std::string PanZoomStoredText(const Overview& o, std::size_t i) {
    const HOTKEY hk = o.panZoom.set.ahk[i];
    const auto& stored = o.panZoom.stored[i];
    if (!stored) return "not stored: reads as no key";
    if (stored->empty()) return "stored empty: no key";
    if (hk.nKeyIndex == HKKEY_NONE) return "stored " + Quoted(*stored) + ": names no key";
    return "stored " + Quoted(*stored);
}

std::string UnreadLines(const std::vector<LineLoss>& losses) {
    if (losses.empty()) return "";
    return "  Stored lines that the suite does not read as they stand (a write drops or changes "
           "them):" +
           LossList(losses) + "\n";
}

std::string ConflictText(const std::vector<Conflict>& conflicts) {
    std::string out;
    for (const Conflict& conflict : conflicts)
        out += "  conflict: " + Quoted(FieldText(LinkedLibrary(), conflict.hotkey)) +
               " is the hotkey of " + JoinList(conflict.places) + "\n";
    return out;
}

void PrintText(const Overview& o) {
    const Exports& lib = LinkedLibrary();
    std::string out;
    out += Format("Settings directory:  %s (%s)\n", o.directory.c_str(), o.directorySource.c_str());
    out += Format("Language:            %s\n",
                  SettingOrDefault(o.language.language, o.language.bLanguageSet).c_str());
    out += Format("Resource directory:  %s\n",
                  SettingOrDefault(o.language.resourceDir, o.language.bResourceDirSet).c_str());
    out += Format("Display names from:  %s\n", ModuleDescription(o).c_str());
    if (!o.module.why.empty() && !o.module.candidate.empty())
        out += Format("                     (%s)\n", o.module.why.c_str());
    if (NoDisplayNames(o.names))
        out += "Display names:       none: the library loaded no display names for this setting\n";
    else
        out += "Display names:       " + DisplayNameList(o.names) + "\n";

    out += Format("\nPan-and-zoom hotkeys (%s, section [%s]):\n", o.panZoom.path.c_str(),
                  kPanZoomSection);
    out += Format("  %-9s %-28s %-24s %s\n", "ROLE", "SETTINGS NAMES", "FIELD SHOWS", "STORED");
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        const HOTKEY hk = o.panZoom.set.ahk[i];
        out += Format("  %-9s %-28s %-24s %s\n", kPanZoomRoles[i],
                      HotkeyText(lib, hk, HKNAMES_SETTINGS).c_str(), FieldText(lib, hk).c_str(),
                      PanZoomStoredText(o, i).c_str());
    }
    out += UnreadLines(o.panZoom.losses);
    out += "  \"varnelox panzoom reset\" writes " + PanZoomLinesText(o.panZoom.defaults) + "\n";

    out += Format("\nMode-switch hotkeys (%s, section [%s]):\n", o.modeSwitch.path.c_str(),
                  kModeSwitchSection);
    out += Format("  %-2s %-28s %-24s %s\n", "#", "SETTINGS NAMES", "FIELD SHOWS", "SIZES,MODE");
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        const SELDRINHOTKEY& entry = o.modeSwitch.set.aEntries[i];
        if (entry.hk.nKeyIndex != HKKEY_NONE)
            out += Format("  %-2zu %-28s %-24s %s\n", i + 1,
                          HotkeyText(lib, entry.hk, HKNAMES_SETTINGS).c_str(),
                          FieldText(lib, entry.hk).c_str(), ModeSwitchValue(entry).c_str());
        else if (o.modeSwitch.anLine[i] != 0)
            out += Format("  %-2zu line %zu, key %s, names no key: no hotkey\n", i + 1,
                          o.modeSwitch.anLine[i], Quoted(o.modeSwitch.storedKey[i]).c_str());
        else
            out += Format("  %-2zu not stored: no hotkey\n", i + 1);
    }
    out += UnreadLines(o.modeSwitch.losses);
    out += "  \"varnelox modeswitch reset\" writes " + ModeSwitchLinesText(o.modeSwitch.defaults) +
           "\n";
    if (!o.conflicts.empty()) out += "\nHotkeys used more than once:\n" + ConflictText(o.conflicts);
    Print(out);
}

void WriteLosses(JsonWriter& json, const std::vector<LineLoss>& losses) {
    json.Key("unread_lines").BeginArray();
    for (const LineLoss& loss : losses) {
        json.BeginObject().Key("line").Number(static_cast<long long>(loss.nLine));
        json.Key("text").String(loss.text).Key("problem").String(loss.what);
        json.EndObject();
    }
    json.EndArray();
}

void WriteOptionalString(JsonWriter& json, const std::optional<std::string>& text) {
    if (text)
        json.String(*text);
    else
        json.Null();
}

void PrintJson(const Overview& o) {
    JsonWriter json;
    json.BeginObject();
    json.Key("format_version").Number(kShowJsonFormatVersion);
    json.Key("settings_directory").String(o.directory);
    json.Key("language").BeginObject();
    json.Key("current")
        .String(o.language.language)
        .Key("current_set")
        .Bool(o.language.bLanguageSet);
    json.Key("resource_dir")
        .String(o.language.resourceDir)
        .Key("resource_dir_set")
        .Bool(o.language.bResourceDirSet);
    json.EndObject();
    json.Key("resource_module").BeginObject();
    json.Key("builtin").Bool(o.module.kind == ResourceModuleChoice::Kind::kBuiltin);
    json.Key("path").String(o.module.kind == ResourceModuleChoice::Kind::kBuiltin
                                ? OwnModulePath(o.libraryFile)
                                : o.module.candidate);
    json.Key("candidate");
    WriteOptionalString(json, o.module.candidate.empty()
                                  ? std::nullopt
                                  : std::optional<std::string>(o.module.candidate));
    json.Key("candidate_exists").Bool(o.module.bCandidateExists);
    json.Key("candidate_loads").Bool(o.module.bCandidateLoads);
    json.Key("description").String(ModuleDescription(o));
    json.EndObject();
    json.Key("display_names").BeginObject();
    for (const DisplayNameUse& use : kDisplayNameUses) {
        json.Key(use.lpszWhat)
            .String(use.nKeyIndex == HKKEY_NONE
                        ? o.names.modifiers[static_cast<std::size_t>(use.wId - kFirstDisplayNameId)]
                        : o.names.keys[static_cast<std::size_t>(use.nKeyIndex)]);
    }
    json.EndObject();

    json.Key("panzoom").BeginObject().Key("file").String(o.panZoom.path);
    json.Key("entries").BeginArray();
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        json.BeginObject().Key("role").String(kPanZoomRoles[i]);
        json.Key("stored");
        WriteOptionalString(json, o.panZoom.stored[i]);
        json.Key("hotkey");
        WriteHotkeyObject(json, o.panZoom.set.ahk[i]);
        json.Key("reset");
        WriteHotkeyObject(json, o.panZoom.defaults.ahk[i]);
        json.EndObject();
    }
    json.EndArray();
    WriteLosses(json, o.panZoom.losses);
    json.EndObject();

    json.Key("modeswitch").BeginObject().Key("file").String(o.modeSwitch.path);
    json.Key("entries").BeginArray();
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        const SELDRINHOTKEY& entry = o.modeSwitch.set.aEntries[i];
        json.BeginObject().Key("entry").Number(static_cast<long long>(i + 1));
        json.Key("line");
        if (o.modeSwitch.anLine[i] != 0)
            json.Number(static_cast<long long>(o.modeSwitch.anLine[i]));
        else
            json.Null();
        json.Key("stored_key");
        WriteOptionalString(json, o.modeSwitch.anLine[i] != 0
                                      ? std::optional<std::string>(o.modeSwitch.storedKey[i])
                                      : std::nullopt);
        json.Key("hotkey");
        WriteHotkeyObject(json, entry.hk);
        if (entry.hk.nKeyIndex != HKKEY_NONE) WriteSizeMembers(json, entry);
        json.EndObject();
    }
    json.EndArray();
    json.Key("reset").BeginArray();
    for (const SELDRINHOTKEY& entry : o.modeSwitch.defaults.aEntries) {
        json.BeginObject().Key("hotkey");
        WriteHotkeyObject(json, entry.hk);
        WriteSizeMembers(json, entry);
        json.EndObject();
    }
    json.EndArray();
    WriteLosses(json, o.modeSwitch.losses);
    json.EndObject();

    json.Key("conflicts").BeginArray();
    for (const Conflict& conflict : o.conflicts) {
        json.BeginObject().Key("hotkey");
        WriteHotkeyObject(json, conflict.hotkey);
        json.Key("places").BeginArray();
        for (const std::string& place : conflict.places) json.String(place);
        json.EndArray().EndObject();
    }
    json.EndArray();
    json.EndObject();
    PrintUtf8(json.Text());
}

}  // namespace

int RunShow(bool bJson) {
    const Overview overview = Gather();
    if (bJson)
        PrintJson(overview);
    else
        PrintText(overview);
    return kExitDone;
}

void AddShowCommand(CLI::App& app, int& nExitCode) {
    auto bJson = std::make_shared<bool>(false);
    CLI::App* show = app.add_subcommand("show",
                                        "Show the settings directory, the language, the display "
                                        "names and both hotkey sets (the default)");
    show->add_flag("--json", *bJson, "Print one JSON object (text as UTF-8)");
    show->callback([bJson, &nExitCode] { nExitCode = RunShow(*bJson); });
}

}  // namespace varnelox::cli
