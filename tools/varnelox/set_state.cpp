// The two hotkey sets as the suite's programs have them: read through the
// library's exports, with no defaults where nothing is stored, and the stored
// lines that a write of the set would drop or change without being asked.
//
// A write keeps only what the library reads: WRITEHOTKEYSET rewrites the six
// values in normal form, WRITESELDRINHOTKEYSET replaces the section with one
// line per entry that has a key. A value that names nothing, a comment, a
// fifth line or sizes that do not read as written are lost that way.
#include "tools/varnelox/set_state.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <limits>

#include "hotkey_sets/assignable_value.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/settings.h"
#include "tools/varnelox/text_helpers.h"
#include "tools/varnelox/typed_hotkey.h"

namespace varnelox::cli {

namespace {

// One less than the buffer, whose last place is for the terminating zero: these are the numbers of
// characters that a read can take.
constexpr std::size_t kPanZoomValueLimit = kPanZoomValueBufferSize - 1;
constexpr std::size_t kModeSwitchValueLimit = kModeSwitchValueBufferSize - 1;
constexpr char kCommentStart = ';';
// The line as the settings service rewrites it: what stands before "=" stays.
std::string RewrittenLine(const std::string& line, const std::string& value) {
    // Callers pass key lines only. "Key = a" with the value "b" gives "Key =b": the blank before
    // the sign stays and the one after it goes.
    return line.substr(0, line.find('=') + 1) + value;
}

// What is lost of a stored hotkey text (a pan-and-zoom value or a
// mode-switch key) that reads as `hotkey`: names, keys or modifiers the
// library passes over. Empty when it reads whole.
std::vector<Problem> HotkeyTextLosses(const std::string& text) {
    // Blank text is the plain way to store no key, so it loses nothing and is not judged.
    if (Trimmed(text).empty()) return {};
    return JudgeHotkeyText(LinkedLibrary(), text, HKNAMES_SETTINGS).Problems();
}

// Finds each role's line and compares it with what a write of the set as read would put there.
// Needs state.set to be filled already.
void AddPanZoomLosses(PanZoomState& state, const SettingsFile& file) {
    const Exports& lib = LinkedLibrary();
    // The first line of a role is the one read and rewritten.
    std::array<bool, HOTKEYSET_COUNT> seen{};
    for (const SettingsFile::Line& line : file.Lines(kPanZoomSection)) {
        // Comments and lines of a repeated section are not counted here, unlike for the
        // mode-switch file, because this write rewrites six values and does not replace the
        // section.
        if (!line.bKey || !line.bInFirstSection) continue;
        for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
            // A second line for a role already seen matches nothing and is passed over.
            if (seen[i] || !EqualFolded(line.name, PanZoomKeyNames[i])) continue;
            seen[i] = true;
            const std::string written = HotkeyText(lib, state.set.ahk[i], HKNAMES_SETTINGS);
            // The raw value is compared, quotes included, since that is what the file holds.
            if (line.rawValue == written) break;
            std::vector<Problem> reasons;
            if (line.rawValue != line.value) reasons.push_back({code::kQuoted, "the quotes go"});
            // Judged by the length of the value without its quotes, as they are not part of the
            // hotkey text.
            if (line.value.size() > kPanZoomValueLimit)
                reasons.push_back({code::kCut, "the suite reads only its first " +
                                                   std::to_string(kPanZoomValueLimit) +
                                                   " characters"});
            // Judges only the part that the suite reads, so the problems are those of the text as
            // cut, and a name cut in two is judged by its first half.
            for (Problem& problem : HotkeyTextLosses(line.value.substr(0, kPanZoomValueLimit)))
                reasons.push_back(std::move(problem));
            // A line can differ from the written form and still have no reasons, when only the
            // spelling changes and the same hotkey is read in full. Such a line is not listed.
            if (!reasons.empty())
                state.losses.push_back({line.nNumber, line.text, reasons,
                                        "it becomes " + Quoted(RewrittenLine(line.text, written)),
                                        static_cast<int>(i)});
            break;
        }
    }
}

// Why a line of the section that is not one of the four entries goes.
Problem DroppedLineReason(const SettingsFile::Line& line, std::size_t nKeyLine) {
    // Comes first, so a comment or a key line in a repeated section is put down to the section,
    // which is why it would go in any case.
    if (!line.bInFirstSection)
        return {code::kSecondSection, "it lies in a second [" + std::string(kModeSwitchSection) +
                                          "] section, which the suite does not read"};
    // Taking the first character needs a line that is not blank; the caller has already skipped
    // blank ones.
    if (!line.bKey)
        return Trimmed(line.text).front() == kCommentStart
                   ? Problem{code::kComment, "a comment, which goes with the section"}
                   : Problem{code::kNoKeyLine,
                             "no key line (no \"=\"), which goes with the section"};
    return {code::kPastLastEntry, "key line " + std::to_string(nKeyLine + 1) +
                                      " of the section: the suite reads only the first " +
                                      std::to_string(SELDRINHOTKEYSET_COUNT)};
}

// Why an entry's line does not come back as it stands (empty when it does),
// and what becomes of it.
std::vector<Problem> EntryLineReasons(const SettingsFile::Line& line, const SELDRINHOTKEY& entry,
                                      const std::string& readValue, std::string& fate) {
    std::vector<Problem> reasons;
    // Without a key the whole line goes, sizes and all, so nothing is said about the value.
    if (entry.hk.nKeyIndex == HKKEY_NONE) {
        reasons.push_back({code::kNoKey, "its key " + Quoted(line.name) + " names no key"});
        for (Problem& problem : HotkeyTextLosses(line.name)) reasons.push_back(std::move(problem));
        fate = "it is dropped";
        return reasons;
    }
    // The code is kept for scripts; only the sentence gains the prefix, since a line here has both
    // a key and sizes that can be at fault.
    for (Problem& problem : HotkeyTextLosses(line.name))
        reasons.push_back({problem.lpszCode, "its key: " + problem.message});
    if (readValue != line.value)
        reasons.push_back(
            {code::kDuplicateKey,
             "an earlier line has the same key, and the suite reads that line's sizes"});
    if (line.rawValue != line.value) reasons.push_back({code::kQuoted, "the quotes go"});
    // A value that is too long gets this reason only; whether its sizes read whole is asked just
    // for values that fit.
    if (line.value.size() > kModeSwitchValueLimit)
        reasons.push_back({code::kCut, "the suite reads only its first " +
                                           std::to_string(kModeSwitchValueLimit) + " characters"});
    else if (!AssignableValueReadsWhole(line.value.c_str()))
        reasons.push_back(
            {code::kSizesUnread, "the sizes " + Quoted(line.value) + " do not read as they stand"});
    // Set even when there are no reasons; the caller uses it only for a line that it lists.
    fate = "it becomes " + Quoted(HotkeyText(LinkedLibrary(), entry.hk, HKNAMES_SETTINGS) + "=" +
                                  ModeSwitchValue(entry));
    return reasons;
}

// Matches the key lines of the first section to the entries by order: the first is entry 0, the
// second entry 1. A key line that names no key still takes its place in that count, or every later
// line would be compared with the wrong entry.
void AddModeSwitchLosses(ModeSwitchState& state, const SettingsFile& file) {
    std::size_t nKeyLine = 0;
    for (const SettingsFile::Line& line : file.Lines(kModeSwitchSection)) {
        // Blank lines carry nothing to lose, and skipping them keeps the first-character test in
        // DroppedLineReason valid.
        if (Trimmed(line.text).empty()) continue;
        const bool bEntry = line.bKey && line.bInFirstSection && nKeyLine < SELDRINHOTKEYSET_COUNT;
        if (!bEntry) {
            // The entry number -1 matches no asked entry, so LossesBeyond never filters such a
            // line out.
            state.losses.push_back({line.nNumber,
                                    line.text,
                                    {DroppedLineReason(line, nKeyLine)},
                                    "it is dropped",
                                    -1});
            // Only a key line past the fourth gets here, and counting it lets the next be numbered
            // right: the fifth is reported with a count of 4, the sixth with 5.
            if (line.bKey && line.bInFirstSection) ++nKeyLine;
            continue;
        }
        const std::size_t i = nKeyLine++;
        // Kept for the check of equal hotkeys below, which names lines rather than entries.
        state.anLine[i] = line.nNumber;
        state.storedKey[i] = line.name;
        // Asks by key name, not by line, because where two lines share a name the answer need not
        // be this line's own value.
        const std::string readValue =
            file.Value(kModeSwitchSection, line.name, kModeSwitchValueLimit).value_or("");
        std::string fate;
        const std::vector<Problem> reasons =
            EntryLineReasons(line, state.set.aEntries[i], readValue, fate);
        if (!reasons.empty())
            state.losses.push_back({line.nNumber, line.text, reasons, fate, static_cast<int>(i)});
    }
    // Two entries with one hotkey are written as one line, with the later sizes.
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        const SELDRINHOTKEY& first = state.set.aEntries[i];
        // Entries without a key would otherwise all count as having the same hotkey.
        if (first.hk.nKeyIndex == HKKEY_NONE) continue;
        for (std::size_t j = i + 1; j < SELDRINHOTKEYSET_COUNT; ++j) {
            const SELDRINHOTKEY& later = state.set.aEntries[j];
            if (later.hk.nKeyIndex == HKKEY_NONE || HOTKEYSEQUAL(&first.hk, &later.hk) == 0)
                continue;
            // The text is left empty because the line may be listed above for reasons of its own;
            // LossList then prints only its number. The loss belongs to the earlier entry, so
            // asking to change that entry covers it.
            state.losses.push_back(
                {state.anLine[i],
                 "",
                 {{code::kSameHotkey,
                   "the same hotkey as line " + std::to_string(state.anLine[j])}},
                 "one line is written, with the sizes of line " + std::to_string(state.anLine[j]),
                 static_cast<int>(i)});
            break;
        }
    }
}

}  // namespace

