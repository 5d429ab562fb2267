// varnelox: see and change the suite's hotkeys, and check or build a
// language module. Every hotkey goes through the library's own exports, so
// the command shows exactly what the suite's programs see.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/posix/settings_directory.h"
#include "tools/varnelox/commands.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/settings.h"
#include "tools/varnelox/text_helpers.h"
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

// "varnelox help panzoom": where the help of a command is.
std::string HelpPointer(CLI::App* app) {
    return "\"varnelox help" + CommandName(app).substr(std::string("varnelox").size()) + "\"";
}

int NoSuchCommand(CLI::App* parent, const std::string& name) {
    return varnelox::cli::UsageError("\"" + CommandName(parent) + "\" has no command " +
                                     varnelox::cli::Quoted(varnelox::cli::EchoText(name)) +
                                     DidYouMean(parent, name) + "; see " + HelpPointer(parent));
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

// The option of app or of a command above it (whose options hold below it)
// that a word names: "--json", "-o", "--format=pe".
const CLI::Option* FindOption(CLI::App* app, const std::string& word) {
    const std::string name = word.substr(0, word.find('='));
    for (CLI::App* at = app; at != nullptr; at = at->get_parent())
        for (const CLI::Option* option : at->get_options())
            if (option->check_name(name)) return option;
    return nullptr;
}

// What is wrong with a command line that the parser refused, said the way
// the user wrote it: an unknown option, a value given to a flag, a mistyped
// command. The help pointer names the deepest command reached.
int Diagnose(CLI::App& app, int argc, char** argv, const CLI::ParseError& error) {
    CLI::App* at = &app;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") break;
        if (word.size() > 1 && word[0] == '-') {
            const CLI::Option* option = FindOption(at, word);
            if (option == nullptr)
                return varnelox::cli::UsageError(
                    "unknown option " +
                    varnelox::cli::Quoted(varnelox::cli::EchoText(word.substr(0, word.find('=')))) +
                    " for \"" + CommandName(at) + "\"; see " + HelpPointer(at));
            const bool bFlag = option->get_type_size_max() == 0 || option->get_expected_max() == 0;
            if (bFlag && word.find('=') != std::string::npos)
                return varnelox::cli::UsageError("the option " + option->get_name() +
                                                 " takes no value; see " + HelpPointer(at));
            if (!bFlag && word.find('=') == std::string::npos) ++i;
            continue;
        }
        if (CLI::App* next = FindSubcommand(at, word)) {
            at = next;
            continue;
        }
        const auto positionals =
            at->get_options([](const CLI::Option* option) { return option->get_positional(); });
        if (!at->get_subcommands([](CLI::App*) { return true; }).empty() && positionals.empty())
            return NoSuchCommand(at, word);
        break;
    }
    std::fprintf(stderr, "varnelox: error: %s\nRun %s for usage.\n",
                 varnelox::cli::ToTerminal(error.what()).c_str(), HelpPointer(at).c_str());
    return kExitUsage;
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
        varnelox::cli::SettingsHelp()};
    app.name("varnelox");
    app.require_subcommand(0, 1);
    app.set_help_all_flag("--help-all", "Print the help of every command");
    app.set_version_flag("--version", &varnelox::cli::VersionText,
                         "Print the version and the library's version information and exit");
    app.footer(varnelox::cli::kExitCodeHelp);
    // -q and --settings-dir hold for every command, before it or after it.
    app.fallthrough();
    bool bQuiet = false;
    app.add_flag("-q,--quiet", bQuiet, "Print no notes, and nothing on what was done")
        ->each([](const std::string&) { varnelox::cli::SetQuiet(true); });
    app.add_option("--settings-dir", "The settings directory, in place of $VARNELOX_WINDOWS_DIR")
        ->type_name("DIR")
        ->each([](const std::string& directory) {
            if (directory.empty())
                throw CLI::ValidationError("an empty --settings-dir names no directory");
            // The library takes its settings directory from the environment on
            // first use, by the same rules as the variable.
            setenv(varnelox::posix::kWindowsDirVariable, directory.c_str(), 1);
        });

    int nExitCode = kExitDone;
    varnelox::cli::AddShowCommand(app, nExitCode);
    varnelox::cli::AddPanZoomCommand(app, nExitCode);
    varnelox::cli::AddModeSwitchCommand(app, nExitCode);
    varnelox::cli::AddTextCommand(app, nExitCode);
    varnelox::cli::AddKeysCommand(app, nExitCode);
    varnelox::cli::AddLanguageCommand(app, nExitCode);
    varnelox::cli::AddWatchCommand(app, nExitCode);
    varnelox::cli::AddConfigurationCommands(app, nExitCode);
    varnelox::cli::AddListenCommand(app, nExitCode);

    std::vector<std::string> helpPath;
    CLI::App* help = app.add_subcommand("help", "Show the help of the command, or of COMMAND");
    help->add_option("COMMAND", helpPath,
                     "A command and its subcommands, as separate words or one: panzoom set");
    help->callback([&] { nExitCode = RunHelp(app, helpPath); });

    // The completion scripts' question is answered before any parsing: the
    // words are only looked at.
    if (argc >= 2 && std::string(argv[1]) == varnelox::cli::kCompleteCommand)
        return varnelox::cli::RunComplete(app, std::vector<std::string>(argv + 2, argv + argc));

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& request) {
        return app.exit(request);
    } catch (const CLI::CallForAllHelp& request) {
        return app.exit(request);
    } catch (const CLI::CallForVersion& request) {
        return app.exit(request);
    } catch (const CLI::ParseError& error) {
        return Diagnose(app, argc, argv, error);
    }
    if (app.get_subcommands().empty()) return varnelox::cli::RunShow(false);
    return nExitCode;
}

}  // namespace

int main(int argc, char** argv) {
    return CheckOutput(Run(argc, argv));
}
