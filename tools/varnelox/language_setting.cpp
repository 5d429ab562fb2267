// varnelox language set, list and template: the suite's language setting in
// GORVANE.INI, the languages and modules there are, and a resource script
// to start a translation from.
#include <dirent.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>

#include "formats/byte_view.h"
#include "formats/ini_document.h"
#include "formats/resource_strings.h"
#include "platform/posix/file_names.h"
#include "resources/builtin_resources.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/language.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/set_state.h"
#include "tools/varnelox/settings.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

namespace {

// An empty resourceDir means that --resource-dir was not given, so an empty directory typed on the
// command line also leaves the stored one in place.
struct SetOptions {
    std::string name;
    std::string resourceDir;
    bool bDryRun = false;
};

// A name the library can read back as a section of GORVANE.INI.
std::optional<std::string> LanguageName(const std::string& typed) {
    const auto name = ArgumentText(typed);
    if (!name) return std::nullopt;
    // The test for an empty name comes first because front() needs at least one character. A blank
    // at either end shows as a difference in length: " Deutsch" has 8 characters and trims to 7,
    // so it is refused.
    const bool bBad = name->empty() || name->front() == ';' || name->front() == '[' ||
                      name->find_first_of("]\r\n") != std::string::npos ||
                      Trimmed(*name).size() != name->size();
    // The buffer size counts the terminating null, so a name exactly as long as the buffer is
    // refused too and the longest one accepted is a character shorter.
    if (bBad || name->size() >= static_cast<std::size_t>(kLanguageBufferSize)) {
        UsageError(Quoted(*name) + " cannot name a language: a name of 1 to " +
                   std::to_string(kLanguageBufferSize - 1) +
                   " characters, without \"]\", line ends or blanks at its ends, not starting "
                   "with \";\" or \"[\"");
        return std::nullopt;
    }
    return name;
}

int RunSet(const SetOptions& options) {
    const auto name = LanguageName(options.name);
    if (!name) return kExitUsage;
    std::optional<std::string> resourceDir;
    if (!options.resourceDir.empty()) {
        // The directory is converted before the settings file is locked, so a text that does not
        // convert ends the command without touching the file.
        resourceDir = ArgumentText(options.resourceDir);
        if (!resourceDir) return kExitFailed;
    }
    // The stored directory is read and the new setting written inside one locked update, so no
    // other program that takes the lock can change the file in between. The result is the exit
    // code of the lambda, or that of Fail when the lock is not had.
    return UpdateSettingsFile(kSuiteIniName, [&] {
        const SettingsFile suite = SettingsFile::Open(kSuiteIniName);
        // Without --resource-dir the language keeps the directory it has.
        std::optional<std::string> dir = resourceDir;
        // dir may still hold no value after this, when the language has no such key. The module
        // choice then uses kDefaultResourceDir, the message says "not set" and the write gets a
        // null pointer, so the default is never passed on as if it had been chosen.
        if (!dir) dir = suite.Value(*name, kResourceDirKey, std::string::npos);
        const ResourceModuleChoice module =
            ChooseResourceModule(LinkedLibraryFile(), dir.value_or(kDefaultResourceDir));
        const std::string what = "[" + std::string(kLanguagesSection) + "] " + kCurrentLanguageKey +
                                 "=" + *name + ", [" + *name + "] " + kResourceDirKey +
                                 (dir ? "=" + *dir : " not set");
        // The dry run stops here, after the same checks and the same reading under the lock as a
        // real run, so the text it prints comes from the values that would be written.
        if (options.bDryRun) {
            Print("--dry-run: would write " + PathText(suite.Path()) + ": " + what + "\n");
            return kExitDone;
        }
        if (VarneloxWriteLanguageSetting(name->c_str(), dir ? dir->c_str() : nullptr) == 0)
            return Fail("could not write the language setting to " + PathText(suite.Path()) + ": " +
                        WriteFailureReason(suite.Path()));
        Say("language set: " + what + " (" + PathText(suite.Path()) + ")\n");
        // The module choice never blocks the setting: a language without a module that loads is
        // still written, and the exit code stays kExitDone. The hint about --resource-dir is added
        // only when neither the option nor the file gave a directory.
        if (module.kind == ResourceModuleChoice::Kind::kBuiltin)
            Warn("the built-in English names serve: " +
                 (module.why.empty() ? std::string("no ResourceDir names a module")
                                     : PathText(module.why)) +
                 (dir ? "" : "; give --resource-dir DIR"));
        return kExitDone;
    });
}

// The directories beside the library that hold a language module.
std::vector<std::string> ModuleDirectories() {
    // The list stays empty when the library's path is unknown or its directory does not open;
    // RunList then simply leaves out its second section.
    std::vector<std::string> found;
    const std::string library = LinkedLibraryFile();
    // For "/opt/suite/libvarnelox.so" the last slash is at 10 and the directory is "/opt/suite".
    // An empty path has no slash and ends the search.
    const std::size_t slash = library.rfind('/');
    if (slash == std::string::npos) return found;
    const std::string directory = library.substr(0, slash);
    // The unique_ptr calls closedir on every way out of the function, but not for the null pointer
    // of a failed opendir.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), &closedir);
    if (!dir) return found;
    // The name is copied into a string because the next readdir on the same stream may overwrite
    // the entry.
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // The bare entry name is tried just as a ResourceDir value would be. Entries are not
        // tested for being directories; the module choice alone decides what is listed.
        const ResourceModuleChoice module = ChooseResourceModule(library, name);
        if (module.kind == ResourceModuleChoice::Kind::kLanguageModule) found.push_back(name);
    }
    // readdir gives entries in no fixed order, so sorting keeps the output the same from run to
    // run.
    std::sort(found.begin(), found.end());
    return found;
}

