// The writes of one set operation, stored as one change of the settings file:
// a reader sees the old set or the new one, and a failure anywhere leaves the
// old set whole.
#ifndef VARNELOX_HOTKEY_SETS_SETTINGS_UPDATE_H
#define VARNELOX_HOTKEY_SETS_SETTINGS_UPDATE_H

#include <cstdint>

namespace varnelox {

class SettingsUpdate {
  public:
    explicit SettingsUpdate(const char* lpszFile);
    // Drops the gathered writes unless Store ran.
    ~SettingsUpdate();
    SettingsUpdate(const SettingsUpdate&) = delete;
    SettingsUpdate& operator=(const SettingsUpdate&) = delete;

    // One write of the operation, made whatever became of the ones before it.
    void Write(const char* lpszSection, const char* lpszKey, const char* lpszValue);
    // Non-zero only when every write of the operation is now in the file; 0
    // when any of them failed, and the file then holds what it held before.
    int16_t Store();

  private:
    const char* m_lpszFile;
    bool m_bOpen;
    bool m_bAllWritten = true;
};

}  // namespace varnelox

#endif  // VARNELOX_HOTKEY_SETS_SETTINGS_UPDATE_H
