// varnelox: see and change the suite's hotkeys, and check or build a
// language module. Every hotkey goes through the library's own exports, so
// the command shows exactly what the suite's programs see.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "tools/varnelox/cli.h"
#include "tools/varnelox/version.h"
#include "varnelox.h"

namespace {

using varnelox::cli::kExitDone;
using varnelox::cli::kExitUsage;

// "varnelox help [COMMAND...]": the help of the app or of a subcommand.
int RunHelp(CLI::App& app, const std::vector<std::string>& path) {
    CLI::App* target = &app;
    for (const std::string& name : path) {
        CLI::App* next = nullptr;
        try {
            next = target->get_subcommand(name);
        } catch (const CLI::OptionNotFound&) {
        }
        if (next == nullptr) {
            std::fprintf(stderr, "varnelox: error: no command %s; see \"varnelox help\"\n",
                         varnelox::cli::Quoted(name).c_str());
            return kExitUsage;
        }
        target = next;
    }
    // The formatter itself: App::help would show the selected "help" command.
    std::string prev = "varnelox";
    for (const std::string& name : path) prev += " " + name;
    std::fputs(target->get_formatter()->make_help(target, prev, CLI::AppFormatMode::Normal).c_str(),
               stdout);
    return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "varnelox: see and change the display-utility suite's hotkeys, and check or build a "
        "language module.\nWithout a command it runs \"show\"."};
    app.name("varnelox");
    app.require_subcommand(0, 1);
    app.set_help_all_flag("--help-all", "Print the help of every command");
    app.set_version_flag("--version", &varnelox::cli::VersionText,
                         "Print the library's version information and exit");

    int nExitCode = kExitDone;
    varnelox::cli::AddShowCommand(app, nExitCode);
    varnelox::cli::AddPanZoomCommand(app, nExitCode);
    varnelox::cli::AddModeSwitchCommand(app, nExitCode);
    varnelox::cli::AddTextCommand(app, nExitCode);
    varnelox::cli::AddKeysCommand(app, nExitCode);
    varnelox::cli::AddLanguageCommand(app, nExitCode);
    varnelox::cli::AddWatchCommand(app, nExitCode);

    std::vector<std::string> helpPath;
    CLI::App* help = app.add_subcommand("help", "Show the help of the command, or of COMMAND");
    help->add_option("COMMAND", helpPath, "A command and its subcommands, e.g. \"panzoom set\"");
    help->callback([&] { nExitCode = RunHelp(app, helpPath); });

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& request) {
        return app.exit(request);
    } catch (const CLI::CallForAllHelp& request) {
        return app.exit(request);
    } catch (const CLI::CallForVersion& request) {
        return app.exit(request);
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "varnelox: error: %s\nRun \"varnelox help\" for usage.\n",
                     error.what());
        return kExitUsage;
    }
    if (app.get_subcommands().empty()) return varnelox::cli::RunShow(false);
    return nExitCode;
}
