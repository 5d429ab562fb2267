// The suite's settings as the library finds them: the settings directory,
// read-only views of the settings files (parsed by the same document code
// that the library's settings service uses), and the resource module that
// the language setting selects.
#include "tools/varnelox/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "display_names/module_path.h"
#include "formats/ini_document.h"
#include "formats/resource_strings.h"
#include "module/text.h"
#include "platform/posix/file_names.h"
#include "platform/posix/settings_directory.h"
#include "platform/posix/settings_files.h"
#include "platform/posix/system_calls.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

namespace {

// The limits are one less than the buffer sizes, which leaves room for the terminating null
// character, so a value cut to them is as long as the text such a buffer can hold.
constexpr std::size_t kLanguageLimit = kLanguageBufferSize - 1;
constexpr std::size_t kPathLimit = platform::kPathBufferSize - 1;

// stat follows symbolic links, so a link to a regular file counts. A directory, a dangling link or
// a path that cannot be reached gives false.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string SettingsHelp() {
    // Taking the whole array keeps the listed roles in step with the library. The words "six" and
    // "up to four" in the text below are plain literals and do not follow it.
    std::vector<std::string> roles(std::begin(PanZoomKeyNames), std::end(PanZoomKeyNames));
    return std::string("Settings files, in the settings directory ($") +
           posix::kWindowsDirVariable +
           ", else\n$XDG_CONFIG_HOME/gorvane, else ~/.config/gorvane; or --settings-dir DIR):\n  " +
           kSuiteIniName + "   [" + kLanguagesSection + "] " + kCurrentLanguageKey +
           "=LANGUAGE names the suite's language, and\n                [LANGUAGE] " +
           kResourceDirKey +
           "=DIR the directory of its module VARNELO_.DLL,\n                relative to the "
           "library's directory (\"" +
           kDefaultResourceDir + "\": the built-in English names)\n  " + kPanZoomFile + "  [" +
           kPanZoomSection + "] " + JoinList(roles) +
           ":\n                the six pan-and-zoom hotkeys, in settings-file names\n  " +
           kModeSwitchFile + "   [" + kModeSwitchSection +
           "] HOTKEY=W1xH1,W2xH2,MODE: up to four mode-switch\n                hotkeys, each with "
           "two width-by-height sizes and the mode number\n                that the mode-switch "
           "tool is given with it";
}

std::string SettingsDirectory() {
    return posix::WindowsDirectoryPath();
}

std::string SettingsFilePath(const std::string& name) {
    const std::string directory = SettingsDirectory();
    // Without a settings directory the bare name is returned, which the system then takes relative
    // to the current directory.
    if (directory.empty()) return name;
    return posix::ResolvePathIgnoringCase(posix::JoinPath(directory, name));
}

// Turns an errno value into a message. The cases are those where the system's own wording would
// not tell the user which of the library's rules stopped the write; other codes give that wording
// alone.
std::string SettingsFailureText(int nError) {
    // Copied into a string at once, because a later strerror call may overwrite the text it
    // returned.
    const std::string reason = std::strerror(nError);
    switch (nError) {
        case ETIMEDOUT:
            // Integer division drops a fraction: a count of 2500 would be shown as 2 seconds. The
            // size limit below is rounded down to whole MiB in the same way.
            return reason + ": another program held its write lock for " +
                   std::to_string(posix::kSettingsLockWait.count() / 1000) + " seconds";
        case EFBIG:
            return reason + ": it is larger than the settings-file limit of " +
                   std::to_string(posix::kSettingsFileSizeLimit / (1024 * 1024)) + " MiB";
        case ELOOP:
            return reason + ": it is a symbolic link that the library does not follow there " +
                   "(in a directory others can write, only the owner's links are followed)";
        case EINVAL:
            return reason + ": not a regular file";
        case EPERM:
            return reason + ": another user made its lock file, so the library does not use it";
        // Zero means that no system error was recorded, so the system's text for it, which speaks
        // of success, is left out.
        case 0:
            return "the library's write failed";
        default:
            return reason;
    }
}

// Gives an object in every case and reports no error: the path is filled in even when nothing
// could be read, so that a caller can still name the file, and Exists tells the two apart.
SettingsFile SettingsFile::Open(const std::string& name) {
    SettingsFile file;
    file.m_path = SettingsFilePath(name);
    // Read as the library reads it: no FIFO waited on, no file over the size
    // limit taken in.
    struct stat info {};
    // Any outcome but kRead counts as not existing, so a file that was refused looks the same to
    // callers as one that is absent.
    file.m_exists = posix::ReadSettingsFile(file.m_path, true, &file.m_bytes, &info) ==
                    posix::ReadOutcome::kRead;
    // Bytes left over from a read that did not succeed are dropped, so that the lookups below work
    // on an empty document and not on part of a file.
    if (!file.m_exists) file.m_bytes.clear();
    return file;
}

