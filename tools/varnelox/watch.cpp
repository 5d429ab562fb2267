// varnelox watch: waits for the suite's hotkeys to change, through the
// library's own change notices, and prints what the library reads then.
#include <poll.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/varnelox/commands.h"
#include "tools/varnelox/json_documents.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/set_state.h"
#include "tools/varnelox/settings.h"
#include "tools/varnelox/signals.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

namespace {

std::string PanZoomLine(const PanZoomState& state) {
    const Exports& lib = LinkedLibrary();
    std::string line = "panzoom:";
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        const std::string text = HotkeyText(lib, state.set.ahk[i], HKNAMES_SETTINGS);
        line += std::string(" ") + PanZoomKeyNames[i] + "=" + (text.empty() ? "(none)" : text);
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

// One line of the watch: the part that changed, the other two null.
std::string ChangeJson(const char* lpszChanged, const PanZoomState* pPanZoom,
                       const ModeSwitchState* pModeSwitch, const LanguageSetting* pLanguage) {
    JsonWriter json;
    BeginDocument(json, "watch");
    json.Key("changed").String(lpszChanged);
    json.Key("panzoom");
    if (pPanZoom != nullptr)
        WritePanZoomSet(json, *pPanZoom);
    else
        json.Null();
    json.Key("modeswitch");
    if (pModeSwitch != nullptr)
        WriteModeSwitchSet(json, *pModeSwitch);
    else
        json.Null();
    json.Key("language");
    if (pLanguage != nullptr)
        WriteLanguage(json, *pLanguage, ModuleOf(*pLanguage), LinkedLibraryFile());
    else
        json.Null();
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
        PrintIfNew(
            bJson ? ChangeJson("panzoom", &state, nullptr, nullptr) : PanZoomLine(state) + "\n",
            bJson, last.panZoom);
    }
    if ((dwChanged & VARNELOX_CHANGED_MODESWITCH) != 0) {
        const ModeSwitchState state = ReadModeSwitchState();
        PrintIfNew(bJson ? ChangeJson("modeswitch", nullptr, &state, nullptr)
                         : ModeSwitchLine(state) + "\n",
                   bJson, last.modeSwitch);
    }
    if ((dwChanged & VARNELOX_CHANGED_LANGUAGE) != 0) {
        const LanguageSetting setting = ReadLanguageSetting();
        PrintIfNew(bJson ? ChangeJson("language", nullptr, nullptr, &setting)
                         : LanguageLine(setting) + "\n",
                   bJson, last.language);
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
    AddJsonFlag(watch, *bJson, "Print one JSON object per line (text as UTF-8)");
    watch->callback([bJson, &nExitCode] { nExitCode = RunWatch(*bJson); });
}

}  // namespace varnelox::cli
