// varnelox show: the settings in use and both hotkey sets, as the suite's
// programs see them.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "platform/posix/settings_directory.h"
#include "tools/varnelox/commands.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/json_documents.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/set_state.h"
#include "tools/varnelox/settings.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

namespace {

// Everything the command reports, collected once by Gather, so that the text and the JSON output
// are built from the same readings.
struct Overview {
    std::string directory;  // the terminal's text, as the other paths
    std::string directorySource;
    LanguageSetting language;
    std::string libraryFile;
    ResourceModuleChoice module;
    DisplayNames names;
    PanZoomState panZoom;
    ModeSwitchState modeSwitch;
    std::vector<Conflict> conflicts;
};

std::string DirectorySource() {
    switch (posix::WindowsDirectoryPathSource()) {
        case posix::WindowsDirectorySource::kWindowsDir:
            return "$VARNELOX_WINDOWS_DIR";
        case posix::WindowsDirectorySource::kConfigHome:
            return "$XDG_CONFIG_HOME/gorvane";
        // Both remaining sources share the text after the switch. They are named instead of
        // covered by a default, so that a new source can draw a compiler warning.
        case posix::WindowsDirectorySource::kHome:
        case posix::WindowsDirectorySource::kNone:
            break;
    }
    return "~/.config/gorvane";
}

// The order matters: the module choice needs the language's resource directory and the library
// file, the conflicts need both sets, and the display names come last.
Overview Gather() {
    Overview o;
    o.directory = SettingsDirectory();
    o.directorySource = DirectorySource();
    o.language = ReadLanguageSetting();
    o.libraryFile = LinkedLibraryFile();
    o.module = ChooseResourceModule(o.libraryFile, o.language.resourceDir);
    o.panZoom = ReadPanZoomState();
    o.modeSwitch = ReadModeSwitchState();
    o.conflicts = FindConflicts(o.panZoom.set, o.modeSwitch.set);
    // After the reads above, which refresh the display names.
    o.names = CurrentDisplayNames(LinkedLibrary());
    return o;
}

// The first key's name stands for the whole set: if it is empty, no names are taken to be loaded.
bool NoDisplayNames(const DisplayNames& names) {
    return names.keys[0].empty();
}

// A use without a key index is a modifier, found by its distance from the first display-name id:
// the id kFirstDisplayNameId + 2 gives modifiers[2]. An id below the first would wrap to a huge
// index, so the table of uses must not hold one. The result refers into names, which must outlive
// it.
const std::string& DisplayNameOf(const DisplayNames& names, const DisplayNameUse& use) {
    return use.nKeyIndex == HKKEY_NONE
               ? names.modifiers[static_cast<std::size_t>(use.wId - kFirstDisplayNameId)]
               : names.keys[static_cast<std::size_t>(use.nKeyIndex)];
}

std::string DisplayNameList(const DisplayNames& names) {
    std::vector<std::string> quoted;
    for (const DisplayNameUse& use : kDisplayNameUses)
        quoted.push_back(Quoted(DisplayNameOf(names, use)));
    return JoinList(quoted);
}

// value already holds the default when nothing is set, so the flag alone tells a stored "." from
// the default ".", which is shown as ". (not set; default)".
std::string SettingOrDefault(const std::string& value, bool bSet) {
    return bSet ? value : value + " (not set; default)";
}

// Compares the file's text with the key the library read from it. The empty value is tested before
// the missing key, as it would otherwise be reported as a text that names no key. A stored
// "ALT+foo" that reads as no key gives: stored "ALT+foo": names no key.
std::string PanZoomStoredText(const Overview& o, std::size_t i) {
    const HOTKEY hk = o.panZoom.set.ahk[i];
    const auto& stored = o.panZoom.stored[i];
    if (!stored) return "not stored: reads as no key";
    if (stored->empty()) return "stored empty: no key";
    if (hk.nKeyIndex == HKKEY_NONE) return "stored " + Quoted(*stored) + ": names no key";
    return "stored " + Quoted(*stored);
}

// Gives an empty string when there is nothing to report, so that PrintText can append the result
// without a test of its own.
std::string UnreadLines(const std::vector<LineLoss>& losses) {
    if (losses.empty()) return "";
    return "  Stored lines that the suite does not read as they stand (a write drops or changes "
           "them):" +
           LossList(losses) + "\n";
}

std::string ConflictText(const std::vector<Conflict>& conflicts) {
    std::string out;
    for (const Conflict& conflict : conflicts)
        out += "  conflict: " + Quoted(FieldText(LinkedLibrary(), conflict.hotkey)) +
               " is the hotkey of " + conflict.PlacesText() + "\n";
    return out;
}

// The whole report is gathered in one string and printed by a single call at the end.
void PrintText(const Overview& o) {
    const Exports& lib = LinkedLibrary();
    std::string out;
    out += "Settings directory:  " + PathText(o.directory) + " (" + o.directorySource + ")\n";
    out +=
        "Language:            " + SettingOrDefault(o.language.language, o.language.bLanguageSet) +
        "\n";
    out += "Resource directory:  " +
           SettingOrDefault(o.language.resourceDir, o.language.bResourceDirSet) + "\n";
    out += "Display names from:  " + ModuleDescription(o.module, o.libraryFile) + "\n";
    // The extra line appears only when a module file was worked out but is not used. Reasons that
    // arise before there is a candidate, such as an unusable path, are not printed here.
    if (!o.module.why.empty() && !o.module.candidate.empty())
        out += "                     (" + PathText(o.module.why) + ")\n";
    if (NoDisplayNames(o.names))
        out += "Display names:       none: the library loaded no display names for this setting\n";
    else
        out += "Display names:       " + DisplayNameList(o.names) + "\n";

    out += "\nPan-and-zoom hotkeys (" + PathText(o.panZoom.path) + ", section [" + kPanZoomSection +
           "]):\n";
    // The first row holds the headings, and the cells of the later rows must follow its order.
    std::vector<std::vector<std::string>> rows = {
        {"ROLE", "SETTINGS NAMES", "FIELD SHOWS", "STORED"}};
    // One index serves the hotkeys, the role names and, through PanZoomStoredText, the stored
    // values, so all three must keep the same role order.
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        const HOTKEY hk = o.panZoom.set.ahk[i];
        rows.push_back({PanZoomKeyNames[i], HotkeyText(lib, hk, HKNAMES_SETTINGS),
                        FieldText(lib, hk), PanZoomStoredText(o, i)});
    }
    out += TableText(rows, "  ");
    out += UnreadLines(o.panZoom.losses);
    out += "  \"varnelox panzoom reset\" writes " + PanZoomLinesText(o.panZoom.defaults) + "\n";