// Each lookup parses m_bytes again, and m_bytes is what Open read: a later change of the file is
// not seen until it is opened anew. A missing key gives nullopt, while a key that is found with an
// empty value gives an empty string. With nLimit 3, "abcdef" comes back as "abc".
std::optional<std::string> SettingsFile::Value(const std::string& section, const std::string& key,
                                               std::size_t nLimit) const {
    const auto document = profile::IniDocument::Parse(m_bytes);
    const auto value = document.FindValue(section, key);
    if (!value) return std::nullopt;
    return std::string(value->substr(0, nLimit));
}

std::vector<std::string> SettingsFile::KeyNames(const std::string& section) const {
    const auto document = profile::IniDocument::Parse(m_bytes);
    std::vector<std::string> names;
    for (const std::string_view name : document.KeyNames(section)) names.emplace_back(name);
    return names;
}

std::vector<SettingsFile::Line> SettingsFile::Lines(const std::string& section) const {
    const auto document = profile::IniDocument::Parse(m_bytes);
    std::vector<Line> lines;
    for (const auto& line : document.SectionLines(section))
        lines.push_back({line.nNumber, std::string(line.text), line.bKey, line.bInFirstSection,
                         std::string(line.name), std::string(line.rawValue),
                         std::string(line.value)});
    return lines;
}

std::vector<std::string> SettingsFile::SectionNames() const {
    const auto document = profile::IniDocument::Parse(m_bytes);
    std::vector<std::string> names;
    for (const std::string_view name : document.SectionNames()) names.emplace_back(name);
    return names;
}

bool SettingsFile::HasSection(const std::string& section) const {
    const auto document = profile::IniDocument::Parse(m_bytes);
    for (const std::string_view name : document.SectionNames())
        if (text::EqualsFolded(name, section)) return true;
    return false;
}

// The second lookup depends on the first: the language's name is itself the section that holds its
// resource directory. With Current=Dansk, the directory is looked for in [Dansk].
LanguageSetting ReadLanguageSetting() {
    const SettingsFile suite = SettingsFile::Open(kSuiteIniName);
    LanguageSetting setting;
    const auto language = suite.Value(kLanguagesSection, kCurrentLanguageKey, kLanguageLimit);
    setting.bLanguageSet = language.has_value();
    // The default replaces a missing key but not an empty value, so an empty language stays empty
    // and counts as set. The default language's section is searched in the same way as any other.
    setting.language = language.value_or(kDefaultLanguage);
    const auto resourceDir = suite.Value(setting.language, kResourceDirKey, kPathLimit);
    setting.bResourceDirSet = resourceDir.has_value();
    setting.resourceDir = resourceDir.value_or(kDefaultResourceDir);
    return setting;
}

std::string OwnModulePath(const std::string& libraryFile) {
    return posix::SuiteModulePathOf(libraryFile);
}

// The choice starts as kBuiltin, and every early return leaves it so with the reason in why. Only
// a candidate that passes all the steps becomes kLanguageModule, and its why stays empty.
ResourceModuleChoice ChooseResourceModule(const std::string& libraryFile,
                                          const std::string& resourceDir) {
    ResourceModuleChoice choice;
    if (libraryFile.empty()) {
        choice.why = "the library's own file was not found";
        return choice;
    }
    const std::string own = OwnModulePath(libraryFile);
    char szModule[platform::kPathBufferSize];
    // szModule is used only after kFormed. The switch has no default, so compilers that check
    // enumerations can point out a result that is added later.
    switch (FormLanguageModuleName(own.c_str(), resourceDir.c_str(), '/', szModule)) {
        case LanguageModuleName::kFormed:
            break;
        case LanguageModuleName::kNoPath:
            choice.why = "\"ResourceDir\" " + Quoted(resourceDir) + " gives no usable path";
            return choice;
        case LanguageModuleName::kOwnModule:
            choice.why =
                "\"ResourceDir\" " + Quoted(resourceDir) + " names the library's own directory";
            return choice;
        case LanguageModuleName::kNoExtension:
            choice.why = "the module path has no file extension";
            return choice;
    }
    // From here on the choice carries a candidate, even if it is rejected below. PrintText in
    // show.cpp relies on that: it adds the reason on a line of its own only when there is a
    // candidate.
    choice.candidate = posix::ResolvePathIgnoringCase(szModule);
    choice.bCandidateExists = IsRegularFile(choice.candidate);
    if (!choice.bCandidateExists) {
        choice.why = choice.candidate + " does not exist";
        return choice;
    }
    // The parsed strings are thrown away, since only whether the file can be read as a module
    // matters here. Testing for existence first keeps a missing file and an unreadable one apart
    // in why.
    choice.bCandidateLoads = langmodule::ResourceStrings::FromFile(choice.candidate).has_value();
    if (!choice.bCandidateLoads) {
        choice.why = choice.candidate + " is not a sound NE or PE module with a string table";
        return choice;
    }
    choice.kind = ResourceModuleChoice::Kind::kLanguageModule;
    return choice;
}

}  // namespace varnelox::cli
