// varnelox: see and change the suite's hotkeys, and check or build a
// language module. Every hotkey goes through the library's own exports, so
// the command shows exactly what the suite's programs see.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "tools/varnelox/cli.h"
#include "tools/varnelox/version.h"
#include "varnelox.h"

namespace {

using varnelox::cli::kExitDone;
using varnelox::cli::kExitFailed;
using varnelox::cli::kExitUsage;

// A mistyped command name is at most this many edits from the one meant.
constexpr std::size_t kSuggestionDistance = 2;

// The words of a command path: "help panzoom set" and "help 'panzoom set'" alike.
std::vector<std::string> PathWords(const std::vector<std::string>& path) {
    std::vector<std::string> words;
    for (const std::string& item : path) {
        std::size_t pos = 0;
        while (pos < item.size()) {
            while (pos < item.size() && varnelox::cli::IsTextSpace(item[pos])) ++pos;
            std::size_t end = pos;
            while (end < item.size() && !varnelox::cli::IsTextSpace(item[end])) ++end;
            if (end > pos) words.push_back(item.substr(pos, end - pos));
            pos = end;
        }
    }
    return words;
}

CLI::App* FindSubcommand(CLI::App* parent, const std::string& name) {
    for (CLI::App* sub : parent->get_subcommands([](CLI::App*) { return true; }))
        if (sub->get_name() == name) return sub;
    return nullptr;
}

// " (did you mean "panzoom"?)" for a name near one of parent's commands.
std::string DidYouMean(CLI::App* parent, const std::string& name) {
    std::string best;
    std::size_t nBest = kSuggestionDistance + 1;
    const std::string typed = varnelox::cli::Comparable(name);
    for (CLI::App* sub : parent->get_subcommands([](CLI::App*) { return true; })) {
        const std::string candidate = sub->get_name();
        const std::size_t nDistance = candidate.starts_with(typed) && !typed.empty()
                                          ? 0
                                          : varnelox::cli::EditDistance(typed, candidate);
        if (nDistance < nBest) {
            nBest = nDistance;
            best = candidate;
        }
    }
    return best.empty() ? "" : " (did you mean " + varnelox::cli::Quoted(best) + "?)";
}

std::string CommandName(CLI::App* app) {
    std::string name;
    for (CLI::App* at = app; at != nullptr; at = at->get_parent())
        name = at->get_name() + (name.empty() ? "" : " " + name);
    return name;
}

int NoSuchCommand(CLI::App* parent, const std::string& name) {
    return varnelox::cli::UsageError(
        "\"" + CommandName(parent) + "\" has no command " + varnelox::cli::Quoted(name) +
        DidYouMean(parent, name) + "; see \"varnelox help" +
        (parent->get_parent() == nullptr ? "" : " ") +
        CommandName(parent).substr(std::string("varnelox").size()) + "\"");
}

// "varnelox help [COMMAND...]": the help of the app or of a subcommand.
int RunHelp(CLI::App& app, const std::vector<std::string>& path) {
    CLI::App* target = &app;
    const std::vector<std::string> words = PathWords(path);
    for (const std::string& name : words) {
        CLI::App* next = FindSubcommand(target, name);
        if (next == nullptr) return NoSuchCommand(target, name);
        target = next;
    }
    // The formatter itself: App::help would show the selected "help" command.
    varnelox::cli::Print(target->get_formatter()->make_help(target, CommandName(target),
                                                            CLI::AppFormatMode::Normal));
    return kExitDone;
}

// Where a command line left the known commands: the deepest command it
// named and the first word after it that names no command there, when that
// command takes a command rather than arguments.
std::optional<std::pair<CLI::App*, std::string>> MistypedCommand(CLI::App& app, int argc,
                                                                 char** argv) {
    CLI::App* at = &app;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.starts_with("-")) continue;
        if (CLI::App* next = FindSubcommand(at, word)) {
            at = next;
            continue;
        }
        if (at->get_subcommands([](CLI::App*) { return true; }).empty()) return std::nullopt;
        return std::make_pair(at, word);
    }
    return std::nullopt;
}

// What was printed reached its place: "show > /dev/full" is a failure.
int CheckOutput(int nExitCode) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return nExitCode;
    const int nError = errno;
    std::fprintf(stderr, "varnelox: error: could not write the output: %s\n",
                 std::strerror(nError != 0 ? nError : EIO));
    return kExitFailed;
}

int Run(int argc, char** argv) {
    CLI::App app{
        "varnelox: see and change the display-utility suite's hotkeys, and check or build a "
        "language module.\nWithout a command it runs \"show\".\n\n" +
        std::string(varnelox::cli::kSettingsHelp)};
    app.name("varnelox");
    app.require_subcommand(0, 1);
    app.set_help_all_flag("--help-all", "Print the help of every command");
    app.set_version_flag("--version", &varnelox::cli::VersionText,
                         "Print the version and the library's version information and exit");
    app.footer(varnelox::cli::kExitCodeHelp);

    int nExitCode = kExitDone;
    varnelox::cli::AddShowCommand(app, nExitCode);
    varnelox::cli::AddPanZoomCommand(app, nExitCode);
    varnelox::cli::AddModeSwitchCommand(app, nExitCode);
    varnelox::cli::AddTextCommand(app, nExitCode);
    varnelox::cli::AddKeysCommand(app, nExitCode);
    varnelox::cli::AddLanguageCommand(app, nExitCode);
    varnelox::cli::AddWatchCommand(app, nExitCode);
    varnelox::cli::AddListenCommand(app, nExitCode);

    std::vector<std::string> helpPath;
    CLI::App* help = app.add_subcommand("help", "Show the help of the command, or of COMMAND");
    help->add_option("COMMAND", helpPath,
                     "A command and its subcommands, as separate words or one: panzoom set");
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
        if (const auto mistyped = MistypedCommand(app, argc, argv))
            return NoSuchCommand(mistyped->first, mistyped->second);
        std::fprintf(stderr, "varnelox: error: %s\nRun \"varnelox help\" for usage.\n",
                     error.what());
        return kExitUsage;
    }
    if (app.get_subcommands().empty()) return varnelox::cli::RunShow(false);
    return nExitCode;
}

}  // namespace

int main(int argc, char** argv) {
    return CheckOutput(Run(argc, argv));
}
