// The two hotkey sets as the library reads them, what a write of them would
// lose, the hotkeys used twice, and a read, change and write as one step.
#ifndef VARNELOX_TOOLS_VARNELOX_SET_STATE_H
#define VARNELOX_TOOLS_VARNELOX_SET_STATE_H

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/varnelox/problems.h"
#include "varnelox.h"

namespace CLI {
class App;
}

namespace varnelox::cli {

// A stored line that a write of the set would drop or change beyond the
// entries it was asked to change.
struct LineLoss {
    std::size_t nLine = 0;         // 1-based line number in the file
    std::string text;              // the line as the file holds it
    std::vector<Problem> reasons;  // why
    std::string fate;              // what becomes of it: "it is dropped", "it becomes ..."
    int nEntry = -1;               // the role or entry (0-based) that the line stores, or -1
    // The reasons and the fate, "; " apart.
    std::string What() const;
};

// The pan-and-zoom set: what READHOTKEYSET reads (a role that the file does
// not hold reads as no key), and what a write of it would lose.
struct PanZoomState {
    HOTKEYSET set{};
    HOTKEYSET defaults{};                                            // what "panzoom reset" writes
    std::array<std::optional<std::string>, HOTKEYSET_COUNT> stored;  // the file's values
    std::vector<LineLoss> losses;  // of writing set back unchanged
    std::string path;
};
PanZoomState ReadPanZoomState();

// The mode-switch set: what READSELDRINHOTKEYSET reads (no line, no entry),
// and what a write of it would lose.
struct ModeSwitchState {
    SELDRINHOTKEYSET set{};
    SELDRINHOTKEYSET defaults{};                                // what "modeswitch reset" writes
    std::array<std::size_t, SELDRINHOTKEYSET_COUNT> anLine{};   // each entry's line, 0 for none
    std::array<std::string, SELDRINHOTKEYSET_COUNT> storedKey;  // the key text of that line
    std::vector<LineLoss> losses;                               // of writing set back unchanged
    std::string path;
};
ModeSwitchState ReadModeSwitchState();

// The losses of a write that was asked to change the given entries.
std::vector<LineLoss> LossesBeyond(const std::vector<LineLoss>& losses,
                                   const std::vector<int>& askedEntries);
// Refuses (kExitFailed, listing them) when losses is not empty and bForce is
// not given; with bForce warns and lists them. nullopt: go on with the write.
std::optional<int> GuardLosses(const std::vector<LineLoss>& losses, const std::string& path,
                               bool bForce);
// Gives command the --force flag that GuardLosses is told of, in bForce.
void AddForceFlag(CLI::App* command, bool& bForce);
// The lines, one "  line N: TEXT" and an indented reason each.
std::string LossList(const std::vector<LineLoss>& losses);
// The roles of the pan-and-zoom set: the index of a settings key or of the
// label a dialog shows, in any letter case, blanks, "_" and "-" aside
// ("panleft", "Pan left").
std::optional<std::size_t> RoleIndex(std::string_view role);
// "PanLeft, PanRight, ...".
std::string RoleList();

// "640x480,800x600,2", the form the settings file holds.
std::string ModeSwitchValue(const SELDRINHOTKEY& entry);
// The lines a write of the set gives, "ALT+F9=640x480,640x480,2, ..." and
// "PanLeft=ALT+left_arrow, ...".
std::string ModeSwitchLinesText(const SELDRINHOTKEYSET& set);
std::string PanZoomLinesText(const HOTKEYSET& set);

// A place of the two sets that holds a hotkey: a role or an entry (0-based).
struct Place {
    bool bModeSwitch = false;
    std::size_t nIndex = 0;
    // "pan-and-zoom role PanLeft", "mode-switch entry 2".
    std::string Text() const;
};

// Places where one hotkey is used more than once, within a set or across the two.
struct Conflict {
    HOTKEY hotkey{HKKEY_NONE, 0};
    std::vector<Place> places;
    // "pan-and-zoom role PanLeft and mode-switch entry 2".
    std::string PlacesText() const;
};
std::vector<Conflict> FindConflicts(const HOTKEYSET& panZoom, const SELDRINHOTKEYSET& modeSwitch);
// How many places of the two sets hold the hotkey.
std::size_t CountUses(const HOTKEYSET& panZoom, const SELDRINHOTKEYSET& modeSwitch, HOTKEY hotkey);
// The set as it reads back after a write: the entries with keys, moved up in order.
SELDRINHOTKEYSET Compacted(const SELDRINHOTKEYSET& set);

// Runs change, which reads a set, changes it and writes it back, as one step:
// with the settings file's write lock held (VarneloxUpdateSettings), so that no
// other writer's change is lost and none is lost by it. Gives change's exit
// code, or fails when the lock could not be had.
int UpdateSettingsFile(const char* lpszFile, const std::function<int()>& change);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_SET_STATE_H