// Reads the file twice, once as lines and once through the library. The two views agree only if
// nobody writes in between, which CheckAndWrite ensures by calling this under the locks.
PanZoomState ReadPanZoomState() {
    PanZoomState state;
    const SettingsFile file = SettingsFile::Open(kPanZoomFile);
    state.path = file.Path();
    READHOTKEYSET(&state.set);
    DEFAULTHOTKEYSET(&state.defaults);
    // Asks for the value without a length limit, so that the stored text is kept whole, beyond
    // what the suite would read. An absent role gives nullopt, which NoteUnstoredRoles relies on.
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
        state.stored[i] = file.Value(kPanZoomSection, PanZoomKeyNames[i],
                                     std::numeric_limits<std::size_t>::max());
    AddPanZoomLosses(state, file);
    return state;
}

ModeSwitchState ReadModeSwitchState() {
    ModeSwitchState state;
    const SettingsFile file = SettingsFile::Open(kModeSwitchFile);
    state.path = file.Path();
    // Emptied first, so that entries the file does not fill stand as having no key and no default
    // slips in.
    EMPTYSELDRINHOTKEYSET(&state.set);
    READSELDRINHOTKEYSET(&state.set);
    DEFAULTSELDRINHOTKEYSET(&state.defaults);
    // Has to follow the read, since it compares each line with the entry that was read from it.
    AddModeSwitchLosses(state, file);
    return state;
}

