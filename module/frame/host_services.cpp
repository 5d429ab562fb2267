// The Linux build's host services: the host lends the library its dialog
// items, makes a read, change and write of a settings file one step,
// reaches any export by name or by ordinal as on Windows, and learns when the
// settings files change.
#include <array>

#include "display_names/display_names.h"
#include "hotkey_sets/mode_switch_set.h"
#include "hotkey_sets/pan_zoom_set.h"
#include "module/frame/export_call.h"
#include "module/frame/ordinals.h"
#include "platform/posix/host_dialog.h"
#include "platform/posix/profile.h"
#include "platform/posix/settings_watch.h"
#include "varnelox.h"

namespace {

// The settings files whose changes a host hears of, and what they mean to it.
constexpr std::array<varnelox::posix::WatchedSettingsFile, 3> kWatchedSettingsFiles = {{
    {varnelox::kPanZoomFile, VARNELOX_CHANGED_PANZOOM},
    {varnelox::kModeSwitchFile, VARNELOX_CHANGED_MODESWITCH},
    {varnelox::kSuiteIniName, VARNELOX_CHANGED_LANGUAGE},
}};

}  // namespace

extern "C" {

void VarneloxSetDialogItems(const VARNELOXDIALOGITEMS* pItems) {
    varnelox::ExportCall call;
    varnelox::posix::SetDialogItems(pItems);
}

int16_t VarneloxUpdateSettings(const char* lpszFile, VARNELOXUPDATEPROC pfnUpdate,
                               void* pUserData) {
    // The export call stays open while pfnUpdate runs: the exports it calls
    // are inner calls of this one, and other threads wait.
    varnelox::ExportCall call;
    if (pfnUpdate == nullptr) return 0;
    return varnelox::posix::RunHoldingWriteLock(lpszFile, [&] { pfnUpdate(pUserData); }) ? 1 : 0;
}

VARNELOXPROC VarneloxGetProcAddress(const char* lpszProcName) {
    return varnelox::FindExport(lpszProcName);
}

int VarneloxSettingsWatchFd(void) {
    varnelox::ExportCall call;
    return varnelox::posix::SettingsWatchDescriptor(kWatchedSettingsFiles);
}

uint32_t VarneloxSettingsChanges(void) {
    varnelox::ExportCall call;
    return varnelox::posix::TakeSettingsChanges(kWatchedSettingsFiles);
}

int16_t VarneloxWriteLanguageSetting(const char* lpszLanguage, const char* lpszResourceDir) {
    varnelox::ExportCall call;
    return varnelox::WriteLanguageSetting(lpszLanguage, lpszResourceDir);
}

}  // extern "C"
