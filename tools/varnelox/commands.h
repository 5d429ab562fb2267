// The subcommands of the varnelox command, each added to the app by its own
// file.
#ifndef VARNELOX_TOOLS_VARNELOX_COMMANDS_H
#define VARNELOX_TOOLS_VARNELOX_COMMANDS_H

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace varnelox::cli {

// Each adds its subcommand to the app; when it runs, it stores its exit code.
void AddShowCommand(CLI::App& app, int& nExitCode);
int RunShow(bool bJson);
void AddPanZoomCommand(CLI::App& app, int& nExitCode);
void AddModeSwitchCommand(CLI::App& app, int& nExitCode);
void AddTextCommand(CLI::App& app, int& nExitCode);
void AddKeysCommand(CLI::App& app, int& nExitCode);
void AddLanguageCommand(CLI::App& app, int& nExitCode);
void AddWatchCommand(CLI::App& app, int& nExitCode);
void AddListenCommand(CLI::App& app, int& nExitCode);
// The hidden command of the shells' completion scripts.
inline constexpr char kCompleteCommand[] = "__complete";
// Prints what may come next after words (the last one being typed).
int RunComplete(CLI::App& app, const std::vector<std::string>& words);
// get, export, import and diff.
void AddConfigurationCommands(CLI::App& app, int& nExitCode);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_COMMANDS_H
