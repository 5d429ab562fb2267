// varnelox watch: waits for the suite's hotkeys to change, through the
// library's own change notices, and prints what the library reads then.
#include <poll.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/varnelox/cli.h"
#include "tools/varnelox/signals.h"

namespace varnelox::cli {

namespace {

std::string PanZoomLine(const PanZoomState& state) {
    const Exports& lib = LinkedLibrary();
    std::string line = "panzoom:";
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        const std::string text = HotkeyText(lib, state.set.ahk[i], HKNAMES_SETTINGS);
        line += std::string(" ") + kPanZoomRoles[i] + "=" + (text.empty() ? "(none)" : text);
    }
    return line;
}

std::string ModeSwitchLine(const ModeSwitchState& state) {
    const Exports& lib = LinkedLibrary();
    std::string line = "modeswitch:";
    for (const SELDRINHOTKEY& entry : state.set.aEntries) {
        if (entry.hk.nKeyIndex == HKKEY_NONE) continue;
        line += " " + Quoted(HotkeyText(lib, entry.hk, HKNAMES_SETTINGS)) + "=" +
                ModeSwitchValue(entry);
    }
    if (line == "modeswitch:") line += " (none)";
    return line;
}

ResourceModuleChoice ModuleOf(const LanguageSetting& setting) {
    return ChooseResourceModule(LinkedLibraryFile(), setting.resourceDir);
}

std::string ModulePath(const ResourceModuleChoice& module) {
    return module.kind == ResourceModuleChoice::Kind::kLanguageModule
               ? module.candidate
               : OwnModulePath(LinkedLibraryFile());
}

std::string LanguageLine(const LanguageSetting& setting) {
    const ResourceModuleChoice module = ModuleOf(setting);
    const bool bBuiltin = module.kind == ResourceModuleChoice::Kind::kBuiltin;
    return "language: " + setting.language + ", display names from " +
           (bBuiltin ? "built-in English names (" + ModulePath(module) + ")" : ModulePath(module));
}

void WriteHotkey(JsonWriter& json, HOTKEY hk) {
    const Exports& lib = LinkedLibrary();
    json.BeginObject();
    json.Key("settings").String(HotkeyText(lib, hk, HKNAMES_SETTINGS));
    json.Key("display").String(HotkeyText(lib, hk, HKNAMES_DISPLAY));
    json.EndObject();
}

std::string PanZoomJson(const PanZoomState& state) {
    JsonWriter json;
    json.BeginObject().Key("changed").String("panzoom").Key("file").String(state.path);
    json.Key("entries").BeginArray();
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        json.BeginObject().Key("role").String(kPanZoomRoles[i]);
        json.Key("set").Bool(state.stored[i].has_value()).Key("hotkey");
        WriteHotkey(json, state.set.ahk[i]);
        json.EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}

std::string ModeSwitchJson(const ModeSwitchState& state) {
    JsonWriter json;
    json.BeginObject().Key("changed").String("modeswitch").Key("file").String(state.path);
    json.Key("entries").BeginArray();
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        const SELDRINHOTKEY& entry = state.set.aEntries[i];
        if (entry.hk.nKeyIndex == HKKEY_NONE) continue;
        json.BeginObject().Key("entry").Number(static_cast<long long>(i + 1)).Key("hotkey");
        WriteHotkey(json, entry.hk);
        json.Key("value").String(ModeSwitchValue(entry)).EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}

std::string LanguageJson(const LanguageSetting& setting) {
    const ResourceModuleChoice module = ModuleOf(setting);
    JsonWriter json;
    json.BeginObject().Key("changed").String("language");
    json.Key("current").String(setting.language).Key("current_set").Bool(setting.bLanguageSet);
    json.Key("resource_dir").String(setting.resourceDir);
    json.Key("resource_module").BeginObject();
    json.Key("builtin").Bool(module.kind == ResourceModuleChoice::Kind::kBuiltin);
    json.Key("path").String(ModulePath(module)).EndObject();
    json.EndObject();
    return json.Text();
}

// The last line printed for each kind of change: a notice that leaves what
// the library reads as it was (a program writing a file in place in several
// steps, or saving what was there) prints nothing again.
struct LastLines {
    std::string panZoom, modeSwitch, language;
};

// A text line is the library's Windows-1252, shown in the terminal's
// encoding; a JSON line is UTF-8 already.
void PrintIfNew(const std::string& line, bool bJson, std::string& last) {
    if (line == last) return;
    last = line;
    if (bJson)
        PrintUtf8(line);
    else
        Print(line);
}

// One line for each change reported, in the order of the bits.
void PrintChanges(std::uint32_t dwChanged, bool bJson, LastLines& last) {
    if ((dwChanged & VARNELOX_CHANGED_PANZOOM) != 0) {
        const PanZoomState state = ReadPanZoomState();
        PrintIfNew(bJson ? PanZoomJson(state) : PanZoomLine(state) + "\n", bJson, last.panZoom);
    }
    if ((dwChanged & VARNELOX_CHANGED_MODESWITCH) != 0) {
        const ModeSwitchState state = ReadModeSwitchState();
        PrintIfNew(bJson ? ModeSwitchJson(state) : ModeSwitchLine(state) + "\n", bJson,
                   last.modeSwitch);
    }
    if ((dwChanged & VARNELOX_CHANGED_LANGUAGE) != 0) {
        const LanguageSetting setting = ReadLanguageSetting();
        PrintIfNew(bJson ? LanguageJson(setting) : LanguageLine(setting) + "\n", bJson,
                   last.language);
    }
    // A reader at the other end of a pipe sees each change as it comes.
    std::fflush(stdout);
}

int RunWatch(bool bJson) {
    const int signals = TerminationSignals();
    if (signals < 0) return Fail("cannot take SIGINT and SIGTERM");
    const int watch = VarneloxSettingsWatchFd();
    if (watch < 0)
        return Fail("the system cannot watch the settings directory " +
                    Quoted(SettingsDirectory()));
    Note("watching " + Quoted(SettingsDirectory()) + " for changes; Ctrl+C ends");
    pollfd entries[2] = {{watch, POLLIN, 0}, {signals, POLLIN, 0}};
    LastLines last;
    for (;;) {
        if (poll(entries, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return Fail("waiting for changes failed: " + std::string(std::strerror(errno)));
        }
        if ((entries[1].revents & POLLIN) != 0) return kExitDone;
        if ((entries[0].revents & POLLIN) != 0) {
            const std::uint32_t dwChanged = VarneloxSettingsChanges();
            if (dwChanged != 0) PrintChanges(dwChanged, bJson, last);
        }
    }
}

}  // namespace

void AddWatchCommand(CLI::App& app, int& nExitCode) {
    auto bJson = std::make_shared<bool>(false);
    CLI::App* watch =
        app.add_subcommand("watch",
                           "Wait for the hotkeys or the language to change, and print one line "
                           "for each change with what the library reads now, until interrupted");
    watch->add_flag("--json", *bJson, "Print one JSON object per line (text as UTF-8)");
    watch->callback([bJson, &nExitCode] { nExitCode = RunWatch(*bJson); });
}

}  // namespace varnelox::cli
