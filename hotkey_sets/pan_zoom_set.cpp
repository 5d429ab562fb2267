#include "hotkey_sets/pan_zoom_set.h"

#include "display_names/display_names.h"
#include "hotkey_sets/settings_update.h"
#include "hotkeys/hotkey_text.h"
#include "hotkeys/key_name_table.h"
#include "module/module_data.h"
#include "module/text.h"
#include "platform/platform.h"

namespace varnelox {

namespace {

// Holds any settings-file hotkey text (26 characters) with room to spare.
constexpr int kPanZoomWriteBufferSize = 50;
static_assert(kPanZoomWriteBufferSize >= kSettingsHotkeyTextBufferSize);

}  // namespace

void DefaultHotkeySet(HOTKEYSET& set) {
    RefreshDisplayNames();
    for (int i = 0; i < HOTKEYSET_COUNT; ++i) {
        // The lookup writes into its text, so it gets a copy.
        char szName[KEYNAME_BUFSIZE];
        text::CopyText(szName, sizeof szName, kDefaultPanZoomKeys[i]);
        set.ahk[i] = HOTKEY{LookupKeyName(szName, HKNAMES_SETTINGS), kDefaultPanZoomModifiers};
    }
}

void EmptyHotkeySet(HOTKEYSET& set) {
    set = HOTKEYSET{};
    for (HOTKEY& hotkey : set.ahk) hotkey.nKeyIndex = HKKEY_NONE;
}

int16_t HotkeySetsEqual(const HOTKEYSET& first, const HOTKEYSET& second) {
    for (int i = 0; i < HOTKEYSET_COUNT; ++i) {
        if (HotkeysEqual(first.ahk[i], second.ahk[i]) == 0) return 0;
    }
    return 1;
}

void ReadHotkeySet(HOTKEYSET& set) {
    const platform::Services& api = platform::Api();
    ModuleData& m = g_ModuleData;
    // One refresh serves the six conversions: the settings file that holds
    // the language is checked once per call, so each would find the same.
    RefreshDisplayNames();
    // The settings-file names do not depend on the language: a file that
    // reads as at the last read gives the hotkeys parsed then.
    const uint64_t nRevision = platform::ProfileRevisionOf(kPanZoomFile);
    if (m.PanZoomReadMark.Matches(nRevision, api)) {
        set = m.PanZoomRead;
        return;
    }
    HOTKEYSET read;
    for (int i = 0; i < HOTKEYSET_COUNT; ++i) {
        char szValue[kPanZoomValueBufferSize];
        api.GetPrivateProfileString(kPanZoomSection, PanZoomKeyNames[i], "", szValue,
                                    kPanZoomValueBufferSize, kPanZoomFile);
        read.ahk[i] = ParseHotkeyText(szValue, HKNAMES_SETTINGS);
    }
    set = read;
    m.PanZoomRead = read;
    m.PanZoomReadMark = {nRevision, &api};
}

int16_t WriteHotkeySet(const HOTKEYSET& set) {
    // Every line is written, also after a failed write; the six reach the
    // file together, or none of them does.
    SettingsUpdate update(kPanZoomFile);
    for (int i = 0; i < HOTKEYSET_COUNT; ++i) {
        char szValue[kPanZoomWriteBufferSize];
        HotkeyToString(set.ahk[i], HKNAMES_SETTINGS, szValue);
        update.Write(kPanZoomSection, PanZoomKeyNames[i], szValue);
    }
    return update.Store();
}

}  // namespace varnelox
