// Changes of the hotkey sets, checked and written under both files' locks.
#include "tools/varnelox/set_change.h"

#include <CLI/CLI.hpp>

#include "tools/varnelox/encoding.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/settings.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

namespace {

// Shows a hotkey as the suite's hotkey fields do, so that a conflict message matches what the user
// sees there.
std::string FieldShown(HOTKEY hotkey) {
    return Quoted(FieldText(LinkedLibrary(), hotkey));
}

// Conflicts the change makes: a hotkey that more places hold than before.
std::optional<int> GuardConflicts(const SetsChange& change, bool bAllowConflict) {
    // Numbers the entries as they will stand after the write: with entries 1 and 3 filled, the
    // second one is named as entry 2.
    const SELDRINHOTKEYSET modeSwitch = Compacted(change.modeSwitchSet);
    std::vector<std::string> made;
    // Compares counts from before and after, so a conflict that was already stored does not block
    // an unrelated change. A hotkey held by two places before and after passes; one that goes from
    // one place to two is refused.
    for (const Conflict& conflict : FindConflicts(change.panZoomSet, modeSwitch))
        if (conflict.places.size() >
            CountUses(change.panZoom.set, change.modeSwitch.set, conflict.hotkey))
            made.push_back(FieldShown(conflict.hotkey) + " would be the hotkey of " +
                           conflict.PlacesText());
    if (made.empty() || bAllowConflict) return std::nullopt;
    return Fail("nothing written: " + JoinList(made, "; ") +
                "; give --allow-conflict to use a hotkey twice");
}

// Trusts the write only when the library reports success and a fresh read gives the same set, so a
// value that does not survive the round trip counts as a failure.
bool PanZoomWritten(const HOTKEYSET& set) {
    const int16_t nWritten = WRITEHOTKEYSET(&set);
    HOTKEYSET readBack{};
    READHOTKEYSET(&readBack);
    return nWritten != 0 && HOTKEYSETSEQUAL(&set, &readBack) != 0;
}

bool ModeSwitchWritten(const SELDRINHOTKEYSET& set) {
    const int16_t nWritten = WRITESELDRINHOTKEYSET(&set);
    SELDRINHOTKEYSET readBack{};
    // Starts from an empty set, so an entry that the read leaves alone compares as having no key.
    EMPTYSELDRINHOTKEYSET(&readBack);
    READSELDRINHOTKEYSET(&readBack);
    // The write leaves out entries without a key, so the read finds the filled ones moved up;
    // comparing with the uncompacted set would fail whenever there is a gap.
    const SELDRINHOTKEYSET expected = Compacted(set);
    return nWritten != 0 && SELDRINHOTKEYSETSEQUAL(&expected, &readBack) != 0;
}

// A value to be removed is passed as a null pointer, which keeps it apart from an empty text.
bool LanguageWritten(const LanguageChange& change) {
    return VarneloxWriteLanguageSetting(
               change.language ? change.language->c_str() : nullptr,
               change.resourceDir ? change.resourceDir->c_str() : nullptr) != 0;
}

// The resource directory belongs to the section of a language, so when the language itself is
// removed the line is shown under the default language.
std::string LanguageLinesText(const LanguageChange& change) {
    const std::string language = change.language.value_or(kDefaultLanguage);
    return "[" + std::string(kLanguagesSection) + "] " + kCurrentLanguageKey +
           (change.language ? "=" + *change.language : " removed") + ", [" + language + "] " +
           kResourceDirKey + (change.resourceDir ? "=" + *change.resourceDir : " removed");
}

std::string WriteFailure(const char* lpszWhat, const std::string& path) {
    return std::string("could not write ") + lpszWhat + " to " + PathText(path) + ": " +
           WriteFailureReason(path);
}

// Writes what the change holds, in the order of the locks. When a later file
// cannot be written, the earlier ones are written back as they were read.
int WriteChange(const SetsChange& change) {
    const std::string panZoomPath = SettingsFilePath(kPanZoomFile);
    const std::string modeSwitchPath = SettingsFilePath(kModeSwitchFile);
    const std::string suitePath = SettingsFilePath(kSuiteIniName);
    // One step for each file written so far. The steps refer to change and run before this
    // function returns, so the references hold.
    std::vector<std::function<void()>> undo;
    std::optional<std::string> failure;
    if (change.bWritePanZoom) {
        if (PanZoomWritten(change.panZoomSet))
            undo.push_back([&] { PanZoomWritten(change.panZoom.set); });
        else
            failure = WriteFailure("the pan-and-zoom hotkeys", panZoomPath);
    }
    // Each later write is tried only while nothing has failed, so the first failure is the one
    // reported.
    if (!failure && change.bWriteModeSwitch) {
        if (ModeSwitchWritten(change.modeSwitchSet))
            undo.push_back([&] { ModeSwitchWritten(change.modeSwitch.set); });
        else
            failure = WriteFailure("the mode-switch hotkeys", modeSwitchPath);
    }
    // Comes last and so needs no undo step: no write follows it that could fail.
    if (!failure && change.language && !LanguageWritten(*change.language))
        failure = WriteFailure("the language setting", suitePath);
    if (failure) {
        if (!undo.empty()) {
            for (const auto& step : undo) step();
            *failure += "; what had been written already was written back as it was read";
        }
        return Fail(*failure);
    }
    // Reached only when every requested write has succeeded, so a done line never speaks of a
    // change that was rolled back.
    for (const std::string& line : change.done) Say(line + "\n");
    for (const std::string& note : change.notes) Note(note);
    return kExitDone;
}

// Runs after the same checks as a real write, so a change that would be refused fails here too.
// The done lines and notes are not said, as nothing was done.
int ShowDryRun(const SetsChange& change) {
    if (!change.bWritePanZoom && !change.bWriteModeSwitch && !change.language)
        Say("--dry-run: nothing would be written\n");
    if (change.bWritePanZoom)
        Print("--dry-run: would write " + PathText(change.panZoom.path) + " [" + kPanZoomSection +
              "]: " + PanZoomLinesText(change.panZoomSet) + "\n");
    if (change.bWriteModeSwitch) {
        // The text is empty when no entry has a key, which is a real result: the section would be
        // left without entries.
        const std::string lines = ModeSwitchLinesText(change.modeSwitchSet);
        Print("--dry-run: would write " + PathText(change.modeSwitch.path) + " [" +
              kModeSwitchSection + "]: " + (lines.empty() ? "no lines" : lines) + "\n");
    }
    if (change.language)
        Print("--dry-run: would write " + PathText(SettingsFilePath(kSuiteIniName)) + ": " +
              LanguageLinesText(*change.language) + "\n");
    return kExitDone;
}

int CheckAndWrite(const std::function<std::optional<int>(SetsChange&)>& edit,
                  const WriteOptions& options) {
    SetsChange change;
    // Both sets are read even when only one is to change, because the conflict check needs the
    // other.
    change.panZoom = ReadPanZoomState();
    change.modeSwitch = ReadModeSwitchState();
    change.panZoomSet = change.panZoom.set;
    change.modeSwitchSet = change.modeSwitch.set;
    // The edit works on the copies only; the sets in panZoom and modeSwitch stay as read, for the
    // conflict count and for writing back.
    if (const auto refused = edit(change)) return *refused;
    if (const auto refused = GuardConflicts(change, options.bAllowConflict)) return *refused;
    // Losses matter only for a file that will be written, so odd lines in the other file do not
    // stand in the way.
    if (change.bWritePanZoom)
        if (const auto refused = GuardLosses(LossesBeyond(change.panZoom.losses, change.askedRoles),
                                             change.panZoom.path, options.bForce))
            return *refused;
    if (change.bWriteModeSwitch)
        if (const auto refused =
                GuardLosses(LossesBeyond(change.modeSwitch.losses, change.askedEntries),
                            change.modeSwitch.path, options.bForce))
            return *refused;
    if (options.bDryRun) return ShowDryRun(change);
    return WriteChange(change);
}

}  // namespace

