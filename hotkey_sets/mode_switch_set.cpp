#include "hotkey_sets/mode_switch_set.h"

#include "display_names/display_names.h"
#include "hotkey_sets/settings_update.h"
#include "hotkeys/hotkey_text.h"
#include "hotkeys/key_name_table.h"
#include "module/module_data.h"
#include "module/text.h"
#include "platform/platform.h"

namespace varnelox {

namespace {

bool HasKey(const SELDRINHOTKEY& entry) {
    return entry.hk.nKeyIndex != HKKEY_NONE;
}

bool ValuesEqual(const SELDRINHOTKEY& first, const SELDRINHOTKEY& second) {
    return first.lWidth1 == second.lWidth1 && first.lHeight1 == second.lHeight1 &&
           first.lMode == second.lMode && first.lWidth2 == second.lWidth2 &&
           first.lHeight2 == second.lHeight2 && first.lModeCopy == second.lModeCopy;
}

bool EntriesEqual(const SELDRINHOTKEY& first, const SELDRINHOTKEY& second) {
    // Entries without keys are equal whatever else they hold.
    if (!HasKey(first) && !HasKey(second)) return true;
    return HotkeysEqual(first.hk, second.hk) != 0 && ValuesEqual(first, second);
}

void CopyValues(const ASSIGNABLEVALUES& values, SELDRINHOTKEY& entry) {
    entry.lWidth1 = values.lWidth1;
    entry.lHeight1 = values.lHeight1;
    entry.lMode = values.lMode;
    entry.lWidth2 = values.lWidth2;
    entry.lHeight2 = values.lHeight2;
    entry.lModeCopy = values.lModeCopy;
}

}  // namespace

void DefaultSeldrinHotkeySet(SELDRINHOTKEYSET& set) {
    RefreshDisplayNames();
    for (int i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        const DEFAULTMODESWITCHENTRY& defaults = kDefaultModeSwitchEntries[i];
        // The lookup writes into its text, so it gets a copy.
        char szName[KEYNAME_BUFSIZE];
        text::CopyText(szName, sizeof szName, defaults.lpszKeyName);
        SELDRINHOTKEY& entry = set.aEntries[i];
        entry.hk = HOTKEY{LookupKeyName(szName, HKNAMES_SETTINGS), kDefaultModeSwitchModifiers};
        entry.lWidth1 = entry.lWidth2 = kDefaultModeSwitchWidth;
        entry.lHeight1 = entry.lHeight2 = kDefaultModeSwitchHeight;
        entry.lMode = entry.lModeCopy = defaults.lMode;
    }
}

void EmptySeldrinHotkeySet(SELDRINHOTKEYSET& set) {
    set = SELDRINHOTKEYSET{};
    for (SELDRINHOTKEY& entry : set.aEntries) entry.hk.nKeyIndex = HKKEY_NONE;
}

int16_t SeldrinHotkeySetsEqual(const SELDRINHOTKEYSET& first, const SELDRINHOTKEYSET& second) {
    for (int i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        if (!EntriesEqual(first.aEntries[i], second.aEntries[i])) return 0;
    }
    return 1;
}

int16_t ReadAssignableKey(SECTIONENUMBLOCK* /*pBlock*/, char* lpszKey, char* lpszValue,
                          void* pUserData) {
    auto& state = *static_cast<ASSIGNABLEREADSTATE*>(pUserData);
    constexpr int16_t kEndWalk = 1;
    if (state.AssignableFillIndex >= SELDRINHOTKEYSET_COUNT) return kEndWalk;

    // The display names are brought up to date once per read, at its first
    // key, as the first conversion would; the settings file that holds the
    // language is checked once per call, so later refreshes would find the
    // same setting.
    if (state.AssignableFillIndex == 0) RefreshDisplayNames();
    SELDRINHOTKEY& entry = state.lpSet->aEntries[state.AssignableFillIndex++];
    // A key text that names no key still fills its entry, without a key.
    entry.hk = ParseHotkeyText(lpszKey, HKNAMES_SETTINGS);
    state.ParsedAssignableValue = ParseAssignableValue(lpszValue);
    CopyValues(state.ParsedAssignableValue, entry);
    return (state.AssignableFillIndex >= SELDRINHOTKEYSET_COUNT) ? kEndWalk : 0;
}

int16_t ReadSeldrinHotkeySet(SELDRINHOTKEYSET& set) {
    const platform::Services& api = platform::Api();
    ModuleData& m = g_ModuleData;
    // Entries that no line fills keep the caller's modifiers and values.
    for (SELDRINHOTKEY& entry : set.aEntries) entry.hk.nKeyIndex = HKKEY_NONE;

    // A file that reads as at the last read fills the entries as it did then,
    // after the refresh that a walk makes at its first key line.
    const uint64_t nRevision = platform::ProfileRevisionOf(kModeSwitchFile);
    if (m.ModeSwitchReadMark.Matches(nRevision, api)) {
        for (int i = 0; i < m.ModeSwitchReadCount; ++i) set.aEntries[i] = m.ModeSwitchRead[i];
        if (m.ModeSwitchReadCount != 0) {
            RefreshDisplayNames();
            // The file's outcome, not the language's, is the read's last.
            platform::ProfileRevisionOf(kModeSwitchFile);
        }
        return 0;
    }

    SECTIONENUMBLOCK* pBlock = AllocSectionEnumBlock(kModeSwitchFile, kModeSwitchSection);
    if (pBlock == nullptr) return 0;
    // The block goes back to the local heap however the walk ends, also when
    // memory runs out inside it.
    struct BlockRelease {
        SECTIONENUMBLOCK* pBlock;
        ~BlockRelease() { FreeSectionEnumBlock(pBlock); }
    } release{pBlock};
    ASSIGNABLEREADSTATE state{&set, 0, {}};
    EnumSectionKeys(pBlock, &ReadAssignableKey, &state);
    m.ModeSwitchReadCount = state.AssignableFillIndex;
    for (int i = 0; i < state.AssignableFillIndex; ++i) m.ModeSwitchRead[i] = set.aEntries[i];
    m.ModeSwitchReadMark = {nRevision, &api};
    return 0;
}

int16_t WriteSeldrinHotkeySet(const SELDRINHOTKEYSET& set) {
    // The section is replaced whole: removed, then one line per entry with a
    // key. The removal and the lines reach the file together, or none does.
    SettingsUpdate update(kModeSwitchFile);
    update.Write(kModeSwitchSection, nullptr, nullptr);
    for (const SELDRINHOTKEY& entry : set.aEntries) {
        if (!HasKey(entry)) continue;
        char szKey[kSettingsHotkeyTextBufferSize];
        char szValue[kAssignableValueBufferSize];
        HotkeyToString(entry.hk, HKNAMES_SETTINGS, szKey);
        // A key index outside the table, without modifiers, has no text: there
        // is no key line to write, as for an entry without a key. The other
        // entries are saved all the same.
        if (szKey[0] == '\0') continue;
        FormatAssignableValue(entry, szValue, sizeof szValue);
        update.Write(kModeSwitchSection, szKey, szValue);
    }
    return update.Store();
}

}  // namespace varnelox
