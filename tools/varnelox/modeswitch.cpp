// varnelox modeswitch: add, set, remove or reset the mode-switch hotkeys in
// SELDRIN.INI through the library's WRITESELDRINHOTKEYSET.
#include <CLI/CLI.hpp>
#include <iterator>

#include "hotkey_sets/assignable_value.h"
#include "tools/varnelox/commands.h"
#include "tools/varnelox/encoding.h"
#include "tools/varnelox/library_access.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/set_change.h"
#include "tools/varnelox/settings.h"
#include "tools/varnelox/text_helpers.h"
#include "tools/varnelox/typed_hotkey.h"

namespace varnelox::cli {

namespace {

// Builds the modeswitch command and carries out its add, set, remove and reset subcommands as
// edits of an in-memory set of entries. AddModeSwitchCommand binds the typed words to one shared
// options object, and the callback of the chosen subcommand passes it to a Run function whose
// result becomes the exit code. The Run functions that take words check them first; then each
// gives ChangeSets a callback that edits change.modeSwitchSet, sets bWriteModeSwitch and records
// askedEntries and the done lines. Entries are indexed from 0 in the code but numbered from 1 in
// text, and an entry whose hk.nKeyIndex is HKKEY_NONE counts as empty.
struct ModeSwitchOptions {
    std::string entry;  // a number or a hotkey
    // Counted from 1, as typed; RunSet subtracts 1. The 0 is only the value before parsing: N is
    // required and range-checked, so the unsigned subtraction cannot wrap.
    std::size_t nEntry = 0;
    std::string hotkey;
    std::string sizes;
    TypedHotkeyRules rules;
    WriteOptions write;
};

// Names a hotkey in messages in two forms, both quoted: the hotkey-field text, then in parentheses
// the text under HKNAMES_SETTINGS.
std::string Describe(HOTKEY hk) {
    const Exports& lib = LinkedLibrary();
    return Quoted(FieldText(lib, hk)) + " (" + Quoted(HotkeyText(lib, hk, HKNAMES_SETTINGS)) + ")";
}

// The library makes the empty entry, so clearing a slot here gives it the library's own empty form
// rather than one assumed to be all zeros.
SELDRINHOTKEY NoEntry() {
    SELDRINHOTKEYSET empty{};
    EMPTYSELDRINHOTKEYSET(&empty);
    return empty.aEntries[0];
}

// Every entry that holds the hotkey (a hand-edited file may hold it twice).
std::vector<int> EntriesWith(const SELDRINHOTKEYSET& set, HOTKEY hotkey) {
    // Returns indexes from 0, in rising order, so front() is the lowest matching slot. Empty slots
    // are passed over before the comparison, so an empty hotkey matches nothing.
    std::vector<int> entries;
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i)
        if (set.aEntries[i].hk.nKeyIndex != HKKEY_NONE &&
            HOTKEYSEQUAL(&set.aEntries[i].hk, &hotkey) != 0)
            entries.push_back(static_cast<int>(i));
    return entries;
}

// Empty slots are left out but the others keep their own numbers: with slots 0 and 2 filled, the
// list shows entries 1 and 3, the numbers that "set" and "remove" take.
std::string EntryList(const SELDRINHOTKEYSET& set) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT; ++i)
        if (set.aEntries[i].hk.nKeyIndex != HKKEY_NONE)
            entries.push_back(std::to_string(i + 1) + " " +
                              Quoted(FieldText(LinkedLibrary(), set.aEntries[i].hk)));
    return entries.empty() ? std::string("none") : JoinList(entries);
}

// The result holds the sizes and mode only; the caller puts its hotkey in hk before storing it. On
// nullopt the usage error has already been printed, so callers just return kExitUsage.
std::optional<SELDRINHOTKEY> Sizes(const std::string& typed) {
    SELDRINHOTKEY entry = NoEntry();
    if (!ParseFullAssignableValue(typed.c_str(), entry)) {
        UsageError(Quoted(EchoText(typed)) +
                   " is not W1xH1,W2xH2,MODE (e.g. 640x480,800x600,2: two sizes, width by "
                   "height, of " +
                   std::to_string(kSmallestModeSwitchSize) + " or more, and a mode number of " +
                   std::to_string(kSmallestModeSwitchMode) + " or more)");
        return std::nullopt;
    }
    return entry;
}

