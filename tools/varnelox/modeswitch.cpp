// varnelox modeswitch: add, remove or reset the mode-switch hotkeys in
// SELDRIN.INI through the library's WRITESELDRINHOTKEYSET.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <limits>

#include "tools/varnelox/commands.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/set_state.h"
#include "tools/varnelox/settings.h"
#include "tools/varnelox/text_helpers.h"
#include "tools/varnelox/typed_hotkey.h"

namespace varnelox::cli {

namespace {

struct ModeSwitchOptions {
    std::string hotkey;
    std::string sizes;
    bool bAllowNoCtrlAlt = false;
    bool bAllowConflict = false;
    bool bForce = false;
};

struct Sizes {
    int32_t lWidth1, lHeight1, lWidth2, lHeight2, lMode;
};

// One unsigned decimal number of the text at pos, up to the 32-bit limit.
std::optional<int32_t> ParseNumber(const std::string& text, std::size_t& pos) {
    const std::size_t start = pos;
    long long nValue = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        nValue = nValue * 10 + (text[pos] - '0');
        if (nValue > std::numeric_limits<int32_t>::max()) return std::nullopt;
        ++pos;
    }
    if (pos == start) return std::nullopt;
    return static_cast<int32_t>(nValue);
}

bool Expect(const std::string& text, std::size_t& pos, const char* lpszChoices) {
    if (pos >= text.size() ||
        std::string_view(lpszChoices).find(text[pos]) == std::string_view::npos)
        return false;
    ++pos;
    return true;
}

// W1xH1,W2xH2,MODE exactly: sizes of at least 1 (a zero or missing size is
// filled in from the other pair when the suite reads it), a mode of 0 or more.
std::optional<Sizes> ParseSizes(const std::string& text) {
    std::size_t pos = 0;
    Sizes sizes{};
    int32_t* const fields[] = {&sizes.lWidth1, &sizes.lHeight1, &sizes.lWidth2, &sizes.lHeight2,
                               &sizes.lMode};
    const char* const separators[] = {"xX", ",", "xX", ","};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const auto nValue = ParseNumber(text, pos);
        if (!nValue) return std::nullopt;
        *fields[i] = *nValue;
        if (i < std::size(separators) && !Expect(text, pos, separators[i])) return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
    if (sizes.lWidth1 == 0 || sizes.lHeight1 == 0 || sizes.lWidth2 == 0 || sizes.lHeight2 == 0)
        return std::nullopt;
    return sizes;
}

std::string Describe(HOTKEY hk) {
    const Exports& lib = LinkedLibrary();
    return Quoted(FieldText(lib, hk)) + " (" + Quoted(HotkeyText(lib, hk, HKNAMES_SETTINGS)) + ")";
}

SELDRINHOTKEY NoEntry() {
    SELDRINHOTKEYSET empty{};
    EMPTYSELDRINHOTKEYSET(&empty);
    return empty.aEntries[0];
}

// The set as it reads back: the entries with keys, moved up in order.
SELDRINHOTKEYSET Compacted(const SELDRINHOTKEYSET& set) {
    SELDRINHOTKEYSET compacted{};
    EMPTYSELDRINHOTKEYSET(&compacted);
    std::size_t nFilled = 0;
    for (const SELDRINHOTKEY& entry : set.aEntries)
        if (entry.hk.nKeyIndex != HKKEY_NONE) compacted.aEntries[nFilled++] = entry;
    return compacted;
}

int WriteAndVerify(const SELDRINHOTKEYSET& set, const std::string& done) {
    const std::string path = SettingsFilePath(kModeSwitchFile);
    const int16_t nWritten = WRITESELDRINHOTKEYSET(&set);
    SELDRINHOTKEYSET readBack{};
    EMPTYSELDRINHOTKEYSET(&readBack);
    READSELDRINHOTKEYSET(&readBack);
    const SELDRINHOTKEYSET expected = Compacted(set);
    if (nWritten == 0 || SELDRINHOTKEYSETSEQUAL(&expected, &readBack) == 0)
        return Fail("could not write the mode-switch hotkeys to " + PathText(path) + ": " +
                    WriteFailureReason(path));
    Print(done + " (" + PathText(path) + ")\n");
    return kExitDone;
}

// Every entry that holds the hotkey (a hand-edited file may hold it twice).
std::vector<int> EntriesWith(const SELDRINHOTKEYSET& set, HOTKEY hotkey) {
    std::vector<int> entries;
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i)
        if (set.aEntries[i].hk.nKeyIndex != HKKEY_NONE &&
            HOTKEYSEQUAL(&set.aEntries[i].hk, &hotkey) != 0)
            entries.push_back(static_cast<int>(i));
    return entries;
}

