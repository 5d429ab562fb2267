// varnelox listen: the stored hotkeys of both sets made to fire on the
// desktop, through X11 (xcb and xkbcommon) or, without X, through the desktop
// portal's global shortcuts. The parts the two ways share.
#ifndef VARNELOX_TOOLS_VARNELOX_LISTEN_H
#define VARNELOX_TOOLS_VARNELOX_LISTEN_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/varnelox/problems.h"
#include "tools/varnelox/set_state.h"
#include "varnelox.h"

namespace varnelox::cli {

// One stored hotkey with what it is for: a pan-and-zoom role, or a
// mode-switch entry with its sizes and mode.
struct ListenBinding {
    enum class Set { kPanZoom, kModeSwitch };
    Set set = Set::kPanZoom;
    std::size_t nIndex = 0;  // the role, or the entry (0-based)
    HOTKEY hotkey{HKKEY_NONE, 0};
    SELDRINHOTKEY entry{};  // a mode-switch entry's sizes and mode

    // "PanLeft", or "entry 2 (800x600,1024x768,3)".
    std::string Role() const;
    // An identifier without blanks: "PanLeft", "modeswitch-2".
    std::string Id() const;
    Place Where() const { return Place{set == Set::kModeSwitch, nIndex}; }
};

// Every stored hotkey of both sets, as the library reads them now.
std::vector<ListenBinding> StoredBindings();

// What a way of listening shares: the output form, and the descriptors that
// end it (SIGINT, SIGTERM) and report settings changes (-1: none).
struct ListenContext {
    bool bJson = false;
    int nSignals = -1;
    int nSettingsWatch = -1;
};

// The two ways, as the JSON lines name them.
enum class ListenWay { kX11, kPortal };

// With --json each line is a document of the command's schema: kind
// "listen_press", "listen_not_firing" or "listen_ready".
// A press: one line, or one JSON object.
void PrintPress(const ListenContext& context, const ListenBinding& binding);
// A hotkey that could not be made to fire, and why: on stderr, and with
// --json also as an object on stdout.
void PrintNotFiring(const ListenContext& context, const ListenBinding& binding, const Problem& why);
// After each (re)grab: how many hotkeys fire, and through what.
void PrintListening(const ListenContext& context, std::size_t nListening, std::size_t nStored,
                    ListenWay way, const std::string& through);

// The failure when nothing fires at the start: exit code 1.
int NothingFires(std::size_t nStored);

// Whether a settings change was reported since the last call (drains it).
bool SettingsChanged(const ListenContext& context);

// Listening through X11. nullopt when no X display can be opened (why says
// why); otherwise the exit code.
std::optional<int> ListenOnX11(const ListenContext& context, std::string& why);
// Listening through the desktop portal's GlobalShortcuts interface on the
// session bus. nullopt when there is none (why says what is missing);
// otherwise the exit code.
std::optional<int> ListenThroughPortal(const ListenContext& context, std::string& why);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_LISTEN_H