// An entry typed by its number, 1 to 4 as "show" prints them.
std::optional<std::size_t> EntryNumber(const std::string& typed) {
    // Just one character from '1' to '4' is a number, so "3" gives index 2. Anything else, such as
    // "0", "5" or "12", gives nullopt, and RunRemove then reads it as a hotkey.
    if (typed.size() != 1 || typed[0] < '1' || typed[0] > '0' + SELDRINHOTKEYSET_COUNT)
        return std::nullopt;
    return static_cast<std::size_t>(typed[0] - '1');
}

// Looks at the key index alone, so a stored line that gave no hotkey does not count as an entry
// here.
bool NoEntryLeft(const SELDRINHOTKEYSET& set) {
    for (const SELDRINHOTKEY& entry : set.aEntries)
        if (entry.hk.nKeyIndex != HKKEY_NONE) return false;
    return true;
}

// Replaces the entry that already has the hotkey, or else fills the first free slot; with all
// slots taken by other hotkeys it refuses and changes nothing.
int RunAdd(const ModeSwitchOptions& options) {
    const auto sizes = Sizes(options.sizes);
    if (!sizes) return kExitUsage;
    const auto hotkey = ReadTypedHotkey(options.hotkey, options.rules);
    if (!hotkey) return kExitFailed;
    // Empty text can be read as a hotkey with no key. Stored, it would make the slot look free to
    // every check in this code, so it is refused before any change.
    if (hotkey->nKeyIndex == HKKEY_NONE)
        return Fail("a mode-switch entry needs a hotkey; the text is empty");
    return ChangeSets(
        [&](SetsChange& change) -> std::optional<int> {
            SELDRINHOTKEYSET& set = change.modeSwitchSet;
            const std::vector<int> same = EntriesWith(set, *hotkey);
            std::optional<std::size_t> slot;
            // A slot that already holds the hotkey wins over a free one, so the entry keeps its
            // number. The loop below stops as soon as slot is set and therefore does nothing in
            // this case.
            if (!same.empty()) slot = static_cast<std::size_t>(same.front());
            for (std::size_t i = 0; i < SELDRINHOTKEYSET_COUNT && !slot; ++i)
                if (set.aEntries[i].hk.nKeyIndex == HKKEY_NONE) slot = i;
            if (!slot)
                return Fail("all four mode-switch entries are taken (" + EntryList(set) +
                            "); \"varnelox modeswitch set N HOTKEY SIZES\" replaces one");
            // Must be tested before the new entry is stored, since afterwards the set is never
            // empty. The note tells the user that the defaults will not stand beside the new
            // entry.
            if (NoEntryLeft(set))
                change.notes.push_back(
                    "no mode-switch entry was stored, so this is the only one; to keep the four "
                    "defaults (" +
                    ModeSwitchLinesText(change.modeSwitch.defaults) +
                    "), run \"varnelox modeswitch reset\" first and replace one of them");
            // Clears all the duplicates, then fills one slot. If entries 1 and 3 both hold Alt+F8,
            // same is {0, 2} and slot is 0: both are emptied, the new entry goes into entry 1, and
            // entry 3 stays empty.
            for (const int i : same) set.aEntries[i] = NoEntry();
            SELDRINHOTKEY entry = *sizes;
            entry.hk = *hotkey;
            set.aEntries[*slot] = entry;
            change.bWriteModeSwitch = true;
            // Names the entries that the request itself replaces; it is empty when the hotkey goes
            // into a free slot.
            change.askedEntries = same;
            change.done.push_back(std::string(same.empty() ? "added " : "replaced ") +
                                  Describe(*hotkey) + " " + ModeSwitchValue(entry) + " (" +
                                  PathText(change.modeSwitch.path) + ")");
            return std::nullopt;
        },
        options.write);
}

