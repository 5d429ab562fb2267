#include "hotkey_sets/settings_update.h"

#include "platform/platform.h"

namespace varnelox {

SettingsUpdate::SettingsUpdate(const char* lpszFile)
    : m_lpszFile(lpszFile), m_bOpen(platform::Api().BeginProfileUpdate(lpszFile) != 0) {}

SettingsUpdate::~SettingsUpdate() {
    if (m_bOpen) platform::Api().EndProfileUpdate(m_lpszFile, 0);
}

void SettingsUpdate::Write(const char* lpszSection, const char* lpszKey, const char* lpszValue) {
    // Without an open update a write would reach the file on its own, so none is made.
    if (!m_bOpen) return;
    if (platform::Api().WritePrivateProfileString(lpszSection, lpszKey, lpszValue, m_lpszFile) == 0)
        m_bAllWritten = false;
}

int16_t SettingsUpdate::Store() {
    if (!m_bOpen) return 0;
    m_bOpen = false;
    return platform::Api().EndProfileUpdate(m_lpszFile, m_bAllWritten ? 1 : 0);
}

}  // namespace varnelox
