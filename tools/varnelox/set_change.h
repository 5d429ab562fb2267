// A change of the hotkey sets as one step: both settings files' write locks
// are taken, in one fixed order, the sets are read under them, changed,
// checked (a hotkey used twice, stored lines a write would lose) and written,
// or shown with --dry-run. Two commands at once can never both store a pair
// of hotkeys that conflict, since each checks the other set under its lock.
#ifndef VARNELOX_TOOLS_VARNELOX_SET_CHANGE_H
#define VARNELOX_TOOLS_VARNELOX_SET_CHANGE_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/varnelox/set_state.h"
#include "varnelox.h"

namespace CLI {
class App;
}

namespace varnelox::cli {

struct WriteOptions {
    bool bForce = false;          // write even when stored lines go
    bool bAllowConflict = false;  // store a hotkey that another place has
    bool bDryRun = false;         // show what would be written, write nothing
};
// Gives a writing command --dry-run and --force, and --allow-conflict when
// bConflicts.
void AddWriteFlags(CLI::App* command, WriteOptions& options, bool bConflicts);

// The language setting a change writes: each value, or nullopt to remove it.
struct LanguageChange {
    std::optional<std::string> language;
    std::optional<std::string> resourceDir;
};

struct SetsChange {
    // Both sets as they are under the locks.
    PanZoomState panZoom;
    ModeSwitchState modeSwitch;
    // What to write; they start as read.
    HOTKEYSET panZoomSet{};
    SELDRINHOTKEYSET modeSwitchSet{};
    bool bWritePanZoom = false;
    bool bWriteModeSwitch = false;
    std::optional<LanguageChange> language;  // written too when set
    // The roles and entries the change was asked to change: what a write
    // loses of them is what was asked.
    std::vector<int> askedRoles;
    std::vector<int> askedEntries;
    // Said after the writes: what was done, and notes on it.
    std::vector<std::string> done;
    std::vector<std::string> notes;
};

// Runs edit under the locks (GORVANE.INI's too when bLanguage), which
// changes the sets and gives nullopt, or refuses with an exit code; then
// checks and writes what it changed.
int ChangeSets(const std::function<std::optional<int>(SetsChange&)>& edit,
               const WriteOptions& options, bool bLanguage = false);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_SET_CHANGE_H