// Keeps the losses that the user did not ask for. With losses on entries 0, 2 and -1 and entry 2
// asked for, those on 0 and -1 remain.
std::vector<LineLoss> LossesBeyond(const std::vector<LineLoss>& losses,
                                   const std::vector<int>& askedEntries) {
    std::vector<LineLoss> beyond;
    for (const LineLoss& loss : losses)
        if (std::find(askedEntries.begin(), askedEntries.end(), loss.nEntry) == askedEntries.end())
            beyond.push_back(loss);
    return beyond;
}

std::string LineLoss::What() const {
    return ProblemText(reasons) + "; " + fate;
}

// Each item begins with a line break, so the list can follow a colon directly and an empty list
// adds nothing.
std::string LossList(const std::vector<LineLoss>& losses) {
    std::string out;
    for (const LineLoss& loss : losses) {
        out += "\n  line " + std::to_string(loss.nLine);
        if (!loss.text.empty()) out += ": " + std::string(loss.text);
        out += "\n      " + loss.What();
    }
    return out;
}

// Strips blanks, "_" and "-" and folds case on both sides before comparing, so "Pan left",
// "pan_left" and "PAN-LEFT" are one name. The whole name must match; a beginning is not enough.
std::optional<std::size_t> RoleIndex(std::string_view role) {
    const auto bare = [](std::string_view text) {
        std::string out;
        for (const char c : text)
            if (!IsTextSpace(c) && c != '_' && c != '-') out += FoldAscii(c);
        return out;
    };
    const std::string typed = bare(role);
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
        if (typed == bare(PanZoomKeyNames[i]) || typed == bare(kPanZoomRoleLabels[i])) return i;
    return std::nullopt;
}

std::string RoleList() {
    return JoinList(
        std::vector<std::string>(std::begin(PanZoomKeyNames), std::end(PanZoomKeyNames)));
}

// Gives nullopt when the write may go on and an exit code when it is refused. With bForce the same
// list is still shown, as a warning, so that forced losses leave a trace.
std::optional<int> GuardLosses(const std::vector<LineLoss>& losses, const std::string& filePath,
                               bool bForce) {
    if (losses.empty()) return std::nullopt;
    const std::string path = PathText(filePath);
    const std::string count =
        std::to_string(losses.size()) + (losses.size() == 1 ? " stored line" : " stored lines");
    if (!bForce)
        return Fail("nothing written: the write would drop or change " + count + " of " + path +
                    " beyond what was asked:" + LossList(losses) +
                    "\nEdit the file, or give --force to write and lose them.");
    Warn("--force: the write drops or changes " + count + " of " + path + ":" + LossList(losses));
    return std::nullopt;
}

