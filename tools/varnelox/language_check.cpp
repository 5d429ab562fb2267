// varnelox language check: whether a language module's fifteen display names
// work in the suite's hotkey fields. The names are looked at one by one, the
// key lookup is followed through as the library does it, and every hotkey is
// shown and read back through a copy of the library that loads the module.
#include <algorithm>
#include <cstdio>

#include "formats/resource_strings.h"
#include "platform/posix/file_names.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/language.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/library_copy.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/settings.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

namespace {

// Checks the display names of a language module in two ways and reports both in one table. First a
// table of names is built as a load would leave them, and the checks on it imitate the library's
// key and modifier lookup to explain what goes wrong. Then a library serving the module is asked
// for its names, and hotkeys are shown and read back through it. The checks add to one shared list
// of findings, and any finding makes the result a failure; warnings about misread UTF-8 are
// counted apart and do not. A module file, or the names of the current setting, ends up in the
// same check.
constexpr const char* kModuleFileName = "VARNELO_.DLL";
constexpr std::size_t kRoundTripRowsShown = 16;
constexpr int16_t kDeleteKey = 69;
constexpr uint16_t kAllModifiers = HKMOD_CTRL | HKMOD_ALT | HKMOD_SHIFT;

struct Finding {
    std::string what;  // "101 CTRL", "hotkey CTRL+ A"
    std::string text;  // the name or the field text concerned
    std::string problem;
};

std::string_view SkipLeadingSpace(std::string_view text) {
    while (!text.empty() && IsTextSpace(text.front())) text.remove_prefix(1);
    return text;
}

// The names the library searches in the display naming, with the module's
// names as a load leaves them (cut to 19 characters, empty when missing).
struct NameTable {
    // Indexed by string id less kFirstDisplayNameId, so id 101 (CTRL) is at 1. Other functions
    // label index i with kDisplayNameUses[i], so that table must begin with the three modifiers in
    // the order of their ids.
    std::array<std::string, 3> modifiers;  // ALT, CTRL, SHIFT
    std::array<std::string, KEYNAME_COUNT> keys;
    // Names in the settings naming, which the module does not change; reports use them to identify
    // a key whose display name is missing or misleading.
    std::array<std::string, KEYNAME_COUNT> settingsNames;
};

NameTable BuildNameTable(const ModuleNames& module) {
    NameTable table;
    const Exports& lib = LinkedLibrary();
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        table.settingsNames[static_cast<std::size_t>(i)] =
            HotkeyText(lib, HOTKEY{i, 0}, HKNAMES_SETTINGS);
        // Each key starts with its settings name, and the loop below replaces those that have a
        // string id. The rest keep this name in the display naming too.
        table.keys[static_cast<std::size_t>(i)] = table.settingsNames[static_cast<std::size_t>(i)];
    }
    for (const DisplayNameUse& use : kDisplayNameUses) {
        // A missing string becomes an empty name here on purpose: an empty key name ends the key
        // search, and the lookup checks have to see that effect. CheckEachName goes back to the
        // module to tell missing from empty.
        std::string name = module.Find(use.wId).value_or("").substr(0, kDisplayNameLimit);
        if (use.nKeyIndex == HKKEY_NONE)
            table.modifiers[use.wId - kFirstDisplayNameId] = name;
        else
            table.keys[static_cast<std::size_t>(use.nKeyIndex)] = name;
    }
    return table;
}

// The row a typed name finds in the display naming, as the library looks it
// up: a whole name wins anywhere, else the lowest row that it abbreviates;
// both searches end at the first empty name.
int16_t LookUp(const NameTable& table, std::string token) {
    // A typed blank counts as "_", so a table name that holds a real blank cannot match it.
    for (char& c : token)
        if (c == ' ') c = '_';
    // Pass 0 looks for whole names and pass 1 for abbreviations. If F10 stood in a lower row than
    // F1, a single pass that took abbreviations would give F10 for "F1"; with two passes the whole
    // name wins.
    for (int pass = 0; pass < 2; ++pass) {
        for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
            const std::string& name = table.keys[static_cast<std::size_t>(i)];
            // This leaves only the current pass, and the other one stops at the same row. With row
            // 40 empty, rows 41 and up are found by neither.
            if (name.empty()) break;
            const std::string_view rest = SkipLeadingSpace(name);
            if (pass == 0 ? WholeNamesEqual(token, rest) : StartsFolded(rest, token)) return i;
        }
    }
    return HKKEY_NONE;
}

