/*
 * Runs the listen command: it collects the stored hotkeys of both sets, tries X11 and then the
 * desktop portal to make them fire, and reports the outcome as text or as one JSON object per
 * line. RunListen fills a ListenContext that is handed to either way and to the print functions.
 * Each binding carries its set and its index there, from which its role and id are formed.
 */
#include "tools/varnelox/listen.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "hotkey_sets/set_rules.h"
#include "tools/varnelox/commands.h"
#include "tools/varnelox/json_documents.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/set_state.h"
#include "tools/varnelox/signals.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

namespace {

const char* SetName(ListenBinding::Set set) {
    return set == ListenBinding::Set::kPanZoom ? "panzoom" : "modeswitch";
}

// The members of a press and of a hotkey that does not fire: where it is,
// the hotkey, and a mode-switch entry's sizes (null for a role).
void WriteBinding(JsonWriter& json, const ListenBinding& binding) {
    json.Key("place");
    WritePlace(json, binding.Where());
    json.Key("hotkey");
    WriteHotkey(json, binding.hotkey);
    json.Key("sizes");
    if (binding.set == ListenBinding::Set::kModeSwitch)
        WriteSizes(json, binding.entry);
    else
        json.Null();
}

int RunListen(bool bJson) {
    ListenContext context;
    context.bJson = bJson;
    // Without signal handling the command refuses to start, while a missing settings watch only
    // costs a warning: its negative value stays in the context, and SettingsChanged then reports
    // no change.
    context.nSignals = TerminationSignals();
    if (context.nSignals < 0) return Fail("cannot take SIGINT and SIGTERM");
    context.nSettingsWatch = VarneloxSettingsWatchFd();
    if (context.nSettingsWatch < 0)
        Warn("the system cannot watch the settings directory: changes are not followed");
    std::string whyNoX;
    // No value means that this way cannot be used, with the reason in the string, and the next is
    // tried. Any exit code, 0 included, is final, since the test is for presence and not for the
    // number.
    if (const auto nExitCode = ListenOnX11(context, whyNoX)) return *nExitCode;
    std::string whyNoPortal;
    if (const auto nExitCode = ListenThroughPortal(context, whyNoPortal)) return *nExitCode;
    return Fail("no way to make the hotkeys fire: " + whyNoX + "; and " + whyNoPortal);
}

}  // namespace

std::string ListenBinding::Role() const {
    if (set == Set::kPanZoom) return PanZoomKeyNames[nIndex];
    // Indexes count from 0 and the text from 1: index 0 reads "entry 1" followed by the entry's
    // value in parentheses.
    return "entry " + std::to_string(nIndex + 1) + " (" + ModeSwitchValue(entry) + ")";
}

std::string ListenBinding::Id() const {
    if (set == Set::kPanZoom) return PanZoomKeyNames[nIndex];
    // Built from the position alone, so index 2 gives "modeswitch-3" whatever hotkey or sizes the
    // entry holds.
    return "modeswitch-" + std::to_string(nIndex + 1);
}

// Pan-zoom bindings come first, then mode-switch ones, each in index order. Unused places are
// skipped, so a position in this list is not the index within the set; use nIndex for that.
std::vector<ListenBinding> StoredBindings() {
    std::vector<ListenBinding> bindings;
    HOTKEYSET panZoom{};
    READHOTKEYSET(&panZoom);
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        // The key alone decides: modifiers stored without a key do not make a binding.
        if (panZoom.ahk[i].nKeyIndex == HKKEY_NONE) continue;
        bindings.push_back({ListenBinding::Set::kPanZoom, i, panZoom.ahk[i], {}});
    }
    SELDRINHOTKEYSET modeSwitch{};
    // Put into its empty form before the read, so the entries do not rest on mere zeros where the
    // read might leave them alone.
    EMPTYSELDRINHOTKEYSET(&modeSwitch);
    READSELDRINHOTKEYSET(&modeSwitch);
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        const SELDRINHOTKEY& entry = modeSwitch.aEntries[i];
        if (entry.hk.nKeyIndex == HKKEY_NONE) continue;
        // The whole entry goes along with the hotkey because the role text and the JSON sizes are
        // made from it later.
        bindings.push_back({ListenBinding::Set::kModeSwitch, i, entry.hk, entry});
    }
    return bindings;
}