void AddForceFlag(CLI::App* command, bool& bForce) {
    command->add_flag("--force", bForce,
                      "Write even when stored lines that the suite does not read as they "
                      "stand would be dropped or changed (they are listed)");
}

// The result is a string of its own, made before the local buffer goes away.
std::string ModeSwitchValue(const SELDRINHOTKEY& entry) {
    char szValue[kAssignableValueBufferSize];
    return FormatAssignableValue(entry, szValue, sizeof szValue);
}

// Entries without a key are left out, as the write leaves them out, so a set without keys gives an
// empty text.
std::string ModeSwitchLinesText(const SELDRINHOTKEYSET& set) {
    std::vector<std::string> lines;
    for (const SELDRINHOTKEY& entry : set.aEntries)
        if (entry.hk.nKeyIndex != HKKEY_NONE)
            lines.push_back(HotkeyText(LinkedLibrary(), entry.hk, HKNAMES_SETTINGS) + "=" +
                            ModeSwitchValue(entry));
    return JoinList(lines);
}

// All roles appear, those without a key too, because the write stores a line for each of the six.
std::string PanZoomLinesText(const HOTKEYSET& set) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
        lines.push_back(std::string(PanZoomKeyNames[i]) + "=" +
                        HotkeyText(LinkedLibrary(), set.ahk[i], HKNAMES_SETTINGS));
    return JoinList(lines);
}

// nIndex counts from 0 in both sets. Entries are shown counting from 1, so index 0 is "mode-switch
// entry 1", while a role goes by its name.
std::string Place::Text() const {
    if (bModeSwitch) return "mode-switch entry " + std::to_string(nIndex + 1);
    return "pan-and-zoom role " + std::string(PanZoomKeyNames[nIndex]);
}

std::string Conflict::PlacesText() const {
    std::vector<std::string> texts;
    for (const Place& place : places) texts.push_back(place.Text());
    return JoinList(texts, " and ");
}

// Counts over both sets together: a hotkey held by one role and two entries gives 3. No key is
// never a use, however many places are empty.
std::size_t CountUses(const HOTKEYSET& panZoom, const SELDRINHOTKEYSET& modeSwitch, HOTKEY hotkey) {
    if (hotkey.nKeyIndex == HKKEY_NONE) return 0;
    std::size_t nUses = 0;
    for (const HOTKEY& role : panZoom.ahk) nUses += HOTKEYSEQUAL(&role, &hotkey) != 0 ? 1 : 0;
    for (const SELDRINHOTKEY& entry : modeSwitch.aEntries)
        nUses += entry.hk.nKeyIndex != HKKEY_NONE && HOTKEYSEQUAL(&entry.hk, &hotkey) != 0 ? 1 : 0;
    return nUses;
}

// Moves the filled entries up and keeps their order: A, none, B, none becomes A, B, none, none.
// The result has as many places as the input, so nFilled cannot run past the end.
SELDRINHOTKEYSET Compacted(const SELDRINHOTKEYSET& set) {
    SELDRINHOTKEYSET compacted{};
    EMPTYSELDRINHOTKEYSET(&compacted);
    std::size_t nFilled = 0;
    for (const SELDRINHOTKEY& entry : set.aEntries)
        if (entry.hk.nKeyIndex != HKKEY_NONE) compacted.aEntries[nFilled++] = entry;
    return compacted;
}

// Puts both sets into one list, roles first, and groups equal hotkeys, so a conflict within one
// set is found just like one between the two.
std::vector<Conflict> FindConflicts(const HOTKEYSET& panZoom, const SELDRINHOTKEYSET& modeSwitch) {
    struct Use {
        HOTKEY hotkey;
        Place place;
    };
    std::vector<Use> uses;
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) uses.push_back({panZoom.ahk[i], {false, i}});
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i)
        uses.push_back({modeSwitch.aEntries[i].hk, {true, i}});
    std::vector<Conflict> conflicts;
    // Marks uses that already belong to an earlier group. With one hotkey at positions 1 and 7,
    // the pass for 1 collects both and marks 7, which is then skipped instead of starting a second
    // group.
    std::vector<bool> counted(uses.size(), false);
    for (std::size_t i = 0; i < uses.size(); ++i) {
        if (counted[i] || uses[i].hotkey.nKeyIndex == HKKEY_NONE) continue;
        Conflict conflict{uses[i].hotkey, {uses[i].place}};
        for (std::size_t j = i + 1; j < uses.size(); ++j) {
            if (HOTKEYSEQUAL(&uses[i].hotkey, &uses[j].hotkey) == 0) continue;
            conflict.places.push_back(uses[j].place);
            counted[j] = true;
        }
        // A group of one place is simply a hotkey in use, not a conflict.
        if (conflict.places.size() > 1) conflicts.push_back(conflict);
    }
    return conflicts;
}

}  // namespace varnelox::cli
