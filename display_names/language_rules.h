/* The rules of the language setting, as data: the settings file that holds
 * it, its section and keys, the values that stand when nothing is stored, and
 * the name of a language's module. Pure (no module state): the library's
 * refresh and the varnelox command take them from here. */
#ifndef VARNELOX_DISPLAY_NAMES_LANGUAGE_RULES_H
#define VARNELOX_DISPLAY_NAMES_LANGUAGE_RULES_H

namespace varnelox {

// The suite's settings file that holds the language setting; it lies in the
// Windows directory.
inline constexpr char kSuiteIniName[] = "GORVANE.INI";

// [Languages] Current=LANGUAGE, and [LANGUAGE] ResourceDir=DIR.
inline constexpr char kLanguagesSection[] = "Languages";
inline constexpr char kCurrentLanguageKey[] = "Current";
inline constexpr char kResourceDirKey[] = "ResourceDir";

// What stands when the file holds no setting: English, with the library's
// own names ("." is the library's own directory).
inline constexpr char kDefaultLanguage[] = "English";
inline constexpr char kDefaultResourceDir[] = ".";

// A read takes at most 99 characters of the language's name.
inline constexpr int kLanguageBufferSize = 100;

}  // namespace varnelox

#endif  // VARNELOX_DISPLAY_NAMES_LANGUAGE_RULES_H
