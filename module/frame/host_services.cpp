// The Linux build's host services: the host lends the library its dialog
// items, makes a read, change and write of a settings file one step,
// reaches any export by name or by ordinal as on Windows, and learns when the
// settings files change.
#include <array>
#include <cstring>

#include "display_names/display_names.h"
#include "hotkey_sets/mode_switch_set.h"
#include "hotkey_sets/pan_zoom_set.h"
#include "module/frame/export_call.h"
#include "module/frame/ordinals.h"
#include "module/text.h"
#include "platform/platform.h"
#include "platform/posix/host_dialog.h"
#include "platform/posix/profile.h"
#include "platform/posix/settings_watch.h"
#include "varnelox.h"

namespace {

// The key names of a section that a host looks through.
constexpr int16_t kKeyListSize = 4096;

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

int16_t VarneloxGetSettingsValue(const char* lpszFile, const char* lpszSection, const char* lpszKey,
                                 char* lpszBuffer, int16_t nSize) {
    varnelox::ExportCall call;
    if (lpszFile == nullptr || lpszSection == nullptr || lpszBuffer == nullptr || nSize <= 0)
        return -1;
    const varnelox::platform::Services& api = varnelox::platform::Api();
    lpszBuffer[0] = '\0';
    // The key list tells a key stored empty from one that is not there.
    std::array<char, kKeyListSize> keys{};
    const int16_t nKeys =
        api.GetPrivateProfileString(lpszSection, nullptr, "", keys.data(), kKeyListSize, lpszFile);
    if (nKeys <= 0) return -1;
    if (lpszKey == nullptr)
        return api.GetPrivateProfileString(lpszSection, nullptr, "", lpszBuffer, nSize, lpszFile);
    for (const char* p = keys.data(); *p != '\0'; p += std::strlen(p) + 1)
        if (varnelox::text::EqualsFolded(p, lpszKey))
            return api.GetPrivateProfileString(lpszSection, lpszKey, "", lpszBuffer, nSize,
                                               lpszFile);
    return -1;
}

int16_t VarneloxWriteLanguageSetting(const char* lpszLanguage, const char* lpszResourceDir) {
    varnelox::ExportCall call;
    return varnelox::WriteLanguageSetting(lpszLanguage, lpszResourceDir);
}

}  // extern "C"
