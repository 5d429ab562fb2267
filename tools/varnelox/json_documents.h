// The one JSON encoder of the command's documents: every --json output (show,
// get, text, keys, watch lines, export) is an object that begins with
// "format_version" and "kind", and its parts are written here, so that a
// hotkey, an entry of either set, the language setting and a problem are the
// same object wherever they appear. Every member is always there (null where
// there is nothing). tools/varnelox/schema/varnelox.schema.json describes it;
// a change here goes there too.
#ifndef VARNELOX_TOOLS_VARNELOX_JSON_DOCUMENTS_H
#define VARNELOX_TOOLS_VARNELOX_JSON_DOCUMENTS_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/varnelox/json.h"
#include "tools/varnelox/problems.h"
#include "tools/varnelox/set_state.h"
#include "tools/varnelox/settings.h"
#include "varnelox.h"

namespace CLI {
class App;
}

namespace varnelox::cli {

// Goes up when a member changes meaning or goes; new members may come without.
constexpr long long kJsonFormatVersion = 2;

// {"format_version":2,"kind":KIND, ... (the caller's members, then EndObject).
void BeginDocument(JsonWriter& json, std::string_view kind);

void WriteOptionalString(JsonWriter& json, const std::optional<std::string>& text);

// A hotkey: {"key_index","modifiers","settings","display","field","gtk","qt",
// "trigger","keysym","keysym_mask"}; the hotkey in each form of the
// command's list (forms.h), the desktop's null where it has none.
void WriteHotkey(JsonWriter& json, HOTKEY hotkey);

// {"code","message"}, and an array of them.
void WriteProblem(JsonWriter& json, const Problem& problem);
void WriteProblems(JsonWriter& json, const std::vector<Problem>& problems);

// Where a hotkey is in the sets: {"set","role","entry","text"}, role or
// entry null.
void WritePlace(JsonWriter& json, const Place& place);
// A mode-switch entry's numbers: {"width1","height1","width2","height2",
// "mode","value"}; null for an entry without a key.
void WriteSizes(JsonWriter& json, const SELDRINHOTKEY& entry);

// A role of the pan-and-zoom set: {"role","label","stored","hotkey","default"}.
void WritePanZoomEntry(JsonWriter& json, const PanZoomState& state, std::size_t nRole);
// An entry of the mode-switch set: {"entry","line","stored_key","hotkey","sizes"};
// sizes {"width1","height1","width2","height2","mode","value"}, null without a key.
void WriteModeSwitchEntry(JsonWriter& json, const ModeSwitchState& state, std::size_t nEntry);
// The same for an entry not read from the file (a default).
void WriteModeSwitchEntry(JsonWriter& json, const SELDRINHOTKEY& entry, std::size_t nEntry);

// {"file","entries":[...6],"unread_lines":[...]}, and for the mode-switch set
// also "defaults":[...4].
void WritePanZoomSet(JsonWriter& json, const PanZoomState& state);
void WriteModeSwitchSet(JsonWriter& json, const ModeSwitchState& state);

// {"current","current_set","resource_dir","resource_dir_set","resource_module":
// {"builtin","path","candidate","candidate_exists","candidate_loads","description"}}.
void WriteLanguage(JsonWriter& json, const LanguageSetting& setting,
                   const ResourceModuleChoice& module, const std::string& libraryFile);

// [{"hotkey","places":[{"set","role","entry","text"}]}, ...].
void WriteConflicts(JsonWriter& json, const std::vector<Conflict>& conflicts);

// Gives a command --json, a flag that takes no value ("--json=false" is refused).
void AddJsonFlag(CLI::App* command, bool& bJson, const std::string& help);

// "built-in English names (PATH)" or the language module's path.
std::string ModuleDescription(const ResourceModuleChoice& module, const std::string& libraryFile);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_JSON_DOCUMENTS_H