std::string EntryList(const SELDRINHOTKEYSET& set) {
    std::vector<std::string> entries;
    for (const SELDRINHOTKEY& entry : set.aEntries)
        if (entry.hk.nKeyIndex != HKKEY_NONE)
            entries.push_back(FieldText(LinkedLibrary(), entry.hk));
    return entries.empty() ? std::string("none") : JoinQuoted(entries);
}

std::vector<std::string> PanZoomUses(HOTKEY hotkey) {
    std::vector<std::string> places;
    HOTKEYSET panZoom{};
    READHOTKEYSET(&panZoom);
    for (std::size_t i = 0; i < HOTKEYSET_COUNT; ++i)
        if (HOTKEYSEQUAL(&panZoom.ahk[i], &hotkey) != 0) places.push_back(PanZoomPlace(i));
    return places;
}

int RunAdd(const ModeSwitchOptions& options) {
    const auto sizes = ParseSizes(options.sizes);
    if (!sizes)
        return UsageError(Quoted(options.sizes) +
                          " is not W1xH1,W2xH2,MODE (e.g. 640x480,800x600,2: two sizes, width by "
                          "height, of 1 or more, and a mode number of 0 or more)");
    const auto hotkey = ReadTypedHotkey(options.hotkey, options.bAllowNoCtrlAlt);
    if (!hotkey) return kExitFailed;
    if (hotkey->nKeyIndex == HKKEY_NONE)
        return Fail("a mode-switch entry needs a hotkey; the text is empty");
    if (const auto uses = PanZoomUses(*hotkey); !uses.empty() && !options.bAllowConflict)
        return Fail(Describe(*hotkey) + " is already the hotkey of " + JoinList(uses) +
                    "; give --allow-conflict to use it twice");

    // Read, change and write are one step under the file's write lock.
    return UpdateSettingsFile(kModeSwitchFile, [&] {
        ModeSwitchState state = ReadModeSwitchState();
        const std::vector<int> same = EntriesWith(state.set, *hotkey);
        std::optional<std::size_t> slot;
        if (!same.empty()) slot = static_cast<std::size_t>(same.front());
        for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT && !slot; ++i)
            if (state.set.aEntries[i].hk.nKeyIndex == HKKEY_NONE) slot = i;
        if (!slot)
            return Fail("all four mode-switch entries are taken (" + EntryList(state.set) +
                        "); remove one first with \"varnelox modeswitch remove HOTKEY\"");
        if (const auto refused =
                GuardLosses(LossesBeyond(state.losses, same), state.path, options.bForce))
            return *refused;
        const bool bFirst = EntryList(state.set) == "none";
        for (const int i : same) state.set.aEntries[i] = NoEntry();

        SELDRINHOTKEY& entry = state.set.aEntries[*slot];
        entry.hk = *hotkey;
        entry.lWidth1 = sizes->lWidth1;
        entry.lHeight1 = sizes->lHeight1;
        entry.lWidth2 = sizes->lWidth2;
        entry.lHeight2 = sizes->lHeight2;
        entry.lMode = sizes->lMode;
        entry.lModeCopy = sizes->lMode;
        if (bFirst)
            Note(
                "no mode-switch entry was stored, so this is the only one; to keep the four "
                "defaults (" +
                ModeSwitchLinesText(state.defaults) +
                "), run \"varnelox modeswitch reset\" first and remove one of them");
        return WriteAndVerify(state.set, std::string(same.empty() ? "added " : "replaced ") +
                                             Describe(*hotkey) + " " + ModeSwitchValue(entry));
    });
}

