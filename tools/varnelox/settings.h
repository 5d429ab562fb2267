// The suite's settings as the library finds them: the settings directory,
// read-only views of the settings files, and the resource module that the
// language setting selects.
#ifndef VARNELOX_TOOLS_VARNELOX_SETTINGS_H
#define VARNELOX_TOOLS_VARNELOX_SETTINGS_H

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "display_names/language_rules.h"
#include "hotkey_sets/set_rules.h"
#include "varnelox.h"

namespace varnelox::cli {

// The help text on the settings files, from the library's own names.
std::string SettingsHelp();

// The settings directory as the library computes it: $VARNELOX_WINDOWS_DIR,
// else $XDG_CONFIG_HOME/gorvane, else ~/.config/gorvane.
std::string SettingsDirectory();
// Where a settings file of that name lies (found without regard to case).
std::string SettingsFilePath(const std::string& name);
// Why a settings file cannot be written, as the system puts it: the library's
// write reports only that it failed, so the file and its directory are tried.
std::string WriteFailureReason(const std::string& path);

// A read-only view of one settings file, read the way the library reads it.
class SettingsFile {
  public:
    static SettingsFile Open(const std::string& name);
    bool Exists() const { return m_exists; }
    const std::string& Path() const { return m_path; }
    // The value, cut to nLimit characters as the library's buffers cut it.
    std::optional<std::string> Value(const std::string& section, const std::string& key,
                                     std::size_t nLimit) const;
    std::vector<std::string> KeyNames(const std::string& section) const;
    std::vector<std::string> SectionNames() const;
    bool HasSection(const std::string& section) const;
    // The lines of every section of that name, as the file holds them.
    struct Line {
        std::size_t nNumber = 0;
        std::string text;
        bool bKey = false;
        bool bInFirstSection = true;  // the section that is read
        std::string name, rawValue, value;
    };
    std::vector<Line> Lines(const std::string& section) const;
    const std::string& Bytes() const { return m_bytes; }

  private:
    bool m_exists = false;
    std::string m_path;
    std::string m_bytes;
};

// The language setting and the resource module it selects.
struct LanguageSetting {
    std::string language;  // "Languages"/"Current", or the default
    bool bLanguageSet = false;
    std::string resourceDir;  // the language's "ResourceDir", or "."
    bool bResourceDirSet = false;
};
LanguageSetting ReadLanguageSetting();

struct ResourceModuleChoice {
    enum class Kind { kBuiltin, kLanguageModule };
    Kind kind = Kind::kBuiltin;
    std::string candidate;  // the language module's path, when the setting names one
    bool bCandidateExists = false;
    bool bCandidateLoads = false;
    std::string why;  // why the built-in names serve, when they do
};
// Chooses as the library does for a library file at libraryFile.
ResourceModuleChoice ChooseResourceModule(const std::string& libraryFile,
                                          const std::string& resourceDir);
// The library's own module file name beside libraryFile.
std::string OwnModulePath(const std::string& libraryFile);

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_SETTINGS_H