// Prints a row for each language with the module that would serve it, then the module directories
// that none of those rows uses.
int RunList() {
    const SettingsFile suite = SettingsFile::Open(kSuiteIniName);
    const LanguageSetting current = ReadLanguageSetting();
    const std::string library = LinkedLibraryFile();
    std::vector<std::vector<std::string>> rows = {{"", "LANGUAGE", "RESOURCEDIR", "DISPLAY NAMES"}};
    std::vector<std::string> named;
    const auto profile = profile::IniDocument::Parse(suite.Bytes());
    std::vector<std::string> languages;
    // Having a ResourceDir key is what makes a section count as a language. The section that holds
    // the current language is left out even if it has such a key.
    for (const std::string_view section : profile.SectionNames())
        if (!EqualFolded(section, kLanguagesSection) &&
            profile.FindValue(section, kResourceDirKey).has_value())
            languages.emplace_back(section);
    // A current language without a ResourceDir of its own is put first, so some row carries the
    // "*". With no language sections at all, none_of is true for the empty list and the table gets
    // this one row.
    if (std::none_of(languages.begin(), languages.end(),
                     [&](const std::string& l) { return EqualFolded(l, current.language); }))
        languages.insert(languages.begin(), current.language);
    for (const std::string& language : languages) {
        const std::string dir =
            std::string(profile.FindValue(language, kResourceDirKey).value_or(kDefaultResourceDir));
        // The directory in effect is noted, default included. A module in the default directory is
        // therefore not reported as unnamed when a listed language falls back on it.
        named.push_back(dir);
        const ResourceModuleChoice module = ChooseResourceModule(library, dir);
        // The reason in parentheses appears only when there was a candidate module that was not
        // taken; without a candidate the built-in names stand alone.
        rows.push_back({EqualFolded(language, current.language) ? "*" : "", language, dir,
                        module.kind == ResourceModuleChoice::Kind::kLanguageModule
                            ? PathText(module.candidate)
                            : "built-in English names" +
                                  (module.candidate.empty() ? std::string()
                                                            : " (" + PathText(module.why) + ")")});
    }
    std::string out = "Languages in " + PathText(suite.Path()) + " (* the current one):\n" +
                      TableText(rows, "  ");
    std::vector<std::string> unnamed;
    for (const std::string& dir : ModuleDirectories())
        if (std::none_of(named.begin(), named.end(),
                         [&](const std::string& n) { return EqualFolded(n, dir); }))
            unnamed.push_back(dir);
    if (!unnamed.empty()) {
        out +=
            "Modules beside the library that no language names (\"varnelox language set NAME "
            "--resource-dir DIR\"):\n";
        for (const std::string& dir : unnamed) out += "  " + PathText(dir) + "\n";
    }
    Print(out);
    return kExitDone;
}