int RunRemove(const ModeSwitchOptions& options) {
    // Any hotkey that an entry holds may be removed, with or without CTRL or ALT.
    const auto hotkey = ReadTypedHotkey(options.hotkey, true);
    if (!hotkey) return kExitFailed;
    // Read, change and write are one step under the file's write lock.
    return UpdateSettingsFile(kModeSwitchFile, [&] {
        ModeSwitchState state = ReadModeSwitchState();
        const std::vector<int> same = EntriesWith(state.set, *hotkey);
        if (same.empty())
            return Fail("no mode-switch entry has the hotkey " + Describe(*hotkey) +
                        "; the entries are " + EntryList(state.set));
        if (const auto refused =
                GuardLosses(LossesBeyond(state.losses, same), state.path, options.bForce))
            return *refused;
        for (const int i : same) state.set.aEntries[i] = NoEntry();
        const int nResult = WriteAndVerify(state.set, "removed " + Describe(*hotkey));
        if (nResult == kExitDone && EntryList(state.set) == "none")
            Note(
                "no mode-switch hotkey is left; \"varnelox modeswitch reset\" writes the four "
                "defaults");
        return nResult;
    });
}

int RunReset(bool bForce) {
    // The check of what the file holds and the write are one step.
    return UpdateSettingsFile(kModeSwitchFile, [&] {
        const ModeSwitchState state = ReadModeSwitchState();
        if (const auto refused =
                GuardLosses(LossesBeyond(state.losses, {0, 1, 2, 3}), state.path, bForce))
            return *refused;
        return WriteAndVerify(state.defaults, "mode-switch hotkeys reset to the defaults");
    });
}

}  // namespace

void AddModeSwitchCommand(CLI::App& app, int& nExitCode) {
    auto options = std::make_shared<ModeSwitchOptions>();
    CLI::App* modeswitch =
        app.add_subcommand("modeswitch", "Change the four mode-switch hotkeys (SELDRIN.INI)");
    modeswitch->require_subcommand(1);

    CLI::App* add = modeswitch->add_subcommand(
        "add",
        "Give HOTKEY two sizes and a mode: replaces the entry with that hotkey or fills a free "
        "one. SIZES is W1xH1,W2xH2,MODE: two width-by-height pairs and the mode number that the "
        "mode-switch tool is given with the hotkey");
    add->add_option("HOTKEY", options->hotkey,
                    "Typed as in the suite's hotkey fields, e.g. \"Alt+F8\"")
        ->required();
    add->add_option("SIZES", options->sizes, "W1xH1,W2xH2,MODE, e.g. 640x480,800x600,2")
        ->required();
    add->add_flag("--allow-no-ctrl-alt", options->bAllowNoCtrlAlt,
                  "Accept a hotkey without CTRL or ALT");
    add->add_flag("--allow-conflict", options->bAllowConflict,
                  "Accept a hotkey that a pan-and-zoom role already has");
    AddForceFlag(add, options->bForce);
    add->callback([options, &nExitCode] { nExitCode = RunAdd(*options); });

    CLI::App* remove = modeswitch->add_subcommand("remove", "Remove the entry with HOTKEY");
    remove->add_option("HOTKEY", options->hotkey, "Typed as in the suite's hotkey fields")
        ->required();
    AddForceFlag(remove, options->bForce);
    remove->callback([options, &nExitCode] { nExitCode = RunRemove(*options); });

    CLI::App* reset = modeswitch->add_subcommand(
        "reset",
        "Write the four default entries: ALT+F9, ALT+F10, ALT+F11 and ALT+F12, each "
        "640x480,640x480 with the modes 2, 5, 6 and 9");
    AddForceFlag(reset, options->bForce);
    reset->callback([options, &nExitCode] { nExitCode = RunReset(options->bForce); });
}

}  // namespace varnelox::cli