void PrintPress(const ListenContext& context, const ListenBinding& binding) {
    if (context.bJson) {
        JsonWriter json;
        BeginDocument(json, "listen_press");
        WriteBinding(json, binding);
        PrintUtf8(json.EndObject().Text());
    } else {
        Print(std::string(SetName(binding.set)) + " " + binding.Role() + " " +
              FieldText(LinkedLibrary(), binding.hotkey) + "\n");
    }
    // A reader at the other end of a pipe sees each press as it comes.
    std::fflush(stdout);
}

void PrintNotFiring(const ListenContext& context, const ListenBinding& binding,
                    const Problem& why) {
    // The warning is given in both modes; the JSON object comes in addition to it.
    Warn(std::string(SetName(binding.set)) + " " + binding.Role() + " " +
         Quoted(FieldText(LinkedLibrary(), binding.hotkey)) + " does not fire: " + why.message);
    if (!context.bJson) return;
    JsonWriter json;
    BeginDocument(json, "listen_not_firing");
    WriteBinding(json, binding);
    json.Key("problem");
    WriteProblem(json, why);
    PrintUtf8(json.EndObject().Text());
    std::fflush(stdout);
}

void PrintListening(const ListenContext& context, std::size_t nListening, std::size_t nStored,
                    ListenWay way, const std::string& through) {
    // With 3 firing out of 5 this reads "3 of 5 stored hotkeys fire", so a shortfall shows without
    // JSON too.
    Note(Format("%zu of %zu stored hotkeys fire, through %s; Ctrl+C ends", nListening, nStored,
                through.c_str()));
    if (!context.bJson) return;
    JsonWriter json;
    BeginDocument(json, "listen_ready");
    json.Key("way").String(way == ListenWay::kX11 ? "x11" : "portal");
    json.Key("through").String(through);
    json.Key("listening").Number(static_cast<long long>(nListening));
    json.Key("stored").Number(static_cast<long long>(nStored));
    PrintUtf8(json.EndObject().Text());
    std::fflush(stdout);
}

// Tells an empty store from hotkeys that all failed, as only the first is mended by storing one.
// Both end with the exit code of Fail.
int NothingFires(std::size_t nStored) {
    if (nStored == 0)
        return Fail("no hotkey is stored in " + std::string(kPanZoomFile) + " or " +
                    kModeSwitchFile + ": nothing to listen for");
    return Fail(Format("none of the %zu stored hotkeys can be made to fire", nStored));
}

bool SettingsChanged(const ListenContext& context) {
    // The watch is tested first, so without one the library is not asked for changes at all.
    return context.nSettingsWatch >= 0 && VarneloxSettingsChanges() != 0;
}

#if !defined(VARNELOX_LISTEN_X11)
std::optional<int> ListenOnX11(const ListenContext&, std::string& why) {
    // RunListen goes on to the portal after this, and quotes the text only if that way is
    // unavailable as well.
    why = "this varnelox was built without X11 (xcb, xkbcommon-x11)";
    return std::nullopt;
}
#endif

#if !defined(VARNELOX_LISTEN_PORTAL)
std::optional<int> ListenThroughPortal(const ListenContext&, std::string& why) {
    why = "this varnelox was built without D-Bus (GIO) for the desktop portal";
    return std::nullopt;
}
#endif

void AddListenCommand(CLI::App& app, int& nExitCode) {
    // Shared with the callback, which reads the flag after this function has returned.
    auto bJson = std::make_shared<bool>(false);
    CLI::App* listen = app.add_subcommand(
        "listen",
        "Make the stored hotkeys of both sets fire on the desktop (X11, or the desktop "
        "portal's global shortcuts without X) and print a line for each press, until "
        "interrupted");
    AddJsonFlag(listen, *bJson, "Print one JSON object per line (text as UTF-8)");
    listen->callback([bJson, &nExitCode] { nExitCode = RunListen(*bJson); });
}

}  // namespace varnelox::cli
