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

constexpr std::size_t kPanZoomValueLimit = kPanZoomValueBufferSize - 1;
constexpr std::size_t kModeSwitchValueLimit = kModeSwitchValueBufferSize - 1;
constexpr char kCommentStart = ';';
constexpr const char* kPairDelimiters = "xX \t\n";

std::vector<std::string> Split(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(delimiters, pos), text.size());
        pieces.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return pieces;
}

bool IsNumber(std::string_view text) {
    if (text.empty() || text.size() > std::numeric_limits<int32_t>::digits10 + 1) return false;
    long long nValue = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        nValue = nValue * 10 + (c - '0');
    }
    return nValue <= std::numeric_limits<int32_t>::max();
}

// Whether the library reads every character of a pair field: two numbers
// apart by "x", "X" or blanks.
bool PairReadsWhole(std::string_view field) {
    std::vector<std::string> numbers;
    for (const std::string& piece : Split(field, kPairDelimiters))
        if (!piece.empty()) numbers.push_back(piece);
    return numbers.size() == 2 && IsNumber(numbers[0]) && IsNumber(numbers[1]);
}

// Whether the library reads a stored mode-switch value whole: one to three
// fields apart by single commas, the third the mode's digits alone.
bool SizesReadWhole(std::string_view value) {
    const std::vector<std::string> fields = Split(value, ",");
    if (fields.size() > 3) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool bMode = i == 2;
        if (bMode ? !IsNumber(fields[i]) : !PairReadsWhole(fields[i])) return false;
    }
    return true;
}

// The line as the settings service rewrites it: what stands before "=" stays.
std::string RewrittenLine(const std::string& line, const std::string& value) {
    return line.substr(0, line.find('=') + 1) + value;
}

// What is lost of a stored hotkey text (a pan-and-zoom value or a
// mode-switch key) that reads as `hotkey`: names, keys or modifiers the
// library passes over. Empty when it reads whole.
std::vector<std::string> HotkeyTextLosses(const std::string& text) {
    if (Trimmed(text).empty()) return {};
    return JudgeHotkeyText(LinkedLibrary(), text, HKNAMES_SETTINGS).Problems();
}

void AddPanZoomLosses(PanZoomState& state, const SettingsFile& file) {
    const Exports& lib = LinkedLibrary();
    // The first line of a role is the one read and rewritten.
    std::array<bool, HOTKEYSET_COUNT> seen{};
    for (const SettingsFile::Line& line : file.Lines(kPanZoomSection)) {
        if (!line.bKey || !line.bInFirstSection) continue;
        for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i) {
            if (seen[i] || !EqualFolded(line.name, PanZoomKeyNames[i])) continue;
            seen[i] = true;
            const std::string written = HotkeyText(lib, state.set.ahk[i], HKNAMES_SETTINGS);
            if (line.rawValue == written) break;
            std::vector<std::string> reasons;
            if (line.rawValue != line.value) reasons.push_back("the quotes go");
            if (line.value.size() > kPanZoomValueLimit)
                reasons.push_back("the suite reads only its first " +
                                  std::to_string(kPanZoomValueLimit) + " characters");
            for (const std::string& problem :
                 HotkeyTextLosses(line.value.substr(0, kPanZoomValueLimit)))
                reasons.push_back(problem);
            if (!reasons.empty())
                state.losses.push_back({line.nNumber, line.text,
                                        JoinList(reasons, "; ") + "; it becomes " +
                                            Quoted(RewrittenLine(line.text, written)),
                                        static_cast<int>(i)});
            break;
        }
    }
}

// Why a line of the section that is not one of the four entries goes.
std::string DroppedLineReason(const SettingsFile::Line& line, std::size_t nKeyLine) {
    if (!line.bInFirstSection)
        return "it lies in a second [" + std::string(kModeSwitchSection) +
               "] section, which the suite does not read; it is dropped";
    if (!line.bKey)
        return Trimmed(line.text).front() == kCommentStart
                   ? "a comment; it is dropped with the section"
                   : "no key line (no \"=\"); it is dropped with the section";
    return "key line " + std::to_string(nKeyLine + 1) +
           " of the section: the suite reads only the first " +
           std::to_string(SELDRINHOTKEYSET_COUNT) + "; it is dropped";
}

// Why an entry's line does not come back as it stands, or empty.
std::vector<std::string> EntryLineReasons(const SettingsFile::Line& line,
                                          const SELDRINHOTKEY& entry,
                                          const std::string& readValue) {
    std::vector<std::string> reasons;
    if (entry.hk.nKeyIndex == HKKEY_NONE) {
        reasons.push_back("its key " + Quoted(line.name) + " names no key");
        for (const std::string& problem : HotkeyTextLosses(line.name)) reasons.push_back(problem);
        reasons.push_back("it is dropped");
        return reasons;
    }
    for (const std::string& problem : HotkeyTextLosses(line.name))
        reasons.push_back("its key: " + problem);
    if (readValue != line.value)
        reasons.push_back(
            "an earlier line has the same key, and the suite reads that line's sizes");
    if (line.rawValue != line.value) reasons.push_back("the quotes go");
    if (line.value.size() > kModeSwitchValueLimit)
        reasons.push_back("the suite reads only its first " +
                          std::to_string(kModeSwitchValueLimit) + " characters");
    else if (!SizesReadWhole(line.value))
        reasons.push_back("the sizes " + Quoted(line.value) + " do not read as they stand");
    if (!reasons.empty()) {
        const Exports& lib = LinkedLibrary();
        reasons.push_back("it becomes " + Quoted(HotkeyText(lib, entry.hk, HKNAMES_SETTINGS) + "=" +
                                                 ModeSwitchValue(entry)));
    }
    return reasons;
}