// Unlike RunAdd, this keeps to the slot the user named: it moves nothing and refuses when another
// entry has the hotkey.
int RunSet(const ModeSwitchOptions& options) {
    const std::size_t nEntry = options.nEntry - 1;
    const auto sizes = Sizes(options.sizes);
    if (!sizes) return kExitUsage;
    const auto hotkey = ReadTypedHotkey(options.hotkey, options.rules);
    if (!hotkey) return kExitFailed;
    if (hotkey->nKeyIndex == HKKEY_NONE)
        return Fail("a mode-switch entry needs a hotkey; the text is empty");
    return ChangeSets(
        [&](SetsChange& change) -> std::optional<int> {
            SELDRINHOTKEYSET& set = change.modeSwitchSet;
            // The entries read back in order: the entry must be there, or be
            // the next one.
            for (std::size_t i = 0; i < nEntry; ++i)
                if (set.aEntries[i].hk.nKeyIndex == HKKEY_NONE)
                    return Fail("there is no mode-switch entry " + std::to_string(nEntry + 1) +
                                " to set: the entries are " + EntryList(set) +
                                "; \"varnelox modeswitch add\" fills the next one");
            // The entry's own hotkey is no conflict, so its sizes can be changed by typing the
            // same hotkey again. If entry 1 has Alt+F8, "set 2 Alt+F8 ..." is refused, because a
            // hotkey may not end up in two entries.
            for (const int i : EntriesWith(set, *hotkey))
                if (static_cast<std::size_t>(i) != nEntry)
                    return Fail("mode-switch entry " + std::to_string(i + 1) + " already has " +
                                Describe(*hotkey) + "; set that entry, or remove it first");
            SELDRINHOTKEY entry = *sizes;
            entry.hk = *hotkey;
            set.aEntries[nEntry] = entry;
            change.bWriteModeSwitch = true;
            change.askedEntries = {static_cast<int>(nEntry)};
            change.done.push_back("mode-switch entry " + std::to_string(nEntry + 1) + " set to " +
                                  Describe(*hotkey) + " " + ModeSwitchValue(entry) + " (" +
                                  PathText(change.modeSwitch.path) + ")");
            return std::nullopt;
        },
        options.write);
}

// A number picks one slot, while a hotkey picks every slot that holds it. Exactly one of number
// and hotkey is set when the callback runs, which is why *hotkey may be read in the else branch.
int RunRemove(const ModeSwitchOptions& options) {
    const auto number = EntryNumber(options.entry);
    std::optional<HOTKEY> hotkey;
    if (!number) {
        // Any hotkey that an entry holds may be removed.
        hotkey = ReadTypedHotkey(options.entry, {true, true});
        if (!hotkey) return kExitFailed;
    }
    return ChangeSets(
        [&](SetsChange& change) -> std::optional<int> {
            SELDRINHOTKEYSET& set = change.modeSwitchSet;
            std::vector<int> entries;
            std::string what;
            if (number) {
                // Asks whether the entry has a stored line, not whether it has a hotkey. A line
                // that gave no hotkey can thus still be removed by its number, though no hotkey
                // would find it; the text for it then leaves the hotkey out.
                if (*number >= SELDRINHOTKEYSET_COUNT || change.modeSwitch.anLine[*number] == 0)
                    return Fail("there is no mode-switch entry " + std::to_string(*number + 1) +
                                "; the entries are " + EntryList(set));
                entries = {static_cast<int>(*number)};
                what = "mode-switch entry " + std::to_string(*number + 1);
                if (set.aEntries[*number].hk.nKeyIndex != HKKEY_NONE)
                    what += ", " + Describe(set.aEntries[*number].hk);
            } else {
                entries = EntriesWith(set, *hotkey);
                if (entries.empty())
                    return Fail("no mode-switch entry has the hotkey " + Describe(*hotkey) +
                                "; the entries are " + EntryList(set));
                what = Describe(*hotkey);
            }
            // Only empties the slots; later entries are not moved up in the set here.
            for (const int i : entries) set.aEntries[i] = NoEntry();
            change.bWriteModeSwitch = true;
            change.askedEntries = entries;
            change.done.push_back("removed " + what + " (" + PathText(change.modeSwitch.path) +
                                  ")");
            if (NoEntryLeft(set))
                change.done.push_back(
                    "no mode-switch hotkey is left; \"varnelox modeswitch reset\" writes the four "
                    "defaults");
            return std::nullopt;
        },
        options.write);
}

