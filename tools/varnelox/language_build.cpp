// varnelox language: the "check" and "build" subcommands. Build turns the
// string tables of a resource script into a resource-only module, so that
// translators need no Windows toolchain.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/module_writer.h"
#include "formats/rc_script.h"
#include "tools/varnelox/commands.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/language.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"

namespace varnelox::cli {

namespace {

// Registers the language command and carries out its build. Parsed options live in state shared
// with the callbacks, and the subcommand that runs leaves its result in one exit code owned by the
// caller. A build goes from the script to a string table, then to a temporary module that must
// pass the same check as "language check" (unless forced), and last to a rename onto the output
// path. An output file that already exists stays as it was until that rename.
struct BuildOptions {
    std::string script;
    std::string output;
    std::string format = "ne";
    bool bForce = false;
};

int RunBuild(const BuildOptions& options) {
    langmodule::RcError error;
    const auto strings = langmodule::ReadRcStringTables(options.script, &error, &DecodeCodePage);
    if (!strings) {
        if (error.nLine == 0)
            return Fail("cannot read " + PathText(options.script) + ": " + error.message);
        return Fail(PathText(options.script) + ":" + std::to_string(error.nLine) + ": " +
                    error.message);
    }
    std::string missing;
    std::size_t nDisplayNames = 0;
    for (std::uint16_t wId = kFirstDisplayNameId; wId <= kLastDisplayNameId; ++wId) {
        if (strings->count(wId) != 0)
            ++nDisplayNames;
        else
            missing += (missing.empty() ? "" : ", ") + std::to_string(wId);
    }
    // No display name at all ends the build here, while a partial set only warns. The warning does
    // not let such a module through: CheckModuleFile reports each missing name again as a problem,
    // so without --force nothing is written.
    if (nDisplayNames == 0)
        return Fail(options.script + " has none of the display names (string ids 100 to 114)");
    if (!missing.empty()) Warn(options.script + " lacks the display names with ids " + missing);

    const bool bPe = options.format == "pe" || options.format == "PE";
    // The module is built beside its place, checked as "language check"
    // checks one, and put in place only when sound (or with --force).
    std::string temporary = options.output + ".varnelox-XXXXXX";
    // mkstemp needs the six X at the end of the name and replaces them in place, so the string
    // then holds the real path. Being in the output's directory keeps the later rename within one
    // file system.
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return Fail("cannot write " + PathText(options.output) + ": " + std::strerror(errno));
    // Only the unique name is wanted, since WriteModuleFile takes a path. From here on each
    // failure has to unlink the file.
    close(fd);
    std::string writeError;
    if (!langmodule::WriteModuleFile(
            temporary, bPe ? langmodule::ModuleFormat::kPe : langmodule::ModuleFormat::kNe,
            *strings, &writeError)) {
        unlink(temporary.c_str());
        return Fail("cannot write " + PathText(options.output) + ": " + writeError);
    }
    // The check runs with --force too, so its report is still printed; the flag only overrides the
    // verdict.
    const int nChecked = CheckModuleFile(temporary, PathText(options.output));
    if (nChecked != kExitDone && !options.bForce) {
        unlink(temporary.c_str());
        return Fail(
            "nothing written: the module would not pass \"language check\"; correct the "
            "script, or give --force to write it anyway");
    }
    if (std::rename(temporary.c_str(), options.output.c_str()) != 0) {
        // Saved first, because unlink may change errno.
        const int nError = errno;
        unlink(temporary.c_str());
        return Fail("cannot write " + PathText(options.output) + ": " + std::strerror(nError));
    }
    Print(Format("wrote %s: %s module with %zu strings, %zu of the 15 display names\n",
                 PathText(options.output).c_str(), bPe ? "PE" : "NE", strings->size(),
                 nDisplayNames));
    return kExitDone;
}

}  // namespace

void AddLanguageCommand(CLI::App& app, int& nExitCode) {
    CLI::App* language =
        app.add_subcommand("language",
                           "Set the suite's language, list the languages, and check, build or "
                           "start a language module (VARNELO_.DLL)");
    language->require_subcommand(1);

    // The callbacks run during parsing, after this function has returned, so they share ownership
    // of the variables that the options write into. nExitCode is captured by reference and must
    // outlive the parse.
    auto checkPath = std::make_shared<std::string>();
    CLI::App* check = language->add_subcommand("check",
                                               "Check the 15 display names of a language module "
                                               "and that every hotkey reads back in a field; "
                                               "exit code 1 when anything is wrong");
    check->add_option(
        "PATH", *checkPath,
        "The module file, or a directory holding VARNELO_.DLL (default: the module the current "
        "language setting selects)");
    // An empty path, as when PATH is left out, selects the module of the current setting.
    check->callback([checkPath, &nExitCode] {
        nExitCode = checkPath->empty() ? CheckCurrentModule() : CheckModuleFile(*checkPath);
    });

    auto build = std::make_shared<BuildOptions>();
    CLI::App* buildCommand = language->add_subcommand(
        "build",
        "Build a language module from a resource script with a STRINGTABLE (ids 100 to 114)");
    buildCommand->add_option("SCRIPT", build->script, "The resource script (.rc)")->required();
    buildCommand->add_option("-o,--output", build->output, "The module file to write")->required();
    buildCommand
        ->add_option(
            "--format", build->format,
            "ne: a 16-bit module, as the suite's language modules are (default); pe: a 64-bit "
            "resource-only DLL")
        ->check(CLI::IsMember({"ne", "pe"}, CLI::ignore_case));
    buildCommand->add_flag("--force", build->bForce,
                           "Write the module even when \"language check\" finds problems in it");
    buildCommand->callback([build, &nExitCode] { nExitCode = RunBuild(*build); });
    AddLanguageSettingCommands(language, nExitCode);
}

}  // namespace varnelox::cli
