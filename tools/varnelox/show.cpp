// varnelox show: the settings in use and both hotkey sets, as the suite's
// programs see them.
#include <CLI/CLI.hpp>
#include <cstdio>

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
};

std::string DirectorySource() {
    if (const char* v = std::getenv("VARNELOX_WINDOWS_DIR"); v != nullptr && *v != '\0')
        return "$VARNELOX_WINDOWS_DIR";
    if (const char* v = std::getenv("XDG_CONFIG_HOME"); v != nullptr && *v == '/')
        return "$XDG_CONFIG_HOME/gorvane";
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

void PrintText(const Overview& o) {
    const Exports& lib = LinkedLibrary();
    std::printf("Settings directory:  %s (%s)\n", o.directory.c_str(), o.directorySource.c_str());
    std::printf("Language:            %s\n",
                SettingOrDefault(o.language.language, o.language.bLanguageSet).c_str());
    std::printf("Resource directory:  %s\n",
                SettingOrDefault(o.language.resourceDir, o.language.bResourceDirSet).c_str());
    std::printf("Display names from:  %s\n", ModuleDescription(o).c_str());
    if (!o.module.why.empty() && !o.module.candidate.empty())
        std::printf("                     (%s)\n", o.module.why.c_str());
    if (NoDisplayNames(o.names))
        std::printf(
            "Display names:       none: the library loaded no display names for this setting\n");
    else
        std::printf("Display names:       %s\n", DisplayNameList(o.names).c_str());

    std::printf("\nPan-and-zoom hotkeys (%s, section [%s]):\n", o.panZoom.path.c_str(),
                kPanZoomSection);
    std::printf("  %-9s %-28s %-24s %s\n", "ROLE", "SETTINGS NAMES", "FIELD SHOWS", "");
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        const HOTKEY hk = o.panZoom.set.ahk[i];
        std::string state;
        if (!o.panZoom.stored[i])
            state =
                "not set; default " + HotkeyText(lib, o.panZoom.defaults.ahk[i], HKNAMES_SETTINGS);
        else if (hk.nKeyIndex == HKKEY_NONE && !o.panZoom.stored[i]->empty())
            state = "stored " + Quoted(*o.panZoom.stored[i]) + " names no key: no hotkey";
        else if (hk.nKeyIndex == HKKEY_NONE)
            state = "cleared: no hotkey";
        std::printf("  %-9s %-28s %-24s %s\n", kPanZoomRoles[i],
                    HotkeyText(lib, hk, HKNAMES_SETTINGS).c_str(), FieldText(lib, hk).c_str(),
                    state.c_str());
    }

    std::printf("\nMode-switch hotkeys (%s, section [%s]):%s\n", o.modeSwitch.path.c_str(),
                kModeSwitchSection,
                o.modeSwitch.bSet ? "" : " not set; the built-in defaults are in effect");
    std::printf("  %-2s %-28s %-24s %s\n", "#", "SETTINGS NAMES", "FIELD SHOWS", "SIZES,MODE");
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        const SELDRINHOTKEY& entry = o.modeSwitch.set.aEntries[i];
        if (entry.hk.nKeyIndex == HKKEY_NONE) {
            if (o.modeSwitch.bSet && i < o.modeSwitch.storedKeys.size())
                std::printf("  %-2zu stored %s names no key: no hotkey\n", i + 1,
                            Quoted(o.modeSwitch.storedKeys[i]).c_str());
            else
                std::printf("  %-2zu (free)\n", i + 1);
            continue;
        }
        std::printf("  %-2zu %-28s %-24s %s\n", i + 1,
                    HotkeyText(lib, entry.hk, HKNAMES_SETTINGS).c_str(),
                    FieldText(lib, entry.hk).c_str(), ModeSwitchValue(entry).c_str());
    }
    if (o.modeSwitch.storedKeys.size() > SELDRINHOTKEYSET_COUNT)
        std::printf("  (%zu more lines in the section are not read by the suite)\n",
                    o.modeSwitch.storedKeys.size() - SELDRINHOTKEYSET_COUNT);
}

void WriteHotkey(JsonWriter& json, HOTKEY hk) {
    const Exports& lib = LinkedLibrary();
    json.BeginObject();
    json.Key("key_index").Number(hk.nKeyIndex);
    json.Key("modifiers").Number(hk.wModifiers);
    json.Key("settings").String(HotkeyText(lib, hk, HKNAMES_SETTINGS));
    json.Key("display").String(HotkeyText(lib, hk, HKNAMES_DISPLAY));
    json.Key("field").String(FieldText(lib, hk));
    json.EndObject();
}

void PrintJson(const Overview& o) {
    JsonWriter json;
    json.BeginObject();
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
    if (o.module.candidate.empty())
        json.Null();
    else
        json.String(o.module.candidate);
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
    json.Key("panzoom")
        .BeginObject()
        .Key("file")
        .String(o.panZoom.path)
        .Key("entries")
        .BeginArray();
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        json.BeginObject().Key("role").String(kPanZoomRoles[i]);
        json.Key("set").Bool(o.panZoom.stored[i].has_value());
        json.Key("stored");
        if (o.panZoom.stored[i])
            json.String(*o.panZoom.stored[i]);
        else
            json.Null();
        json.Key("hotkey");
        WriteHotkey(json, o.panZoom.set.ahk[i]);
        json.Key("default");
        WriteHotkey(json, o.panZoom.defaults.ahk[i]);
        json.EndObject();
    }
    json.EndArray().EndObject();
    json.Key("modeswitch").BeginObject().Key("file").String(o.modeSwitch.path);
    json.Key("set").Bool(o.modeSwitch.bSet).Key("entries").BeginArray();
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        const SELDRINHOTKEY& entry = o.modeSwitch.set.aEntries[i];
        if (entry.hk.nKeyIndex == HKKEY_NONE) continue;
        json.BeginObject().Key("entry").Number(static_cast<long long>(i + 1)).Key("hotkey");
        WriteHotkey(json, entry.hk);
        json.Key("width1").Number(entry.lWidth1).Key("height1").Number(entry.lHeight1);
        json.Key("width2").Number(entry.lWidth2).Key("height2").Number(entry.lHeight2);
        json.Key("mode").Number(entry.lMode).Key("value").String(ModeSwitchValue(entry));
        json.EndObject();
    }
    json.EndArray().EndObject();
    json.EndObject();
    std::fputs(json.Text().c_str(), stdout);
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