// Replaces the whole set, whatever it held, so all four indexes are listed as asked for.
int RunReset(const ModeSwitchOptions& options) {
    return ChangeSets(
        [&](SetsChange& change) -> std::optional<int> {
            change.modeSwitchSet = change.modeSwitch.defaults;
            change.bWriteModeSwitch = true;
            change.askedEntries = {0, 1, 2, 3};
            change.done.push_back("mode-switch hotkeys reset to the defaults (" +
                                  PathText(change.modeSwitch.path) + ")");
            return std::nullopt;
        },
        options.write);
}

// Made from the table of defaults, so the help text follows a change to the table. The "ALT+"
// prefix is the exception: it is written here and not taken from the entries.
std::string DefaultsHelp() {
    std::vector<std::string> keys, modes;
    for (const DEFAULTMODESWITCHENTRY& entry : kDefaultModeSwitchEntries) {
        keys.push_back("ALT+" + std::string(entry.lpszKeyName));
        modes.push_back(std::to_string(entry.lMode));
    }
    return JoinList(keys) + ", each " + std::to_string(kDefaultModeSwitchWidth) + "x" +
           std::to_string(kDefaultModeSwitchHeight) + "," +
           std::to_string(kDefaultModeSwitchWidth) + "x" +
           std::to_string(kDefaultModeSwitchHeight) + " with the modes " + JoinList(modes);
}

}  // namespace

void AddModeSwitchCommand(CLI::App& app, int& nExitCode) {
    // The callbacks run during parsing, after this function has returned. Each holds a copy of the
    // shared pointer, which keeps the bound fields alive; nExitCode is held by reference and must
    // outlive the parse.
    auto options = std::make_shared<ModeSwitchOptions>();
    CLI::App* modeswitch = app.add_subcommand(
        "modeswitch", "Change the four mode-switch hotkeys (" + std::string(kModeSwitchFile) + ")");
    // Exactly one subcommand must be given. That lets add and set bind the same hotkey and sizes
    // fields without one overwriting the other.
    modeswitch->require_subcommand(1);
    const char* const lpszHotkeyHelp = "Typed as in the suite's hotkey fields, e.g. \"Alt+F8\"";
    const char* const lpszSizesHelp =
        "W1xH1,W2xH2,MODE: two width-by-height sizes and the mode number that the mode-switch "
        "tool is given with the hotkey, e.g. 640x480,800x600,2";

    CLI::App* add = modeswitch->add_subcommand(
        "add",
        "Give HOTKEY two sizes and a mode: replaces the entry with that hotkey or fills a free "
        "one");
    add->add_option("HOTKEY", options->hotkey, lpszHotkeyHelp)->required();
    add->add_option("SIZES", options->sizes, lpszSizesHelp)->required();
    AddTypedHotkeyFlags(add, options->rules);
    AddWriteFlags(add, options->write, true);
    add->callback([options, &nExitCode] { nExitCode = RunAdd(*options); });

    CLI::App* set = modeswitch->add_subcommand(
        "set", "Replace entry N (1 to 4, as \"show\" numbers them) in its place");
    // The range check runs while parsing, so 0 or 5 ends as a usage error and RunSet is not
    // called.
    set->add_option("N", options->nEntry, "The entry's number")
        ->required()
        ->check(CLI::Range(1, SELDRINHOTKEYSET_COUNT));
    set->add_option("HOTKEY", options->hotkey, lpszHotkeyHelp)->required();
    set->add_option("SIZES", options->sizes, lpszSizesHelp)->required();
    AddTypedHotkeyFlags(set, options->rules);
    AddWriteFlags(set, options->write, true);
    set->callback([options, &nExitCode] { nExitCode = RunSet(*options); });

    CLI::App* remove = modeswitch->add_subcommand(
        "remove", "Remove entry N (1 to 4, as \"show\" numbers them), or the entry with HOTKEY");
    remove->add_option("N|HOTKEY", options->entry, "An entry's number, or its hotkey")->required();
    AddWriteFlags(remove, options->write, false);
    remove->callback([options, &nExitCode] { nExitCode = RunRemove(*options); });

    CLI::App* reset =
        modeswitch->add_subcommand("reset", "Write the four default entries: " + DefaultsHelp());
    AddWriteFlags(reset, options->write, true);
    reset->callback([options, &nExitCode] { nExitCode = RunReset(*options); });
}

}  // namespace varnelox::cli