    out += "\nMode-switch hotkeys (" + PathText(o.modeSwitch.path) + ", section [" +
           kModeSwitchSection + "]):\n";
    rows = {{"#", "SETTINGS NAMES", "FIELD SHOWS", "SIZES,MODE"}};
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        const SELDRINHOTKEY& entry = o.modeSwitch.set.aEntries[i];
        // Entries are counted from 1 for the reader: aEntries[0] is shown as 1.
        const std::string number = std::to_string(i + 1);
        // Three cases: an entry with a key shows its names and sizes; one without a key but with a
        // line number comes from a stored line whose key text was not understood, and is shown
        // with that line and text; a line number of 0 means that nothing is stored.
        if (entry.hk.nKeyIndex != HKKEY_NONE)
            rows.push_back({number, HotkeyText(lib, entry.hk, HKNAMES_SETTINGS),
                            FieldText(lib, entry.hk), ModeSwitchValue(entry)});
        else if (o.modeSwitch.anLine[i] != 0)
            rows.push_back({number, "line " + std::to_string(o.modeSwitch.anLine[i]) + ", key " +
                                        Quoted(o.modeSwitch.storedKey[i]) +
                                        ", names no key: no hotkey"});
        else
            rows.push_back({number, "not stored: no hotkey"});
    }
    out += TableText(rows, "  ");
    out += UnreadLines(o.modeSwitch.losses);
    out += "  \"varnelox modeswitch reset\" writes " + ModeSwitchLinesText(o.modeSwitch.defaults) +
           "\n";
    // The section is left out when there are no conflicts, whereas PrintJson writes its
    // "conflicts" member in either case.
    if (!o.conflicts.empty()) out += "\nHotkeys used more than once:\n" + ConflictText(o.conflicts);
    Print(out);
}

// Each Key call must be followed by exactly one value, which the Write functions supply for the
// nested parts. The last EndObject has no BeginObject here: it closes the object that
// BeginDocument opened.
void PrintJson(const Overview& o) {
    JsonWriter json;
    BeginDocument(json, "show");
    json.Key("settings_directory").String(PathText(o.directory));
    json.Key("settings_directory_source").String(o.directorySource);
    json.Key("language");
    WriteLanguage(json, o.language, o.module, o.libraryFile);
    json.Key("display_names").BeginObject();
    // The member names come from lpszWhat, so two uses with the same text would give a duplicate
    // member. Names that were not loaded appear as empty strings, without the notice that the text
    // output gives.
    for (const DisplayNameUse& use : kDisplayNameUses)
        json.Key(use.lpszWhat).String(DisplayNameOf(o.names, use));
    json.EndObject();
    json.Key("panzoom");
    WritePanZoomSet(json, o.panZoom);
    json.Key("modeswitch");
    WriteModeSwitchSet(json, o.modeSwitch);
    json.Key("conflicts");
    WriteConflicts(json, o.conflicts);
    json.EndObject();
    PrintUtf8(json.Text());
}

}  // namespace

// Conflicts and stored lines that would be lost are reported but do not change the exit code.
int RunShow(bool bJson) {
    const Overview overview = Gather();
    if (bJson)
        PrintJson(overview);
    else
        PrintText(overview);
    return kExitDone;
}

void AddShowCommand(CLI::App& app, int& nExitCode) {
    // The flag is shared because the parser writes it and runs the callback after this function
    // has returned; the callback's copy of the pointer keeps it alive. nExitCode is captured by
    // reference, so the caller's variable must last until parsing is over.
    auto bJson = std::make_shared<bool>(false);
    CLI::App* show = app.add_subcommand("show",
                                        "Show the settings directory, the language, the display "
                                        "names and both hotkey sets (the default)");
    AddJsonFlag(show, *bJson, "Print one JSON object (text as UTF-8)");
    show->callback([bJson, &nExitCode] { nExitCode = RunShow(*bJson); });
}

}  // namespace varnelox::cli
