// The language-module commands: check and build.
#ifndef VARNELOX_TOOLS_VARNELOX_LANGUAGE_H
#define VARNELOX_TOOLS_VARNELOX_LANGUAGE_H

#include <map>
#include <optional>
#include <string>

#include "tools/varnelox/library_access.h"

namespace CLI {
class App;
}

namespace varnelox::cli {

// The strings of a module, by id.
struct ModuleNames {
    std::map<std::uint16_t, std::string> strings;
    std::optional<std::string> Find(std::uint16_t wId) const;
};

// Checks the names; with a library that serves them, every hotkey's round
// trip through a field too. Prints a table of problems; kExitFailed when any.
int CheckModuleNames(const ModuleNames& module, const Exports* pServingLibrary,
                     const std::string& description);
// language set, list and template, added to the language command.
void AddLanguageSettingCommands(CLI::App* language, int& nExitCode);

// A module file, or a directory holding VARNELO_.DLL.
// shownAs: how the module is named in the report (default: its path).
int CheckModuleFile(const std::string& path, const std::string& shownAs = "");
// The module that the current language setting selects.
int CheckCurrentModule();

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_LANGUAGE_H