// The flags are bound to options by reference, so it must live until the command line has been
// parsed.
void AddWriteFlags(CLI::App* command, WriteOptions& options, bool bConflicts) {
    command->add_flag("--dry-run", options.bDryRun,
                      "Show what would be written, and write nothing");
    AddForceFlag(command, options.bForce);
    if (bConflicts)
        command->add_flag("--allow-conflict", options.bAllowConflict,
                          "Accept a hotkey that another role or entry already has");
}

// Nests the updates so that CheckAndWrite runs inside all of them and its exit code is what each
// one is handed. Keeping one order everywhere stops two commands from each holding a lock the
// other waits for.
int ChangeSets(const std::function<std::optional<int>(SetsChange&)>& edit,
               const WriteOptions& options, bool bLanguage) {
    // The fixed order: BRIMOLAX.INI, then SELDRIN.INI, then GORVANE.INI.
    return UpdateSettingsFile(kPanZoomFile, [&] {
        return UpdateSettingsFile(kModeSwitchFile, [&] {
            // An edit that sets change.language needs bLanguage, since WriteChange writes the
            // setting whenever it is present, with or without this update around it.
            if (!bLanguage) return CheckAndWrite(edit, options);
            return UpdateSettingsFile(kSuiteIniName, [&] { return CheckAndWrite(edit, options); });
        });
    });
}

}  // namespace varnelox::cli
