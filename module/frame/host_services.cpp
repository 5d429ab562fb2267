// The Linux build's host services: the host lends the library its dialog
// items, reaches any export by name or by ordinal as on Windows, and learns
// when the settings files change.
#include <array>

#include "display_names/display_names.h"
#include "hotkey_sets/mode_switch_set.h"
#include "hotkey_sets/pan_zoom_set.h"
#include "module/frame/export_call.h"
#include "module/frame/ordinals.h"
#include "platform/posix/host_dialog.h"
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

}  // extern "C"