// Returns KEYNAME_COUNT when no name is empty, which no row equals or exceeds, so the comparisons
// in CheckKeysReachable need no special case.
std::size_t FirstEmptyRow(const NameTable& table) {
    for (std::size_t i = 0; i < KEYNAME_COUNT; ++i)
        if (table.keys[i].empty()) return i;
    return KEYNAME_COUNT;
}

std::string RowLabel(const NameTable& table, std::size_t row) {
    return "the key " + Quoted(table.settingsNames[row]) + " (" + Quoted(table.keys[row]) + ")";
}

std::string IdLabel(const DisplayNameUse& use) {
    return std::to_string(use.wId) + " " + use.lpszWhat;
}

void CheckEachName(const ModuleNames& module, std::vector<Finding>& findings) {
    for (const DisplayNameUse& use : kDisplayNameUses) {
        const auto name = module.Find(use.wId);
        const std::string label = IdLabel(use);
        if (!name) {
            findings.push_back(
                {label, "", "missing from the module: the library shows empty text for it"});
            continue;
        }
        // Stopping here for an empty name also protects the calls of front() and back() below,
        // which need at least one character.
        if (name->empty()) {
            findings.push_back({label, "", "empty: the library shows empty text for it"});
            continue;
        }
        if (name->size() > kDisplayNameLimit)
            findings.push_back({label, *name,
                                "longer than 19 characters: it is cut to " +
                                    Quoted(name->substr(0, kDisplayNameLimit))});
        // The remaining tests look at the name as cut, since that is what the library keeps. A
        // name of 25 characters whose 19th is a blank is therefore reported both as too long and
        // as ending in white space.
        const std::string kept = name->substr(0, kDisplayNameLimit);
        if (kept.find('+') != std::string::npos)
            findings.push_back({label, kept, "holds \"+\", which separates the names of a hotkey"});
        if (IsTextSpace(kept.front()) || IsTextSpace(kept.back()))
            findings.push_back(
                {label, kept, "has white space at its start or end, which typing cannot match"});
        else if (kept.find(' ') != std::string::npos)
            findings.push_back(
                {label, kept,
                 "holds a blank: a typed blank reads as \"_\", so the name never reads back "
                 "(write \"_\"; fields show it as a blank)"});
    }
}

// A name whose bytes are UTF-8 was most likely written in UTF-8 and read as
// Windows-1252: "HÃ¶" for "Hö". Only a warning: the bytes may be meant.
std::size_t WarnOfMisreadUtf8(const ModuleNames& module) {
    std::size_t nWarnings = 0;
    for (const DisplayNameUse& use : kDisplayNameUses) {
        const std::string name = module.Find(use.wId).value_or("").substr(0, kDisplayNameLimit);
        // Bytes below 0x80 mean the same in UTF-8 and Windows-1252, so a pure ASCII name cannot
        // have been misread.
        const bool bHigh = std::any_of(
            name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (!bHigh) continue;
        const auto meant = Utf8AsWindows1252(name);
        // The increment sits last in the condition, so it counts only names that passed the tests
        // before it; its own comparison then holds and the warning is printed.
        if (meant && *meant != name && ++nWarnings != 0)
            Warn(IdLabel(use) + ": " + Quoted(name) +
                 " looks like UTF-8 read as Windows-1252; was " + Quoted(*meant) +
                 " meant? (save the script as UTF-8 with a byte-order mark, or say #pragma "
                 "code_page(65001))");
    }
    return nWarnings;
}

void CheckCollisions(const NameTable& table, std::vector<Finding>& findings) {
    // Every name the display naming searches: the three modifiers and all 72 keys.
    struct Entry {
        std::string label;
        std::string name;
    };
    // Modifiers and keys share one list because a clash between the two kinds matters as much as
    // one within a kind.
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < table.modifiers.size(); ++i)
        entries.push_back(
            {"the modifier " + std::string(kDisplayNameUses[i].lpszWhat), table.modifiers[i]});
    for (std::size_t i = 0; i < KEYNAME_COUNT; ++i)
        entries.push_back({RowLabel(table, i), std::string(SkipLeadingSpace(table.keys[i]))});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name.empty()) continue;
        // Starting at i + 1 reports each pair once and never compares a name with itself. Three
        // equal names give three findings.
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            if (WholeNamesEqual(entries[i].name, entries[j].name))
                findings.push_back({entries[i].label, entries[i].name,
                                    "the same name as " + entries[j].label +
                                        ", ignoring case: a hotkey cannot tell them apart"});
        }
    }
}