int RunTemplate(const std::string& lang) {
    // The names of the language given, when its module loads; else the
    // library's own English names.
    ModuleNames names;
    std::string from = "the library's own English names";
    // This table serves as it is when no language is given. With one, it is replaced as a whole
    // further down, not merged, so a string missing from the module comes out as an empty text and
    // not as the English name.
    for (const resources::BuiltinString& builtin : resources::BuiltinStrings())
        names.strings[builtin.wId] = builtin.lpszText;
    if (!lang.empty()) {
        const auto name = LanguageName(lang);
        if (!name) return kExitUsage;
        const SettingsFile suite = SettingsFile::Open(kSuiteIniName);
        const auto dir = suite.Value(*name, kResourceDirKey, std::string::npos);
        const ResourceModuleChoice module =
            ChooseResourceModule(LinkedLibraryFile(), dir.value_or(kDefaultResourceDir));
        // RunSet and RunList accept the built-in names as a fallback, but here they are a failure:
        // otherwise the script would hold English names while claiming to start from the language
        // asked for.
        if (module.kind != ResourceModuleChoice::Kind::kLanguageModule)
            return Fail("the language " + Quoted(*name) + " has no module that loads" +
                        (module.why.empty() ? "" : ": " + PathText(module.why)));
        const auto strings = langmodule::ResourceStrings::FromFile(module.candidate);
        if (!strings) return Fail(PathText(module.candidate) + " does not read");
        names.strings = strings->All();
        from = "the names of " + *name + " (" + PathText(module.candidate) + ")";
    }
    std::string out =
        "// The display names of the suite's hotkeys, starting from " + from +
        ".\n// Build a module with: varnelox language build THIS.rc -o LANG/VARNELO_.DLL\n"
        "// Each name: at most " +
        std::to_string(kDisplayNameLimit) +
        " characters, no \"+\", no blank at its ends; write \"_\" for a blank\n"
        "// inside a name (fields show it as a blank). Keys look names up by their\n"
        "// beginnings, so no name should begin another.\n"
        "#pragma code_page(65001)\n\nSTRINGTABLE\nBEGIN\n";
    // The uses are ordered by string id, so the script lists its entries in ascending ids with
    // modifiers and keys told apart only by the trailing comment.
    for (const DisplayNameUse& use : kDisplayNameUses) {
        std::string text = names.Find(use.wId).value_or("");
        std::string escaped;
        // A quote inside a resource script string is written twice: a"b becomes a""b.
        for (const char c : text) escaped += c == '"' ? std::string("\"\"") : std::string(1, c);
        // Blanks fill the text up to kDisplayNameLimit so that the comments line up. Doubled
        // quotes can make the text longer than the limit; the comparison then gives 0 blanks,
        // where the unsigned subtraction would wrap to a huge count.
        out +=
            "    " + std::to_string(use.wId) + ", \"" + escaped + "\"" +
            std::string(escaped.size() < kDisplayNameLimit ? kDisplayNameLimit - escaped.size() : 0,
                        ' ') +
            "  // " + (use.nKeyIndex == HKKEY_NONE ? "the modifier " : "the key ") + use.lpszWhat +
            "\n";
    }
    out += "END\n";
    // The names are joined as Windows-1252 bytes and converted once, here, which makes the output
    // match the code page 65001 (UTF-8) that the script declares. The fixed text is ASCII and
    // stays the same.
    PrintUtf8(Utf8FromWindows1252(out));
    return kExitDone;
}

}  // namespace

// The parser writes into the shared option objects after this function has returned. The callbacks
// hold copies of the shared pointers to keep those objects alive, while nExitCode is held by
// reference and must outlive the parsing.
void AddLanguageSettingCommands(CLI::App* language, int& nExitCode) {
    auto set = std::make_shared<SetOptions>();
    CLI::App* setCommand = language->add_subcommand(
        "set", "Make NAME the suite's language ([" + std::string(kLanguagesSection) + "] " +
                   kCurrentLanguageKey + " in " + kSuiteIniName + ")");
    setCommand->add_option("NAME", set->name, "The language, e.g. Deutsch")->required();
    setCommand->add_option("--resource-dir", set->resourceDir,
                           "The directory of its module VARNELO_.DLL, relative to the library's "
                           "directory (default: the one the language has)");
    setCommand->add_flag("--dry-run", set->bDryRun,
                         "Show what would be written, and write nothing");
    setCommand->callback([set, &nExitCode] { nExitCode = RunSet(*set); });

    CLI::App* list =
        language->add_subcommand("list", "List the languages in " + std::string(kSuiteIniName) +
                                             " and the language modules found beside the library");
    list->callback([&nExitCode] { nExitCode = RunList(); });

    // Left empty when --lang is not given, which RunTemplate takes as the request for the
    // library's own names.
    auto lang = std::make_shared<std::string>();
    CLI::App* templateCommand = language->add_subcommand(
        "template",
        "Print a resource script (UTF-8) of the 15 display names with comments, which "
        "\"language build\" accepts");
    templateCommand->add_option("--lang", *lang,
                                "Start from the names of this language's module (default: the "
                                "library's own English names)");
    templateCommand->callback([lang, &nExitCode] { nExitCode = RunTemplate(*lang); });
}

}  // namespace varnelox::cli