void AddModeSwitchLosses(ModeSwitchState& state, const SettingsFile& file) {
    std::size_t nKeyLine = 0;
    for (const SettingsFile::Line& line : file.Lines(kModeSwitchSection)) {
        if (Trimmed(line.text).empty()) continue;
        const bool bEntry = line.bKey && line.bInFirstSection && nKeyLine < SELDRINHOTKEYSET_COUNT;
        if (!bEntry) {
            state.losses.push_back(
                {line.nNumber, line.text, DroppedLineReason(line, nKeyLine), -1});
            if (line.bKey && line.bInFirstSection) ++nKeyLine;
            continue;
        }
        const std::size_t i = nKeyLine++;
        state.anLine[i] = line.nNumber;
        state.storedKey[i] = line.name;
        const std::string readValue =
            file.Value(kModeSwitchSection, line.name, kModeSwitchValueLimit).value_or("");
        const std::vector<std::string> reasons =
            EntryLineReasons(line, state.set.aEntries[i], readValue);
        if (!reasons.empty())
            state.losses.push_back(
                {line.nNumber, line.text, JoinList(reasons, "; "), static_cast<int>(i)});
    }
    // Two entries with one hotkey are written as one line, with the later sizes.
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        const SELDRINHOTKEY& first = state.set.aEntries[i];
        if (first.hk.nKeyIndex == HKKEY_NONE) continue;
        for (std::size_t j = i + 1; j < SELDRINHOTKEYSET_COUNT; ++j) {
            const SELDRINHOTKEY& later = state.set.aEntries[j];
            if (later.hk.nKeyIndex == HKKEY_NONE || HOTKEYSEQUAL(&first.hk, &later.hk) == 0)
                continue;
            state.losses.push_back({state.anLine[i], "",
                                    "the same hotkey as line " + std::to_string(state.anLine[j]) +
                                        ": one line is written, with the sizes of line " +
                                        std::to_string(state.anLine[j]),
                                    static_cast<int>(i)});
            break;
        }
    }
}

}  // namespace

PanZoomState ReadPanZoomState() {
    PanZoomState state;
    const SettingsFile file = SettingsFile::Open(kPanZoomFile);
    state.path = file.Path();
    READHOTKEYSET(&state.set);
    DEFAULTHOTKEYSET(&state.defaults);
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
    EMPTYSELDRINHOTKEYSET(&state.set);
    READSELDRINHOTKEYSET(&state.set);
    DEFAULTSELDRINHOTKEYSET(&state.defaults);
    AddModeSwitchLosses(state, file);
    return state;
}

std::vector<LineLoss> LossesBeyond(const std::vector<LineLoss>& losses,
                                   const std::vector<int>& askedEntries) {
    std::vector<LineLoss> beyond;
    for (const LineLoss& loss : losses)
        if (std::find(askedEntries.begin(), askedEntries.end(), loss.nEntry) == askedEntries.end())
            beyond.push_back(loss);
    return beyond;
}

std::string LossList(const std::vector<LineLoss>& losses) {
    std::string out;
    for (const LineLoss& loss : losses) {
        out += "\n  line " + std::to_string(loss.nLine);
        if (!loss.text.empty()) out += ": " + std::string(loss.text);
        out += "\n      " + loss.what;
    }
    return out;
}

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

std::string ModeSwitchValue(const SELDRINHOTKEY& entry) {
    char szValue[kAssignableValueBufferSize];
    return FormatAssignableValue(entry, szValue, sizeof szValue);
}

std::string ModeSwitchLinesText(const SELDRINHOTKEYSET& set) {
    std::vector<std::string> lines;
    for (const SELDRINHOTKEY& entry : set.aEntries)
        if (entry.hk.nKeyIndex != HKKEY_NONE)
            lines.push_back(HotkeyText(LinkedLibrary(), entry.hk, HKNAMES_SETTINGS) + "=" +
                            ModeSwitchValue(entry));
    return JoinList(lines);
}

std::string PanZoomLinesText(const HOTKEYSET& set) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
        lines.push_back(std::string(PanZoomKeyNames[i]) + "=" +
                        HotkeyText(LinkedLibrary(), set.ahk[i], HKNAMES_SETTINGS));
    return JoinList(lines);
}

std::string PanZoomPlace(std::size_t nRole) {
    return "pan-and-zoom role " + std::string(PanZoomKeyNames[nRole]);
}

std::string ModeSwitchPlace(std::size_t nEntry) {
    return "mode-switch entry " + std::to_string(nEntry + 1);
}

std::vector<Conflict> FindConflicts(const HOTKEYSET& panZoom, const SELDRINHOTKEYSET& modeSwitch) {
    struct Use {
        HOTKEY hotkey;
        std::string place;
    };
    std::vector<Use> uses;
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
        uses.push_back({panZoom.ahk[i], PanZoomPlace(i)});
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i)
        uses.push_back({modeSwitch.aEntries[i].hk, ModeSwitchPlace(i)});
    std::vector<Conflict> conflicts;
    std::vector<bool> counted(uses.size(), false);
    for (std::size_t i = 0; i < uses.size(); ++i) {
        if (counted[i] || uses[i].hotkey.nKeyIndex == HKKEY_NONE) continue;
        Conflict conflict{uses[i].hotkey, {uses[i].place}};
        for (std::size_t j = i + 1; j < uses.size(); ++j) {
            if (HOTKEYSEQUAL(&uses[i].hotkey, &uses[j].hotkey) == 0) continue;
            conflict.places.push_back(uses[j].place);
            counted[j] = true;
        }
        if (conflict.places.size() > 1) conflicts.push_back(conflict);
    }
    return conflicts;
}

}  // namespace varnelox::cli