void CheckKeysReachable(const NameTable& table, std::vector<Finding>& findings) {
    const std::size_t firstEmpty = FirstEmptyRow(table);
    for (std::size_t row = 0; row < KEYNAME_COUNT; ++row) {
        if (row == firstEmpty) continue;  // reported as missing or empty
        // Types the row's own name and expects that row back. Anything else means an earlier match
        // took it or the search never got that far.
        const int16_t found = LookUp(table, std::string(SkipLeadingSpace(table.keys[row])));
        if (found == static_cast<int16_t>(row)) continue;
        std::string why;
        // Tested first because a row past the empty name may still have its text match an earlier
        // row, and the empty name is what keeps the row itself from being searched.
        if (row > firstEmpty)
            why = "unreachable: the key search ends at the empty name of " +
                  RowLabel(table, firstEmpty);
        else if (found != HKKEY_NONE)
            why = "unreachable: typing its name gives " +
                  RowLabel(table, static_cast<std::size_t>(found));
        else
            why = "unreachable: typing its name finds no key";
        findings.push_back({RowLabel(table, row), table.keys[row], why});
    }
}

void CheckModifiersReachable(const NameTable& table, std::vector<Finding>& findings) {
    // Modifier names are tried in this order after a token found no key.
    constexpr std::size_t kTryOrder[] = {1, 0, 2};  // CTRL, ALT, SHIFT
    for (std::size_t i = 0; i < table.modifiers.size(); ++i) {
        const std::string& name = table.modifiers[i];
        if (name.empty()) continue;  // reported as missing or empty
        const std::string label = "the modifier " + std::string(kDisplayNameUses[i].lpszWhat);
        // The name is taken as a field shows it, then its blanks become "_" as in LookUp. The
        // comparison with the modifiers below needs the same form, and it does not go through
        // LookUp.
        std::string typed = FieldForm(name);
        for (char& c : typed)
            if (c == ' ') c = '_';
        const int16_t key = LookUp(table, typed);
        if (key != HKKEY_NONE) {
            findings.push_back({label, name,
                                "unreachable: typed, it names or abbreviates " +
                                    RowLabel(table, static_cast<std::size_t>(key)) +
                                    ", and keys are looked up before modifiers"});
            continue;
        }
        // The first modifier that the typed text equals or abbreviates wins. With CTRL named
        // "Ctrl" and ALT named "C", typing "C" reads as CTRL, so ALT is reported. With the two
        // names swapped, CTRL is tried first and finds itself, so nothing is reported.
        for (const std::size_t other : kTryOrder) {
            if (!StartsFolded(table.modifiers[other], typed)) continue;
            if (other != i)
                findings.push_back({label, name,
                                    "unreachable: typed, it reads as the modifier " +
                                        std::string(kDisplayNameUses[other].lpszWhat) + " (" +
                                        Quoted(table.modifiers[other]) +
                                        "), which is tried first"});
            break;
        }
    }
}

std::string SettingsText(HOTKEY hk) {
    return HotkeyText(LinkedLibrary(), hk, HKNAMES_SETTINGS);
}

// Shows every hotkey in a field of the library that serves the module and
// reads it back. CTRL+ALT+del alone is not expected to: its text is empty.
std::size_t CheckRoundTrips(const Exports& lib, std::vector<Finding>& findings) {
    std::size_t nFaults = 0;
    for (int16_t key = 0; key < KEYNAME_COUNT; ++key) {
        // Counting from 0 to kAllModifiers gives each combination once, with no stray values, as
        // long as the three flags are the lowest three bits.
        for (uint16_t mods = 0; mods <= kAllModifiers; ++mods) {
            // The test is for equality, so CTRL+ALT+SHIFT with this key is still checked.
            if (key == kDeleteKey && mods == (HKMOD_CTRL | HKMOD_ALT)) continue;
            const HOTKEY hk{key, mods};
            const std::string shown = FieldText(lib, hk);
            const FieldReading reading = ReadFieldText(lib, shown);
            if (reading.hotkey.nKeyIndex == hk.nKeyIndex &&
                reading.hotkey.wModifiers == hk.wModifiers)
                continue;
            ++nFaults;
            // Counting goes on after the 16th row so that the caller can report the full number,
            // while the table stays short.
            if (nFaults > kRoundTripRowsShown) continue;
            const std::string got = reading.hotkey.nKeyIndex == HKKEY_NONE
                                        ? std::string("no hotkey")
                                        : Quoted(SettingsText(reading.hotkey));
            findings.push_back({"hotkey " + SettingsText(hk), shown,
                                "does not read back: the field gives " + got});
        }
    }
    return nFaults;
}

void PrintFindings(const std::vector<Finding>& findings, std::size_t nHiddenRoundTrips) {
    // The starting widths are those of the headings WHAT and TEXT; the 2 added to each text makes
    // room for its quotes.
    std::size_t whatWidth = 4, textWidth = 4;
    for (const Finding& f : findings) {
        whatWidth = std::max(whatWidth, f.what.size());
        textWidth = std::max(textWidth, f.text.size() + 2);
    }
    Print(Format("%-*s  %-*s  %s\n", static_cast<int>(whatWidth), "WHAT",
                 static_cast<int>(textWidth), "TEXT", "PROBLEM"));
    for (const Finding& f : findings)
        Print(Format("%-*s  %-*s  %s\n", static_cast<int>(whatWidth), f.what.c_str(),
                     static_cast<int>(textWidth), Quoted(f.text).c_str(), f.problem.c_str()));
    if (nHiddenRoundTrips > 0)
        Print(Format("... and %zu more hotkeys that do not read back\n", nHiddenRoundTrips));
}

std::optional<std::string> ModuleFileOf(const std::string& path) {
    std::error_code error;
    // The overload with an error code does not throw. A path that cannot be examined counts as no
    // directory and is handed back, and CheckModuleFile then reports it.
    if (std::filesystem::is_directory(path, error))
        return posix::ResolvePathIgnoringCase(path + "/" + kModuleFileName);
    return path;
}

}  // namespace

// Keeps a string that is absent (nullopt) apart from one that is present but empty, which
// CheckEachName reports differently.
std::optional<std::string> ModuleNames::Find(std::uint16_t wId) const {
    const auto found = strings.find(wId);
    if (found == strings.end()) return std::nullopt;
    return found->second;
}

int CheckModuleNames(const ModuleNames& module, const Exports* pServingLibrary,
                     const std::string& description) {
    Print(Format("Checking %s\n", description.c_str()));
    std::vector<Finding> findings;
    const NameTable table = BuildNameTable(module);
    CheckEachName(module, findings);
    const std::size_t nWarnings = WarnOfMisreadUtf8(module);
    CheckCollisions(table, findings);
    CheckKeysReachable(table, findings);
    CheckModifiersReachable(table, findings);

    std::size_t nRoundTripFaults = 0;
    // Without a serving library only the checks on the name table run.
    if (pServingLibrary != nullptr) {
        // The library must serve exactly the names the module holds.
        const DisplayNames served = CurrentDisplayNames(*pServingLibrary);
        for (const DisplayNameUse& use : kDisplayNameUses) {
            const std::string& expected = use.nKeyIndex == HKKEY_NONE
                                              ? table.modifiers[use.wId - kFirstDisplayNameId]
                                              : table.keys[static_cast<std::size_t>(use.nKeyIndex)];
            const std::string& got = use.nKeyIndex == HKKEY_NONE
                                         ? served.modifiers[use.wId - kFirstDisplayNameId]
                                         : served.keys[static_cast<std::size_t>(use.nKeyIndex)];
            // Leading white space is dropped before comparing, so it alone does not count as a
            // difference; CheckEachName has already reported it.
            if (std::string(SkipLeadingSpace(expected)) != got)
                findings.push_back(
                    {IdLabel(use), got, "the library serves this instead of " + Quoted(expected)});
        }
        nRoundTripFaults = CheckRoundTrips(*pServingLibrary, findings);
    }
    // Warnings alone do not fail the check: they change the closing message, and the result is
    // still kExitDone.
    if (findings.empty() && nWarnings == 0) {
        Print("ok: all 15 display names are sound, and every hotkey reads back in a field\n");
        return kExitDone;
    }
    if (findings.empty()) {
        Print("no problems: every hotkey reads back in a field, but see the " +
              std::to_string(nWarnings) + (nWarnings == 1 ? " warning" : " warnings") + " above\n");
        return kExitDone;
    }
    PrintFindings(findings, nRoundTripFaults > kRoundTripRowsShown
                                ? nRoundTripFaults - kRoundTripRowsShown
                                : 0);
    // Replaces the round-trip rows in the list by their full number. With 2 other findings and 20
    // faults the list holds 18 rows, and 18 - 16 + 20 gives 22 problems, 4 of them only in the
    // "more hotkeys" line.
    const std::size_t nProblems =
        findings.size() - std::min(nRoundTripFaults, kRoundTripRowsShown) + nRoundTripFaults;
    return Fail(std::to_string(nProblems) + " problem" + (nProblems == 1 ? "" : "s") + " found");
}

int CheckModuleFile(const std::string& path, const std::string& shownAs) {
    const auto file = ModuleFileOf(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(*file, error))
        return Fail(PathText(*file) + " does not exist");
    const auto strings = langmodule::ResourceStrings::FromFile(*file);
    if (!strings)
        return Fail(
            PathText(*file) +
            " is not a sound NE or PE resource module with a string table: the library would serve "
            "its built-in English names");
    // The names come from this program's own reading of the file, while the copy below loads the
    // file through the library; CheckModuleNames compares the two.
    ModuleNames module{strings->All()};
    std::string copyError;
    // The copy has to live until CheckModuleNames returns, because that function is given a
    // pointer to its library.
    const auto copy = LibraryCopy::Open(*file, &copyError);
    if (!copy) return Fail("could not try the module in the library: " + copyError);
    const char* lpszFormat = strings->Format() == langmodule::ModuleFormat::kNe ? "NE" : "PE";
    return CheckModuleNames(
        module, &copy->Library(),
        (shownAs.empty() ? PathText(*file) : shownAs) + " (" + lpszFormat + " module)");
}

int CheckCurrentModule() {
    const LanguageSetting setting = ReadLanguageSetting();
    const ResourceModuleChoice choice =
        ChooseResourceModule(LinkedLibraryFile(), setting.resourceDir);
    if (choice.kind == ResourceModuleChoice::Kind::kLanguageModule)
        return CheckModuleFile(choice.candidate);
    // A candidate that was named but not chosen is a failure, even though the built-in names still
    // work: the setting asks for a module that is not in use. Without a candidate, the built-in
    // names are checked instead.
    if (!choice.candidate.empty())
        return Fail("the language " + Quoted(setting.language) + " selects " +
                    PathText(choice.candidate) + ", but " + PathText(choice.why) +
                    "; the built-in English names serve");
    // The library's own names, as it serves them.
    const DisplayNames names = CurrentDisplayNames(LinkedLibrary());
    // No module file is read in this case. The names are put back under their string ids so that
    // the same checks can run, with the linked library itself serving the round trips.
    ModuleNames module;
    for (const DisplayNameUse& use : kDisplayNameUses)
        module.strings[use.wId] = use.nKeyIndex == HKKEY_NONE
                                      ? names.modifiers[use.wId - kFirstDisplayNameId]
                                      : names.keys[static_cast<std::size_t>(use.nKeyIndex)];
    return CheckModuleNames(module, &LinkedLibrary(),
                            "the library's own module, built-in English names (" +
                                PathText(OwnModulePath(LinkedLibraryFile())) + ")");
}

}  // namespace varnelox::cli
